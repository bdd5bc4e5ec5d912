// The window model: column arithmetic, column layout and the cut, the date header, today's
// mark, the month bands, the row supply of both grids and the cell-store rule.
// Day numbers used (days since 30 December 1899):
//   46026 Sun 4 Jan 2026, 46229 Sun 26 Jul 2026, 46235 Sat 1 Aug 2026,
//   46355 Sun 29 Nov 2026, 46369 Sun 13 Dec 2026, 46386 Wed 30 Dec 2026.

#include <QtTest>

#include "view/core/ColumnKinds.h"
#include "view/core/WindowModel.h"

using namespace qv;

// QTest data columns need registered metatypes, so both types are declared for bookmarks_data and
// cutOverReadings_data.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Widths in twips used by every layout: the header's column 0 is kNames + kCol0Left = 2025 wide,
// the body's just kNames.
const int kNames = 2010;
const int kDay = 286;
const int kSep = 12;
const int kCol0Left = 15;

// A header grid that reports Left as the system's grid does: 0 for a hidden column or one
// whose left edge lies at or beyond the visible width.
struct SimGrid {
    std::vector<ColumnSpec> cols;
    int visibleWidth = 0;

    int left(int c) const
    {
        if (!cols[c].visible)
            return 0;
        // Hidden columns take no room, so only visible ones before c count: with column 0 at 2025
        // and a separator of 12, column 2 starts at 2037.
        int x = 0;
        for (int i = 0; i < c; ++i)
            if (cols[i].visible)
                x += cols[i].width;
        // An edge exactly at visibleWidth already counts as beyond it.
        return x >= visibleWidth ? 0 : x;
    }
};

// maxCols is the cutter's result; columnsAdded is how many columns the grid held when building
// stopped.
struct BuildResult {
    int maxCols;
    int columnsAdded;
    SimGrid grid;
};

// Performs the rebuild operations on a simulated grid until the cutter says stop.
BuildResult buildHeader(const LayoutParams& p, int visibleWidth)
{
    // Starts from the estimate in p.maxCols, which stands when no cut happens.
    BuildResult r{p.maxCols, 0, SimGrid{{}, visibleWidth}};
    MaxColsCutter cutter(p.maxCols);
    // The ops come in build order with ReadLeft steps among them, so each reading sees the grid
    // only as built up to that op.
    for (const ColumnOp& op : ColumnBuildOps(p)) {
        switch (op.kind) {
        case ColumnOp::Add:
            // Columns enter visible with no divider; later ops set width, visibility and divider.
            r.grid.cols.push_back({op.value, true, DividerNotSet});
            break;
        case ColumnOp::SetWidth: r.grid.cols[op.column].width = op.value; break;
        case ColumnOp::SetVisible: r.grid.cols[op.column].visible = op.value != 0; break;
        case ColumnOp::SetDivider: r.grid.cols[op.column].dividerStyle = op.value; break;
        case ColumnOp::ReadLeft:
            // feed returns true once the readings have cut the window; building stops there, so
            // columnsAdded counts only the columns present at the cut.
            if (cutter.feed(op.column, r.grid.left(op.column))) {
                r.maxCols = cutter.maxCols();
                r.columnsAdded = int(r.grid.cols.size());
                return r;
            }
            break;
        }
    }
    // Every op ran without a cut, so the estimate stands and all columns were added.
    r.maxCols = cutter.maxCols();
    r.columnsAdded = int(r.grid.cols.size());
    return r;
}

// Every layout here shares the same widths; only the count, layout kind, week length, first day
// and grid vary, and header decides whether column 0 includes kCol0Left.
LayoutParams params(int maxCols, bool narrow, int weekLength, int startnum, bool header = true)
{
    LayoutParams p;
    p.maxCols = maxCols;
    p.narrow = narrow;
    p.weekLength = weekLength;
    p.startnum = startnum;
    p.namesWidth = kNames;
    p.dayWidth = kDay;
    p.sepWidth = kSep;
    p.header = header;
    p.col0Left = kCol0Left;
    return p;
}

// Lays the header out with ColumnLayout, reads each column's visibility and Left from a SimGrid of
// the given width, and passes them with the day-of-month texts to PlaceMonthBands; band lefts come
// out shifted by headerLeft 120.
MonthBandInput bandInput(int startnum, int maxCols, bool narrow, int weekLength, int dayWidth, int visibleWidth)
{
    LayoutParams p = params(maxCols, narrow, weekLength, startnum);
    p.dayWidth = dayWidth;
    SimGrid g{ColumnLayout(p), visibleWidth};
    MonthBandInput in;
    in.startnum = startnum;
    in.maxCols = maxCols;
    in.narrow = narrow;
    // Today is 0 here, so no column is marked; only the day texts in row1 are used.
    in.row1 = BuildHeaderTexts(startnum, maxCols, narrow, 0).row1;
    for (int c = 0; c < int(g.cols.size()); ++c) {
        in.visible.push_back(g.cols[c].visible);
        in.left.push_back(g.left(c));
    }
    in.namesWidth = kNames;
    in.col0Left = kCol0Left;
    in.headerLeft = 120;
    in.headerWidth = visibleWidth;
    return in;
}

