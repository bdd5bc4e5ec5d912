#pragma once
// The window of days on screen: layout, date header, month bands, cell loading and the
// status line's resting state.

#include "platform/DataGrid.h"

namespace qv {

class MainContext;
struct RosterChange;

// Answers the window's layout requests, and shows the status line at rest when the edit
// mode comes to rest.
class ViewLayout {
public:
    explicit ViewLayout(MainContext& w);

    void LoadWindow();
    void ComputeColumns();
    void BuildHeader();
    void MarkToday();
    // repairRows: a roster without rows gets a blank one, and null cell strings are repaired.
    void LoadCells(bool repairRows = true);
    void PlaceMonthBands();
    // The status line's resting look: navy on the tooltip colour, the date line shown.
    void ShowStatusAtRest();
    // The window rebuilt at the same date (header, today's mark, cells, month bands), the
    // body grid on its first row meanwhile and keepFirstRow put back on top afterwards.
    void RebuildWindow(const QString& keepFirstRow, bool repairRows = true);
    // fitColumns, and the layout and scroll steps that follow.
    void ComputeFitCols();
    // The status panel below the scroll bar.
    void LayoutStatusPanel();

private:
    void RebuildColumns(DataGrid* grid, bool header);
    MainContext& w;
};

// The header grid's two rows: weekday names and day numbers.
class HeaderRows : public GridSource {
public:
    explicit HeaderRows(MainContext& w) : w(w) {}
    int rowCount() const override { return 2; }
    QString cellText(int row, int col) const override;

private:
    MainContext& w;
};

} // namespace qv
