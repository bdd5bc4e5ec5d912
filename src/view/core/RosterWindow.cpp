/*
 * Setters for the first day, the layout and the last column emit windowChanged only when the value
 * really changes, and the current column and the chosen block signal the same way. The column
 * queries map columns to days and back through the WindowModel functions, using the first day,
 * layout and shapes stored here.
 */
#include "view/core/RosterWindow.h"

#include <algorithm>

namespace qv {

void RosterWindow::setFirstDay(int day)
{
    if (day == first)
        return;
    first = day;
    emit windowChanged();
}

void RosterWindow::setNarrow(bool narrow)
{
    if (narrow == narrowLayout)
        return;
    narrowLayout = narrow;
    emit windowChanged();
}

void RosterWindow::setLastColumn(int column)
{
    // Clamped before the compare, so -5 with lastCol already 0 emits nothing.
    column = std::max(0, column);
    if (column == lastCol)
        return;
    lastCol = column;
    emit windowChanged();
}

int RosterWindow::dayOfColumn(int col) const
{
    if (col < 1 || IsSeparator(col, narrowLayout))
        return 0;
    return ColumnDay(first, col, narrowLayout);
}

int RosterWindow::columnOfDay(int day) const
{
    // Narrow column k shows first + k, so day first + 3 is column 3. ColumnOfDay's 0 for early
    // days also ends as -1.
    const int k = narrowLayout ? day - first : ColumnOfDay(first, day);
    return k >= 1 && k <= lastCol ? k : -1;
}

bool RosterWindow::isDayColumn(int col) const
{
    if (col < 1 || col >= int(shapes.size()))
        return false;
    const ColumnSpec& c = shapes[size_t(col)];
    return ColumnStorable(col, narrowLayout, c.visible, shapes[size_t(col - 1)].visible, c.width);
}

void RosterWindow::setColumnShape(int col, int width, bool visible)
{
    if (col < 0 || col >= int(shapes.size()))
        return;
    shapes[size_t(col)].width = width;
    shapes[size_t(col)].visible = visible;
}

void RosterWindow::setCurrentColumn(int column)
{
    if (column == curCol)
        return;
    curCol = column;
    emit currentCellChanged(column);
}

void RosterWindow::chooseBlock(const ColumnBlock& block)
{
    if (block == chosen)
        return;
    chosen = block;
    emit blockChosen(chosen);
}

} // namespace qv