// Typed as std::optional<int> so the row value matches the column declared in bookmarks_data.
std::optional<int> none() { return std::nullopt; }

} // namespace

class TestWindowModel : public QObject {
    Q_OBJECT

private slots:
    void columnKinds_data();
    void columnKinds();
    void roundTwips_data();
    void roundTwips();
    void fitColsAndLayoutChoice_data();
    void fitColsAndLayoutChoice();
    void columnDay_data();
    void columnDay();
    void columnOfDayIsTheInverse();
    void separators();
    void calcMaxCols_data();
    void calcMaxCols();
    void normalColumns_data();
    void normalColumns();
    void narrowColumns();
    void cutWhileAdding_data();
    void cutWhileAdding();
    void cutOverReadings_data();
    void cutOverReadings();
    void headerTextsNormal();
    void headerTextsNarrow();
    void todayColumn_data();
    void todayColumn();
    void monthBandOnHiddenSaturday();
    void monthBandSearchLimit_data();
    void monthBandSearchLimit();
    void atMostSixMonthBands();
    void hiddenBandFreesItsLabel();
    void bookmarks_data();
    void bookmarks();
    void storableColumns_data();
    void storableColumns();
};

void TestWindowModel::roundTwips_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<int>("out");
    // Ties go to the even neighbour on both sides of zero: 0.5 gives 0, and -1.5 and -2.5 both
    // give -2.
    QTest::newRow("half down to even") << 2.5 << 2;
    QTest::newRow("half up to even") << 3.5 << 4;
    QTest::newRow("zero and a half") << 0.5 << 0;
    QTest::newRow("negative half") << -2.5 << -2;
    QTest::newRow("negative odd half") << -1.5 << -2;
    QTest::newRow("below half") << 7.4999 << 7;
    QTest::newRow("above half") << 7.5001 << 8;
    QTest::newRow("whole") << 4012.0 << 4012;
}

void TestWindowModel::roundTwips()
{
    QFETCH(double, in);
    QFETCH(int, out);
    QCOMPARE(RoundTwips(in), out);
}

void TestWindowModel::fitColsAndLayoutChoice_data()
{
    QTest::addColumn<double>("bodyWidth");
    QTest::addColumn<int>("dayWidth");
    QTest::addColumn<int>("fit");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<int>("small");
    QTest::addColumn<int>("large");
    // Fewer than seven fitting day columns picks the narrow layout, scrolling 1 and 8 columns
    // instead of 7 and 21.
    QTest::newRow("exactly six") << double(kNames + 6 * kDay) << kDay << 6 << true << 1 << 8;
    // The space after the names column is divided by the day width and truncated: 7 * 286 - 1
    // still fits only 6.
    QTest::newRow("six and most of one") << double(kNames + 7 * kDay - 1) << kDay << 6 << true << 1 << 8;
    QTest::newRow("exactly seven") << double(kNames + 7 * kDay) << kDay << 7 << false << 7 << 21;
    // 7 * 287 = 2009: a half below it rounds to the even 2008, a half above to 2010.
    QTest::newRow("half below an odd edge") << kNames + 2008.5 << 287 << 6 << true << 1 << 8;
    QTest::newRow("half above an odd edge") << kNames + 2009.5 << 287 << 7 << false << 7 << 21;
    // -500 / 286 truncates toward zero to -1, which still counts as narrow.
    QTest::newRow("narrower than the names") << double(kNames - 500) << kDay << -1 << true << 1 << 8;
}

void TestWindowModel::fitColsAndLayoutChoice()
{
    QFETCH(double, bodyWidth);
    QFETCH(int, dayWidth);
    QFETCH(int, fit);
    QFETCH(bool, narrow);
    QFETCH(int, small);
    QFETCH(int, large);
    const int f = fitColumns(bodyWidth, kNames, dayWidth);
    QCOMPARE(f, fit);
    QCOMPARE(IsNarrow(f), narrow);
    QCOMPARE(SmallScrollStep(IsNarrow(f)), small);
    QCOMPARE(LargeScrollStep(IsNarrow(f)), large);
}

