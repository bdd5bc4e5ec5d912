#pragma once
// Measures of the window that several handlers need before they ask for a layout: no handler
// of their own, since they only read the widgets.

namespace qv {

class MainContext;

// fitColumns from the body grid's width, told to the window state; true when that gives
// the narrow layout.
bool MeasureFitColumns(MainContext& w);
// The least body row height: an "M" of the window's font at the roster font's size, and a
// margin of 8 twips.
int LeastRowHeight(MainContext& w);

} // namespace qv
