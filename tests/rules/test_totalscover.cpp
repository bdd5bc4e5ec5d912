// View > Totals shows each person's hours for the month on screen against the contract and
// the count of each code, right of the names, and follows every edit; with a cover per
// code, the staffing line shows per day which code is short or over and by how many.

#include <QAction>
#include <QHelpEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "platform/Twips.h"
#include "support/RulesFixture.h"
#include "support/WindowParts.h"
#include "view/PlanningLines.h"

using namespace qv;
using namespace qv::test;

namespace {

const QDate kToday(2026, 12, 16);
const int kMon = DayNumber(2026, 12, 14);

// D is 8 hours, N 10 (22:00 to 08:00); H an absence of 7.5 hours. Ann's month is at most
// 160 hours; Bob has no limits. Two N are wanted every day, and one D on Wednesdays.
QString makeRoster(RosterFixture& f)
{
    const QString file = f.makeRoster(
        QStringLiteral("T.MDB"),
        {{QStringLiteral("Ann"), Cells({{kMon, "D"}, {kMon + 1, "D"}, {kMon + 2, "N"}, {kMon + 4, "H"}, {kMon - 13, "D"}})},
         {QStringLiteral("Bob"), Cells({{kMon + 2, "D"}, {kMon + 3, "N"}, {kMon + 4, "N"}})},
         {QStringLiteral("Cy"), Cells({{kMon + 2, "D"}, {kMon + 4, "N"}})}},
        7);
    rules::RulesModel m;
    rules::CodeMeaning d{QStringLiteral("D"), 480}, n{QStringLiteral("N")}, h{QStringLiteral("H"), 450};
    n.start = 22 * 60, n.end = 8 * 60;
    h.kind = rules::CodeKind::Absence;
    m.codes = {d, n, h};
    rules::Contract ann;
    ann.mostMinutes[size_t(rules::Period::Month)] = 160 * 60;
    m.contracts[QStringLiteral("Ann")] = ann;
    for (int weekday = 1; weekday <= 7; ++weekday)
        m.cover.push_back(rules::CoverNeed{QStringLiteral("N"), weekday, 0, 2, 100, 1});
    m.cover.push_back(rules::CoverNeed{QStringLiteral("D"), 3, 0, 1, 100, 1});
    return WriteRulesTo(file, m) ? file : QString();
}

QString coverTip(RosterFixture& f, StaffingLine* line, int day)
{
    const DataGrid* g = f.w->rosterGrid;
    const int col = f.w->rosterWindow.columnOfDay(day);
    const QPoint p(toPixels(g->columnLeft(col) + g->columnWidth(col) / 2.0, g), line->height() / 2);
    QHelpEvent help(QEvent::ToolTip, p, line->mapToGlobal(p));
    QApplication::sendEvent(line, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class TestTotalsCover : public QObject {
    Q_OBJECT
    QTemporaryDir userSettings;
private slots:
    // The views switched on here are kept per user: in a folder of this test's own, so
    // that no other test starts with them on.
    void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userSettings.path()); }
    void totalsFollowEditsAndMakeRoom();
    void staffingLineShowsShortAndOverCodes();
    void gapsCutToTheColumn_data();
    void gapsCutToTheColumn();
};

void TestTotalsCover::totalsFollowEditsAndMakeRoom()
{
    RosterFixture f(kToday);
    const QString file = makeRoster(f);
    QVERIFY(!file.isEmpty());
    f.writeConfig(file);
    QVERIFY(f.start());
    QVERIFY(!f.w->totalsAction->isChecked());
    const int namesOnly = f.w->rosterGrid->columnWidth(0);
    QCOMPARE(f.w->rosterGrid->shownAside(0, 0), QString());

    f.w->totalsAction->trigger();
    QVERIFY(f.w->totalsAction->isChecked());
    // December: D 8 + 8 + 8 (one on the first), N 10, H 7.5 counting as hours.
    QTRY_COMPARE(f.w->rosterGrid->shownAside(0, 0), QStringLiteral("41.5/160 h  D 3  N 1"));
    QCOMPARE(f.w->rosterGrid->shownAside(1, 0), QStringLiteral("28 h  D 1  N 2"));
    QCOMPARE(f.w->rosterGrid->shownText(0, 0), QStringLiteral("Ann"));
    // The names keep their room; the day columns start further right.
    QVERIFY(f.w->rosterGrid->columnWidth(0) > namesOnly);
    QCOMPARE(f.w->headerGrid->columnWidth(0) - f.w->rosterWindow.firstColumnLeft(), f.w->rosterGrid->columnWidth(0));

    TypeIntoDay(f, 0, kMon + 3, QStringLiteral("N"));
    QTRY_COMPARE(f.w->rosterGrid->shownAside(0, 0), QStringLiteral("51.5/160 h  D 3  N 2"));
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(f.w->rosterGrid->shownAside(0, 0), QStringLiteral("41.5/160 h  D 3  N 1"));

    f.w->totalsAction->trigger();
    QVERIFY(!f.w->totalsAction->isChecked());
    QTRY_COMPARE(f.w->rosterGrid->columnWidth(0), namesOnly);
    QCOMPARE(f.w->rosterGrid->shownAside(0, 0), QString());
}

void TestTotalsCover::staffingLineShowsShortAndOverCodes()
{
    RosterFixture f(kToday);
    const QString file = makeRoster(f);
    QVERIFY(!file.isEmpty());
    f.writeConfig(file);
    QVERIFY(f.start());
    QVERIFY(!f.w->staffingLineAction->isChecked());
    f.w->staffingLineAction->trigger();
    auto* line = part<StaffingLine>(f.w.get(), "staffingLine");
    QTRY_VERIFY(line->isVisible());
    // Mon none of two N; Wed one N and two D of one; Thu one N; Fri two N.
    QCOMPARE(line->shownText(kMon), QStringLiteral("N-2"));
    QCOMPARE(line->shownText(kMon + 2), QStringLiteral("N-1 D+1"));
    QCOMPARE(line->shownText(kMon + 3), QStringLiteral("N-1"));
    QCOMPARE(line->shownText(kMon + 4), QString());
    QTRY_COMPARE(coverTip(f, line, kMon + 2), QStringLiteral("N short by 1, D over by 1"));
    QTRY_COMPARE(coverTip(f, line, kMon + 4), QStringLiteral("Cover met"));

    // A second N on Thursday meets it; undone, it is short again.
    TypeIntoDay(f, 2, kMon + 3, QStringLiteral("N"));
    QTRY_COMPARE(line->shownText(kMon + 3), QString());
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(line->shownText(kMon + 3), QStringLiteral("N-1"));
}

void TestTotalsCover::gapsCutToTheColumn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fitsIn");  // the text whose width is the room
    QTest::addColumn<QString>("shown");
    QTest::newRow("all fit") << "N-1 D+1" << "N-1 D+1" << "N-1 D+1";
    QTest::newRow("the first gap") << "N-1 D+1" << "N-1 D" << "N-1";
    QTest::newRow("its number") << "N-12 D+1" << "-12" << "-12";
    QTest::newRow("over alone") << "OFF+2" << "+2" << "+2";
}

void TestTotalsCover::gapsCutToTheColumn()
{
    QFETCH(QString, text);
    QFETCH(QString, fitsIn);
    QFETCH(QString, shown);
    const QFontMetrics fm(QApplication::font());
    QCOMPARE(StaffingLine::fittedGaps(text, fm, fm.horizontalAdvance(fitsIn)), shown);
}

QTEST_MAIN(TestTotalsCover)
#include "test_totalscover.moc"
