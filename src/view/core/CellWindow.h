#pragma once
// CellBuf read from the roster's rows: the whole window at a load, and only what a
// command changed afterwards.

#include "store/RosterDoc.h"
#include "view/core/ViewState.h"

namespace qv {

// Row i of CellBuf: the name and the text of every day column (separators a blank),
// with one pass over the row's cell string.
void FillCellRow(ViewState& v, const RosterDoc& doc, int i);

// Brings CellBuf into step with a change: its rows follow the row count (the two rows
// after the last stay empty), and the changed rows are read again, only the changed days
// unless whole rows changed. A separator's window text is left alone: it has no day.
void ApplyRosterChange(ViewState& v, const RosterDoc& doc, const RosterChange& change);

// The window column that shows day, or -1 when the window does not show it.
int ColumnOfDay(const ViewState& v, int day);

} // namespace qv
