#pragma once
// Column and row sizing: one column of the header grid, the names column of either grid,
// all date columns at once with Ctrl or Alt held, and the body grid's row height.

#include "platform/DataGrid.h"

class QTextEdit;

namespace qv {

class MainContext;


// The header grid's handler (its mouse and column sizes); bodyEvents() takes the body
// grid's column and row sizes.
class Sizing : public DataGridHandler {
public:
    void colResize(int col, bool& cancel) override;
    void mouseDown(int button, int shift, double x, double y) override { HeaderMouseDown(button, shift, x, y); }
    void mouseMove(int button, int shift, double x, double y) override { HeaderMouseMove(button, shift, x, y); }
    void mouseUp(int button, int shift, double x, double y) override { HeaderMouseUp(button, shift, x, y); }
    DataGridHandler* bodyEvents() { return &body; }

    // Sets the context's all-columns hooks, which the body grid's mouse handlers call.
    explicit Sizing(MainContext& w);

    // A divider of `grid` was dragged; column `col` has its new width already.
    void ColResize(DataGrid* grid, int col, bool& cancel);
    // A row boundary of the body grid was dragged.
    void RowResize(bool& cancel);

    // The header grid's mouse.
    void HeaderMouseDown(int button, int shift, double x, double y);
    void HeaderMouseMove(int button, int shift, double x, double y);
    void HeaderMouseUp(int button, int shift, double x, double y);

    // The all-columns drag; x and y in the coordinates of the grid that reported them.
    void StartResizeAll(double x);
    void TrackResizeAll(double x, double y, bool overHeader);
    void EndResizeAll();

    // The View menu's two explanations.
    void ExplainResizeAll();
    void ExplainResizeNames();

    // The next column resize the grid reports is undone (an all-columns drag ended).
    bool colResizeCancelPending() const { return cancelColResize; }

private:
    struct BodySizes : DataGridHandler {
        explicit BodySizes(Sizing& s) : s(s) {}
        void colResize(int col, bool& cancel) override;
        void rowResize(bool& cancel) override { s.RowResize(cancel); }
        Sizing& s;
    };
    MainContext& w;
    QTextEdit* widthFeedback = nullptr;
    BodySizes body{*this};
    bool cancelColResize = false;   // the grid's own resize of the column just dragged is undone
};

} // namespace qv