void TestWindowModel::columnDay_data()
{
    QTest::addColumn<int>("startnum");
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<int>("day");
    const int s = 46355;  // a Sunday
    // Weeks take eight columns from column 1, a separator then Monday..Sunday, and a separator
    // stands for the Sunday ending the week before; from a Sunday s, column k is s + 7 * ((k - 1)
    // / 8) + (k - 1) % 8, so column 26 gives s + 21 + 1.
    QTest::newRow("separator 1 carries firstDay") << s << 1 << false << s;
    QTest::newRow("column 2 Monday") << s << 2 << false << s + 1;
    QTest::newRow("column 7 Saturday") << s << 7 << false << s + 6;
    QTest::newRow("column 8 Sunday") << s << 8 << false << s + 7;
    QTest::newRow("separator 9 the Sunday before") << s << 9 << false << s + 7;
    QTest::newRow("column 10 Monday") << s << 10 << false << s + 8;
    QTest::newRow("column 17 separator") << s << 17 << false << s + 14;
    QTest::newRow("column 18 Monday") << s << 18 << false << s + 15;
    QTest::newRow("column 26 fourth Monday") << s << 26 << false << s + 22;
    // A narrow column k is simply the first day plus k.
    QTest::newRow("narrow from a Wednesday") << 46386 << 1 << true << 46387;
    QTest::newRow("narrow column 9") << 46386 << 9 << true << 46395;
    // The formula's weekday term: from a Wednesday (w = 4) column 2 is the Monday before it.
    QTest::newRow("normal from a Wednesday") << 46386 << 2 << false << 46384;
}

void TestWindowModel::columnDay()
{
    QFETCH(int, startnum);
    QFETCH(int, k);
    QFETCH(bool, narrow);
    QFETCH(int, day);
    QCOMPARE(ColumnDay(startnum, k, narrow), day);
}

void TestWindowModel::columnOfDayIsTheInverse()
{
    const int s = 46355;
    QCOMPARE(ColumnOfDay(s, s + 1), 2);
    QCOMPARE(ColumnOfDay(s, s + 7), 8);
    QCOMPARE(ColumnOfDay(s, s + 8), 10);
    QCOMPARE(ColumnOfDay(s, s + 15), 18);
    // The first day and every Sunday map to day columns, never to separators: s + 7 gives 8, not
    // 9, and s itself gives 0.
    QCOMPARE(ColumnOfDay(s, s), 0);
    // Separators share their day with the Sunday before them and so have no inverse; every other
    // column from 2 up must round-trip.
    for (int k = 2; k < 200; ++k) {
        if (IsSeparator(k, false))
            continue;
        QCOMPARE(ColumnOfDay(s, ColumnDay(s, k, false)), k);
    }
}

void TestWindowModel::separators()
{
    QVERIFY(IsSeparator(1, false));
    QVERIFY(IsSeparator(9, false));
    QVERIFY(IsSeparator(17, false));
    QVERIFY(!IsSeparator(0, false));
    QVERIFY(!IsSeparator(2, false));
    QVERIFY(!IsSeparator(8, false));
    // -7 - 1 is a multiple of 8, yet a negative column is no separator, so the remainder alone
    // does not decide.
    QVERIFY(!IsSeparator(-7, false));
    // Narrow layouts have no separators at all.
    QVERIFY(!IsSeparator(1, true));
    QVERIFY(!IsSeparator(9, true));
}

void TestWindowModel::calcMaxCols_data()
{
    // Names 2010, day 286, separator 12. A = header width - 2010.
    // 7-day sums by pass: 298 (p 2), 584 (3) ... 2014 (8), 2312 (10: separator and Monday).
    // 5-day sums: 298 (2) ... 1442 (6, Friday), weekend pass adds nothing (8), 1740 (10),
    // 2026 (11) ... 2884 (14), 3182 (18).
    QTest::addColumn<double>("header");
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("maxCols");
    QTest::newRow("7: first pass exactly") << kNames + 298.0 << 7 << 2;
    QTest::newRow("7: just over first pass") << kNames + 299.0 << 7 << 3;
    QTest::newRow("7: Sunday exactly") << kNames + 2014.0 << 7 << 8;
    QTest::newRow("7: separator and Monday together") << kNames + 2015.0 << 7 << 10;
    // A = 12990: six full weeks of 2014 reach 12084 at column 48, passes 50, 51 and 52 add 298,
    // 286 and 286 to reach 12954, and pass 53 is the first to reach A.
    QTest::newRow("7: 15000 twips") << 15000.0 << 7 << 53;
    // With A at 0 or below, the first pass already covers it, so maxCols never drops below 2.
    QTest::newRow("7: nothing to fill") << double(kNames) << 7 << 2;
    QTest::newRow("7: narrower than names") << kNames - 500.0 << 7 << 2;
    QTest::newRow("5: Friday exactly") << kNames + 1442.0 << 5 << 6;
    // A hidden weekend adds nothing, so the pass after Friday is the separator and Monday at 10.
    QTest::newRow("5: past Friday skips the weekend") << kNames + 1443.0 << 5 << 10;
    QTest::newRow("5: second Monday exactly") << kNames + 1740.0 << 5 << 10;
    QTest::newRow("5: second Tuesday") << kNames + 1741.0 << 5 << 11;
    QTest::newRow("5: second Friday exactly") << kNames + 2884.0 << 5 << 14;
    QTest::newRow("5: past second Friday") << kNames + 2885.0 << 5 << 18;
    // A = 12990: nine 5-day weeks of 12 + 5 * 286 = 1442 make 12978 at the ninth Friday, column
    // 70; the weekend pass 72 adds nothing, and pass 74 brings the separator and Monday past A.
    QTest::newRow("5: 15000 twips") << 15000.0 << 5 << 74;
    QTest::newRow("5: half rounds to even, below") << kNames + 1442.5 << 5 << 6;
    // 1442.5 rounds to the even 1442 and stops at Friday; 1443.5 rounds to 1444 and goes on to 10.
    QTest::newRow("5: half rounds to even, above") << kNames + 1443.5 << 5 << 10;
}

