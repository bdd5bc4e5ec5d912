#pragma once
// Tells a grid which of its columns are week separators, weekend days of a 7-day week and
// today, so that it shades them.

namespace qv {

class DataGrid;
struct ViewState;

void MarkColumnKinds(DataGrid& grid, const ViewState& v, int weekLength);

} // namespace qv
