#include "view/WeekMode.h"

#include "platform/DataGrid.h"
#include "view/MainContext.h"
#include "view/ViewLayout.h"

namespace qv {

namespace {
struct BusyPointer {
    BusyPointer() { platform().setPointer(Pointer::ArrowHourglass); }
    ~BusyPointer() { platform().setPointer(Pointer::Normal); }
};
} // namespace

void WeekMode::FiveDays()
{
    const BusyPointer busy;
    w.CommitOpenEdit();
    // A checkable menu item flips its own mark when chosen; the marks are set again at the end.
    if (w.m.WeekLength != 5) {
        w.m.WeekLength = 5;
        WriteSettings(w.m, w.currentSettings());
        w.showWeekLength();
    }
    DataGrid* g = w.DBGrid2;
    const QString first = g->firstRow();
    g->setFirstRow(QStringLiteral("0"));
    // More days may fit without the weekends: the window is measured and read again.
    w.v.ReloadCells = true;
    ViewLayout& l = *w.viewLayout;
    l.CalcMaxCols();
    l.BuildHeader();
    l.MarkToday();
    l.LoadCells();
    l.PlaceMonthBands();
    if (!first.isEmpty())
        g->setFirstRow(first);
    g->setFocus();
    w.showWeekLength();
}

void WeekMode::SevenDays()
{
    const BusyPointer busy;
    w.CommitOpenEdit();
    if (w.m.WeekLength != 7) {
        w.m.WeekLength = 7;
        WriteSettings(w.m, w.currentSettings());
        w.showWeekLength();
    }
    // Every column shows the same day with either week length, and the weekend cells are
    // held already: no store is read.
    w.v.ReloadCells = false;
    DataGrid* g = w.DBGrid2;
    g->setFirstRow(QStringLiteral("0"));
    ViewLayout& l = *w.viewLayout;
    l.BuildHeader();
    l.MarkToday();
    l.LoadCells();
    l.PlaceMonthBands();
    w.v.ReloadCells = true;
    g->setFocus();
    w.showWeekLength();
}

void WeekMode::Toggle()
{
    if (w.m.WeekLength == 5)
        SevenDays();
    else
        FiveDays();
}

} // namespace qv