void TestWindowModel::calcMaxCols()
{
    QFETCH(double, header);
    QFETCH(int, week);
    QFETCH(int, maxCols);
    QCOMPARE(ComputeColumns(header, kNames, kDay, kSep, week), maxCols);
}

void TestWindowModel::normalColumns_data()
{
    QTest::addColumn<int>("week");
    QTest::addColumn<bool>("header");
    QTest::newRow("5-day header") << 5 << true;
    QTest::newRow("7-day header") << 7 << true;
    QTest::newRow("5-day body") << 5 << false;
    QTest::newRow("7-day body") << 7 << false;
}

void TestWindowModel::normalColumns()
{
    QFETCH(int, week);
    QFETCH(bool, header);
    const bool five = week == 5;
    const std::vector<ColumnSpec> c = ColumnLayout(params(10, false, week, 46355, header));
    // The layout holds maxCols + 8 columns, 0..17 here.
    QCOMPARE(int(c.size()), 18);
    // Divider 1 appears on column 0, on separators and at week ends; 2 goes between ordinary days.
    QCOMPARE(c[0], (ColumnSpec{kNames + (header ? kCol0Left : 0), true, 1}));
    QCOMPARE(c[1], (ColumnSpec{kSep, true, 1}));
    for (int k : {2, 3, 4, 5, 10, 11, 12, 13})
        QCOMPARE(c[k], (ColumnSpec{kDay, true, 2}));
    // Friday, column 6, takes divider 1 in a 5-day week as the last shown day; column 8 has it in
    // either week length.
    QCOMPARE(c[6], (ColumnSpec{kDay, true, five ? 1 : 2}));
    // Weekend columns keep their width in a 5-day week but are hidden.
    QCOMPARE(c[7], (ColumnSpec{kDay, !five, 2}));
    QCOMPARE(c[8], (ColumnSpec{kDay, !five, 1}));
    QCOMPARE(c[9], (ColumnSpec{kSep, true, 1}));
    QCOMPARE(c[14], (ColumnSpec{kDay, true, five ? 1 : 2}));
    QCOMPARE(c[15].visible, !five);
    QCOMPARE(c[16].visible, !five);
    // Column 17 starts a week whose Sunday (24) is never added: its divider is never set.
    QCOMPARE(c[17], (ColumnSpec{kSep, true, 0}));
}

void TestWindowModel::narrowColumns()
{
    // firstDay a Saturday: column 1 is a Sunday, 7 and 8 the next weekend, 14 a Saturday
    // whose Sunday lies beyond the last column (maxCols + 7 = 14).
    const std::vector<ColumnSpec> five = ColumnLayout(params(7, true, 5, 46235));
    // Again maxCols + 8 = 15 columns, and narrow layouts set no dividers.
    QCOMPARE(int(five.size()), 15);
    QCOMPARE(five[0], (ColumnSpec{kNames + kCol0Left, true, 0}));
    // Column 1 is a Sunday, so in a 5-day week it shrinks to the separator width yet stays
    // visible.
    QCOMPARE(five[1], (ColumnSpec{kSep, true, 0}));
    for (int k : {2, 3, 4, 5, 6, 9, 13, 14})
        QCOMPARE(five[k], (ColumnSpec{kDay, true, 0}));
    QCOMPARE(five[7], (ColumnSpec{kSep, true, 0}));
    QCOMPARE(five[8], (ColumnSpec{kSep, true, 0}));

    // In a 7-day week every day keeps full width, and the body's column 0 is kNames without
    // kCol0Left.
    const std::vector<ColumnSpec> seven = ColumnLayout(params(7, true, 7, 46235, false));
    QCOMPARE(seven[0], (ColumnSpec{kNames, true, 0}));
    for (int k = 1; k <= 14; ++k)
        QCOMPARE(seven[k], (ColumnSpec{kDay, true, 0}));
}

