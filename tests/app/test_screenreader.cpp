// The roster as a screen reader reads it: the built program on an X server of its own with
// a session bus and the accessibility bus, read by a Python script that uses AT-SPI alone.
// It must find the person among the row headers, the day among the column headers and the
// cell's text, hear the focus move when the cursor goes one day right, and hear the selection
// change when Shift+Right chooses a block.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "store/CellString.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterFile.h"
#include "support/StoredRecords.h"

using namespace qv;
using namespace qv::test;

namespace {

// Starts a program that prints one line when it is ready (a display number, a bus address).
QString startAndReadLine(QProcess& p, const QString& program, const QStringList& args,
                         const QProcessEnvironment& env)
{
    // The environment has to be set before start, because a started QProcess keeps the environment
    // it was launched with.
    p.setProcessEnvironment(env);
    p.start(program, args);
    // A program that has not started within ten seconds gives an empty string, and each caller
    // treats an empty or malformed result as a failed start.
    if (!p.waitForStarted(10000))
        return {};
    QByteArray line;
    // The loop polls up to 100 times for 100 ms each, about ten seconds in all, and stops as soon
    // as a newline has arrived. The collected text is trimmed, so a single ready line such as a
    // display number comes back without its newline.
    for (int i = 0; i < 100 && !line.contains('\n'); ++i) {
        p.waitForReadyRead(100);
        line += p.readAllStandardOutput();
    }
    return QString::fromUtf8(line).trimmed();
}

// The process is asked to end with terminate and given five seconds. If it is still running, it is
// killed and then waited for with the default timeout.
void stop(QProcess& p)
{
    // A process that was never started or has already ended is left alone, so cleanup can call
    // stop on all three processes whatever happened.
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished();
    }
}

// The first Wednesday after today: the window opens on today's week, so it is on screen.
QDate nextWednesday()
{
    const QDate today = QDate::currentDate();
    // For a Monday (1), (3 - 1 + 7) % 7 = 2 gives the Wednesday two days on. For a Friday (5) the
    // result is 5. On a Wednesday the result is 0, and the next week's Wednesday is taken instead
    // of today.
    const int ahead = (Qt::Wednesday - today.dayOfWeek() + 7) % 7;
    return today.addDays(ahead == 0 ? 7 : ahead);
}

// A fixed English locale keeps the header text passed to the reader and compared below the same on
// every machine, for example "Wednesday 16 December 2026".
QString fullDate(const QDate& d) { return QLocale(QLocale::English).toString(d, QStringLiteral("dddd d MMMM yyyy")); }

} // namespace

// The processes and the environment live for the whole test case. The environment is built once in
// initTestCase and then given to the program and the reader, so both reach the same X display and
// session bus.
class TestScreenReader : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // These processes are started in initTestCase and gridReadOverAtSpi, and cleanupTestCase stops
    // each of them.
    QProcess display, bus, program;
    QProcessEnvironment env;

