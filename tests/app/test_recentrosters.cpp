// The File menu's list of the last rosters opened: order, numbering, what opens from it,
// rosters no longer there, and what the list keeps for the next start.
#include <QMenu>
#include <QtTest>

#include "app/RecentRosters.h"
#include "app/RosterFiles.h"
#include "support/RosterFixture.h"

using namespace qv;
using namespace qv::test;

namespace {
const QDate kToday(2026, 12, 16);

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The File menu's recent items as they show: visible ones only.
QStringList shownItems(MainWindow& w)
{
    QStringList out;
    for (int i = 0; i < RecentRosters::kShown; ++i)
        if (w.recentRosters->Item(i)->isVisible())
            out << w.recentRosters->Item(i)->text();
    return out;
}

QString item(int number, const QString& path) { return QStringLiteral("&%1 ").arg(number) + path; }

// Opens rosters one after another through Open Roster's dialog.
void openEach(RosterFixture& f, const QStringList& files)
{
    for (const QString& file : files) {
        f.fake->fileAnswers.enqueue(file);
        f.w->files->OpenRoster();
        QCOMPARE(f.m.RosterPath, file);
    }
}
} // namespace

class TestRecentRosters : public QObject {
    Q_OBJECT
private slots:
    void rostersOpenedListNewestFirst();
    void keptForTheNextStart();
    void openedFromTheMenuByItsNumber();
    void fourAtMost();
    void rosterThatWillNotOpenIsDropped_data();
    void rosterThatWillNotOpenIsDropped();
    void ampersandInAPathIsNoAccelerator();
};

void TestRecentRosters::rostersOpenedListNewestFirst()
{
    RosterFixture f(kToday);
    const QString a = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    const QString b = f.makeRoster(QStringLiteral("B.MDB"), {{QStringLiteral("Bob"), QStringLiteral("~")}});
    const QString c = f.makeRoster(QStringLiteral("C.MDB"), {{QStringLiteral("Cy"), QStringLiteral("~")}});
    f.writeConfig(a);
    QVERIFY(f.start());
    QCOMPARE(shownItems(*f.w), QStringList{item(1, a)});

    openEach(f, {b, c});
    QCOMPARE(shownItems(*f.w), QStringList({item(1, c), item(2, b), item(3, a)}));
    // The list sits between Save As (and Restore) and Exit, set off by separators.
    const QList<QAction*> actions = f.w->fileMenu->actions();
    const qsizetype first = actions.indexOf(f.w->recentRosters->Item(0));
    QVERIFY(actions.at(first - 1)->isSeparator());
    QVERIFY(actions.at(first + RecentRosters::kShown)->isSeparator());
    QVERIFY(actions.at(first + RecentRosters::kShown)->isVisible());
    QCOMPARE(actions.at(first + RecentRosters::kShown + 1), f.w->exitAction);

    // Opening one already listed moves it to the top; nothing is listed twice.
    openEach(f, {a});
    QCOMPARE(shownItems(*f.w), QStringList({item(1, a), item(2, c), item(3, b)}));
    // QUAR.CFG keeps its one line of four quoted fields.
    QCOMPARE(fileBytes(f.path(QStringLiteral("QUAR.CFG"))), QStringLiteral("\"%1\",\"\",\"\",\"\"\r\n").arg(a).toUtf8());
}

void TestRecentRosters::keptForTheNextStart()
{
    RosterFixture f(kToday);
    const QString a = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    const QString b = f.makeRoster(QStringLiteral("B.MDB"), {{QStringLiteral("Bob"), QStringLiteral("~")}});
    f.writeConfig(a);
    QVERIFY(f.start());
    openEach(f, {b});
    f.w.reset();

    // A window of a later run shows the list before any roster opens.
    MainWindow later(f.m);
    QCOMPARE(shownItems(later), QStringList({item(1, b), item(2, a)}));
    // Kept per user, not in the roster folder.
    QVERIFY(QFileInfo::exists(f.settingsDir.filePath(QStringLiteral("Quartivo/Quartivo.ini"))));
}

