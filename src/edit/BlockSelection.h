#pragma once
// Choosing a block of cells in one row with the mouse (the body grid's press, move and
// release) or the keyboard (Shift with the arrows, Home, End, Page Up and Page Down from the
// current cell; Shift+F10 or the menu key pops the block's menu up), the red frame laid
// over the chosen block, and the blue frame that follows the pointer after Copy Block until
// the next press asks whether to paste there.

#include <QObject>

#include "platform/DataGrid.h"

class QLabel;
class QPoint;

namespace qv {

class MainContext;

// The body grid's handler of the mouse. The block it chooses and the place it aims a paste at
// are the window state's; the red frame goes when the mode comes to rest, the blue one when
// no paste is pending any more.
class BlockSelection : public QObject, public DataGridHandler {
public:
    // Makes the red and blue frames over the body grid and watches the blue bars for presses.
    explicit BlockSelection(MainContext& w);

    void mouseDown(int button, int shift, double x, double y) override { MouseDown(button, shift, x, y); }
    void mouseMove(int button, int shift, double x, double y) override { MouseMove(button, shift, x, y); }
    void mouseUp(int button, int shift, double x, double y) override { MouseUp(button, shift, x, y); }
    void keyDown(int& keyCode, int shift) override { KeyDown(keyCode, shift); }

    // The body grid's mouse; x and y in twips from the grid's top-left corner.
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    // Shift with a move key widens the block from the current cell; keyCode 0 when taken.
    void KeyDown(int& keyCode, int shift);
    // A press on one of the blue bars.
    void BlueBarDown(const QPoint& globalPos);

    void HideRedFrame();
    void HideAllMarkers();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The red frame is offered only from two day columns on.
    bool RedFrameWide() const;
    QPoint GlobalAt(double x, double y) const;
    // The red frame over columns first .. last of a visible row.
    void FrameColumns(int row, int first, int last);
    // The day column `steps` day columns from col (negative: back), kept on the window.
    int StepDays(int col, int steps) const;
    MainContext& w;
    // Top, bottom, left and right bars of each frame.
    QLabel* redFrame[4] = {};
    QLabel* blueFrame[4] = {};
    double chosenLeft = 0;   // the red block's left, twips in the window
    // The keyboard's block: the column it started from and the one it reaches; anchor -1
    // when the keys chose none.
    int keyAnchor = -1, keyEnd = -1;
};

} // namespace qv
