// The staffing line's counts: rows holding a code on each day, kept in step with the
// document's commands by reading again only the rows a change names.

#include <QTemporaryDir>
#include <QTest>

#include "count/core/Staffing.h"
#include "store/CellString.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "store/RosterFile.h"

using namespace qv;

namespace {

const int kMon = DayNumber(2026, 12, 14);  // a Monday

// Starts from "~" and writes each text on the day k days after kMon, taking the map's keys in
// ascending order.
QString cellsOf(const std::map<int, QString>& texts)
{
    QString s = QStringLiteral("~");
    for (const auto& [k, t] : texts)
        s = SetDayText(s, kMon + k, t);
    return s;
}

} // namespace

class TestStaffing : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void staffingFollowsAnEdit();
    void codeCase_data();
    void codeCase();
};

void TestStaffing::staffingFollowsAnEdit()
{
    const QString path = dir.filePath(QStringLiteral("s.MDB"));
    QVERIFY(CreateRosterTemplate(path));
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(doc->run(QStringLiteral("rows"), [&] {
        // Row 0 comes with the template, and B and C follow as rows 1 and 2. Monday then holds "D"
        // and "D 8", and Tuesday holds "N", "d" and "D".
        return doc->setCells(0, cellsOf({{0, "D"}, {1, "N"}})) && doc->addRow("B", cellsOf({{0, "D 8"}, {1, "d"}})) &&
               doc->addRow("C", cellsOf({{1, "D"}}));
    }));
    StaffingCounts counts;
    // Seven days from kMon are counted, so kMon + 7 is outside. With the default case rule "D" and
    // "D 8" count for the code D, while "d" does not.
    counts.reset(*doc, kMon, 7, QStringLiteral("D"));
    QCOMPARE(counts.count(kMon), 2);
    QCOMPARE(counts.count(kMon + 1), 1);   // "d" is another code
    QCOMPARE(counts.count(kMon + 7), 0);   // outside the range
    RosterChange last;
    // The slot keeps the last change the document announces. update reads again only the rows that
    // change names, so each update must follow the run whose change was just captured.
    connect(doc.get(), &RosterDoc::changed, this, [&](const RosterChange& c) { last = c; });
    QVERIFY(doc->run(QStringLiteral("type"), [&] { return doc->setDayText(2, kMon, QStringLiteral("D")); }));
    // Row 2 now also holds "D" on Monday, so Monday's 2 becomes 3.
    counts.update(*doc, last);
    QCOMPARE(counts.count(kMon), 3);
    QVERIFY(doc->run(QStringLiteral("delete"), [&] { return doc->deleteRow(0); }));
    // Deleting row 0 takes away its Monday "D" and Tuesday "N", which leaves Monday at 2 and
    // Tuesday at 1.
    counts.update(*doc, last);
    QCOMPARE(counts.count(kMon), 2);
    QCOMPARE(counts.count(kMon + 1), 1);
    // The minimums are indexed by WeekdayOfDayNumber. Only with Monday at index 1 is 2 below its
    // minimum of 3 while 3 is not, and Tuesday's minimum of 0 is not undercut by 0.
    QVERIFY(BelowMinimum(2, WeekdayOfDayNumber(kMon), {0, 3, 0, 0, 0, 0, 0}));
    QVERIFY(!BelowMinimum(3, WeekdayOfDayNumber(kMon), {0, 3, 0, 0, 0, 0, 0}));
    QVERIFY(!BelowMinimum(0, WeekdayOfDayNumber(kMon + 1), {0, 3, 0, 0, 0, 0, 0}));
}

void TestStaffing::codeCase_data()
{
    QTest::addColumn<int>("cs");
    QTest::addColumn<int>("count");
    QTest::newRow("regardless of case") << int(Qt::CaseInsensitive) << 3;
    QTest::newRow("its own case only") << int(Qt::CaseSensitive) << 1;
}

void TestStaffing::codeCase()
{
    QFETCH(int, cs);
    QFETCH(int, count);
    const QString path = dir.filePath(QStringLiteral("c.MDB"));
    // The temporary directory lasts across slots, so each data row removes the previous row's file
    // before creating its own.
    QFile::remove(path);
    QVERIFY(CreateRosterTemplate(path));
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(doc->run(QStringLiteral("rows"), [&] {
        return doc->setCells(0, cellsOf({{0, "D"}})) && doc->addRow("B", cellsOf({{0, "d 8"}})) &&
               doc->addRow("C", cellsOf({{0, "day"}})) && doc->addRow("E", cellsOf({{0, "N"}}));
    }));
    StaffingCounts counts;
    counts.reset(*doc, kMon, 7, QStringLiteral("D"), Qt::CaseSensitivity(cs));
    // With case ignored, "D", "d 8" and "day" count and "N" does not, giving 3; in its own case
    // only "D" counts, giving 1.
    QCOMPARE(counts.count(kMon), count);
    // An edit read again keeps the rule.
    RosterChange last;
    connect(doc.get(), &RosterDoc::changed, this, [&](const RosterChange& c) { last = c; });
    // Row 3, which held "N", now holds "d", and it adds one only when case is ignored.
    QVERIFY(doc->run(QStringLiteral("type"), [&] { return doc->setDayText(3, kMon, QStringLiteral("d")); }));
    counts.update(*doc, last);
    QCOMPARE(counts.count(kMon), cs == Qt::CaseInsensitive ? count + 1 : count);
}

QTEST_GUILESS_MAIN(TestStaffing)
#include "test_staffing.moc"
