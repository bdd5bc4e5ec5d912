#pragma once
// Routes the header grid's events to their handlers.

#include "platform/DataGrid.h"

namespace qv {

class Fm1;

class HeaderGridEvents : public DataGridHandler {
public:
    explicit HeaderGridEvents(Fm1& w) : w(w) {}

    void colResize(int col, bool& cancel) override;
    void mouseDown(int button, int shift, double xTwips, double yTwips) override;
    void mouseMove(int button, int shift, double xTwips, double yTwips) override;
    void mouseUp(int button, int shift, double xTwips, double yTwips) override;

private:
    Fm1& w;
};

} // namespace qv
