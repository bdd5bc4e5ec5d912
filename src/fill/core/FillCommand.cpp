/*
 * Fills a roster's empty cells from the command line: it parses the dates, optional row names, a
 * time limit and one roster file, opens the database, the document and the rules, runs
 * fill::FillRoster and prints the score before and after. A bad argument returns kUsage and a
 * roster that cannot be opened, read, filled or written returns kFailure, each with one message on
 * stderr; success prints the after score with the cover left unmet and returns 0.
 */
#include "fill/core/FillCommand.h"

#include <QCommandLineParser>
#include <QDate>
#include <cstdio>

#include "fill/core/RosterFill.h"
#include "rules/core/CheckCommand.h"
#include "rules/core/RulesStore.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "view/core/NavigationMath.h"

namespace qv {

namespace {

// The exit codes: 2 for a wrong command line, 1 when the roster or the fill fails.
constexpr int kUsage = 2;
constexpr int kFailure = 1;

int fail(int code, const QString& why)
{
    // Each message is one line on stderr in the local 8-bit encoding, after the program's name.
    std::fprintf(stderr, "quartivo: %s\n", why.toLocal8Bit().constData());
    return code;
}

void print(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    // Flushed at once, so text printed before a failure is out before the stderr message even when
    // stdout is buffered.
    std::fflush(stdout);
}

QString scoreLine(const char* when, const rules::RosterScore& score)
{
    // Reads, for example, "Score before: 12 (<parts>), broken rules: 0".
    return QStringLiteral("Score %1: %2 (%3), broken rules: %4\n")
        .arg(QLatin1String(when))
        .arg(score.objective())
        .arg(rules::DescribeScore(score.parts))
        .arg(score.breaks.size());
}

} // namespace

int RunFillCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Fills a roster's empty cells without a window: quartivo fill --from DATE --to DATE [--row NAME ...] "
        "[--seconds N] ROSTER. Prints the score before and after."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("First day, as YYYY-MM-DD."),
                                  QStringLiteral("DATE"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Last day, as YYYY-MM-DD."), QStringLiteral("DATE"));
    const QCommandLineOption row(QStringLiteral("row"), QStringLiteral("A row to fill, by its name; every row when none."),
                                 QStringLiteral("NAME"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("The time limit, 30 by default."),
                                     QStringLiteral("N"), QStringLiteral("30"));
    parser.addOptions({help, from, to, row, seconds});
    parser.addPositionalArgument(QStringLiteral("ROSTER"), QStringLiteral("The roster file (.MDB)."));
    // The parser takes the first item as the program's name, so "quartivo fill" is put before the
    // arguments.
    if (!parser.parse(QStringList{QStringLiteral("quartivo fill")} + arguments))
        return fail(kUsage, parser.errorText());
    if (parser.isSet(help)) {
        print(parser.helpText());
        return 0;
    }
    QDate dates[2];
    const QString rangeError = ReadDateRange(parser, from, to, QStringLiteral("fill"), &dates[0], &dates[1]);
    if (!rangeError.isEmpty())
        return fail(kUsage, rangeError);
    bool secondsOk = false;
    // Fractions are allowed: "0.5" gives half a second; "abc", "0" or a negative number are
    // refused.
    const double limit = parser.value(seconds).toDouble(&secondsOk);
    if (!secondsOk || limit <= 0)
        return fail(kUsage, QStringLiteral("--seconds \"%1\" is not a number of seconds above 0.").arg(parser.value(seconds)));
    const QStringList positional = parser.positionalArguments();
    // Exactly one file: none and several get different messages.
    if (positional.size() != 1)
        return fail(kUsage, positional.isEmpty() ? QStringLiteral("fill needs the roster file.")
                                                 : QStringLiteral("fill takes one roster file, not %1.").arg(positional.size()));
    const QString path = positional.constFirst();

    QString error;
    std::unique_ptr<Database> db = Database::open(path, &error);
    if (!db)
        return fail(kFailure, QStringLiteral("the roster %1 cannot be opened: %2").arg(path, error));
    std::unique_ptr<RosterDoc> doc = RosterDoc::open(*db, &error);
    if (!doc)
        return fail(kFailure, QStringLiteral("the roster %1 cannot be read: %2").arg(path, error));
    // Failure to read the rules shows only in error, so error is tested rather than the model.
    const rules::RulesModel model = rules::ReadRules(*db, &error);
    if (!error.isEmpty())
        return fail(kFailure, QStringLiteral("the rules of %1 cannot be read: %2").arg(path, error));

    fill::RosterRange range;
    range.firstDay = DayNumber(dates[0]);
    range.lastDay = DayNumber(dates[1]);
    // A name given several rows adds each of them; a name that matches none stops the command
    // before anything is filled.
    for (const QString& name : parser.values(row)) {
        bool found = false;
        for (int r = 0; r < doc->rowCount(); ++r)
            if (doc->name(r) == name) {
                range.rows.push_back(r);
                found = true;
            }
        if (!found)
            return fail(kUsage, QStringLiteral("no row is named \"%1\".").arg(name));
    }
    fill::Options fillOptions;
    fillOptions.seconds = limit;
    // FillRoster prepares, searches and writes in one call; the score before is printed whatever
    // follows.
    const fill::RosterFillOutcome out = fill::FillRoster(*doc, model, range, fillOptions);
    print(scoreLine("before", out.before));
    // Impossible, then refused, then not written: the first that holds is reported and nothing
    // else is printed.
    if (out.result.outcome == fill::Result::Outcome::Impossible)
        return fail(kFailure, QStringLiteral("no fill keeps every rule: %1").arg(out.result.impossible.join(QStringLiteral("; "))));
    if (!out.refused.isEmpty())
        return fail(kFailure, QStringLiteral("the fill would break %1").arg(out.refused.join(QStringLiteral("; "))));
    if (!out.written)
        return fail(kFailure, QStringLiteral("the fill cannot be written to %1: %2").arg(path, out.error));
    QString text = scoreLine("after", out.after);
    // Each cover line left unmet follows the after score, one line each.
    for (const QString& line : out.shortCover)
        text += line + QLatin1Char('\n');
    print(text);
    return 0;
}

} // namespace qv
