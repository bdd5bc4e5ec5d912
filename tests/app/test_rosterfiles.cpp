// New, Open, Save and Save As: the dialogs, QUAR.CFG, the copies and what is open afterwards.
#include <QCryptographicHash>
#include <QtTest>

#include "app/RosterFiles.h"
#include <QScrollBar>
#include "support/ReadOnlyLock.h"
#include "support/RosterFixture.h"

using namespace qv;
using namespace qv::test;

namespace {
const QDate kToday(2026, 12, 16);
// Turns a day of the test month into the DayNumber the stored cells use. In these tests grid
// column 2 stores under day(14) and column 3 under day(15).
int day(int d) { return DayNumber(QDate(2026, 12, d)); }

// Reads a whole file. A missing or unreadable file gives an empty array.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestRosterFiles : public QObject {
    Q_OBJECT
private slots:
    void cancelledDialogsChangeNothing_data();
    void cancelledDialogsChangeNothing();
    void dialogsAskWithTheirSettings();
    void newRosterFromTheTemplate();
    void newRosterCopyFailsReopensPrevious();
    void openMissingFileGivesReplacementRoster();
    void saveAsMakesByteCopyAndMovesEditsThere();
    void saveAsCopyFailsReopensPrevious();
    void saveWritesSettingsAndPauses();
    void exitClosesEveryWindow();
    void openEditIsStoredFirst_data();
    void openEditIsStoredFirst();
    void keysWhileTheNextRosterLoadsAreHeldBack();
    void scrollBarStartsAfreshOnTheNextRoster();
};

void TestRosterFiles::cancelledDialogsChangeNothing_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("answer");
    // Each row pairs a command with the answer that cancels its dialog: an empty name for New and
    // Save As, the untouched *.MDB pattern for Open.
    QTest::newRow("New, empty name") << 0 << "";
    QTest::newRow("Open, unchanged *.MDB") << 1 << "*.MDB";
    QTest::newRow("Save As, empty name") << 2 << "";
}

void TestRosterFiles::cancelledDialogsChangeNothing()
{
    QFETCH(int, command);
    QFETCH(QString, answer);
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    f.writeConfig(file);
    QVERIFY(f.start());
    const QByteArray cfg = fileBytes(f.path(QStringLiteral("QUAR.CFG")));
    const int startTick = f.m.StartTick;
    // Queued before the command, which takes it as its dialog's reply.
    f.fake->fileAnswers.enqueue(answer);
    if (command == 0)
        f.w->files->NewRoster();
    else if (command == 1)
        f.w->files->OpenRoster();
    else
        f.w->files->SaveRosterAs();
    // An unchanged path, QUAR.CFG and StartTick together show the roster was neither switched nor
    // restarted.
    QCOMPARE(f.m.RosterPath, file);
    QCOMPARE(fileBytes(f.path(QStringLiteral("QUAR.CFG"))), cfg);
    QCOMPARE(f.m.StartTick, startTick);  // no restart
    QCOMPARE(f.fake->boxes.size(), 0);
    // The roster is open and takes edits (after Save As through a fresh cursor).
    QVERIFY(f.w->doc);
    f.storeText(QStringLiteral("0"), 2, QStringLiteral("D"));
    // Column 2 stores under day(14), so the edit went into A.MDB.
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("D")}}));
}

void TestRosterFiles::dialogsAskWithTheirSettings()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    f.w->files->NewRoster();
    f.w->files->OpenRoster();
    f.w->files->SaveRosterAs();
    // No answers are queued; only the three recorded requests are checked.
    QCOMPARE(f.fake->fileDialogs.size(), 3);
    const struct {
        bool save;
        const char* title;
        int flags;
    } expected[] = {{true, "Enter A File-Name for the NEW Roster...", 2054},
                    {false, "OPEN a Roster File...", 2052},
                    {true, "Save Roster As...", 2054}};
    // All three ask with the MDB extension and *.MDB as the starting name; only direction, title
    // and flags differ.
    for (int i = 0; i < 3; ++i) {
        const FileDialogRequest& r = f.fake->fileDialogs.at(i);
        QCOMPARE(r.save, expected[i].save);
        QCOMPARE(r.title, QString::fromLatin1(expected[i].title));
        QCOMPARE(r.flags, expected[i].flags);
        QCOMPARE(r.defaultExt, QStringLiteral("MDB"));
        QCOMPARE(r.initialName, QStringLiteral("*.MDB"));
    }
}

