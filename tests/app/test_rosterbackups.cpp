// The daily backup made once a roster is shown, its failures, and File > Restore from Backup.
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

#include "app/BackupChooser.h"
#include "app/RosterBackups.h"
#include "app/RosterFiles.h"
#include "view/ViewLayout.h"
#include "store/Backups.h"
#include "support/ReadOnlyLock.h"
#include "support/RosterFixture.h"

using namespace qv;
using namespace qv::test;

namespace {
const QDate kToday(2026, 12, 16);

// Reads a whole file. A missing or unreadable file gives an empty array, so it compares unequal to
// any earlier non-empty read.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers the backup list when it shows: the rows it lists (date | rows | file), and the
// entry picked (-1: Cancel).
struct ChooserAnswer {
    // Filled only once the chooser has shown, in list order. Each entry is the item's three
    // columns joined by " | ".
    QStringList rows;
    // Stays false when no BackupChooser was the active modal widget as the timer fired;
    // restoreWithNoBackups relies on that.
    bool shown = false;
    // Call this before the action that opens the chooser. The zero-time timer fires from inside
    // the chooser's own modal loop, where the dialog is the active modal widget. A pick indexes
    // the top-level rows; a negative pick records the rows and presses Cancel.
    void answerWith(int pick)
    {
        // Captures this, so the ChooserAnswer must stay alive until the triggered action's loop
        // has run the timer.
        QTimer::singleShot(0, [this, pick] {
            auto* chooser = qobject_cast<BackupChooser*>(QApplication::activeModalWidget());
            // If nothing modal is a chooser, the callback answers nothing and leaves shown and
            // rows as they were.
            if (!chooser)
                return;
            shown = true;
            QTreeWidget* list = chooser->list();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* it = list->topLevelItem(i);
                rows << it->text(0) + QStringLiteral(" | ") + it->text(1) + QStringLiteral(" | ") + it->text(2);
            }
            if (pick < 0) {
                QTest::mouseClick(chooser->buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                return;
            }
            // The row is made current first, so pressing OK accepts that entry. The press is a
            // real mouse click on the dialog's own button.
            list->setCurrentItem(list->topLevelItem(pick));
            QTest::mouseClick(chooser->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    }
};

// Gives a file the time it was last written, as a copy made then has.
bool setMadeAt(const QString& path, const QDateTime& when)
{
    QFile f(path);
    // setFileTime needs an open file. The modification time set here is what the chooser shows as
    // the time a copy was made.
    return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
}

// Makes one Row per name, each with "~" as its second field, the value the tests read back as an
// untouched row.
std::vector<Row> rowsNamed(const QStringList& names)
{
    std::vector<Row> rows;
    for (const QString& n : names)
        rows.push_back({n, QStringLiteral("~")});
    return rows;
}
} // namespace

class TestRosterBackups : public QObject {
    Q_OBJECT
private slots:
    void madeAfterTheWindowIsShown();
    void oncePerDayAndRoster();
    void failureIsOneLineInTheStatusCaption_data();
    void failureIsOneLineInTheStatusCaption();
    void restoreOpensTheChosenBackupAsANewRoster();
    void restoreNeverOverTheOpenRoster();
    void restoreCancelled();
    void restoreWithNoBackups();
    void closingKeepsTheDaysWork_data();
    void closingKeepsTheDaysWork();
};

// StartUp is called directly instead of f.start(), so the check below can catch the moment before
// the copy begins.
void TestRosterBackups::madeAfterTheWindowIsShown()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("Ward B.MDB"), rowsNamed({"Ann", "Bob"}));
    f.writeConfig(file);
    f.w = std::make_unique<MainWindow>(f.m);
    QVERIFY(StartUp(*f.w));
    // Start-up does not wait for it: the window is up and the copy not yet begun.
    QVERIFY(f.w->isVisible());
    const QString backup = f.path(QStringLiteral("backups/Ward B 2026-12-16.MDB"));
    // No backups folder exists yet right after StartUp, which shows the copy is started later
    // rather than inside it.
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("backups"))));
    // Spins the event loop until the day's copy appears, within QTRY_VERIFY's default timeout.
    QTRY_VERIFY(QFileInfo::exists(backup));
    // Waits for the copy to finish before either file is read.
    f.w->backups->WaitForBackup();
    QCOMPARE(f.storedRecords(), RecordLines(rowsNamed({"Ann", "Bob"})));
    // Given a path, storedField reads the backup instead of the open roster; row 1, field 0 holds
    // Bob's name.
    QCOMPARE(f.storedField(1, 0, backup).toString(), QStringLiteral("Bob"));
    QCOMPARE(f.fake->boxes.size(), 0);
}

