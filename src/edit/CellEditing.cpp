/*
 * Handles the body grid's cell events and the contents box, so a cell can be edited in either
 * place. The grid callbacks save a cell's text before an edit, apply an append-on-first-key rule,
 * block the reserved '~', and handle edge scrolling and Ctrl keys. Text changes in the box are
 * written back into the current grid cell and committed. The noAppend flag and the EditMode flags
 * BoxEditing, Filling and WritingFromBox are the state these handlers share, and the window's
 * current column chooses which cell is read or written.
 */
#include "edit/CellEditing.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QTimer>

#include "view/MainContext.h"
#include "platform/DataGrid.h"
#include "platform/GridKeys.h"
#include "platform/KeyCodes.h"
#include "store/CellString.h"
#include "view/core/NavigationMath.h"

namespace qv {

CellEditing::CellEditing(MainContext& window) : w(window)
{
    // The box's focus, clicks and keys reach this class through eventFilter, and its text changes
    // through BoxChange.
    w.contentsBox->installEventFilter(this);
    connect(w.contentsBox, &QLineEdit::textChanged, this, [this] { BoxChange(); });
    connect(&w.rosterWindow, &RosterWindow::cursorMoved, this, &CellEditing::CursorMoved);
}

bool CellEditing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != w.contentsBox)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: BoxGotFocus(); break;
    case QEvent::MouseButtonRelease: BoxClick(); break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Each key press reaches BoxKeyDown as a virtual key. A printable single character also
        // reaches BoxKeyPress, and if that zeroes it the event is swallowed, so the box never
        // receives it.
        BoxKeyDown(virtualKeyCode(key->key(), key->modifiers()), shiftBits(key->modifiers()));
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).unicode() >= 32) {
            int ascii = text.at(0).unicode();
            BoxKeyPress(ascii);
            if (ascii == 0)
                return true;
        }
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

bool CellEditing::OnNewRowLine() const { return w.rosterGrid->addNewMode() > 0; }

void CellEditing::CommitRow() { w.rosterGrid->commitRow(); }

void CellEditing::BeforeColEdit(int colIndex, int, bool& cancel)
{
    // A week separator carries no day.
    if (!w.rosterWindow.narrow() && colIndex >= 1 && (colIndex - 1) % 8 == 0) {
        // In the wide layout, columns 1, 9, 17 and so on satisfy (colIndex - 1) % 8 == 0: column 9
        // is refused, while columns 2 to 8 are days.
        platform().beep();
        SayNoDayHere();
        cancel = true;
        return;
    }
    // The text from before the edit feeds KeyPress's append rule.
    savedCellText = w.rosterGrid->columnText(colIndex);
    noAppend = false;
    // An edit begun in the grid takes the cell back from the contents box.
    w.editMode.clear(EditMode::BoxEditing);
}

QString NoDayCaption() { return QStringLiteral("This column holds no day: a week separator takes no text."); }

void CellEditing::SayNoDayHere()
{
    // Not every machine plays the beep: the caption says it too, for a moment.
    QLabel* caption = w.statusCaption;
    caption->setText(NoDayCaption());
    // After 3 seconds the caption is restored only if it still holds this message, so a caption
    // set in the meantime is kept.
    QTimer::singleShot(3000, caption, [caption] {
        if (caption->text() == NoDayCaption())
            caption->setText(QStringLiteral("Contents of Current Cell..."));
    });
}

