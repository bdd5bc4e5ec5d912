#pragma once
// The window of days as plain arithmetic: which day each column shows, how many columns
// fit, how the columns are laid out, the date header's texts, today's column, the month
// bands, the row supply of both grids and the rule that stores an edited cell.
// No widgets: the main window reads its grids, calls these and applies the results.

#include <QString>
#include <optional>
#include <vector>

namespace qv {

// ---- Widths and the two layouts ----------------------------------------------------------

// A measured length in whole twips: the nearest whole number, halves to the even neighbour.
int RoundTwips(double twips);

// Whole date columns that fit: RoundTwips(bodyWidth - namesWidth) / dayWidth, remainder
// dropped (towards zero). 0 when dayWidth is not positive.
int fitColumns(double bodyWidthTwips, int namesWidth, int dayWidth);

// The narrow layout holds when six or fewer columns fit (six is narrow, seven normal).
bool IsNarrow(int fitCols);

// Scroll bar steps of each layout.
inline int SmallScrollStep(bool narrow) { return narrow ? 1 : 7; }
inline int LargeScrollStep(bool narrow) { return narrow ? 8 : 21; }

// The day number column k (k >= 1) shows. Normal layout:
//   startnum + (1 - w) + (k - 1) - floor((k - 1) / 8), w = weekday of startnum (Sunday = 1);
// narrow layout: startnum + k. A normal separator column gives the Sunday before it.
int ColumnDay(int startnum, int k, bool narrow);

// Normal layout: the column of day startnum + d for d >= 1,
//   8 * floor((d - 1) / 7) + 2 + ((d - 1) mod 7); 0 for a day before the window.
int ColumnOfDay(int startnum, int day);

// A week separator: (k - 1) mod 8 == 0 with k >= 1, normal layout only.
bool IsSeparator(int k, bool narrow);

// Estimated maxColumns: walks the date-area positions adding their widths until the sum
// reaches A = RoundTwips(headerWidth - namesWidth). A pass adds a separator (position
// p mod 8 == 0) and/or one day; a 5-day week skips the Saturday and Sunday positions
// adding nothing; the sum is compared once per pass. The walk makes at least one pass,
// so the result is at least 2 even for a header narrower than the names column.
int ComputeColumns(double headerWidthTwips, int namesWidth, int dayWidth, int sepWidth, int weekLength);

// ---- Columns -------------------------------------------------------------------------------

// Divider styles of a column: 1 marks a week boundary, 2 a day boundary, 0 = never set
// (the grid's own default, which draws like 2).
enum DividerStyle { DividerNotSet = 0, DividerWeek = 1, DividerDay = 2 };

struct ColumnSpec {
    int width = 0;
    bool visible = true;
    int dividerStyle = DividerNotSet;
    bool operator==(const ColumnSpec&) const = default;
};

struct LayoutParams {
    int maxCols = 31;
    bool narrow = false;
    int weekLength = 5;      // 5 or 7
    int startnum = 0;
    int namesWidth = 2010;
    int dayWidth = 286;
    int sepWidth = 12;
    bool header = false;     // header grid: column 0 is namesWidth + col0Left wide
    int col0Left = 0;
};

// One grid operation of a column rebuild, in the order it must be made.
struct ColumnOp {
    enum Kind {
        Add,         // add column `column`, shown, `value` twips wide
        SetWidth,    // width of `column` = value
        SetVisible,  // visibility of `column` = value != 0
        SetDivider,  // divider style of `column` = value
        ReadLeft,    // header only: read the Left of `column` (just added) and feed it to a
                     // MaxColsCutter; stop performing operations when it says so
    };
    Kind kind;
    int column;
    int value;
    bool operator==(const ColumnOp&) const = default;
};

// The operations that rebuild a grid's columns 0 .. maxCols + 7 (after removing them all).
// Order (what makes the cut exact): column o is added shown with its width and its own
// divider; when o completes a weekend, i.e. o is a Sunday column:
//   normal 5-day week: the Saturday o-1 and Sunday o are hidden, and the week's separator
//   and Friday dividers set (in a 7-day week only the dividers);
//   narrow 5-day week: the Saturday o-1 (when o-1 >= 1) and Sunday o narrowed to sepWidth;
// then, in the header only, Left(o) is read. So a Saturday's Left is read while it is still
// shown, and a lone hidden Sunday can never complete a pair of zeros.
// Separator and Friday dividers of a week whose Sunday lies beyond the last column stay
// DividerNotSet; likewise a trailing narrow Saturday stays dayWidth wide.
std::vector<ColumnOp> ColumnBuildOps(const LayoutParams& p);

// The state of columns 0 .. maxCols + 7 once every operation of ColumnBuildOps has been made:
//   normal: col 0 names (style 1); k mod 8 = 1 separator sepWidth style 1; 2-5 Mon-Thu
//   style 2; 6 Friday style 1 (5-day) or 2 (7-day); 7 Saturday style 2; 0 Sunday style 1;
//   Saturday and Sunday hidden in a 5-day week.
//   narrow: all dayWidth, no divider set; 5-day: Saturday and Sunday sepWidth wide.
std::vector<ColumnSpec> ColumnLayout(const LayoutParams& p);

// Cuts maxColumns back while the header's columns are added: feed it the Left of every column
// right after that column is added and set up (every ReadLeft of ColumnBuildOps, columns 0,
// 1, 2, ... in order). At the first two consecutive columns f-1, f that both read 0 it
// answers true (add nothing more) and maxCols() becomes f - 2 (never below 0). Until then,
// and when no such pair occurs, maxCols() stays the estimate.
class MaxColsCutter {
public:
    explicit MaxColsCutter(int estimatedMaxCols) : m_maxCols(estimatedMaxCols) {}
    // Returns true when no further column must be added.
    bool feed(int column, int left);
    bool done() const { return m_done; }
    int maxCols() const { return m_maxCols; }

private:
    int m_maxCols;
    int m_lastColumn = -2;
    int m_lastLeft = 1;
    bool m_done = false;
};

// The cut over the Left values of columns 0, 1, 2, ... as they read when added.
int CutMaxCols(const std::vector<int>& leftsAsAdded, int estimatedMaxCols);

// ---- The date header -----------------------------------------------------------------------

struct HeaderTexts {
    std::vector<QString> row0;  // weekday names; columns 0 .. maxCols + 7
    std::vector<QString> row1;  // day of the month ("1".."31"), " " in separators
    int nowColumn = 0;          // the column carrying today's day number, 0 when none
};

// dayHeader and todayColumn. Column 0 and columns beyond the filled ones stay empty.
// Narrow: columns 1 .. maxCols + 2 show day startnum + c. Normal: columns 1 .. maxCols;
// row 0 cycles " ", "Monday" .. "Sunday"; the running day number steps at every
// non-separator column (a separator carries the Sunday before it, column 1 startnum) and
// the last column whose running day equals today wins.
HeaderTexts BuildHeaderTexts(int startnum, int maxCols, bool narrow, int todayDayNumber);

// The header column MarkToday selects, 0 for none. Normal 7-day week with today a Sunday:
// the Sunday column nowColumn - 1 when nowColumn is the separator after it (1 stays 1; a
// window ending on that Sunday keeps nowColumn); normal 5-day week with today a Saturday:
// nowColumn + 2; otherwise nowColumn. todayWeekday counts from Sunday = 1.
// The column may lie beyond the header's columns after a cut; the grid then ignores it.
int MarkTodayColumn(int nowColumn, bool narrow, int weekLength, int todayWeekday);

// ---- Month bands ---------------------------------------------------------------------------

struct MonthBand {
    int label = 0;          // monthBands(label)
    bool used = false;      // placed by this layout; an unused label keeps its design caption
    int left = 0;           // twips, in the window (header left + ...)
    int width = 0;
    bool shown = false;
    QString caption;        // MonthName + " " + " " + year, e.g. "December  2026"
    bool evenMonth = false; // even months take the 3D-light colour, odd ones (255,255,192)
};

struct MonthBandInput {
    int startnum = 0;
    int maxCols = 0;                 // after the cut
    bool narrow = false;
    std::vector<QString> row1;       // dayHeader row 1
    std::vector<bool> visible;       // header grid columns (missing = hidden)
    std::vector<int> left;           // header grid column Left (missing = 0)
    int namesWidth = 0;
    int col0Left = 0;
    int headerLeft = 0;
    int headerWidth = 0;
};

// The caption of a band: month name, one space, the year with its leading space.
QString MonthBandCaption(int month, int year);

// monthBands(0) .. monthBands(6), index = label. monthBands(0) spans the date area with firstDay's month.
// For each column i in 1 .. maxCols - 1 whose row-1 text is "1": the first shown column
// j >= i, looking no further than maxCols - 2 (none shown: the last looked at); the lowest
// hidden label after the shown ones; left = headerLeft + Left(j); shown only when
// Left(j) > 0 (a band left hidden is reused by the next month start); width to the
// header's right edge. Once labels 1 .. 6 are all shown, further month starts get none.
std::vector<MonthBand> PlaceMonthBands(const MonthBandInput& in);

// ---- Row exchange --------------------------------------------------------------------------

// A bookmark the grid passes back, read as a number with leading blanks skipped
// (" 0" -> 0). nullopt when it holds no number.
std::optional<int> ParseBookmark(const QString& bookmark);

// The bookmark text the row supply hands out: decimal digits, no blanks.
inline QString BookmarkText(int row) { return QString::number(row); }

// Whether an edited column shows in the window: normal layout when the header column is
// visible; narrow layout when it is at least 60 twips wide.
bool ColumnShown(bool narrow, bool headerColVisible, int headerColWidth);

// Whether the cell of column col is stored: normal layout when col is no separator and the
// header's column col and the column to its left are visible; narrow layout when the
// header's column col is at least 60 twips wide.
bool ColumnStorable(int col, bool narrow, bool headerColVisible, bool headerLeftColVisible,
                    int headerColWidth);

} // namespace qv
