/*
 * Implements the four DataGridHandler callbacks for the header grid, with positions in twips. It
 * holds the main window by reference, so the window must outlive it.
 */
#pragma once
// Routes the header grid's events to their handlers.

#include "platform/DataGrid.h"

namespace qv {

class MainWindow;

class HeaderGridEvents : public DataGridHandler {
public:
    explicit HeaderGridEvents(MainWindow& w) : w(w) {}

    void colResize(int col, bool& cancel) override;
    void mouseDown(int button, int shift, double xTwips, double yTwips) override;
    void mouseMove(int button, int shift, double xTwips, double yTwips) override;
    void mouseUp(int button, int shift, double xTwips, double yTwips) override;

private:
    MainWindow& w;
};

} // namespace qv
