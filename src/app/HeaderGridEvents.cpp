/*
 * Forwards each header-grid event unchanged to the window's sizing handler. colResize also passes
 * the header grid itself and the caller's cancel flag, so the sizing code knows which grid is
 * being resized and can set cancel.
 */
#include "app/HeaderGridEvents.h"

#include "app/MainWindow.h"
#include "view/Sizing.h"
#include "view/ViewLayout.h"

namespace qv {

void HeaderGridEvents::colResize(int col, bool& cancel) { w.sizing->ColResize(w.headerGrid, col, cancel); }

void HeaderGridEvents::mouseDown(int button, int shift, double x, double y)
{
    w.sizing->HeaderMouseDown(button, shift, x, y);
}

void HeaderGridEvents::mouseMove(int button, int shift, double x, double y)
{
    w.sizing->HeaderMouseMove(button, shift, x, y);
}

void HeaderGridEvents::mouseUp(int button, int shift, double x, double y)
{
    w.sizing->HeaderMouseUp(button, shift, x, y);
}

} // namespace qv
