/*
 * Pure twip arithmetic for the resize gestures and the body grid's height: callers pass measured
 * widths and apply the width, visibility or height returned.
 */
#include "view/core/SizingMath.h"

#include <algorithm>

#include "view/core/WindowModel.h"

namespace qv {

int ResizeAllLimit(double headerWidthTwips, int namesWidth)
{
    return RoundTwips(headerWidthTwips - namesWidth) - 210;
}

int ResizeAllStep(int dayWidth, double dxTwips, double headerWidthTwips, int namesWidth)
{
    int width = dayWidth + RoundTwips(dxTwips);
    // The floor of 80 comes before the limit, so a width of 60 with a limit of 50 becomes 80, then
    // 50.
    if (width < 80)
        width = 80;
    const int limit = ResizeAllLimit(headerWidthTwips, namesWidth);
    if (width >= limit)
        width = limit;
    // A names column that leaves no room still leaves a column to draw.
    return std::max(width, 1);
}

QString ResizeAllText(int dayWidth)
{
    return QStringLiteral("Resizing ALL  Date Columns  W:") + (dayWidth >= 0 ? QStringLiteral(" ") : QString()) +
           QString::number(dayWidth);
}

ColumnAfterResize ColumnRuleAfterResize(int col, int w, bool narrow, int weekLength, int sepWidth)
{
    ColumnAfterResize r;
    // In the normal layout the test picks columns 1, 9, 17 and so on.
    if (!narrow && col >= 1 && (col - 1) % 8 == 0) {
        r.setWidth = true;
        r.width = sepWidth;
    } else if (w <= 100) {
        r.setVisible = true;
        r.visible = weekLength == 7;
    }
    return r;
}

double BodyHeightFor(int rowHeight, int screenHeightTwips)
{
    double h = 0;
    if (rowHeight <= 0)
        return h;
    // With rowHeight 300 and screen 9000 the room is 5800: h climbs to 5700, since 6000 would not
    // stay below it.
    while (screenHeightTwips - 3200 > h + rowHeight)
        h = RoundTwips(h + rowHeight);
    return h;
}

} // namespace qv
