/*
 * Layout arithmetic in twips and day numbers, without widgets and, except for MaxColsCutter,
 * without state. It covers rounding and column fitting, and the mapping between columns and days
 * in the normal layout (eight-column weeks opened by a separator) and the narrow one (a column a
 * day). It also builds the column steps and their specs, the header texts and today's column, and
 * the month bands, and it parses bookmarks and tests which columns are shown or storable.
 */
#include "view/core/WindowModel.h"

#include <cmath>

#include "store/CellString.h"
#include "store/DayNumber.h"

namespace qv {

namespace {

// Rounds toward negative infinity where C++ division truncates: floorDiv(-1, 8) is -1, not 0.
int floorDiv(int a, int b)
{
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

bool isSunday(int dayNumber) { return WeekdayOfDayNumber(dayNumber) == 1; }

} // namespace

int RoundTwips(double twips)
{
    // Not std::lround: that rounds halves away from zero.
    const double fl = std::floor(twips);
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -0.5 gives 0 because fmod(-1,
    // 2) is -1.
    const double diff = twips - fl;
    double r;
    if (diff > 0.5)
        r = fl + 1;
    else if (diff < 0.5)
        r = fl;
    else
        r = (std::fmod(fl, 2.0) == 0.0) ? fl : fl + 1;
    return static_cast<int>(r);
}

int fitColumns(double bodyWidthTwips, int namesWidth, int dayWidth)
{
    if (dayWidth <= 0)
        return 0;
    // Integer division drops a partial column: width 5000, names 1500 and days 400 give 3500 / 400
    // = 8.
    return RoundTwips(bodyWidthTwips - namesWidth) / dayWidth;
}

bool IsNarrow(int fitCols) { return fitCols <= 6; }

int ColumnDay(int startnum, int k, bool narrow)
{
    if (narrow)
        return startnum + k;
    const int w = WeekdayOfDayNumber(startnum);
    // startnum + 1 - w is the Sunday that opens startnum's week, shown by separator column 1. Each
    // later column adds a day, less one per separator passed. For a Wednesday (w 4), column 2
    // gives start - 2, and columns 8 and 9 both give start + 4.
    return startnum + (1 - w) + (k - 1) - floorDiv(k - 1, 8);
}

int ColumnOfDay(int startnum, int day)
{
    // Counted from startnum alone, without its weekday: startnum + 1 is column 2 and startnum + 8
    // is column 10, each seven days passing one separator. Days up to startnum give 0.
    const int d = day - startnum;
    if (d < 1)
        return 0;
    return 8 * ((d - 1) / 7) + 2 + ((d - 1) % 7);
}

bool IsSeparator(int k, bool narrow) { return !narrow && k >= 1 && (k - 1) % 8 == 0; }

int ComputeColumns(double headerWidthTwips, int namesWidth, int dayWidth, int sepWidth, int weekLength)
{
    // Walks columns after the names column, adding the separator width at each eighth and a day
    // width otherwise, with a five-day week stepping over offsets 6 and 7 for no width, until the
    // sum reaches a. For example, room 1000, separator 12 and day 400 give sums of 12, 412, 812
    // and 1212, so 4 columns, the last shown in part.
    const int a = RoundTwips(headerWidthTwips - namesWidth);
    const bool sevenDays = weekLength == 7;
    long long sum = 0;
    int p = 0;
    do {
        if (p % 8 == 0) {
            sum += sepWidth;
            ++p;
        }
        if (!sevenDays) {
            if (p % 8 == 6)
                ++p;
            if (p % 8 == 7)
                ++p;
        }
        if (p % 8 != 0) {
            sum += dayWidth;
            ++p;
        }
    } while (sum < a);
    return p;
}

// ---- Columns -------------------------------------------------------------------------------

std::vector<ColumnOp> ColumnBuildOps(const LayoutParams& p)
{
    std::vector<ColumnOp> ops;
    const bool fiveDays = p.weekLength != 7;
    const int last = p.maxCols + 7;
    for (int o = 0; o <= last; ++o) {
        if (o == 0) {
            ops.push_back({ColumnOp::Add, 0, p.namesWidth + (p.header ? p.col0Left : 0)});
            if (!p.narrow)
                ops.push_back({ColumnOp::SetDivider, 0, DividerWeek});
        } else if (p.narrow) {
            ops.push_back({ColumnOp::Add, o, p.dayWidth});
            // Narrow five-day week: a Sunday's column and the one before it shrink to separator
            // width, and the o - 1 >= 1 test keeps the names column whole.
            if (fiveDays && isSunday(p.startnum + o)) {
                if (o - 1 >= 1)
                    ops.push_back({ColumnOp::SetWidth, o - 1, p.sepWidth});
                ops.push_back({ColumnOp::SetWidth, o, p.sepWidth});
            }
        } else {
            // By o % 8: 1 is the separator, 2 to 7 are Monday to Saturday and 0 is Sunday. Column
            // 6 gets its divider only when the week closes at case 0, a week divider in a five-day
            // week, whose last two columns are hidden.
            switch (o % 8) {
            case 1:
                ops.push_back({ColumnOp::Add, o, p.sepWidth});
                break;
            case 2: case 3: case 4: case 5: case 7:
                ops.push_back({ColumnOp::Add, o, p.dayWidth});
                ops.push_back({ColumnOp::SetDivider, o, DividerDay});
                break;
            case 6:
                ops.push_back({ColumnOp::Add, o, p.dayWidth});
                break;
            case 0:
                ops.push_back({ColumnOp::Add, o, p.dayWidth});
                ops.push_back({ColumnOp::SetDivider, o, DividerWeek});
                if (fiveDays) {
                    ops.push_back({ColumnOp::SetVisible, o - 1, 0});
                    ops.push_back({ColumnOp::SetVisible, o, 0});
                }
                ops.push_back({ColumnOp::SetDivider, o - 7, DividerWeek});
                ops.push_back({ColumnOp::SetDivider, o - 2, fiveDays ? DividerWeek : DividerDay});
                break;
            }
        }
        if (p.header)
            ops.push_back({ColumnOp::ReadLeft, o, 0});
    }
    return ops;
}

std::vector<ColumnSpec> ColumnLayout(const LayoutParams& p)
{
    std::vector<ColumnSpec> cols;
    for (const ColumnOp& op : ColumnBuildOps(p)) {
        switch (op.kind) {
        case ColumnOp::Add:
            cols.push_back(ColumnSpec{op.value, true, DividerNotSet});
            break;
        case ColumnOp::SetWidth:
            cols[op.column].width = op.value;
            break;
        case ColumnOp::SetVisible:
            cols[op.column].visible = op.value != 0;
            break;
        case ColumnOp::SetDivider:
            cols[op.column].dividerStyle = op.value;
            break;
        case ColumnOp::ReadLeft:
            break;
        }
    }
    return cols;
}

bool MaxColsCutter::feed(int column, int left)
{
    if (m_done)
        return true;
    // The first two zero lefts on consecutive columns make the cut: if they come at columns 3 and
    // 4, maxCols is 2. Once done, every further call returns true and changes nothing.
    if (left == 0 && m_lastLeft == 0 && column == m_lastColumn + 1) {
        m_done = true;
        // A header narrower than its names column would give -1; keep the names column.
        m_maxCols = column - 2 < 0 ? 0 : column - 2;
    }
    m_lastColumn = column;
    m_lastLeft = left;
    return m_done;
}

int CutMaxCols(const std::vector<int>& leftsAsAdded, int estimatedMaxCols)
{
    MaxColsCutter cutter(estimatedMaxCols);
    for (int c = 0; c < static_cast<int>(leftsAsAdded.size()); ++c) {
        if (cutter.feed(c, leftsAsAdded[c]))
            break;
    }
    return cutter.maxCols();
}

// ---- The date header -----------------------------------------------------------------------

HeaderTexts BuildHeaderTexts(int startnum, int maxCols, bool narrow, int todayDayNumber)
{
    HeaderTexts h;
    const int columns = maxCols + 8 > 1 ? maxCols + 8 : 1;
    h.row0.assign(columns, QString());
    h.row1.assign(columns, QString());
    int daynum = startnum;
    if (narrow) {
        // Column c shows startnum + c, and daynum, stepped before the compare, equals that day
        // when it is checked against today.
        for (int c = 1; c <= maxCols + 2 && c < columns; ++c) {
            const int day = startnum + c;
            h.row0[c] = WeekdayName(WeekdayOfDayNumber(day));
            h.row1[c] = QString::number(DateOfDayNumber(day).day());
            ++daynum;
            if (daynum == todayDayNumber)
                h.nowColumn = c;
        }
        return h;
    }
    for (int c = 1; c <= maxCols; ++c) {
        const int pos = (c - 1) % 8;  // 0 separator, 1 Monday .. 7 Sunday
        if (pos == 0) {
            h.row0[c] = QStringLiteral(" ");
            h.row1[c] = QStringLiteral(" ");
        } else {
            h.row0[c] = WeekdayName(pos % 7 + 1);
            h.row1[c] = QString::number(DateOfDayNumber(ColumnDay(startnum, c, false)).day());
            ++daynum;
        }
        // Checked on separators too, which leave daynum unchanged, so when today is the Sunday
        // before a separator, nowColumn ends on that separator; MarkTodayColumn steps back from
        // it.
        if (daynum == todayDayNumber)
            h.nowColumn = c;
    }
    return h;
}

int MarkTodayColumn(int nowColumn, bool narrow, int weekLength, int todayWeekday)
{
    if (nowColumn <= 0)
        return 0;
    if (narrow)
        return nowColumn;
    // todayColumn of a Sunday is the separator after it, except when the window ends on that
    // Sunday; stepping back then would mark the Saturday.
    if (weekLength == 7 && todayWeekday == 1)
        return IsSeparator(nowColumn, false) && nowColumn > 1 ? nowColumn - 1 : nowColumn;
    if (weekLength != 7 && todayWeekday == 7)
        return nowColumn + 2;
    return nowColumn;
}

// ---- Month bands ---------------------------------------------------------------------------

QString MonthBandCaption(int month, int year) { return MonthName(month) + QStringLiteral("  ") + QString::number(year); }

std::vector<MonthBand> PlaceMonthBands(const MonthBandInput& in)
{
    // Out-of-range columns read as hidden, with left 0 and no text, so the input vectors may be
    // shorter than maxCols.
    auto visibleAt = [&](int c) { return c >= 0 && c < static_cast<int>(in.visible.size()) && in.visible[c]; };
    auto leftAt = [&](int c) { return c >= 0 && c < static_cast<int>(in.left.size()) ? in.left[c] : 0; };
    auto textAt = [&](int c) { return c >= 0 && c < static_cast<int>(in.row1.size()) ? in.row1[c] : QString(); };

    std::vector<MonthBand> bands(7);
    for (int n = 0; n < 7; ++n)
        bands[n].label = n;

    const int areaOffset = in.namesWidth + in.col0Left;
    const QDate first = DateOfDayNumber(in.startnum);
    MonthBand& b0 = bands[0];
    b0.used = true;
    b0.shown = true;
    b0.left = in.headerLeft + areaOffset;
    b0.width = in.headerWidth - areaOffset;
    b0.caption = MonthBandCaption(first.month(), first.year());
    b0.evenMonth = first.month() % 2 == 0;

    const int rightEdge = in.headerLeft + in.headerWidth;
    for (int i = 1; i <= in.maxCols - 1; ++i) {
        if (textAt(i) != QLatin1String("1"))
            continue;
        int j = i;
        // A hidden first day, as in a five-day week, moves the band to the next visible column,
        // searched no further than maxCols - 2.
        while (!visibleAt(j) && j < in.maxCols - 2)
            ++j;
        int n = 1;
        // Takes the first band not shown. A band whose column left is 0 stays unshown, so the next
        // month start overwrites it, and past six shown bands the remaining month starts get none.
        while (n <= 6 && bands[n].shown)
            ++n;
        if (n > 6)
            break;
        const QDate d = DateOfDayNumber(ColumnDay(in.startnum, i, in.narrow));
        MonthBand& b = bands[n];
        b.used = true;
        b.left = in.headerLeft + leftAt(j);
        b.shown = leftAt(j) > 0;
        b.width = rightEdge - b.left;
        b.caption = MonthBandCaption(d.month(), d.year());
        b.evenMonth = d.month() % 2 == 0;
    }
    return bands;
}

// ---- Row exchange --------------------------------------------------------------------------

std::optional<int> ParseBookmark(const QString& bookmark)
{
    int i = 0;
    const int n = bookmark.size();
    // Only spaces are trimmed. Empty or all-space text gives no row, and toInt rejects anything
    // else that is no base-10 int: " 42 " gives 42, "4 2" gives none.
    while (i < n && bookmark[i] == QLatin1Char(' '))
        ++i;
    int end = n;
    while (end > i && bookmark[end - 1] == QLatin1Char(' '))
        --end;
    if (i == end)
        return std::nullopt;
    bool ok = false;
    const int v = QStringView(bookmark).mid(i, end - i).toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}



bool ColumnShown(bool narrow, bool headerColVisible, int headerColWidth)
{
    return narrow ? headerColWidth >= 60 : headerColVisible;
}

bool ColumnStorable(int col, bool narrow, bool headerColVisible, bool headerLeftColVisible,
                    int headerColWidth)
{
    if (narrow)
        return headerColWidth >= 60;
    // The normal layout also needs the left neighbour shown, so a column to the right of a hidden
    // one stores nothing.
    return !IsSeparator(col, false) && headerColVisible && headerLeftColVisible;
}


} // namespace qv