void CellEditing::KeyPress(int& keyAscii)
{
    // The key is zeroed after the warning, so '~' never reaches the cell.
    if (keyAscii == '~') {
        platform().beep();
        platform().msgBox(QStringLiteral("This Character(~)is reserved for another use."));
        keyAscii = 0;
        return;
    }
    // Keys typed into an edit already open (begun with the mouse or F2) are plain typing,
    // also those that raise no key-down of their own.
    if (noAppend || savedCellText.size() < 2 || keyAscii < 32 || w.rosterGrid->editActive())
        return;
    // The first key typed into a cell of two or more characters is appended, not replacing it.
    platform().beep();
    // For example, a cell holding "AB" and the key C become "ABC", committed at once; noAppend
    // then stops the rule for later keys.
    w.rosterWindow.setCurrentColumn(w.rosterGrid->col());
    w.rosterGrid->setColumnText(w.rosterWindow.currentColumn(), savedCellText + QChar(keyAscii));
    keyAscii = 0;
    CommitRow();
    noAppend = true;
}

void CellEditing::BeforeColUpdate(int colIndex, bool& cancel)
{
    w.rosterWindow.setCurrentColumn(colIndex);
    // Column 0 is limited to 50 characters: a 51-character text cancels the update.
    if (colIndex == 0 && w.rosterGrid->columnText(0).size() > 50)
        cancel = true;
    noAppend = true;
}

void CellEditing::AfterColEdit(int colIndex)
{
    w.rosterWindow.setCurrentColumn(colIndex);
    CommitRow();
    noAppend = false;
}

void CellEditing::KeyUp(int, int)
{
    // During a fill the box holds the fill text and is not overwritten.
    if (w.editMode.is(EditMode::Filling))
        return;
    if (w.rosterWindow.currentColumn() >= 0 && w.rosterWindow.currentColumn() <= w.rosterWindow.lastColumn())
        w.ShowInBox(w.rosterGrid->columnText(w.rosterWindow.currentColumn()));
}

void CellEditing::SelChange()
{
    // Clearing RowPicked here stops Up and Down in KeyDown from running the row moves.
    if (w.rosterGrid->addNewMode() == 1)
        w.editMode.clear(EditMode::RowPicked);
}

void CellEditing::KeyDown(int& keyCode, int shift)
{
    DataGrid* g = w.rosterGrid;
    // Every key down switches the append rule off until the cursor moves or an edit begins or
    // ends.
    noAppend = true;
    const int r = g->row();

    // Enter on an empty column 0 offers a blank row, and a single space makes the row non-empty.
    // Declining falls through to the normal Enter handling.
    if (keyCode == VK_Return && w.rosterWindow.currentColumn() == 0 && g->columnText(0).isEmpty()) {
        const Button answer = platform().msgBox(QStringLiteral("Do you wish to add a BLANK row ?..."),
                                             {Icon::Question, Buttons::YesNo}, QStringLiteral("ADD A BLANK ROW ?..."));
        if (answer == Button::Yes) {
            g->setColumnText(0, QStringLiteral(" "));
            g->queueKey(VK_Home);
            return;
        }
    }

    if (keyCode == VK_Right || keyCode == VK_Return || keyCode == VK_Tab) {
        // At the right edge the days scroll forward one step and the cursor moves to the edge
        // column, with the row set back to the one it was on.
        if (AtRightEdge(w.rosterWindow.currentColumn(), w.rosterWindow.lastColumn())) {
            platform().beep();
            w.dayScroll->setValue(StepForward(w.dayScroll->value(), w.dayScroll->singleStep(), w.dayScroll->maximum()));
            g->setCol(RightEdgeColumn(w.rosterWindow.lastColumn()));
            if (r >= 0)
                g->setRow(r);
            return;
        }
        if (OnNewRowLine()) {
            const int shown = g->visibleRows();
            // This queues enough Page Down keys to pass every row: 95 rows with 20 visible gives
            // 95 / 20 + 1 = 5.
            const int n = shown > 0 ? w.rowCount() / shown + 1 : 1;
            for (int i = 0; i < n; ++i)
                g->queueKey(VK_Next);
        }
    }

    // Left at or before column 0, outside an edit, scrolls the days back one step instead of
    // moving.
    if (keyCode == VK_Left && w.rosterWindow.currentColumn() <= 0 && !g->editActive()) {
        platform().beep();
        w.dayScroll->setValue(StepBack(w.dayScroll->value(), w.dayScroll->singleStep(), w.dayScroll->minimum()));
        if (r >= 0)
            g->setRow(r);
        return;
    }

    // After Save As, Ctrl+Shift+S falls into the branch below, which does nothing more for it and
    // returns.
    if (shift == (ShiftMask | CtrlMask) && keyCode == 'S')
        w.SaveRosterAs();

    if (shift != CtrlMask) {
        if (shift == ShiftMask && keyCode == VK_Insert) {
            w.RunCellCommand(CellCommand::Paste);
        } else if (keyCode == VK_Delete) {
            // A row picked by its selector is the grid's to delete, with the row's question.
            if (w.rosterWindow.currentColumn() >= 0 && !g->editActive() && !g->rowSelected())
                w.RunCellCommand(CellCommand::Delete);
        } else if (keyCode == VK_Up && w.editMode.is(EditMode::RowPicked)) {
            w.RunRowCommand(RowCommand::MoveUp);
        } else if (keyCode == VK_Down && w.editMode.is(EditMode::RowPicked)) {
            w.RunRowCommand(RowCommand::MoveDown);
        }
        return;
    }

    // Only Ctrl alone reaches this switch.
    switch (keyCode) {
    case VK_End: {
        keyCode = 0;
        // Ctrl+End resets the bookmark and pages down past all rows, with the same count as above,
        // under an hourglass pointer.
        platform().setPointer(Pointer::ArrowHourglass);
        g->setBookmark(QStringLiteral("0"));
        const int shown = g->visibleRows();
        const int n = shown > 0 ? w.rowCount() / shown + 1 : 1;
        for (int i = 0; i < n; ++i)
            g->queueKey(VK_Next);
        platform().setPointer(Pointer::Normal);
        break;
    }
    case VK_Home: g->setBookmark(QStringLiteral("0")); break;
    default:
        // The window's table says what every other Ctrl key runs.
        if (const auto it = w.gridCtrlKeys.find(keyCode); it != w.gridCtrlKeys.end())
            it->second();
        break;
    }
}

