/*
 * Dispatches the program's command line. RunCommandLine sends "export", "check" and "fill" to
 * their own runners under a windowless QCoreApplication, and otherwise parses the window program's
 * options and hands a WindowStart to the caller's startWindow. RunExportCommand turns options into
 * an ExportRequest, opens the roster through Database and RosterDoc, reads its title, codes, code
 * times and rules, and passes a snapshot of the rows to ExportRoster. With --desktop,
 * PrepareDesktopFolder readies a Quartivo folder under the documents folder and the process moves
 * into it before the window starts. Exit status is 0 on success, 2 for a command that cannot be
 * understood, 1 when a well-formed command cannot be carried out.
 */
#include "export/core/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdio>

#include "export/core/RosterExport.h"
#include "fill/core/FillCommand.h"
#include "rules/core/CheckCommand.h"
#include "rules/core/RulesStore.h"
#include "store/Database.h"
#include "store/RecordTable.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "store/SettingsRecord.h"
#include "view/core/NavigationMath.h"

namespace qv {

namespace {

// Missing, unknown or clashing options; kFailure is for a well-formed command whose roster or
// output fails.
constexpr int kUsage = 2;
constexpr int kFailure = 1;

QString versionText()
{
    return QStringLiteral("%1.%2.%3").arg(QUARTIVO_VERSION_MAJOR).arg(QUARTIVO_VERSION_MINOR).arg(QUARTIVO_VERSION_PATCH);
}

// Prints the reason to stderr after the program name and passes the code through, so callers can
// return fail(...) directly.
int fail(int code, const QString& why)
{
    std::fprintf(stderr, "quartivo: %s\n", why.toLocal8Bit().constData());
    return code;
}

void print(const QString& text) { std::fputs(text.toLocal8Bit().constData(), stdout); }

// Decoded with the local 8-bit codec and keeping the program name at index 0, so dispatch below
// looks at index 1 for the subcommand.
QStringList argumentsOf(int argc, char** argv)
{
    QStringList out;
    for (int i = 0; i < argc; ++i)
        out << QString::fromLocal8Bit(argv[i]);
    return out;
}

const char* const kExportSummary =
    "Exports a roster without a window: quartivo export --format csv|totals|xlsx|ics --from DATE --to DATE "
    "[--row NAME] [--flag TEXT [--contains] [--ignore-case]] [--separator ';'] ROSTER -o FILE";

struct ExportOptions {
    QCommandLineOption format{{QStringLiteral("f"), QStringLiteral("format")},
                              QStringLiteral("What to write: csv (the cells), totals (a flag's totals per row), "
                                             "xlsx (a spreadsheet) or ics (a calendar)."),
                              QStringLiteral("FORMAT")};
    QCommandLineOption from{QStringLiteral("from"), QStringLiteral("First day, as YYYY-MM-DD."), QStringLiteral("DATE")};
    QCommandLineOption to{QStringLiteral("to"), QStringLiteral("Last day, as YYYY-MM-DD."), QStringLiteral("DATE")};
    QCommandLineOption row{QStringLiteral("row"), QStringLiteral("Only the (first) row of this name."),
                           QStringLiteral("NAME")};
    QCommandLineOption flag{QStringLiteral("flag"), QStringLiteral("totals: the flag the cells begin with."),
                            QStringLiteral("TEXT")};
    QCommandLineOption contains{QStringLiteral("contains"), QStringLiteral("totals: cells that contain the flag.")};
    QCommandLineOption ignoreCase{QStringLiteral("ignore-case"), QStringLiteral("totals: ignore upper and lower case.")};
    QCommandLineOption separator{QStringLiteral("separator"), QStringLiteral("csv, totals: ',' (default) or ';'."),
                                 QStringLiteral("CHAR"), QStringLiteral(",")};
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("The file to write."),
                              QStringLiteral("FILE")};
};

// Only ISO dates (YYYY-MM-DD) with surrounding blanks trimmed; anything else, including an
// impossible day such as 2023-02-30, gives nullopt.
std::optional<QDate> readDate(const QString& text) 
{
    const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// The title is read from the first record of the Settings table; without that table an empty field
// list goes to SettingsRecord, and a null title reads as an empty string.
QString rosterTitle(Database& db)
{
    const std::optional<RecordTable> settings = RecordTable::open(db, QStringLiteral("Settings"));
    const QVariant title =
        SettingsRecord::FromFields(settings ? settings->recordAt(0) : std::vector<QVariant>()).rosterTitle;
    return title.isNull() ? QString() : title.toString();
}

} // namespace

int RunExportCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kExportSummary));
    ExportOptions o;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    parser.addOptions({help, o.format, o.from, o.to, o.row, o.flag, o.contains, o.ignoreCase, o.separator, o.output});
    parser.addPositionalArgument(QStringLiteral("ROSTER"), QStringLiteral("The roster file (.MDB)."));
    // QCommandLineParser takes the first element as the program's name and skips it, so the words
    // after "export" are preceded by one.
    if (!parser.parse(QStringList{QStringLiteral("quartivo export")} + arguments))
        return fail(kUsage, parser.errorText());
    if (parser.isSet(help)) {
        print(parser.helpText());
        return 0;
    }

    ExportRequest request;
    const QString format = parser.value(o.format).trimmed().toLower();
    if (!parser.isSet(o.format))
        return fail(kUsage, QStringLiteral("export needs --format (csv, totals, xlsx or ics)."));
    if (format == QLatin1String("csv"))
        request.format = ExportFormat::CellsCsv;
    else if (format == QLatin1String("totals"))
        request.format = ExportFormat::TotalsCsv;
    else if (format == QLatin1String("xlsx"))
        request.format = ExportFormat::Xlsx;
    else if (format == QLatin1String("ics"))
        request.format = ExportFormat::Ics;
    else
        return fail(kUsage, QStringLiteral("unknown format \"%1\": use csv, totals, xlsx or ics.").arg(parser.value(o.format)));

    // Both dates pass the same checks in one loop; names().constFirst() gives "from" or "to" for
    // the messages.
    QDate dates[2];
    const QCommandLineOption* dateOptions[2] = {&o.from, &o.to};
    for (int i = 0; i < 2; ++i) {
        const QString name = dateOptions[i]->names().constFirst();
        if (!parser.isSet(*dateOptions[i]))
            return fail(kUsage, QStringLiteral("export needs --%1 DATE.").arg(name));
        const std::optional<QDate> d = readDate(parser.value(*dateOptions[i]));
        if (!d)
            return fail(kUsage, QStringLiteral("--%1 \"%2\" is not a date: write it as YYYY-MM-DD.")
                                    .arg(name, parser.value(*dateOptions[i])));
        // A date that DateInRange refuses is stopped before it becomes a day number.
        if (!DateInRange(*d))
            return fail(kUsage, QStringLiteral("--%1 %2 is outside the roster's range, 1928-01-01 to 2098-01-01.")
                                    .arg(name, d->toString(Qt::ISODate)));
        dates[i] = *d;
    }
    // Equal dates pass: --from 2024-03-01 --to 2024-03-01 exports that one day.
    if (dates[1] < dates[0])
        return fail(kUsage, QStringLiteral("--from %1 is after --to %2.")
                                .arg(dates[0].toString(Qt::ISODate), dates[1].toString(Qt::ISODate)));
    request.firstDay = DayNumber(dates[0]);
    request.lastDay = DayNumber(dates[1]);

    const bool totals = request.format == ExportFormat::TotalsCsv;
    // Totals need a non-blank flag, and the flag options with any other format are refused rather
    // than ignored: --format csv --contains exits with 2.
    if (totals && (!parser.isSet(o.flag) || parser.value(o.flag).trimmed().isEmpty()))
        return fail(kUsage, QStringLiteral("--format totals needs --flag TEXT."));
    if (!totals && (parser.isSet(o.flag) || parser.isSet(o.contains) || parser.isSet(o.ignoreCase)))
        return fail(kUsage, QStringLiteral("--flag, --contains and --ignore-case go with --format totals only."));
    request.flag = parser.value(o.flag);
    request.match = parser.isSet(o.contains) ? FlagMatch::Contains : FlagMatch::BeginsWith;
    request.ignoreCase = parser.isSet(o.ignoreCase);
    const QString separator = parser.value(o.separator);
    if (separator != QLatin1String(",") && separator != QLatin1String(";"))
        return fail(kUsage, QStringLiteral("--separator \"%1\" is not one of ',' and ';'.").arg(separator));
    // Exactly one character by the check above; when --separator is absent its default ","
    // applies.
    request.separator = separator.front();

    const QStringList positional = parser.positionalArguments();
    // Exactly one positional word, the roster; none and several get different messages.
    if (positional.size() != 1)
        return fail(kUsage, positional.isEmpty() ? QStringLiteral("export needs the roster file.")
                                                 : QStringLiteral("export takes one roster file, not %1.").arg(positional.size()));
    if (!parser.isSet(o.output) || parser.value(o.output).isEmpty())
        return fail(kUsage, QStringLiteral("export needs -o FILE."));
    const QString rosterPath = positional.constFirst();
    const QString outputPath = parser.value(o.output);
    // Keeps the export from writing over the roster it reads, e.g. roster a.mdb with -o ./a.mdb,
    // both resolving to the same absolute path.
    if (QFileInfo(outputPath).absoluteFilePath() == QFileInfo(rosterPath).absoluteFilePath())
        return fail(kUsage, QStringLiteral("the output file is the roster itself."));

    QString error;
    RosterFileProblem problem;
    // From here on problems are failures of a valid command (exit 1), not usage errors.
    std::unique_ptr<Database> db = Database::open(rosterPath, &error, &problem);
    if (!db)
        return fail(kFailure, QStringLiteral("the roster %1 cannot be opened: %2").arg(rosterPath, error));
    std::unique_ptr<RosterDoc> doc = RosterDoc::open(*db, &error);
    if (!doc)
        return fail(kFailure, QStringLiteral("the roster %1 cannot be read: %2").arg(rosterPath, error));
    // The rows are taken once; the row search and the export both work from this snapshot.
    const RosterSnapshot rows = doc->snapshot();
    request.title = rosterTitle(*db);
    request.codes = ReadCodes(*db);
    request.codeTimes = ReadCodeTimes(*db);
    request.rules = std::make_shared<const rules::RulesModel>(rules::ReadRules(*db));
    request.rosterName = QFileInfo(rosterPath).fileName();
    // Names must match exactly, case and blanks included, and the first match wins; without --row
    // the request's own row settings stand.
    if (parser.isSet(o.row)) {
        const QString name = parser.value(o.row);
        int found = -1;
        for (int i = 0; i < int(rows->size()) && found < 0; ++i)
            if ((*rows)[size_t(i)].name == name)
                found = i;
        if (found < 0)
            return fail(kFailure, QStringLiteral("the roster %1 has no row named \"%2\".").arg(rosterPath, name));
        request.allRows = false;
        request.row = found;
    }
    // The outcome's error is reported with the output path and exit 1.
    const ExportOutcome outcome = ExportRoster(rows, request, outputPath);
    if (!outcome.ok)
        return fail(kFailure, QStringLiteral("%1 cannot be written: %2").arg(outputPath, outcome.error));
    return 0;
}