void TestRecentRosters::openedFromTheMenuByItsNumber()
{
    RosterFixture f(kToday);
    const QString a = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    const QString b = f.makeRoster(QStringLiteral("B.MDB"), {{QStringLiteral("Bob"), QStringLiteral("~")}});
    const QString c = f.makeRoster(QStringLiteral("C.MDB"), {{QStringLiteral("Cy"), QStringLiteral("~")}});
    f.writeConfig(a);
    QVERIFY(f.start());
    openEach(f, {b, c});

    // Alt+F opens the File menu; the key 3 chooses the third roster.
    f.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    QTest::keyClick(f.w.get(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(f.w->fileMenu->isVisible());
    QTest::keyClick(f.w->fileMenu, Qt::Key_3);
    QTRY_COMPARE(f.m.RosterPath, a);
    QCOMPARE(f.w->windowTitle(), QStringLiteral("QUARTIVO - ") + a.toLower());
    QCOMPARE(f.shown(0, 0), QStringLiteral("Ann"));
    QCOMPARE(fileBytes(f.path(QStringLiteral("QUAR.CFG"))), QStringLiteral("\"%1\",\"\",\"\",\"\"\r\n").arg(a).toUtf8());
    QCOMPARE(shownItems(*f.w), QStringList({item(1, a), item(2, c), item(3, b)}));
    QCOMPARE(f.fake->boxes.size(), 0);
    QCOMPARE(f.fake->fileDialogs.size(), 2);   // the two Opens only
}

void TestRecentRosters::fourAtMost()
{
    RosterFixture f(kToday);
    QStringList files;
    for (const char* name : {"A.MDB", "B.MDB", "C.MDB", "D.MDB", "E.MDB"})
        files << f.makeRoster(QLatin1String(name), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    f.writeConfig(files[0]);
    QVERIFY(f.start());
    openEach(f, files.mid(1));
    QCOMPARE(shownItems(*f.w), QStringList({item(1, files[4]), item(2, files[3]), item(3, files[2]), item(4, files[1])}));
}

void TestRecentRosters::rosterThatWillNotOpenIsDropped_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("gone") << "gone" << "The file could not be found.";
    QTest::newRow("not a roster") << "letter" << "The file is not a roster file.";
}

void TestRecentRosters::rosterThatWillNotOpenIsDropped()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    RosterFixture f(kToday);
    const QString a = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    const QString b = f.makeRoster(QStringLiteral("B.MDB"), {{QStringLiteral("Bob"), QStringLiteral("~")}});
    f.writeConfig(a);
    QVERIFY(f.start());
    openEach(f, {b});
    if (how == "gone") {
        QVERIFY(QFile::remove(a));
    } else {
        QFile letter(a);
        QVERIFY(letter.open(QIODevice::WriteOnly | QIODevice::Truncate));
        letter.write("A letter to the roster's keeper, and no roster at all. " + QByteArray(200, '.'));
    }
    const QByteArray cfg = fileBytes(f.path(QStringLiteral("QUAR.CFG")));
    const int startTick = f.m.StartTick;

    f.w->recentRosters->Item(1)->trigger();

    QCOMPARE(f.fake->boxTexts(), QStringList{QStringLiteral("Couldn't Locate your Previous Roster, named: ") + a + u'\n' +
                                             reason + QStringLiteral("\nIt is taken off the list of recent rosters.")});
    // No replacement roster is made for it: the open roster stays, as it was.
    QCOMPARE(f.m.RosterPath, b);
    QCOMPARE(f.m.StartTick, startTick);
    QCOMPARE(fileBytes(f.path(QStringLiteral("QUAR.CFG"))), cfg);
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("Roster0.MDB"))));
    QCOMPARE(shownItems(*f.w), QStringList{item(1, b)});
    f.storeText(QStringLiteral("0"), 2, QStringLiteral("D"));
    QCOMPARE(f.storedCells(0), Cells({{DayNumber(QDate(2026, 12, 14)), QStringLiteral("D")}}));
    // The next start shows the list without it.
    f.w.reset();
    MainWindow later(f.m);
    QCOMPARE(shownItems(later), QStringList{item(1, b)});
}

void TestRecentRosters::ampersandInAPathIsNoAccelerator()
{
    RosterFixture f(kToday);
    const QString rd = f.makeRoster(QStringLiteral("R&D.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    f.writeConfig(rd);
    QVERIFY(f.start());
    QAction* first = f.w->recentRosters->Item(0);
    QCOMPARE(first->text(), QStringLiteral("&1 ") + f.path(QStringLiteral("R&&D.MDB")));
    QCOMPARE(QKeySequence::mnemonic(first->text()), QKeySequence(Qt::ALT | Qt::Key_1));
}

QTEST_MAIN(TestRecentRosters)
#include "test_recentrosters.moc"