void TestRosterBackups::oncePerDayAndRoster()
{
    RosterFixture f(kToday);
    const QString a = f.makeRoster(QStringLiteral("A.MDB"), rowsNamed({"Ann"}));
    const QString b = f.makeRoster(QStringLiteral("B.MDB"), rowsNamed({"Bob"}));
    f.writeConfig(a);
    QVERIFY(f.start());
    QTRY_VERIFY(QFileInfo::exists(BackupPath(a, kToday)));
    f.w->backups->WaitForBackup();

    // Ann's row changes; opening the roster again the same day makes no second copy.
    f.storeText(QStringLiteral("0"), 2, QStringLiteral("D"));
    // Switching to B and back to A reopens A on the same day. A second copy of A made then would
    // carry Ann's changed row.
    f.fake->fileAnswers.enqueue(b);
    f.w->files->OpenRoster();
    f.fake->fileAnswers.enqueue(a);
    f.w->files->OpenRoster();
    QTRY_VERIFY(QFileInfo::exists(BackupPath(b, kToday)));
    // B's copy shows the backups ran. The short wait gives any second copy of A time to start
    // before WaitForBackup and the count.
    QTest::qWait(50);
    f.w->backups->WaitForBackup();
    QCOMPARE(ListBackups(a).size(), 1);
    // Today's copy of A still holds the row as it was before the change, so it was not made again.
    QCOMPARE(f.storedCells(0, BackupPath(a, kToday)), QStringLiteral("~"));

    // The next day, the next copy.
    f.fake->pinnedToday = kToday.addDays(1);
    // With the day moved on by one, reopening A makes a second copy named for the new day, holding
    // Ann's change.
    f.fake->fileAnswers.enqueue(a);
    f.w->files->OpenRoster();
    QTRY_COMPARE(ListBackups(a).size(), 2);
    f.w->backups->WaitForBackup();
    QCOMPARE(f.storedCells(0, BackupPath(a, kToday.addDays(1))), Cells({{DayNumber(QDate(2026, 12, 14)), "D"}}));
    QCOMPARE(f.fake->boxes.size(), 0);
}

void TestRosterBackups::failureIsOneLineInTheStatusCaption_data()
{
    QTest::addColumn<QString>("how");
    // Three ways for the copy to fail: a plain file where the backup folder goes, a per-process
    // file-size cap that acts like a full disk, and a folder that refuses writes.
    QTest::newRow("a file where the folder goes") << "blocked";
    QTest::newRow("full disk") << "full";
    QTest::newRow("read-only folder") << "read-only";
}