void CellEditing::CursorMoved()
{
    // A cursor move hands the cell back to the grid and switches the append rule on again.
    w.editMode.clear(EditMode::BoxEditing);
    noAppend = false;
}

void CellEditing::BoxGotFocus() { w.editMode.set(EditMode::BoxEditing); }

void CellEditing::BoxClick()
{
    // BoxChange writes nothing on the new-row line, so a click there sends focus back to the grid.
    if (OnNewRowLine())
        w.rosterGrid->setFocus();
}

void CellEditing::BoxChange()
{
    const QString text = w.contentsBox->text();
    const QString clean = CleanCellText(text);
    // Setting the clean text fires textChanged again, and that second call takes the write path
    // below.
    if (clean != text) {
        // Pasted or dropped text: no "~" and no line break ever reaches a cell.
        platform().beep();
        w.contentsBox->setText(clean);
        return;
    }
    if (!w.editMode.is(EditMode::BoxEditing) || w.editMode.is(EditMode::Filling) || w.rosterWindow.currentColumn() < 0 || OnNewRowLine())
        return;
    // WritingFromBox is set only while the grid write and commit run.
    w.editMode.set(EditMode::WritingFromBox);
    w.rosterGrid->setColumnText(w.rosterWindow.currentColumn(), text);
    CommitRow();
    w.editMode.clear(EditMode::WritingFromBox);
}

void CellEditing::BoxKeyDown(int keyCode, int)
{
    // Enter in the box during a fill runs the block fill.
    if (keyCode == VK_Return && w.editMode.is(EditMode::Filling))
        w.RunBlockFill();
}

void CellEditing::BoxKeyPress(int& keyAscii)
{
    if (keyAscii == '~') {
        platform().beep();
        platform().msgBox(QStringLiteral("This Character(~)is reserved for internal use."));
        keyAscii = 0;
    }
}

} // namespace qv
