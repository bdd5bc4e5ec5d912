#pragma once
// Tells a grid which of its columns are week separators, weekend days of a 7-day week and
// today, so that it shades them.

namespace qv {

class DataGrid;
class RosterWindow;

void MarkColumnKinds(DataGrid& grid, const RosterWindow& window, int weekLength);

} // namespace qv