void TestWindowModel::cutWhileAdding_data()
{
    // Header column 0 is 2025 wide. 5-day normal lefts as read while adding: 1 2025, 2 2037,
    // 3 2323 ... 6 3181, 7 3467 (Saturday, still shown), 8 0 (hidden Sunday), then with the
    // weekend hidden 9 3467, 10 3479, 11 3765, 12 4051, 13 4337, 14 4623, 15 4909, 16 0.
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("startnum");
    QTest::addColumn<int>("estimate");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("maxCols");
    QTest::addColumn<int>("added");
    // Two zero readings in a row, at c - 1 and c, cut maxCols to c - 2 and stop building with
    // columns 0..c added: at width 4000 columns 12 and 13 read 0, giving 11 and 14.
    QTest::newRow("5: cut past a Thursday") << false << 5 << 46355 << 31 << 4000 << 11 << 14;
    QTest::newRow("5: cut at the hidden Sunday") << false << 5 << 46355 << 31 << 4900 << 14 << 17;
    // Hidden column 8 reads 0, but 9 reads 3467 again, so no pair forms until columns 10 and 11
    // pass 3470, giving 9.
    QTest::newRow("5: lone hidden Sunday does not cut") << false << 5 << 46355 << 31 << 3470 << 9 << 12;
    // Saturday's 3467 lies past 3460 and the hidden Sunday follows, so columns 7 and 8 cut to 6.
    QTest::newRow("5: Saturday beyond the edge") << false << 5 << 46355 << 31 << 3460 << 6 << 9;
    // Column 8 starts at 3753 and column 9 at 4039, past 4000, with 10 after it: maxCols 8.
    QTest::newRow("7: cut past a Sunday") << false << 7 << 46355 << 31 << 4000 << 8 << 11;
    // Without a pair the estimate stands and all maxCols + 8 = 18 columns are added.
    QTest::newRow("no cut when the columns do not fill") << false << 5 << 46355 << 10 << 100000 << 10 << 18;
    // Narrow 5-day from a Saturday: 1 (Sunday) 2025, 2 2037 ... 7 3467, 8 3479 (7 narrowed
    // with its Sunday), 9 3491, 10 3777, 11 4063.
    QTest::newRow("narrow 5-day") << true << 5 << 46235 << 31 << 4000 << 10 << 13;
    // Column 1 starts at 2025, past 2000, so it reads 0 right after column 0's 0, and the cut
    // gives 0 with two columns added.
    QTest::newRow("header narrower than its names column") << false << 5 << 46355 << 31 << 2000 << 0 << 2;
}

void TestWindowModel::cutWhileAdding()
{
    QFETCH(bool, narrow);
    QFETCH(int, week);
    QFETCH(int, startnum);
    QFETCH(int, estimate);
    QFETCH(int, width);
    QFETCH(int, maxCols);
    QFETCH(int, added);
    const BuildResult r = buildHeader(params(estimate, narrow, week, startnum), width);
    QCOMPARE(r.maxCols, maxCols);
    QCOMPARE(r.columnsAdded, added);
}

void TestWindowModel::cutOverReadings_data()
{
    QTest::addColumn<std::vector<int>>("lefts");
    QTest::addColumn<int>("maxCols");
    QTest::newRow("pair at 5 and 6") << std::vector<int>{0, 10, 20, 30, 40, 0, 0, 50} << 4;
    // Zeros at columns that are not neighbours never cut, so the default 31 stands, as it does
    // with no readings.
    QTest::newRow("zeros apart never cut") << std::vector<int>{0, 10, 0, 30, 0, 50} << 31;
    // The pair at columns 0 and 1 gives 0, not 0 - 1 = -1.
    QTest::newRow("column 0 with column 1") << std::vector<int>{0, 0, 0} << 0;
    QTest::newRow("no readings") << std::vector<int>{} << 31;
}

void TestWindowModel::cutOverReadings()
{
    QFETCH(std::vector<int>, lefts);
    QFETCH(int, maxCols);
    QCOMPARE(CutMaxCols(lefts, 31), maxCols);

    // The incremental cutter must match CutMaxCols when fed one reading at a time, as buildHeader
    // feeds it.
    MaxColsCutter cutter(31);
    bool stopped = false;
    for (int c = 0; c < int(lefts.size()) && !stopped; ++c)
        stopped = cutter.feed(c, lefts[c]);
    // done() tells whether a cut happened; 31 is both the default and the no-cut result here.
    QCOMPARE(cutter.done(), maxCols != 31);
    if (stopped)
        QVERIFY(cutter.feed(int(lefts.size()), 99));  // stays stopped
    QCOMPARE(cutter.maxCols(), maxCols);
}

void TestWindowModel::headerTextsNormal()
{
    // firstDay Sunday 29 November 2026.
    const HeaderTexts h = BuildHeaderTexts(46355, 10, false, 0);
    // Both rows hold maxCols + 8 = 18 entries, but only columns 1..maxCols get text; separators
    // show a blank and the rest stay empty.
    QCOMPARE(int(h.row0.size()), 18);
    QCOMPARE(int(h.row1.size()), 18);
    const QStringList row0{"", " ", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday",
                           " ", "Monday", "", "", "", "", "", "", ""};
    // Day numbers restart at 1 where a new month begins.
    const QStringList row1{"", " ", "30", "1", "2", "3", "4", "5", "6", " ", "7", "", "", "", "", "", "", ""};
    for (int c = 0; c < 18; ++c) {
        QCOMPARE(h.row0[c], row0[c]);
        QCOMPARE(h.row1[c], row1[c]);
    }
    // Today passed as 0 matches no column, so nowColumn is 0.
    QCOMPARE(h.nowColumn, 0);
}