void TestRosterFiles::newRosterFromTheTemplate()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    const QString target = f.path(QStringLiteral("Fresh.MDB"));
    f.fake->fileAnswers.enqueue(target);
    f.w->files->NewRoster();
    // QUAR.CFG keeps one line of four quoted fields, the first the new path, ended by CR LF.
    QCOMPARE(f.m.RosterPath, target);
    QCOMPARE(fileBytes(f.path(QStringLiteral("QUAR.CFG"))),
             QStringLiteral("\"%1\",\"\",\"\",\"\"\r\n").arg(target).toUtf8());
    // The title shows the roster's path in lower case.
    QCOMPARE(f.w->windowTitle(), QStringLiteral("QUARTIVO - ") + target.toLower());
    // The new roster opens with one row whose first cell is empty.
    QCOMPARE(f.shownRows(), 1);
    QCOMPARE(f.shown(0, 0), QString());
    QCOMPARE(f.fake->boxes.size(), 0);
}

void TestRosterFiles::newRosterCopyFailsReopensPrevious()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    f.writeConfig(file);
    QVERIFY(f.start());
    const QByteArray cfg = fileBytes(f.path(QStringLiteral("QUAR.CFG")));
    // A target inside a folder that does not exist makes the copy fail.
    f.fake->fileAnswers.enqueue(f.path(QStringLiteral("no-such-folder/Fresh.MDB")));
    f.w->files->NewRoster();
    // One message box appears. The previous roster stays open and QUAR.CFG is unchanged.
    QCOMPARE(f.fake->boxTexts(), QStringList{QStringLiteral("ERROR: The Chosen Filename is already open.")});
    QCOMPARE(f.m.RosterPath, file);
    QCOMPARE(fileBytes(f.path(QStringLiteral("QUAR.CFG"))), cfg);
    f.storeText(QStringLiteral("0"), 2, QStringLiteral("D"));
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("D")}}));
}

void TestRosterFiles::openMissingFileGivesReplacementRoster()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    // Roster0.MDB is taken by the first copy; the replacement is the next free number.
    QFile::copy(f.path(QStringLiteral("QUAR.INI")), f.path(QStringLiteral("Roster0.MDB")));
    const QString missing = f.path(QStringLiteral("Gone.MDB"));
    f.fake->fileAnswers.enqueue(missing);
    f.w->files->OpenRoster();
    // The replacement is made in the roster folder, named with the first free number.
    const QString replacement = QDir(f.dir.path()).filePath(QStringLiteral("Roster1.MDB"));
    QCOMPARE(f.m.RosterPath, replacement);
    // The message names the missing roster, the replacement and the reason, each part after a line
    // feed.
    QCOMPARE(f.fake->boxTexts(),
             QStringList{QStringLiteral("Couldn't Locate your Previous Roster, named: ") + missing +
                         QStringLiteral("\nOpening a NEW ROSTER named: ") + replacement + QStringLiteral(" instead.") +
                         QStringLiteral("\nThe file could not be found.")});
}

