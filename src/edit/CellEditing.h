#pragma once
// Editing a cell in the body grid and in the contents box, and the body grid's key table.

#include <QString>

namespace qv {

// The status caption's words for a key typed on a week separator.
QString NoDayCaption();

class MainContext;

class CellEditing {
public:
    explicit CellEditing(MainContext& w) : w(w) {}

    // Body grid events.
    void BeforeColEdit(int colIndex, int keyAscii, bool& cancel);
    // The status caption tells, for a moment, that the column under the cursor holds no day.
    void SayNoDayHere();
    void KeyPress(int& keyAscii);
    void BeforeColUpdate(int colIndex, bool& cancel);
    void AfterColEdit(int colIndex);
    void KeyUp(int keyCode, int shift);
    void SelChange();
    void KeyDown(int& keyCode, int shift);

    // Contents box events.
    void BoxGotFocus();
    void BoxClick();
    void BoxChange();
    void BoxKeyDown(int keyCode, int shift);
    void BoxKeyPress(int& keyAscii);

    // Writing the current row's bookmark back to itself hands its changes to the store.
    void CommitRow();
    // The contents box is storing what the user typed into it: its text is the cell's.
    bool writingFromBox() const { return boxWriting; }

private:
    bool OnNewRowLine() const;
    MainContext& w;
    bool boxWriting = false;
};

} // namespace qv