void TestRosterBackups::failureIsOneLineInTheStatusCaption()
{
    QFETCH(QString, how);
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), rowsNamed({"Ann"}));
    f.writeConfig(file);
    // The folder is found before the window starts, so each case can spoil it in advance.
    const QString folder = BackupFolder(file);

    rlimit oldLimit{};
    bool immutable = false;
    if (how == "blocked") {
        // Opening for writing creates an empty file at the folder's path, so the folder cannot be
        // made.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (how == "full") {
        QVERIFY(QDir().mkpath(folder));
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignored,
        // the write fails with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit in force now is kept, to be put back below and again by Undo.
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    } else {
        QVERIFY(QDir().mkpath(folder));
        // SetImmutable reports whether the folder could be made to refuse writes. When it cannot,
        // the case is skipped rather than passed.
        immutable = SetImmutable(folder, true);
        if (!immutable)
            QSKIP("this file system cannot make a folder refuse writes");
    }
    // Put back whatever the case changed, also when a check fails half-way: a file-size
    // limit left behind would break every later write of the test program.
    struct Undo {
        QString folder;
        bool immutable;
        // True only in the full case, so Undo leaves the file-size limit alone in the others.
        bool limited;
        rlimit limit;
        // Runs when the slot returns, including the early return a failed QCOMPARE or QVERIFY
        // makes.
        ~Undo()
        {
            if (immutable)
                SetImmutable(folder, false);
            if (limited)
                setrlimit(RLIMIT_FSIZE, &limit);
        }
    } undo{folder, immutable, how == "full", oldLimit};

    // The window is made after the folder is spoiled, so the day's copy meets the failure.
    f.w = std::make_unique<MainWindow>(f.m);
    QVERIFY(StartUp(*f.w));
    // The cap is set only after StartUp, so starting the window is not held to it.
    if (how == "full") {
        // From the window shown on, files cannot grow past a few bytes, as on a full disk.
        rlimit tiny = oldLimit;
        tiny.rlim_cur = 2048;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    }
    // Only the prefix is checked, as the reason after it differs from case to case.
    QTRY_VERIFY(f.w->statusCaption->text().startsWith(QStringLiteral("No backup today: ")));
    // The limit goes back as soon as the failure shows, so the edit below can write.
    if (how == "full")
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &oldLimit), 0);

    // One line that fits the caption; the whole reason in the caption's tooltip.
    QLabel* caption = f.w->statusCaption;
    // A caption whose text is wider in pixels than the label's content area fails this.
    auto fits = [caption] {
        return caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->contentsRect().width();
    };
    // Sends the label a tooltip help event at its centre, as a resting pointer would. Returns the
    // tooltip text only if one became visible, else an empty string.
    auto tooltip = [caption] {
        const QPoint p = caption->rect().center();
        QHelpEvent help(QEvent::ToolTip, p, caption->mapToGlobal(p));
        QApplication::sendEvent(caption, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QVERIFY(!caption->text().contains(u'\n'));
    // Retried until the layout settles; on failure the caption's text is printed.
    QTRY_VERIFY2(fits(), qPrintable(caption->text()));
    QTRY_VERIFY(tooltip().startsWith(QStringLiteral("No backup today: ")));
    // The tooltip names the backup folder in full, which the one-line caption need not.
    QVERIFY2(tooltip().contains(folder), qPrintable(tooltip()));
    QCOMPARE(f.fake->boxes.size(), 0);
    QVERIFY(f.w->isVisible());
    // No copy of the roster is listed in any of the three cases.
    QCOMPARE(ListBackups(file).size(), 0);
    // The roster works on.
    f.storeText(QStringLiteral("0"), 2, QStringLiteral("D"));
    QCOMPARE(f.storedCells(0), Cells({{DayNumber(QDate(2026, 12, 14)), "D"}}));
    // The next press on the roster puts the status line at rest and takes the line away.
    f.clickCell(0, 2);
    // Clicking a cell resets the caption to its resting text.
    QCOMPARE(f.w->statusCaption->text(), QStringLiteral("Contents of Current Cell..."));
    // The tooltip still up from the checks above is hidden first, so the final call shows whether
    // the label would raise a new one.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QCOMPARE(tooltip(), QString());
}

void TestRosterBackups::restoreOpensTheChosenBackupAsANewRoster()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), rowsNamed({"Ann", "Bob", "Cy"}));
    // Two older backups of other days, with other rows.
    const QString older = f.makeRoster(QStringLiteral("older.tmp"), rowsNamed({"Old Ann"}));
    // Copies of other days are put in place by hand: rosters made under temporary names are copied
    // to the backup paths for those days.
    QVERIFY(QDir().mkpath(BackupFolder(file)));
    QVERIFY(QFile::copy(older, BackupPath(file, QDate(2026, 12, 10))));
    const QString middle = f.makeRoster(QStringLiteral("middle.tmp"), rowsNamed({"Ann", "Bob"}));
    QVERIFY(QFile::copy(middle, BackupPath(file, QDate(2026, 12, 14))));
    // Fixed file times on those days let the chooser's made-at column be compared exactly.
    QVERIFY(setMadeAt(BackupPath(file, QDate(2026, 12, 10)), QDateTime(QDate(2026, 12, 10), QTime(8, 15))));
    QVERIFY(setMadeAt(BackupPath(file, QDate(2026, 12, 14)), QDateTime(QDate(2026, 12, 14), QTime(17, 42))));
    f.writeConfig(file);
    QVERIFY(f.start());
    QTRY_VERIFY(QFileInfo::exists(BackupPath(file, kToday)));
    f.w->backups->WaitForBackup();
    // Today's copy gets a fixed time too, set after WaitForBackup, so it does not depend on when
    // the test ran.
    QVERIFY(setMadeAt(BackupPath(file, kToday), QDateTime(kToday, QTime(9, 5))));
    const QByteArray rosterBefore = fileBytes(file);

    ChooserAnswer chooser;
    // Row 1, with rows listed newest first, is the copy from two days before today, holding Ann
    // and Bob.
    chooser.answerWith(1);
    const QString target = f.path(QStringLiteral("Restored.MDB"));
    f.fake->fileAnswers.enqueue(target);
    // The chooser runs modally inside this call and is answered by the timer above. The queued
    // answer then names the new roster file.
    f.w->restoreBackupAction->trigger();

    QVERIFY(chooser.shown);
    const QLocale locale;
    // Each copy with the time it was made and its rows.
    auto shown = [&](int day, const char* time, const char* rows) {
        // Builds the expected chooser row: the date in the user's locale with the time, the row
        // count, and the file name, which is the roster's base name and the ISO date.
        const QDate d(2026, 12, day);
        return locale.toString(d, QStringLiteral("ddd d MMMM yyyy")) + QStringLiteral(", ") + QLatin1String(time) +
               QStringLiteral(" | ") + QLatin1String(rows) + QStringLiteral(" | A ") + d.toString(Qt::ISODate) +
               QStringLiteral(".MDB");
    };
    // Newest first. Each row count matches the roster its copy was made from: three, two, one.
    QCOMPARE(chooser.rows, QStringList({shown(16, "09:05", "3"), shown(14, "17:42", "2"), shown(10, "08:15", "1")}));
    QCOMPARE(f.fake->fileDialogs.size(), 1);
    QCOMPARE(f.fake->fileDialogs[0].title, QStringLiteral("Save the Backup as a NEW Roster..."));
    QVERIFY(f.fake->fileDialogs[0].save);
    // The same flags as New and Save As ask with in the roster-file tests.
    QCOMPARE(f.fake->fileDialogs[0].flags, 2054);
    QCOMPARE(f.fake->fileDialogs[0].defaultExt, QStringLiteral("MDB"));

    // The restored roster is open, holding the backup's rows; the roster before is untouched.
    QCOMPARE(f.m.RosterPath, target);
    QCOMPARE(f.w->windowTitle(), QStringLiteral("QUARTIVO - ") + target.toLower());
    // The open roster now holds the copy's two rows, not the three of the roster it came from.
    QCOMPARE(f.storedRecords(), RecordLines(rowsNamed({"Ann", "Bob"})));
    QCOMPARE(f.shown(1, 0), QStringLiteral("Bob"));
    QCOMPARE(fileBytes(f.path(QStringLiteral("QUAR.CFG"))),
             QStringLiteral("\"%1\",\"\",\"\",\"\"\r\n").arg(target).toUtf8());
    // The restored roster makes its own copy on opening. Waiting for it before the window goes
    // means no copy is still running when the files are compared.
    f.w->backups->WaitForBackup();
    f.w.reset();
    // The roster restored from keeps its bytes and its three copies.
    QCOMPARE(fileBytes(file), rosterBefore);
    QCOMPARE(ListBackups(file).size(), 3);
    QCOMPARE(f.fake->boxes.size(), 0);
}

