#pragma once
// Choosing a block of cells in one row with the mouse: the body grid's press, move and
// release, the red frame laid over the chosen block, and the blue frame that follows the
// pointer after Copy Block until the next press asks whether to paste there.

#include <QObject>

#include "platform/DataGrid.h"

class QPoint;

namespace qv {

class MainContext;

// The body grid's handler of the mouse.
class BlockSelection : public QObject, public DataGridHandler {
public:
    // Watches the blue bars for presses.
    explicit BlockSelection(MainContext& w);

    void mouseDown(int button, int shift, double x, double y) override { MouseDown(button, shift, x, y); }
    void mouseMove(int button, int shift, double x, double y) override { MouseMove(button, shift, x, y); }
    void mouseUp(int button, int shift, double x, double y) override { MouseUp(button, shift, x, y); }

    // The body grid's mouse; x and y in twips from the grid's top-left corner.
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    // A press on one of the blue bars.
    void BlueBarDown(const QPoint& globalPos);

    void HideRedFrame();
    void HideAllMarkers();

    // A block is being dragged out.
    bool dragging() const { return blockDrag; }
    void EndDrag() { blockDrag = false; }
    // After Copy Block the blue frame follows the pointer until a press asks where to paste.
    bool pastePending() const { return pending; }
    void AwaitPaste() { pending = true; }
    void ForgetPaste() { pending = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The red frame is offered only from two day columns on.
    bool RedFrameWide() const;
    QPoint GlobalAt(double x, double y) const;
    MainContext& w;
    bool blockDrag = false;
    bool pending = false;
};

} // namespace qv
