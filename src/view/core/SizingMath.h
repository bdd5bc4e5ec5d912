#pragma once
// The arithmetic of the column and row sizing gestures, kept free of widgets.

#include <QString>

namespace qv {

// The widest date column an all-columns drag may set: RoundTwips(headerWidth - namesWidth) - 210.
int ResizeAllLimit(double headerWidthTwips, int namesWidth);

// DayWidth after one pointer move of an all-columns drag: dx taken to the nearest whole twip,
// then held to 80 at least and to the limit at most (the limit wins over 80), and never
// below 1 however wide the names column is.
int ResizeAllStep(int dayWidth, double dxTwips, double headerWidthTwips, int namesWidth);

// The feedback text shown while all date columns are dragged.
QString ResizeAllText(int dayWidth);

// What a single column left at the width w shows after its resize: in the normal layout a
// separator goes back to sepWidth; any other column of 100 twips or less is shown only
// with a 7-day week. Column 0 is the names column.
struct ColumnAfterResize {
    bool setWidth = false;   // width becomes `width` in both grids
    int width = 0;
    bool setVisible = false; // visibility becomes `visible` in both grids
    bool visible = true;
};
ColumnAfterResize ColumnRuleAfterResize(int col, int w, bool narrow, int weekLength, int sepWidth);

// The body grid's height: the largest whole multiple of rowHeight (summed a row at a time,
// each sum rounded to whole twips) that stays below screenHeight - 3200.
double BodyHeightFor(int rowHeight, int screenHeightTwips);

} // namespace qv