// Looks relative to the program's folder in order: share/quartivo beside it, the folder itself,
// then its parent; the first regular file found wins, and none gives an empty string.
QString FindTemplate(const QString& appDir)
{
    const QDir dir(appDir);
    for (const QString& candidate : {QStringLiteral("../share/quartivo/QUAR.INI"), QStringLiteral("QUAR.INI"),
                                     QStringLiteral("../QUAR.INI")}) {
        const QString path = QDir::cleanPath(dir.filePath(candidate));
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

// Returns the folder, or an empty string with *error set, so error must not be null; QUAR.INI and
// QUAR.CFG that already exist are left untouched, so changes to them survive each start.
QString PrepareDesktopFolder(const QString& appDir, QString* error)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        *error = QStringLiteral("there is no documents folder.");
        return QString();
    }
    const QString folder = QDir(documents).filePath(QStringLiteral("Quartivo"));
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("the folder %1 cannot be made.").arg(folder);
        return QString();
    }
    const QDir dir(folder);
    const QString ini = dir.filePath(QStringLiteral("QUAR.INI"));
    if (!QFileInfo::exists(ini)) {
        const QString source = FindTemplate(appDir);
        // Without a template the program starts anyway and says what is missing.
        if (!source.isEmpty() && !QFile::copy(source, ini)) {
            *error = QStringLiteral("the template %1 cannot be copied to %2.").arg(source, folder);
            return QString();
        }
        // A copied template may keep a read-only mode; owner write permission is added so the
        // program can change its INI.
        QFile::setPermissions(ini, QFile::permissions(ini) | QFileDevice::WriteOwner);
    }
    const QString cfg = dir.filePath(QStringLiteral("QUAR.CFG"));
    if (!QFileInfo::exists(cfg)) {
        // QSaveFile writes to a temporary file and renames it on commit, so an interrupted write
        // leaves no half-written QUAR.CFG; the content is one line of four empty quoted fields
        // ending in CRLF.
        QSaveFile file(cfg);
        const QByteArray empty("\"\",\"\",\"\",\"\"\r\n");
        if (!file.open(QIODevice::WriteOnly) || file.write(empty) != empty.size() || !file.commit()) {
            *error = QStringLiteral("%1 cannot be written: %2").arg(cfg, file.errorString());
            return QString();
        }
    }
    return folder;
}

