#pragma once
// What the window is in the middle of: typing in the contents box, filling or dragging out a
// block, waiting for a paste, moving a picked row, resizing every date column. One owner and
// one signal, so that a handler that must know asks here and not the handler that started it.

#include <QFlags>
#include <QObject>

namespace qv {

class EditMode : public QObject {
    Q_OBJECT
public:
    enum State : unsigned {
        BoxEditing = 1u << 0,      // the focus went into the contents box: what is typed there goes to the cell
        WritingFromBox = 1u << 1,  // the contents box is storing its text into the cell
        Filling = 1u << 2,         // the contents box holds the text a block is filled with
        Dragging = 1u << 3,        // a block is being dragged out with the mouse
        PastePending = 1u << 4,    // after Copy Block the blue frame follows the pointer
        RowPicked = 1u << 5,       // a row was picked by its selector: Up and Down move it
        ResizingAll = 1u << 6,     // every date column is being resized at once
        Printing = 1u << 7,        // a page is being printed: nothing passing stays on it
    };
    Q_DECLARE_FLAGS(States, State)
    Q_FLAG(States)

    explicit EditMode(QObject* parent = nullptr) : QObject(parent) {}

    States states() const { return now; }
    bool is(State state) const { return now.testFlag(state); }
    // No block is being filled, dragged out or waiting for its paste.
    bool blockAtRest() const { return !(now & (Filling | Dragging | PastePending)); }

    void set(State state, bool on = true);
    void clear(State state) { set(state, false); }
    void clear(States states);
    // The status line goes back to rest: no fill or drag is left open, and whatever marked
    // one (the red frame, the fill buttons, the red caption) goes.
    void toRest();

signals:
    void changed(qv::EditMode::States now, qv::EditMode::States before);
    void cameToRest();

private:
    States now;
};

} // namespace qv

Q_DECLARE_OPERATORS_FOR_FLAGS(qv::EditMode::States)
