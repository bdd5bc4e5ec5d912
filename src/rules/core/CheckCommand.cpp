/*
 * Runs the "check" command. It parses --from, --to and one roster path, opens the roster file,
 * then its document, then its rules model, and scores the rule grid of the chosen days. Each break
 * is printed to stdout, followed by the break count and the score. Processing stops at the first
 * step that fails, with a one-line message on stderr. The exit code separates usage errors (2)
 * from a roster that cannot be opened or read (1). ReadDateRange is public so other range commands
 * can share it, and its messages name the command through verb.
 */
#include "rules/core/CheckCommand.h"

#include <QCommandLineParser>
#include <QDate>
#include <cstdio>

#include "rules/core/RosterScore.h"
#include "rules/core/RulesStore.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "view/core/NavigationMath.h"

namespace qv {

namespace {

constexpr int kUsage = 2;
constexpr int kFailure = 1;

// Writes "quartivo: " and the reason to stderr in the local encoding and returns the code, so a
// caller can fail in a single return statement.
int fail(int code, const QString& why)
{
    std::fprintf(stderr, "quartivo: %s\n", why.toLocal8Bit().constData());
    return code;
}

void print(const QString& text) { std::fputs(text.toLocal8Bit().constData(), stdout); }

// Day numbers are turned back into ISO dates (YYYY-MM-DD) for the output lines.
QString dateText(int day) { return DateOfDayNumber(day).toString(Qt::ISODate); }

} // namespace

QString ReadDateRange(const QCommandLineParser& parser, const QCommandLineOption& from,
                      const QCommandLineOption& to, const QString& verb, QDate* first, QDate* last)
{
    // Both options are checked by one loop, with index 0 for --from and 1 for --to, so the first
    // fault in that order is the one reported.
    QDate dates[2];
    const QCommandLineOption* options[2] = {&from, &to};
    for (int i = 0; i < 2; ++i) {
        // The option's first name, such as "from", goes into the messages so they match what the
        // user typed.
        const QString name = options[i]->names().constFirst();
        if (!parser.isSet(*options[i]))
            return verb + QStringLiteral(" needs --%1 DATE.").arg(name);
        const QDate d = QDate::fromString(parser.value(*options[i]).trimmed(), Qt::ISODate);
        if (!d.isValid())
            return QStringLiteral("--%1 \"%2\" is not a date: write it as YYYY-MM-DD.")
                                    .arg(name, parser.value(*options[i]));
        if (!DateInRange(d))
            return QStringLiteral("--%1 %2 is outside the roster's range, 1928-01-01 to 2098-01-01.")
                                    .arg(name, d.toString(Qt::ISODate));
        dates[i] = d;
    }
    // Equal dates pass: a one-day range has first == last.
    if (dates[1] < dates[0])
        return QStringLiteral("--from %1 is after --to %2.")
                                .arg(dates[0].toString(Qt::ISODate), dates[1].toString(Qt::ISODate));
    *first = dates[0];
    *last = dates[1];
    // The out-parameters are written only after every check passed; on any error they are left as
    // they were.
    return {};
}

int RunCheckCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks a roster's rules without a window: quartivo check --from DATE --to DATE ROSTER. Prints each broken "
        "rule and the score; exits 0 when no hard rule is broken, 3 when one is."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("First day, as YYYY-MM-DD."),
                                  QStringLiteral("DATE"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Last day, as YYYY-MM-DD."), QStringLiteral("DATE"));
    parser.addOptions({help, from, to});
    parser.addPositionalArgument(QStringLiteral("ROSTER"), QStringLiteral("The roster file (.MDB)."));
    // The parser treats its first argument as the program name, so a fixed one is put before the
    // arguments that followed "check".
    if (!parser.parse(QStringList{QStringLiteral("quartivo check")} + arguments))
        return fail(kUsage, parser.errorText());
    if (parser.isSet(help)) {
        print(parser.helpText());
        return 0;
    }
    QDate dates[2];
    // The range is checked before the positional argument, so a missing date is reported ahead of
    // a missing roster file.
    const QString rangeError = ReadDateRange(parser, from, to, QStringLiteral("check"), &dates[0], &dates[1]);
    if (!rangeError.isEmpty())
        return fail(kUsage, rangeError);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return fail(kUsage, positional.isEmpty() ? QStringLiteral("check needs the roster file.")
                                                 : QStringLiteral("check takes one roster file, not %1.").arg(positional.size()));
    const QString path = positional.constFirst();

    QString error;
    std::unique_ptr<Database> db = Database::open(path, &error);
    if (!db)
        return fail(kFailure, QStringLiteral("the roster %1 cannot be opened: %2").arg(path, error));
    // The document is opened from the database, so db must outlive doc; locals are destroyed in
    // reverse order, which releases doc first.
    std::unique_ptr<RosterDoc> doc = RosterDoc::open(*db, &error);
    if (!doc)
        return fail(kFailure, QStringLiteral("the roster %1 cannot be read: %2").arg(path, error));
    // ReadRules reports failure only through error, so the text is tested rather than the returned
    // model.
    const rules::RulesModel model = rules::ReadRules(*db, &error);
    if (!error.isEmpty())
        return fail(kFailure, QStringLiteral("the rules of %1 cannot be read: %2").arg(path, error));

    // Both ends are inclusive: --from 2027-01-04 --to 2027-01-10 gives first + 6 == last, seven
    // days.
    const int first = DayNumber(dates[0]), last = DayNumber(dates[1]);
    const rules::RuleGrid grid = rules::ReadRuleGrid(*doc, model, first, last);
    const rules::RosterScore score = rules::ScoreRange(model, grid, first, last);
    QString out;
    for (const rules::RuleBreak& b : score.breaks) {
        // A break with no person is named by its row, counted from 1 for the user.
        const QString who = b.person.isEmpty() ? QStringLiteral("row %1").arg(b.row + 1) : b.person;
        const QString when = b.firstDay == b.lastDay ? dateText(b.firstDay)
                                                     : dateText(b.firstDay) + QStringLiteral(" to ") + dateText(b.lastDay);
        out += QStringLiteral("%1, %2: %3\n").arg(who, when, b.text);
    }
    out += QStringLiteral("Broken rules: %1\n").arg(score.breaks.size());
    out += QStringLiteral("Score: %1 (%2)\n").arg(score.objective()).arg(rules::DescribeScore(score.parts));
    print(out);
    // Any listed break gives kRulesBroken (3); an empty list gives 0.
    return score.breaks.empty() ? 0 : kRulesBroken;
}

} // namespace qv