int RunCommandLine(int argc, char** argv, const std::function<int(const WindowStart&)>& startWindow)
{
    const QStringList args = argumentsOf(argc, argv);
    // A subcommand counts only as the first argument; each gets a QCoreApplication so it runs
    // without a display, and receives its arguments without the program name and the subcommand
    // word.
    if (args.size() > 1 && args.at(1) == QLatin1String("export")) {
        QCoreApplication app(argc, argv);
        return RunExportCommand(args.mid(2));
    }
    if (args.size() > 1 && args.at(1) == QLatin1String("check")) {
        QCoreApplication app(argc, argv);
        return RunCheckCommand(args.mid(2));
    }
    if (args.size() > 1 && args.at(1) == QLatin1String("fill")) {
        QCoreApplication app(argc, argv);
        return RunFillCommand(args.mid(2));
    }

    QCommandLineParser parser;
    // Qt's own options of a window program keep their one-dash form (-platform offscreen).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Quartivo, a roster planner. Started with a roster file, it opens that roster.\n%1")
            .arg(QString::fromLatin1(kExportSummary)));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the program's version."));
    const QCommandLineOption desktop(QStringLiteral("desktop"),
                                     QStringLiteral("Uses the folder Quartivo in the documents folder for rosters "
                                                    "(as the launcher does); otherwise the current folder."));
    parser.addOptions({help, version, desktop});
    // Declared only so the parser accepts them instead of failing; they stay out of the help and
    // their values are not read here.
    for (const char* qtOption : {"platform", "style", "display", "qwindowgeometry", "qwindowtitle"}) {
        QCommandLineOption o(QString::fromLatin1(qtOption), QString(), QStringLiteral("VALUE"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    parser.addPositionalArgument(QStringLiteral("ROSTER"), QStringLiteral("The roster file to open (.MDB)."),
                                 QStringLiteral("[ROSTER]"));
    // These entries only describe the subcommands in the help text; the subcommands themselves
    // were dispatched above.
    parser.addPositionalArgument(QStringLiteral("export"), QStringLiteral("quartivo export --help: the export's options."),
                                 QStringLiteral("| export ..."));
    parser.addPositionalArgument(QStringLiteral("check"),
                                 QStringLiteral("quartivo check --from DATE --to DATE ROSTER: the broken rules and the "
                                                "score (exit 3 when a rule is broken)."),
                                 QStringLiteral("| check ..."));
    parser.addPositionalArgument(QStringLiteral("fill"),
                                 QStringLiteral("quartivo fill --from DATE --to DATE [--row NAME ...] [--seconds N] ROSTER: "
                                                "fills the empty cells and prints the score before and after."),
                                 QStringLiteral("| fill ..."));
    if (!parser.parse(args))
        return fail(kUsage, parser.errorText());
    if (parser.isSet(help)) {
        QCoreApplication app(argc, argv);
        print(parser.helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        print(QStringLiteral("quartivo %1\n").arg(versionText()));
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    // Any subcommand word was dispatched above, so every positional word left here names a roster,
    // and more than one is a usage error.
    if (positional.size() > 1)
        return fail(kUsage, QStringLiteral("one roster file at most, not %1.").arg(positional.size()));
    WindowStart start;
    start.desktop = parser.isSet(desktop);
    if (!positional.isEmpty()) {
        // Named before any change of folder, so a relative name means what the shell meant.
        start.roster = QFileInfo(positional.constFirst()).absoluteFilePath();
    }
    if (start.desktop) {
        QString error;
        // The program's own folder, also when the shell found it on the PATH.
        QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        if (exe.isEmpty())
            exe = QString::fromLocal8Bit(argv[0]);
        const QString appDir = QFileInfo(exe).absolutePath();
        const QString folder = PrepareDesktopFolder(appDir, &error);
        // When the folder is made but cannot become the current folder, error stays empty and the
        // message names the folder instead.
        if (folder.isEmpty() || !QDir::setCurrent(folder))
            return fail(kFailure, error.isEmpty() ? QStringLiteral("cannot work in %1.").arg(folder) : error);
    }
    // Only with --desktop has the current folder changed; the roster path was already made
    // absolute, so it is unaffected.
    return startWindow(start);
}

} // namespace qv
