// Edit > Import Public Holidays... on a started window: the days a calendar file offers,
// weekend days of a 5-day week left unchecked, every row marked on every checked day as
// one undo step, and files that give nothing changing nothing.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include <QProgressBar>
#include <sys/stat.h>

#include "app/MainWindow.h"
#include "edit/CalendarReading.h"
#include "edit/ImportHolidaysDialog.h"
#include "platform/HelpWindow.h"
#include "support/WhenShown.h"
#include "support/RosterFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// Turns a date in 2026 into the roster's day number, the key that FindDayText looks cells up by.
int day(int m, int d) { return DayNumber(QDate(2026, m, d)); }

std::vector<Row> threeRows()
{
    // Ann has shifts on Christmas Day and on Christmas Eve, a day the calendar does not offer; Bob
    // starts with no day text on any tested day; Cy has "H 8" on New Year's Day, so "only empty
    // cells" has two filled cells to leave alone.
    return {{QStringLiteral("Ann"), Cells({{day(12, 25), QStringLiteral("D")}, {day(12, 24), QStringLiteral("N")}})},
            {QStringLiteral("Bob"), QStringLiteral("~")},
            {QStringLiteral("Cy"), Cells({{day(1, 1), QStringLiteral("H 8")}})}};
}

// Three all-day events on 25 Dec, 1 Jan and 26 Dec. They are given out of date order, and
// Christmas Day alone has an end date, so the test also covers sorting and both ways of giving a
// single day.
const QByteArray kTwoHolidays = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                                "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20261225\r\nDTEND;VALUE=DATE:20261226\r\n"
                                "SUMMARY:Christmas Day\r\nEND:VEVENT\r\n"
                                "BEGIN:VEVENT\r\nUID:b\r\nDTSTART;VALUE=DATE:20260101\r\nSUMMARY:New Year\r\nEND:VEVENT\r\n"
                                "BEGIN:VEVENT\r\nUID:c\r\nDTSTART;VALUE=DATE:20261226\r\nSUMMARY:Boxing Day\r\nEND:VEVENT\r\n"
                                "END:VCALENDAR\r\n";

