#pragma once
// The window of days on screen: layout, date header, month bands, cell loading and the
// status line's resting state.

#include "platform/DataGrid.h"

namespace qv {

class MainContext;
struct RosterChange;

class ViewLayout {
public:
    explicit ViewLayout(MainContext& w) : w(w) {}

    void LoadWindow();
    void ComputeColumns();
    void BuildHeader();
    void MarkToday();
    // repairRows: a roster without rows gets a blank one, and null cell strings are repaired.
    void LoadCells(bool repairRows = true);
    void PlaceMonthBands();
    void ResetStatusLine();
    // The window rebuilt at the same date (header, today's mark, cells, month bands), the
    // body grid on its first row meanwhile and keepFirstRow put back on top afterwards.
    void RebuildWindow(const QString& keepFirstRow, bool repairRows = true);
    // The least body row height: an "M" of the window's font at the roster font's size,
    // and a margin of 8 twips.
    int RosterRowHeight() const;

    // fitColumns from the body grid's width; true when that gives the narrow layout.
    bool MeasureFitCols();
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