void TestWindowModel::headerTextsNarrow()
{
    // firstDay Wednesday 30 December 2026: columns 1 .. maxCols + 2 = 6 are filled.
    const HeaderTexts h = BuildHeaderTexts(46386, 4, true, 0);
    // 12 = maxCols + 8 entries, as in weeks, but narrow has no separators and its text runs two
    // columns past maxCols.
    QCOMPARE(int(h.row0.size()), 12);
    const QStringList row0{"", "Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "", "", "", "", ""};
    const QStringList row1{"", "31", "1", "2", "3", "4", "5", "", "", "", "", ""};
    for (int c = 0; c < 12; ++c) {
        QCOMPARE(h.row0[c], row0[c]);
        QCOMPARE(h.row1[c], row1[c]);
    }
}

void TestWindowModel::todayColumn_data()
{
    QTest::addColumn<int>("startnum");
    QTest::addColumn<int>("maxCols");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<int>("today");
    QTest::addColumn<int>("weekday");
    QTest::addColumn<int>("now");
    QTest::addColumn<int>("mark7");
    QTest::addColumn<int>("mark5");
    const int s = 46355;  // Sunday 29 November 2026
    // Separator 1 has no Sunday column before it, so firstDay stays marked at 1 in both week
    // lengths.
    QTest::newRow("today is firstDay") << s << 17 << false << s << 1 << 1 << 1 << 1;
    // nowColumn puts a Sunday on the separator after it, 9; a 7-day mark moves back to the Sunday
    // column 8, while a 5-day week, whose Sunday is hidden, keeps the separator.
    QTest::newRow("today a Sunday") << s << 17 << false << s + 7 << 1 << 9 << 8 << 9;
    // A Saturday is column 7; with the weekend hidden in a 5-day week its mark moves on to
    // separator 9.
    QTest::newRow("today a Saturday") << s << 17 << false << s + 6 << 7 << 7 << 7 << 9;
    QTest::newRow("today a Wednesday") << s << 17 << false << s + 10 << 4 << 12 << 12 << 12;
    QTest::newRow("today the Sunday before separator 17") << s << 17 << false << s + 14 << 1 << 17 << 16 << 17;
    // With maxCols 16, separator 17 is outside the window, so nowColumn is the Sunday column 16
    // itself and neither mark moves it.
    QTest::newRow("window ends on today's Sunday") << s << 16 << false << s + 14 << 1 << 16 << 16 << 16;
    // Days outside the window give 0 everywhere.
    QTest::newRow("today before the window") << s << 17 << false << s - 1 << 7 << 0 << 0 << 0;
    QTest::newRow("today after the window") << s << 17 << false << s + 15 << 2 << 0 << 0 << 0;
    // Narrow column k is startnum + k for k in 1..maxCols + 2 = 6, so startnum itself and any day
    // past startnum + 6 find no column, and narrow marks never move.
    QTest::newRow("narrow: firstDay is not shown") << 46386 << 4 << true << 46386 << 4 << 0 << 0 << 0;
    QTest::newRow("narrow: first column") << 46386 << 4 << true << 46387 << 5 << 1 << 1 << 1;
    QTest::newRow("narrow: a Sunday") << 46386 << 4 << true << 46390 << 1 << 4 << 4 << 4;
    QTest::newRow("narrow: a Saturday") << 46386 << 4 << true << 46389 << 7 << 3 << 3 << 3;
    QTest::newRow("narrow: maxCols + 2") << 46386 << 4 << true << 46392 << 3 << 6 << 6 << 6;
    QTest::newRow("narrow: beyond") << 46386 << 4 << true << 46393 << 4 << 0 << 0 << 0;
}

void TestWindowModel::todayColumn()
{
    QFETCH(int, startnum);
    QFETCH(int, maxCols);
    QFETCH(bool, narrow);
    QFETCH(int, today);
    QFETCH(int, weekday);
    QFETCH(int, now);
    QFETCH(int, mark7);
    QFETCH(int, mark5);
    const HeaderTexts h = BuildHeaderTexts(startnum, maxCols, narrow, today);
    QCOMPARE(h.nowColumn, now);
    QCOMPARE(MarkTodayColumn(h.nowColumn, narrow, 7, weekday), mark7);
    QCOMPARE(MarkTodayColumn(h.nowColumn, narrow, 5, weekday), mark5);
}

void TestWindowModel::monthBandOnHiddenSaturday()
{
    // firstDay Sunday 26 July 2026, 5-day week: 1 August is the hidden Saturday column 7,
    // so its band starts at separator 9, left 2025 + 12 + 5 * 286 = 3467 in the grid.
    const std::vector<MonthBand> b = PlaceMonthBands(bandInput(46229, 17, false, 5, kDay, 8000));
    // Band 0 plus labels 1..6, each listed whether used or not.
    QCOMPARE(int(b.size()), 7);
    QVERIFY(b[0].shown);
    // Band 0 starts where column 1 does, 2025 into the grid, shifted by headerLeft 120.
    QCOMPARE(b[0].left, 120 + 2025);
    QCOMPARE(b[0].width, 8000 - 2025);
    QCOMPARE(b[0].caption, QStringLiteral("July  2026"));
    QVERIFY(!b[0].evenMonth);
    QVERIFY(b[1].used);
    QVERIFY(b[1].shown);
    QCOMPARE(b[1].left, 120 + 3467);
    // Each band's width runs from its left to the header's right edge at 120 + 8000; band 0 is not
    // cut short where band 1 begins.
    QCOMPARE(b[1].width, 120 + 8000 - (120 + 3467));
    QCOMPARE(b[1].caption, QStringLiteral("August  2026"));
    // evenMonth follows the month number: the eighth month is even, the seventh not.
    QVERIFY(b[1].evenMonth);
    for (int n = 2; n <= 6; ++n) {
        QCOMPARE(b[n].label, n);
        QVERIFY(!b[n].used);
        QVERIFY(!b[n].shown);
    }

    // In a 7-day week the Saturday itself is shown and starts the band.
    const std::vector<MonthBand> seven = PlaceMonthBands(bandInput(46229, 17, false, 7, kDay, 8000));
    // Here column 7 is shown at 2025 + 12 + 5 * 286 = 3467, the same left the 5-day band reaches
    // only at separator 9, since hidden columns take no room.
    QCOMPARE(seven[1].left, 120 + 2025 + 12 + 5 * 286);
    QVERIFY(seven[1].shown);
}

void TestWindowModel::monthBandSearchLimit_data()
{
    // 1 August is column 7 (hidden), 8 hidden, 9 the separator. The search for a shown
    // column stops at maxCols - 2.
    QTest::addColumn<int>("maxCols");
    QTest::addColumn<bool>("shown");
    // With maxCols 9 only column 7 may be tried, and with 10 only 7 and 8, both hidden, so the
    // band stays unshown; 11 lets the search reach separator 9.
    QTest::newRow("search stops at 7") << 9 << false;
    QTest::newRow("search stops at 8") << 10 << false;
    QTest::newRow("search reaches 9") << 11 << true;
}

void TestWindowModel::monthBandSearchLimit()
{
    QFETCH(int, maxCols);
    QFETCH(bool, shown);
    const std::vector<MonthBand> b = PlaceMonthBands(bandInput(46229, maxCols, false, 5, kDay, 8000));
    // A band found but not placed still counts as used and keeps its caption.
    QVERIFY(b[1].used);
    QCOMPARE(b[1].shown, shown);
    QCOMPARE(b[1].caption, QStringLiteral("August  2026"));
}

void TestWindowModel::atMostSixMonthBands()
{
    // firstDay Sunday 4 January 2026, 7-day, 240 columns of 30 twips: the first days of
    // February .. August fall in columns 32, 64, 100, 134, 170, 204 and 239.
    const std::vector<MonthBand> b = PlaceMonthBands(bandInput(46026, 240, false, 7, 30, 100000));
    QCOMPARE(b[0].caption, QStringLiteral("January  2026"));
    const QStringList captions{"February  2026", "March  2026", "April  2026", "May  2026", "June  2026",
                               "July  2026"};
    // The window holds seven month starts, but only labels 1..6 exist, so the start in column 239
    // gets no band.
    for (int n = 1; n <= 6; ++n) {
        QVERIFY(b[n].shown);
        QCOMPARE(b[n].caption, captions[n - 1]);
        // Label 1's month is the year's second, so odd labels carry even months.
        QCOMPARE(b[n].evenMonth, n % 2 == 1);
    }
    // Column 32: column 0 is 2025 wide, separators 1, 9, 17 and 25, 27 day columns.
    QCOMPARE(b[1].left, 120 + 2025 + 4 * 12 + 27 * 30);
    // Again the band's width runs to the header's right edge.
    QCOMPARE(b[1].width, 100000 - (2025 + 4 * 12 + 27 * 30));
}

void TestWindowModel::hiddenBandFreesItsLabel()
{
    MonthBandInput in;
    in.startnum = 46355;
    in.maxCols = 30;
    // Hand-made readings: every column visible at Left c * 100 with day text "5", except the "1"
    // planted at columns 10 and 20, so only those two can start a band; column 10 then gets Left
    // 0.
    in.row1.assign(38, QStringLiteral("5"));
    in.row1[10] = QStringLiteral("1");
    in.row1[20] = QStringLiteral("1");
    in.visible.assign(38, true);
    for (int c = 0; c < 38; ++c)
        in.left.push_back(c * 100);
    in.left[10] = 0;
    in.namesWidth = kNames;
    in.col0Left = kCol0Left;
    in.headerLeft = 50;
    in.headerWidth = 5000;
    const std::vector<MonthBand> b = PlaceMonthBands(in);
    // The band of column 10 reads Left 0 and stays hidden, so column 20 takes label 1 again.
    QVERIFY(b[1].shown);
    // Column 20's Left of 2000 plus headerLeft 50.
    QCOMPARE(b[1].left, 50 + 2000);
    QCOMPARE(b[1].caption, QStringLiteral("December  2026"));  // column 20 is 16 December
    // With one band shown, label 2 is never used.
    QVERIFY(!b[2].used);
}

void TestWindowModel::bookmarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("row");
    // Blanks around the digits are ignored, but empty, blank-only or partly non-digit text gives
    // no row.
    QTest::newRow("start-up bookmark") << " 0" << std::optional<int>(0);
    QTest::newRow("digits") << "12" << std::optional<int>(12);
    QTest::newRow("blanks around") << "   7  " << std::optional<int>(7);
    QTest::newRow("empty") << "" << none();
    QTest::newRow("blanks only") << "   " << none();
    QTest::newRow("not a number") << "abc" << none();
    QTest::newRow("trailing text") << "3x" << none();
}

