/*
 * Reads two window measures from the widgets: how many day columns fit the body grid's width,
 * which is stored in the window state, and the least body row height from font metrics.
 */
#include "view/WindowMeasures.h"

#include <QFontMetricsF>
#include <QMainWindow>
#include <cmath>

#include "platform/DataGrid.h"
#include "platform/Twips.h"
#include "view/MainContext.h"
#include "view/core/WindowModel.h"

namespace qv {

bool MeasureFitColumns(MainContext& w)
{
    w.rosterWindow.setFitColumns(fitColumns(w.rosterGrid->widthTwips(), w.rosterWindow.namesColumnWidth(w.m.NamesWidth), w.m.DayWidth));
    return IsNarrow(w.rosterWindow.fitColumns());
}

int LeastRowHeight(MainContext& w)
{
    QFont measure = w.mainWindow()->font();
    const double size = w.headerGrid->fontSpec().size;
    if (size > 0)
        measure.setPointSizeF(size);
    // The line height is rounded up in pixels, converted to twips and rounded, and then 8 is
    // added.
    return RoundTwips(toTwips(std::ceil(QFontMetricsF(measure).height()), w.rosterGrid)) + 8;
}

} // namespace qv
