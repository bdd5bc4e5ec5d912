#pragma once
// Editing a cell in the body grid and in the contents box, and the body grid's key table.

#include <QObject>
#include <QString>

#include "platform/DataGrid.h"

namespace qv {

// The status caption's words for a key typed on a week separator.
QString NoDayCaption();

class MainContext;

// The body grid's handler of edits, selection and keys; it also watches the contents box.
class CellEditing : public QObject, public DataGridHandler {
public:
    explicit CellEditing(MainContext& w);

    void selChange(bool&) override { SelChange(); }
    void beforeColEdit(int col, int keyAscii, bool& cancel) override { BeforeColEdit(col, keyAscii, cancel); }
    void afterColEdit(int col) override { AfterColEdit(col); }
    void beforeColUpdate(int col, const QVariant&, bool& cancel) override { BeforeColUpdate(col, cancel); }
    void keyDown(int& keyCode, int shift) override { KeyDown(keyCode, shift); }
    void keyPress(int& keyAscii) override { KeyPress(keyAscii); }
    void keyUp(int& keyCode, int shift) override { KeyUp(keyCode, shift); }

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
protected:
    // The contents box's focus, click and keys.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The cursor moved to another cell: the box only shows it, and the first key typed
    // into a cell of two or more characters is appended again.
    void CursorMoved();
    bool OnNewRowLine() const;
    MainContext& w;
    QString savedCellText;   // the cell's text before the key that may append to it
    bool noAppend = false;   // the append rule is off until the cursor moves
};

} // namespace qv
