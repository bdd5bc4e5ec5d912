#include "edit/EditHistory.h"

#include <QAction>

#include "view/MainContext.h"
#include "platform/DataGrid.h"
#include "platform/StoreFailure.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "view/core/RosterGridModel.h"
#include "view/core/WindowModel.h"

namespace qv {

void EditHistory::UpdateActions()
{
    RosterDoc* doc = w.doc.get();
    const bool undo = doc && doc->canUndo();
    const bool redo = doc && doc->canRedo();
    w.undoAction->setEnabled(undo);
    w.redoAction->setEnabled(redo);
    w.undoAction->setText(undo ? QStringLiteral("&Undo ") + doc->undoLabel() : QStringLiteral("&Undo"));
    w.redoAction->setText(redo ? QStringLiteral("&Redo ") + doc->redoLabel() : QStringLiteral("&Redo"));
}

void EditHistory::Undo() { Step(true); }
void EditHistory::Redo() { Step(false); }

void EditHistory::Step(bool back)
{
    // An open edit is a change of its own: stored first, then it is the step undone.
    w.CommitOpenEdit();
    RosterDoc* doc = w.doc.get();
    if (!doc || !(back ? doc->canUndo() : doc->canRedo())) {
        platform().beep();
        return;
    }
    w.editMode.toRest();
    platform().setPointer(Pointer::ArrowHourglass);
    const bool ok = back ? doc->undo() : doc->redo();
    platform().setPointer(Pointer::Normal);
    if (!ok) {
        ReportStoreFailure(doc->lastError());
        w.gridModel->reload();
        return;
    }
    // The cursor goes where the step changed the roster; typing there starts a new step.
    w.rosterWindow.requestFocus(w.lastChange.focusRow, w.lastChange.focusDay);
}

} // namespace qv