void TestRosterFiles::saveAsMakesByteCopyAndMovesEditsThere()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    f.writeConfig(file);
    QVERIFY(f.start());
    // Stored before Save As, so the copy must carry this edit.
    f.storeText(QStringLiteral("0"), 2, QStringLiteral("D"));
    const QString target = f.path(QStringLiteral("Copy.MDB"));
    f.fake->fileAnswers.enqueue(target);
    // The copy is made after the roster was closed: compare it with the file as it stood.
    QByteArray before;
    f.fake->onBox = nullptr;
    // The document is detached and the database closed by hand, so the bytes read next are the
    // file on disk after the edit.
    f.w->DetachDoc();
    f.m.RosterDb->close();
    before = fileBytes(file);
    f.w->files->SaveRosterAs();
    // The new file is a byte-for-byte copy of the closed roster.
    QCOMPARE(fileBytes(target), before);
    QCOMPARE(f.m.RosterPath, target);
    QCOMPARE(fileBytes(f.path(QStringLiteral("QUAR.CFG"))),
             QStringLiteral("\"%1\",\"\",\"\",\"\"\r\n").arg(target).toUtf8());
    f.storeText(QStringLiteral("0"), 3, QStringLiteral("N"));
    // A second edit lands in the copy, which now holds both days.
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("D")}, {day(15), QStringLiteral("N")}}));
    QCOMPARE(fileBytes(file), before);  // the old file keeps its state
}

void TestRosterFiles::saveAsCopyFailsReopensPrevious()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    f.writeConfig(file);
    QVERIFY(f.start());
    const QByteArray cfg = fileBytes(f.path(QStringLiteral("QUAR.CFG")));
    // The folder gets a ReadOnlyLock; if the file system cannot lock it, the test is skipped.
    QDir(f.dir.path()).mkdir(QStringLiteral("locked"));
    ReadOnlyLock lock;
    if (!lock.lock(f.path(QStringLiteral("locked/x"))))
        QSKIP("this file system cannot make a folder read-only");
    f.fake->fileAnswers.enqueue(f.path(QStringLiteral("locked/Copy.MDB")));
    f.w->files->SaveRosterAs();
    QCOMPARE(f.fake->boxes.size(), 1);
    // Only the ERROR prefix of the message is checked.
    QVERIFY(f.fake->boxes.first().text.startsWith(QStringLiteral("ERROR")));
    QCOMPARE(f.m.RosterPath, file);
    QCOMPARE(fileBytes(f.path(QStringLiteral("QUAR.CFG"))), cfg);
    // No part of a copy is left in the locked folder.
    QVERIFY(!QFile::exists(f.path(QStringLiteral("locked/Copy.MDB"))));
    lock.unlock();
    f.storeText(QStringLiteral("0"), 2, QStringLiteral("D"));
    QCOMPARE(f.storedCells(0), Cells({{day(14), QStringLiteral("D")}}));
}

void TestRosterFiles::saveWritesSettingsAndPauses()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    f.writeConfig(file);
    QVERIFY(f.start());
    // Blank the stored title: Save writes the window's settings back.
    {
        // Writes a different title straight into the database, so the later read shows what Save
        // wrote rather than what was there.
        QVERIFY(StoreSettings(*f.m.RosterDb, {{SettingsField::RosterTitle, QStringLiteral("changed elsewhere")}}));
    }
    f.m.RosterTitle = QStringLiteral("Night Shift");
    // The clock readings before and after Save must differ by at least 1.5, the pause Save makes.
    const double began = f.fake->clock;
    f.w->files->SaveRoster();
    QVERIFY(f.fake->clock - began >= 1.5);
    // Reading the roster file afresh shows the title and font size Save wrote back.
    auto db = Database::open(file);
    QCOMPARE(StoredSetting(*db, SettingsField::RosterTitle).toString(), QStringLiteral("Night Shift"));
    QCOMPARE(StoredSetting(*db, SettingsField::RosterFontSize).toDouble(), 7.8);
    // The pointer shape last set is the normal one, so Save puts it back after its pause.
    QCOMPARE(f.fake->pointers.last(), Pointer::Normal);
}

void TestRosterFiles::exitClosesEveryWindow()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    // About shows the splash. With a second top-level widget also up, Ctrl+Q on the grid must hide
    // all three.
    f.w->About();
    QWidget other;
    other.show();
    QVERIFY(f.w->splashShown());
    f.w->rosterGrid->setFocus();
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!f.w->isVisible());
    QVERIFY(!f.w->splashShown());
    QVERIFY(!other.isVisible());
    QCOMPARE(f.fake->boxes.size(), 0);
}

