#include "edit/CellClipboard.h"

#include <QLineEdit>

#include "view/MainContext.h"
#include "platform/DataGrid.h"
#include "store/CellString.h"
#include "store/RosterDoc.h"

namespace qv {

void CellClipboard::CopyCell()
{
    Platform& p = platform();
    p.clipboardClear();
    if (w.editMode.is(EditMode::BoxEditing)) {
        p.clipboardSetText(w.contentsBox->selectedText());
        return;
    }
    if (w.rosterWindow.currentColumn() < 0) {
        p.beep();
        return;
    }
    p.clipboardSetText(w.rosterGrid->columnText(w.rosterWindow.currentColumn()));
}

void CellClipboard::PasteCell()
{
    const QString clip = platform().clipboardText();
    // Cell texts never hold the reserved character: it is dropped from pasted text.
    const QString text = CleanCellText(clip);
    if (text != clip)
        platform().beep();
    const bool inBox = w.editMode.is(EditMode::BoxEditing);
    if (!inBox && w.rosterWindow.currentColumn() < 0) {
        platform().beep();
        return;
    }
    // The grid's write joins this command, which names the step.
    w.RunCommand(QStringLiteral("Paste Cell"), [&] {
        if (inBox)
            w.contentsBox->setText(text);
        else
            w.rosterGrid->setColumnText(w.rosterWindow.currentColumn(), text);
        w.rosterGrid->commitRow();
        return w.doc->lastError().isEmpty();
    });
    ShowCellInBox();
}

void CellClipboard::DeleteCellContents()
{
    platform().doEvents();
    if (w.rosterGrid->addNewMode() > 0 || w.rosterWindow.currentColumn() < 0)
        return;
    w.rosterGrid->commitRow();
    const Button answer = platform().msgBox(QStringLiteral("Do you wish to Delete this CELL's Contents ?"),
                                         {Icon::Question, Buttons::YesNo, Button::No}, QStringLiteral("DELETE CELL ?..."));
    if (answer != Button::Yes)
        return;
    w.RunCommand(QStringLiteral("Delete Cell"), [&] {
        w.rosterGrid->setColumnText(w.rosterWindow.currentColumn(), QStringLiteral(" "));
        w.rosterGrid->commitRow();
        return w.doc->lastError().isEmpty();
    });
    ShowCellInBox();
}

void CellClipboard::ShowCellInBox()
{
    // From a menu or button no key-up follows; a stale box would write its old text back
    // into the cell at the next keystroke there.
    if (!w.editMode.is(EditMode::Filling) && w.rosterWindow.currentColumn() >= 0)
        w.ShowInBox(w.rosterGrid->columnText(w.rosterWindow.currentColumn()));
}

} // namespace qv