void TestWindowModel::bookmarks()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, row);
    QCOMPARE(ParseBookmark(text), row);
    if (row)
        QCOMPARE(ParseBookmark(BookmarkText(*row)), row);
}

void TestWindowModel::storableColumns_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("leftVisible");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("storable");
    QTest::addColumn<bool>("shown");
    QTest::newRow("normal Monday") << 10 << false << true << true << 286 << true << true;
    QTest::newRow("normal first Monday") << 2 << false << true << true << 286 << true << true;
    QTest::newRow("normal Sunday") << 8 << false << true << true << 286 << true << true;
    // A visible separator is shown but never stores cells, whether or not its left neighbour is
    // visible.
    QTest::newRow("separator") << 9 << false << true << true << 12 << false << true;
    QTest::newRow("separator after hidden weekend") << 17 << false << true << false << 12 << false << true;
    QTest::newRow("hidden Saturday") << 7 << false << false << true << 286 << false << false;
    // A day whose left neighbour is hidden is still shown but stores no cells.
    QTest::newRow("left neighbour hidden") << 10 << false << true << false << 286 << false << true;
    QTest::newRow("narrow day") << 9 << true << true << true << 286 << true << true;
    // In narrow layouts a column is shown and storable only from width 60: 59 fails, 60 passes,
    // and weekend columns shrunk to 12 are neither.
    QTest::newRow("narrow weekend of 12") << 7 << true << true << true << 12 << false << false;
    QTest::newRow("narrow 59") << 3 << true << true << true << 59 << false << false;
    QTest::newRow("narrow 60") << 3 << true << true << true << 60 << true << true;
}