void TestRosterBackups::restoreNeverOverTheOpenRoster()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), rowsNamed({"Ann", "Bob"}));
    const QString older = f.makeRoster(QStringLiteral("older.tmp"), rowsNamed({"Old Ann"}));
    QVERIFY(QDir().mkpath(BackupFolder(file)));
    QVERIFY(QFile::copy(older, BackupPath(file, QDate(2026, 12, 10))));
    f.writeConfig(file);
    QVERIFY(f.start());
    const QByteArray cfg = fileBytes(f.path(QStringLiteral("QUAR.CFG")));
    const int startTick = f.m.StartTick;

    ChooserAnswer chooser;
    chooser.answerWith(1);
    // The open roster's name, spelt another way.
    f.fake->fileAnswers.enqueue(f.path(QStringLiteral("backups/../A.MDB")));
    // backups/../A.MDB names the open roster by another path. The restore must recognise it and
    // refuse.
    f.w->restoreBackupAction->trigger();

    QVERIFY(chooser.shown);
    QCOMPARE(f.fake->boxTexts(), QStringList{QStringLiteral("ERROR: A backup is never restored over the open roster.\r"
                                                            "Choose a new name for the restored roster.")});
    // A stop icon, where the no-backups message uses the information icon.
    QCOMPARE(f.fake->boxes[0].style, BoxStyle(Icon::Stop));
    QCOMPARE(f.m.RosterPath, file);
    // An unchanged StartTick shows no restart took place.
    QCOMPARE(f.m.StartTick, startTick);
    QCOMPARE(fileBytes(f.path(QStringLiteral("QUAR.CFG"))), cfg);
    QCOMPARE(f.storedRecords(), RecordLines(rowsNamed({"Ann", "Bob"})));
    // Storing into row 1 afterwards shows the open roster still takes edits.
    f.storeText(QStringLiteral("1"), 2, QStringLiteral("D"));
    QCOMPARE(f.storedCells(1), Cells({{DayNumber(QDate(2026, 12, 14)), "D"}}));
}