private slots:
    void initTestCase()
    {
        // Installed by the test command; a machine without them fails here, not silently.
        for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/dbus-daemon", "/usr/libexec/at-spi-bus-launcher"})
            QVERIFY2(QFile::exists(QString::fromLatin1(tool)), tool);
        // If pyatspi cannot be imported, the failure shows its error text instead of a failure
        // later inside the reader script.
        QProcess check;
        check.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
        QVERIFY(check.waitForFinished(30000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());

        // Inherited variables are removed so that neither the program nor the reader can reach the
        // user's own Wayland session or buses.
        env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"})
            env.remove(QString::fromLatin1(name));
        // With -displayfd 1, Xvfb chooses a free display and prints its number on standard output
        // once it is ready. TCP listening is turned off.
        const QString number = startAndReadLine(display, QStringLiteral("/usr/bin/Xvfb"),
                                                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                 QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                                 QStringLiteral("tcp")},
                                                env);
        QVERIFY2(!number.isEmpty(), "Xvfb gave no display number");
        // A printed number such as 5 becomes the DISPLAY value ":5".
        env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + number);
        // --nofork keeps the bus daemon as this child process so that stop can end it, and
        // --print-address=1 writes the bus address to standard output.
        const QString address = startAndReadLine(bus, QStringLiteral("/usr/bin/dbus-daemon"),
                                                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")},
                                                 env);
        QVERIFY2(address.startsWith(QStringLiteral("unix:")), qPrintable(address));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        // xcb makes the program use the Xvfb display. QT_LINUX_ACCESSIBILITY_ALWAYS_ON has Qt
        // publish its widgets over AT-SPI even though no screen reader announced itself.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // The home, config and runtime folders all lie inside the temporary directory, so settings
        // written during the test stay out of the user's own folders.
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    }

    void cleanupTestCase()
    {
        // The program is stopped first, while its display and bus are still there, then the bus,
        // then the display.
        stop(program);
        stop(bus);
        stop(display);
    }

    void gridReadOverAtSpi()
    {
        // Ann's cells are set for this Wednesday, Thursday and Friday, the days the reader moves
        // across.
        const QDate wednesday = nextWednesday();
        const QString folder = dir.filePath(QStringLiteral("ward"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(QUARTIVO_TEMPLATE), folder + QStringLiteral("/QUAR.INI")));
        const QString roster = folder + QStringLiteral("/WARD.MDB");
        QVERIFY(CreateRosterTemplate(roster));
        {
            auto db = Database::open(roster);
            // SetDayText returns a new string with one day's text set, starting from "~". Ann gets
            // "H 7.5" on Wednesday and "D" on Thursday, and nothing on Friday. Bob gets "N" on
            // Wednesday, and Cleo has no day text.
            QString ann = QStringLiteral("~");
            ann = SetDayText(ann, DayNumber(wednesday), QStringLiteral("H 7.5"));
            ann = SetDayText(ann, DayNumber(wednesday.addDays(1)), QStringLiteral("D"));
            QString bob = SetDayText(QStringLiteral("~"), DayNumber(wednesday), QStringLiteral("N"));
            QVERIFY(ReplaceRosterRecords(*db, {{QStringLiteral("Bob"), bob}, {QStringLiteral("Ann"), ann},
                                               {QStringLiteral("Cleo"), QStringLiteral("~")}}));
            // The database is closed before the program is started on the same file.
            db->close();
        }

        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder);
        // The program's error output goes straight to the test's own stderr, so its messages show
        // beside a failure.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The relative name WARD.MDB is resolved against the working directory, the ward folder.
        program.start(QStringLiteral(QUARTIVO_PROGRAM), {QStringLiteral("WARD.MDB")});
        QVERIFY(program.waitForStarted());

        QProcess reader;
        reader.setProcessEnvironment(env);
        // The reader receives the person to find, the header of the day whose cell it reads, and
        // the header it should hear after moving one day right.
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(QUARTIVO_TEST_DATA "/screenreader/read_roster.py"), QStringLiteral("Ann"),
                      fullDate(wednesday), fullDate(wednesday.addDays(1))});
        // The two-minute limit covers the accessibility bus coming up and the script waiting for
        // events.
        QVERIFY(reader.waitForFinished(120000));
        const QString out = QString::fromUtf8(reader.readAllStandardOutput());
        const QString err = QString::fromUtf8(reader.readAllStandardError());
        QVERIFY2(reader.exitCode() == 0, qPrintable(out + err));

        // Each output line has the form "key: value" and is split at its first ": ". A key printed
        // twice keeps its last value, because QMap::insert replaces.
        QMap<QString, QString> said;
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const int colon = line.indexOf(QStringLiteral(": "));
            said.insert(line.left(colon), line.mid(colon + 2));
        }
        QCOMPARE(said.value(QStringLiteral("table")), QStringLiteral("Roster"));
        QCOMPARE(said.value(QStringLiteral("rows")), QStringLiteral("3"));
        QCOMPARE(said.value(QStringLiteral("row header")), QStringLiteral("Ann"));
        QCOMPARE(said.value(QStringLiteral("column header")), fullDate(wednesday));
        QCOMPARE(said.value(QStringLiteral("cell")), QStringLiteral("H 7.5"));
        // After Right the focused cell's column header must be Thursday's, and its announced text
        // "D".
        QCOMPARE(said.value(QStringLiteral("after right")), fullDate(wednesday.addDays(1)));
        QCOMPARE(said.value(QStringLiteral("heard")), QStringLiteral("D"));
        // Ann's Thursday "D" and her empty Friday.
        QCOMPARE(said.value(QStringLiteral("heard selected")), QStringLiteral("D | "));
        // The selected cells' column headers are joined with " | ", Thursday's then Friday's.
        QCOMPARE(said.value(QStringLiteral("selected")),
                 fullDate(wednesday.addDays(1)) + QStringLiteral(" | ") + fullDate(wednesday.addDays(2)));
    }
};

// The test itself needs no GUI, because the windows belong to the separately started program.
QTEST_GUILESS_MAIN(TestScreenReader)
#include "test_screenreader.moc"
