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

    void Loadgrids();
    void CalcMaxCols();
    void BuildHeader();
    void MarkToday();
    void LoadCells();
    void PlaceMonthBands();
    void ResetStatusLine();
    // The window rebuilt at the same date (header, today's mark, cells, month bands), the
    // body grid on its first row meanwhile and keepFirstRow put back on top afterwards.
    void RebuildWindow(const QString& keepFirstRow);
    // The least body row height: an "M" of the window's font at the roster font's size,
    // and a margin of 8 twips.
    int RosterRowHeight() const;

    // CellBuf and the body grid follow what a command, an undo or a redo changed.
    void SyncCells(const RosterChange& change);
    // Every row of CellBuf read again from the records (after a failed command).
    void ReloadAllRows();

    // FitCols from the body grid's width; true when that gives the narrow layout.
    bool MeasureFitCols();
    // FitCols, and the layout and scroll steps that follow.
    void ComputeFitCols();
    // The status panel below the scroll bar.
    void LayoutStatusPanel();

private:
    void RebuildColumns(DataGrid* grid, bool header);
    void RefreshGrid();
    bool loading = false;  // repairs while loading are read with the rest
    MainContext& w;
};

// The header grid's two rows, served from DayHead.
class HeaderRows {
public:
    explicit HeaderRows(MainContext& w) : w(w) {}
    void RowSupply(RowBuffer& rows, const std::optional<QString>& startBookmark, bool readPriorRows);

private:
    MainContext& w;
};

} // namespace qv