void TestRosterBackups::restoreCancelled()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), rowsNamed({"Ann"}));
    f.writeConfig(file);
    QVERIFY(f.start());
    const int startTick = f.m.StartTick;

    ChooserAnswer chooser;
    // A negative pick cancels the chooser itself, so no save dialog follows.
    chooser.answerWith(-1);
    f.w->restoreBackupAction->trigger();
    QVERIFY(chooser.shown);
    QCOMPARE(chooser.rows.size(), 1);   // today's, made at start-up
    QCOMPARE(f.fake->fileDialogs.size(), 0);

    // Cancelled in the file dialog instead.
    chooser = ChooserAnswer();
    // A fresh answer for the second chooser; the first one's timer has already fired.
    chooser.answerWith(0);
    // Leaving the name as *.MDB cancels the save dialog, as it does for Open in the roster-file
    // tests.
    f.fake->fileAnswers.enqueue(QStringLiteral("*.MDB"));
    f.w->restoreBackupAction->trigger();
    QVERIFY(chooser.shown);
    QCOMPARE(f.fake->fileDialogs.size(), 1);
    QCOMPARE(f.m.RosterPath, file);
    QCOMPARE(f.m.StartTick, startTick);
    QCOMPARE(f.fake->boxes.size(), 0);
    // Only A.MDB is in the roster folder, so no restored roster was written.
    QCOMPARE(QDir(f.dir.path()).entryList({"*.MDB"}, QDir::Files), QStringList{"A.MDB"});
}

void TestRosterBackups::restoreWithNoBackups()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), rowsNamed({"Ann"}));
    f.writeConfig(file);
    f.w = std::make_unique<MainWindow>(f.m);
    // Backups are turned off before StartUp, so today has no copy and the folder is never made.
    f.w->backups->enabled = false;
    QVERIFY(StartUp(*f.w));

    ChooserAnswer chooser;
    chooser.answerWith(0);
    f.w->restoreBackupAction->trigger();
    // No chooser shows. A message names the roster and the folder where copies go instead.
    QVERIFY(!chooser.shown);
    QCOMPARE(f.fake->boxTexts(), QStringList{QStringLiteral("There are no backups of ") + file +
                                             QStringLiteral(" yet.\rA backup is made each day the roster is opened, "
                                                            "in the folder ") +
                                             f.path(QStringLiteral("backups")) + QStringLiteral(".")});
    QCOMPARE(f.fake->boxes[0].style, BoxStyle(Icon::Information));
    QCOMPARE(f.fake->fileDialogs.size(), 0);
    QTest::qWait(20);   // the timer would have run by now
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("backups"))));
}

void TestRosterBackups::closingKeepsTheDaysWork_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("closed after a change") << true;
    QTest::newRow("closed without one") << false;
}

// Closing after the day's changes keeps a copy of them beside the morning's, listed first.
void TestRosterBackups::closingKeepsTheDaysWork()
{
    QFETCH(bool, changed);
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), rowsNamed({"Ann", "Bob"}));
    f.writeConfig(file);
    QVERIFY(f.start());
    QTRY_VERIFY(QFileInfo::exists(BackupPath(file, kToday)));
    f.w->backups->WaitForBackup();
    // Today's column, so that the change falls on today's cell.
    const int col = f.w->rosterWindow.columnOfDay(DayNumber(kToday));
    if (changed) {
        f.goTo(QStringLiteral("1"), col);
        f.storeText(QStringLiteral("1"), col, QStringLiteral("N"));
    }
    // Closing is what makes the closing copy. reset then destroys the window before the list is
    // read.
    f.w->close();
    f.w.reset();
    // A closing copy exists only when something changed.
    QCOMPARE(QFileInfo::exists(ClosingBackupPath(file, kToday)), changed);
    const QList<RosterBackup> list = ListBackups(file);
    QCOMPARE(list.size(), changed ? 2 : 1);
    // ListBackups puts the closing copy first, ahead of the morning's, and flags it with atClose.
    QCOMPARE(list.first().atClose, changed);
    QCOMPARE(list.first().rowCount, 2);
    // After a change, row 1 of the first copy holds N for today; without one, there is no text for
    // today.
    QCOMPARE(FindDayText(f.storedCells(1, list.first().path), DayNumber(kToday)),
             changed ? std::optional<QString>(QStringLiteral("N")) : std::nullopt);
}

QTEST_MAIN(TestRosterBackups)
#include "test_rosterbackups.moc"