// The returned path is queued as the fake file dialog's answer; open and write results go
// unchecked.
QString writeFile(RosterFixture& f, const QString& name, const QByteArray& bytes)
{
    QFile file(f.path(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

// Opens Edit > Import Public Holidays... and hands the dialog, when one comes up, to act.
bool withDialog(MainWindow& w, const std::function<void(ImportHolidaysDialog&)>& act)
{
    return qv::test::withDialog<ImportHolidaysDialog>(w.editImportHolidaysAction, act);
}

QStringList dayTexts(RosterFixture& f, int d)
{
    QStringList out;
    for (int r = 0; r < 3; ++r)
        out << FindDayText(f.storedField(r, 1).toString(), d).value_or(QStringLiteral("<none>"));
    return out;
}

// As withDialog, for a list that comes up after the reading window: the dialog is looked
// for until the command ends.
bool withListAfterReading(MainWindow& w, const std::function<void(ImportHolidaysDialog&)>& act)
{
    // The trigger below does not return while modal windows run, so this 5 ms timer fires inside
    // their event loops and finds the list dialog whenever it comes up, after any reading window.
    bool shown = false;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* d = qobject_cast<ImportHolidaysDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        // Stopped before act so that act runs at most once, even if it spins the event loop
        // itself.
        look.stop();
        shown = true;
        act(*d);
        // If act left the dialog open, rejecting it ends the command so that trigger can return.
        if (d->isVisible())
            d->reject();
    });
    look.start();
    w.editImportHolidaysAction->trigger();
    // Stopped here too for the case where the list never came up; shown then stays false.
    look.stop();
    return shown;
}

// A calendar of many events, too large to be read in place.
QByteArray largeCalendar()
{
    // Each of the 20000 events falls on 25 Dec, so with Christmas Day that day gets 20001
    // summaries.
    QByteArray events;
    for (int i = 0; i < 20000; ++i)
        events += "BEGIN:VEVENT\r\nUID:" + QByteArray::number(i) +
                  "\r\nDTSTART;VALUE=DATE:20261225\r\nSUMMARY:Party " + QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    QByteArray ics = kTwoHolidays;
    // The events go just before END:VCALENDAR, so the calendar keeps its closing line.
    ics.insert(ics.indexOf("END:VCALENDAR"), events);
    return ics;
}

// Writes bytes into a named pipe, which blocks until its reader has opened it.
void feedPipe(const QString& path, const QByteArray& bytes)
{
    QFile pipe(path);
    // Opening a pipe for writing waits until the read opens it; Unbuffered makes the write go
    // straight through.
    QVERIFY(pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QCOMPARE(pipe.write(bytes), bytes.size());
}

} // namespace

class TestImportHolidays : public QObject {
    Q_OBJECT
private slots:
    // Two cases: in a 5-day week Boxing Day, a Saturday in 2026, is listed as a weekend day and
    // left unticked, and the proposed "only empty cells" keeps Ann's shift; in a 7-day week every
    // day is ticked and "all cells" overwrites her shift with the proposed "P".
    void listsAndMarks_data()
    {
        QTest::addColumn<int>("weekLength");
        QTest::addColumn<bool>("boxingDayChecked");
        QTest::addColumn<bool>("allCells");          // chosen over the proposed "only empty cells"
        QTest::addColumn<QString>("annOnChristmas"); // her shift, kept or overwritten
        QTest::newRow("5-day week: Saturday unchecked, only empty cells") << 5 << false << false << "D";
        QTest::newRow("7-day week: all checked, all cells") << 7 << true << true << "P";
    }
    void listsAndMarks()
    {
        QFETCH(int, weekLength);
        QFETCH(bool, boxingDayChecked);
        QFETCH(bool, allCells);
        QFETCH(QString, annOnChristmas);
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("WARD.MDB"), threeRows(), weekLength));
        QVERIFY(f.start());
        // The fake file dialog answers the command's Open question with this path.
        f.fake->fileAnswers.enqueue(writeFile(f, QStringLiteral("hols.ics"), kTwoHolidays));
        QStringList listed;
        QList<bool> checked;
        QString proposed;
        bool onlyEmptyProposed = false;
        QVERIFY(withDialog(*f.w, [&](ImportHolidaysDialog& d) {
            for (int i = 0; i < d.dayList->count(); ++i) {
                listed << d.dayList->item(i)->text();
                checked << (d.dayList->item(i)->checkState() == Qt::Checked);
            }
            proposed = d.textBox->text();
            // Taken before any click, so it records the proposed choice, not the chosen one.
            onlyEmptyProposed = d.onlyEmptyCells->isChecked() && !d.allCells->isChecked();
            QCOMPARE(d.onlyEmptyCells->text().remove(u'&'), QStringLiteral("only empty cells"));
            QCOMPARE(d.allCells->text().remove(u'&'), QStringLiteral("all cells"));
            if (allCells)
                d.allCells->click();
            // The warning speaks of overwriting only once "all cells" is chosen.
            QCOMPARE(d.warning->text().contains(QStringLiteral("overwritten")), allCells);
            d.markButton->click();
        }));
        QVERIFY(onlyEmptyProposed);
        QCOMPARE(listed.size(), 3);
        // Days are listed in date order, so New Year comes first though the file gives it second.
        QVERIFY(listed.at(0).contains(QStringLiteral("New Year")));
        QVERIFY(listed.at(1).contains(QStringLiteral("Christmas Day")));
        QVERIFY(listed.at(2).contains(QStringLiteral("Boxing Day")));
        QCOMPARE(listed.at(2).contains(QStringLiteral("(weekend)")), weekLength == 5);
        QCOMPARE(checked, QList<bool>({true, true, boxingDayChecked}));
        QCOMPARE(proposed, QStringLiteral("P"));
        // The file dialog is asked for with "ics" as its default extension.
        QCOMPARE(f.fake->fileDialogs.value(0).defaultExt, QStringLiteral("ics"));

        const QStringList p{"P", "P", "P"};
        // Cy's "H 8" on New Year's Day is a shift too.
        QCOMPARE(dayTexts(f, day(1, 1)), QStringList({"P", "P", allCells ? "P" : "H 8"}));
        // Ann's "D" stays under "only empty cells" and becomes "P" under "all cells"; Bob and Cy
        // were empty there.
        QCOMPARE(dayTexts(f, day(12, 25)), QStringList({annOnChristmas, "P", "P"}));
        QCOMPARE(dayTexts(f, day(12, 26)), boxingDayChecked ? p : QStringList({"<none>", "<none>", "<none>"}));
        // Christmas Eve is not in the file, so the import leaves it exactly as it was.
        QCOMPARE(dayTexts(f, day(12, 24)), QStringList({"N", "<none>", "<none>"}));
        QVERIFY(f.fake->boxes.isEmpty());

        // One step takes all of it back.
        QCOMPARE(f.w->undoAction->text(), QStringLiteral("&Undo Import Public Holidays"));
        // The grid must be the active window before Ctrl+Z, or the key would go elsewhere.
        f.goTo(QStringLiteral("0"), 2);
        QVERIFY(QTest::qWaitFor([&f] { return f.w->isActiveWindow(); }));
        QTest::keyClick(f.w->rosterGrid, Qt::Key_Z, Qt::ControlModifier);
        // After the one undo, every day the import touched is back, Cy's "H 8" included even when
        // it was overwritten.
        QCOMPARE(dayTexts(f, day(1, 1)), QStringList({"<none>", "<none>", "H 8"}));
        QCOMPARE(dayTexts(f, day(12, 25)), QStringList({"D", "<none>", "<none>"}));
        QCOMPARE(dayTexts(f, day(12, 26)), QStringList({"<none>", "<none>", "<none>"}));
    }

    // New Year is unticked and "BH" is typed over the proposed text; with "all cells", Ann's
    // Christmas shift is overwritten too, while New Year keeps Cy's "H 8".
    void chosenTextAndDays()
    {
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("WARD.MDB"), threeRows(), 7));
        QVERIFY(f.start());
        f.fake->fileAnswers.enqueue(writeFile(f, QStringLiteral("hols.ics"), kTwoHolidays));
        QVERIFY(withDialog(*f.w, [&](ImportHolidaysDialog& d) {
            d.dayList->item(0)->setCheckState(Qt::Unchecked);
            d.textBox->setText(QStringLiteral("BH~"));  // "~" is taken out as it is typed
            QCOMPARE(d.textBox->text(), QStringLiteral("BH"));
            d.allCells->click();
            d.markButton->click();
        }));
        QCOMPARE(dayTexts(f, day(1, 1)), QStringList({"<none>", "<none>", "H 8"}));
        QCOMPARE(dayTexts(f, day(12, 25)), QStringList({"BH", "BH", "BH"}));
        QCOMPARE(dayTexts(f, day(12, 26)), QStringList({"BH", "BH", "BH"}));
    }

    // With every day unticked the button is disabled, and ticking one enables it again.
    void markNeedsADay()
    {
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("WARD.MDB"), threeRows(), 7));
        QVERIFY(f.start());
        // Ann's whole cell string before the command, compared again once it has been cancelled.
        const QString before = f.storedField(0, 1).toString();
        f.fake->fileAnswers.enqueue(writeFile(f, QStringLiteral("hols.ics"), kTwoHolidays));
        QList<bool> enabled;
        bool stillOpen = false;
        QVERIFY(withDialog(*f.w, [&](ImportHolidaysDialog& d) {
            enabled << d.markButton->isEnabled();
            for (int i = 0; i < d.dayList->count(); ++i)
                d.dayList->item(i)->setCheckState(Qt::Unchecked);
            enabled << d.markButton->isEnabled();
            QTest::keyClick(d.textBox, Qt::Key_Return);   // the default button, disabled: nothing
            stillOpen = d.isVisible();
            d.dayList->item(1)->setCheckState(Qt::Checked);
            enabled << d.markButton->isEnabled();
            d.cancelButton->click();
        }));
        // Enabled while a day is ticked, disabled with none ticked, enabled again once day 1 is
        // ticked.
        QCOMPARE(enabled, QList<bool>({true, false, true}));
        QVERIFY(stillOpen);
        QCOMPARE(f.storedField(0, 1).toString(), before);
    }

    void nothingChanges_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("cancel");      // the dialog is cancelled
        QTest::addColumn<QString>("message");  // the box shown instead of the dialog
        QTest::newRow("not a calendar") << QByteArray("Name,Date\r\nAnn,2026-12-25\r\n") << false << "not a calendar";
        // The one event has a start time, so it is not all-day, and the file offers no day.
        QTest::newRow("no all-day events")
            << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTART:20261225T100000Z\r\n"
                          "SUMMARY:Meeting\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
            << false << "no all-day events";
        // A good file whose dialog is cancelled: the only row where the dialog comes up.
        QTest::newRow("cancelled") << kTwoHolidays << true << QString();
    }
    void nothingChanges()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("WARD.MDB"), threeRows()));
        QVERIFY(f.start());
        const QString before = f.storedField(0, 1).toString();
        f.fake->fileAnswers.enqueue(writeFile(f, QStringLiteral("in.ics"), file));
        // For the two bad files no dialog appears, so act never runs and shown is false; a message
        // box comes instead.
        const bool shown = withDialog(*f.w, [&](ImportHolidaysDialog& d) { d.cancelButton->click(); });
        QCOMPARE(shown, cancel);
        if (!cancel) {
            QCOMPARE(f.fake->boxes.size(), 1);
            QCOMPARE(f.fake->boxes.first().title, QStringLiteral("IMPORT PUBLIC HOLIDAYS..."));
            QVERIFY2(f.fake->boxes.first().text.contains(message), qPrintable(f.fake->boxes.first().text));
        }
        QCOMPARE(f.storedField(0, 1).toString(), before);
        // A command that changed nothing leaves nothing to undo.
        QVERIFY(!f.w->undoAction->isEnabled());
    }

    void largeFileIsReadWhileTheWindowAnswers_data()
    {
        QTest::addColumn<bool>("pipe");   // a named pipe: the file is there only once written
        QTest::newRow("a large file") << false;
        QTest::newRow("a pipe") << true;
    }
    void largeFileIsReadWhileTheWindowAnswers()
    {
        QFETCH(bool, pipe);
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("WARD.MDB"), threeRows()));
        QVERIFY(f.start());
        const QByteArray ics = largeCalendar();
        // The calendar must be past this size for the read to go through the reading window
        // instead of in place.
        QVERIFY(ics.size() > kCalendarReadInPlaceBytes);
        QString path = f.path(QStringLiteral("hols.ics"));
        if (pipe)
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            writeFile(f, QStringLiteral("hols.ics"), ics);
        f.fake->fileAnswers.enqueue(path);

        // The reading window shows a progress bar and Cancel; with a pipe, the read waits on
        // its writer while this window runs.
        bool readingShown = false;
        // Runs once the reading window is shown; for a pipe, the file's bytes are written from
        // here, while the read waits on them.
        whenShown<CalendarReadingDialog>([&](CalendarReadingDialog* reading) {
            readingShown = reading->progress->isVisible() && reading->cancelButton->isVisible();
            if (pipe)
                feedPipe(path, ics);
        });
        QStringList listed;
        QVERIFY(withListAfterReading(*f.w, [&](ImportHolidaysDialog& d) {
            for (int i = 0; i < d.dayList->count(); ++i)
                listed << d.dayList->item(i)->text();
            d.markButton->click();
        }));
        QVERIFY(readingShown);
        QCOMPARE(listed.size(), 3);
        // Christmas Day's row joins its summaries with " / ", the calendar's own event first, then
        // the parties in file order.
        QVERIFY2(listed.at(1).contains(QStringLiteral("Christmas Day / Party 0 / ")), qPrintable(listed.at(1)));
        // Past kSummariesPerDay summaries the rest are counted: 20001 in all, 20000 parties and
        // Christmas Day, less those shown.
        QVERIFY2(listed.at(1).endsWith(QStringLiteral("and %1 more").arg(20001 - kSummariesPerDay)),
                 qPrintable(listed.at(1)));
        // Only empty cells are proposed: Ann's shift stays.
        QCOMPARE(dayTexts(f, day(12, 25)), QStringList({"D", "P", "P"}));
    }

    void cancelWhileReadingChangesNothing()
    {
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("WARD.MDB"), threeRows()));
        QVERIFY(f.start());
        const QString before = f.storedField(0, 1).toString();
        const QString path = f.path(QStringLiteral("hols.ics"));
        // Nothing is ever written before Cancel, so the read is still waiting when it is pressed.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        f.fake->fileAnswers.enqueue(path);
        bool cancelled = false;
        whenShown<CalendarReadingDialog>([&](CalendarReadingDialog* reading) {
            QTest::mouseClick(reading->cancelButton, Qt::LeftButton);
            cancelled = true;
        });
        // The read still waits on the pipe when Cancel is pressed: the command ends at once.
        const bool listShown = withListAfterReading(*f.w, [](ImportHolidaysDialog&) {});
        QVERIFY(cancelled);
        // After Cancel no list and no message box come, and nothing is stored or left to undo.
        QVERIFY(!listShown);
        QVERIFY(f.fake->boxes.isEmpty());
        QCOMPARE(f.storedField(0, 1).toString(), before);
        QVERIFY(!f.w->undoAction->isEnabled());
        // The abandoned read ends once its file comes; nothing of it reaches the roster.
        feedPipe(path, kTwoHolidays);
        QTest::qWait(100);
        QCOMPARE(f.storedField(0, 1).toString(), before);
    }

    void helpKey()
    {
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("WARD.MDB"), threeRows()));
        QVERIFY(f.start());
        f.fake->fileAnswers.enqueue(writeFile(f, QStringLiteral("hols.ics"), kTwoHolidays));
        QVERIFY(withDialog(*f.w, [&](ImportHolidaysDialog& d) {
            // F1 must reach the dialog, so it is made the active window and waited for first.
            d.activateWindow();
            QVERIFY(QTest::qWaitFor([&d] { return d.isActiveWindow(); }));
            QTest::keyClick(d.textBox, Qt::Key_F1);
        }));
        // Exactly one help request, for this dialog's topic.
        QCOMPARE(f.fake->helpShown, QList<HelpTopic>{HelpTopic::ImportHolidays});
        // The page for that topic must be among the program's help resources.
        QVERIFY(QFile::exists(QStringLiteral(":/help/") + HelpPageFor(HelpTopic::ImportHolidays)));
    }
};

QTEST_MAIN(TestImportHolidays)
#include "test_importholidays.moc"