void TestWindowModel::storableColumns()
{
    QFETCH(int, col);
    QFETCH(bool, narrow);
    QFETCH(bool, visible);
    QFETCH(bool, leftVisible);
    QFETCH(int, width);
    QFETCH(bool, storable);
    QFETCH(bool, shown);
    // Every row that is storable is also shown; ColumnShown needs no column index or neighbour.
    QCOMPARE(ColumnStorable(col, narrow, visible, leftVisible, width), storable);
    QCOMPARE(ColumnShown(narrow, visible, width), shown);
}

void TestWindowModel::columnKinds_data()
{
    // firstDay 46369 is Sunday 13 December 2026; today Wednesday 16th unless said.
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<int>("today");
    QTest::addColumn<int>("kinds");
    // Column 0 reports plain KindDay; kinds are flags, so a Sunday that is today in a 7-day week
    // carries KindWeekend and KindToday together.
    QTest::newRow("names") << 0 << false << 7 << 46372 << int(KindDay);
    QTest::newRow("separator") << 1 << false << 7 << 46372 << int(KindSeparator);
    // Separator 9 stands for the same day as Sunday column 8, 46376, yet stays KindSeparator
    // without KindToday.
    QTest::newRow("separator, today the Sunday before") << 9 << false << 7 << 46376 << int(KindSeparator);
    QTest::newRow("Monday") << 2 << false << 7 << 46372 << int(KindDay);
    QTest::newRow("today") << 4 << false << 7 << 46372 << int(KindToday);
    QTest::newRow("Saturday, 7 days") << 7 << false << 7 << 46372 << int(KindWeekend);
    QTest::newRow("Sunday today, 7 days") << 8 << false << 7 << 46376 << int(KindWeekend | KindToday);
    // Weekend marking applies only to 7-day weeks; in a 5-day week Saturday and Sunday come back
    // as plain days, in narrow layouts too.
    QTest::newRow("Saturday, 5 days") << 7 << false << 5 << 46372 << int(KindDay);
    QTest::newRow("narrow Saturday, 7 days") << 6 << true << 7 << 46372 << int(KindWeekend);
    QTest::newRow("narrow today") << 3 << true << 7 << 46372 << int(KindToday);
    QTest::newRow("narrow Sunday, 5 days") << 7 << true << 5 << 46372 << int(KindDay);
}

void TestWindowModel::columnKinds()
{
    QFETCH(int, k);
    QFETCH(bool, narrow);
    QFETCH(int, weekLength);
    QFETCH(int, today);
    QFETCH(int, kinds);
    QCOMPARE(ColumnKindOf(k, 46369, narrow, weekLength, today), kinds);
}

QTEST_GUILESS_MAIN(TestWindowModel)
#include "test_windowmodel.moc"