// A cell still being edited is stored in the roster it was typed into before the command
// switches rosters or the program ends.
void TestRosterFiles::openEditIsStoredFirst_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("Save As") << 0;
    QTest::newRow("Open") << 1;
    QTest::newRow("Exit") << 2;
}

void TestRosterFiles::openEditIsStoredFirst()
{
    QFETCH(int, command);
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    const QString other = f.makeRoster(QStringLiteral("B.MDB"), {{QStringLiteral("Bob"), QStringLiteral("~")}});
    f.writeConfig(file);
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    // Typing xy leaves an edit open in the cell, not yet stored.
    QTest::keyClicks(f.w->rosterGrid, QStringLiteral("xy"));
    QVERIFY(f.w->rosterGrid->editActive());
    if (command == 0) {
        f.fake->fileAnswers.enqueue(f.path(QStringLiteral("C.MDB")));
        f.w->files->SaveRosterAs();
    } else if (command == 1) {
        f.fake->fileAnswers.enqueue(other);
        f.w->files->OpenRoster();
    } else {
        f.w->close();
    }
    // The typed text belongs under day(14), column 2's day, in the roster it was typed into.
    const QString typed = Cells({{day(14), QStringLiteral("xy")}});
    QCOMPARE(f.storedCells(0, file), typed);
    if (command == 0)
        QCOMPARE(f.storedCells(0), typed);  // and in the copy, which is open now
}

void TestRosterFiles::keysWhileTheNextRosterLoadsAreHeldBack()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    const QString other = f.makeRoster(QStringLiteral("B.MDB"), {{QStringLiteral("Bob"), QStringLiteral("~")}});
    f.writeConfig(file);
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    // While B's rows load, the window still shows A's; the user types into it and presses
    // Ctrl+T. Nothing of it may reach either file or move the window.
    bool typed = false;
    // Runs whenever the program yields to events while B loads. It types only once, and only while
    // the splash is up and a document is still attached.
    f.fake->onDoEvents = [&] {
        if (typed || !f.w->doc || !f.w->splashShown())
            return;
        typed = true;
        QTest::keyClicks(f.w->rosterGrid, QStringLiteral("q"));
        QTest::keyClick(f.w->rosterGrid, Qt::Key_Return);
        QTest::keyClick(f.w->rosterGrid, Qt::Key_T, Qt::ControlModifier);
    };
    f.fake->fileAnswers.enqueue(other);
    f.w->files->OpenRoster();
    // Cleared so that later event handling types nothing more.
    f.fake->onDoEvents = nullptr;
    QVERIFY(typed);
    QCOMPARE(f.m.RosterPath, other);
    // Neither roster holds the q, and the window shows B's Bob.
    QCOMPARE(f.storedCells(0), QStringLiteral("~"));
    QCOMPARE(f.shown(0, 0), QStringLiteral("Bob"));
    QCOMPARE(f.storedCells(0, file), QStringLiteral("~"));
}

void TestRosterFiles::scrollBarStartsAfreshOnTheNextRoster()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    const QString other = f.makeRoster(QStringLiteral("B.MDB"), {{QStringLiteral("Bob"), QStringLiteral("~")}});
    f.writeConfig(file);
    QVERIFY(f.start());
    // A scroll value of 100 shows day(13) first, so 170 puts the first day 70 days later.
    f.w->dayScroll->setValue(170);  // ten weeks on
    QCOMPARE(f.w->rosterWindow.firstDay(), day(13) + 70);
    f.fake->fileAnswers.enqueue(other);
    f.w->files->OpenRoster();
    QCOMPARE(f.w->rosterWindow.firstDay(), day(13));
    // Opening B puts both the scroll value and the first day back at their starting values.
    QCOMPARE(f.w->dayScroll->value(), 100);
    // One step on moves the window by one week, not by the old scroll distance.
    f.w->dayScroll->setValue(f.w->dayScroll->value() + f.w->dayScroll->singleStep());
    QCOMPARE(f.w->rosterWindow.firstDay(), day(13) + 7);
}

QTEST_MAIN(TestRosterFiles)
#include "test_rosterfiles.moc"
