#include "edit/EditHistory.h"
#include "edit/CellWriter.h"

#include <QAction>

#include "view/MainContext.h"
#include "platform/DataGrid.h"
#include "platform/StoreFailure.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "view/Navigation.h"
#include "view/ViewLayout.h"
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
    w.viewLayout->ResetStatusLine();
    platform().setPointer(Pointer::ArrowHourglass);
    const bool ok = back ? doc->undo() : doc->redo();
    platform().setPointer(Pointer::Normal);
    if (!ok) {
        ReportStoreFailure(doc->lastError());
        w.gridModel->reload();
        return;
    }
    w.cellWriter->StartTypingRun();
    FocusOn(w.lastChange);
}

void EditHistory::FocusOn(const RosterChange& change)
{
    DataGrid* g = w.rosterGrid;
    if (change.focusDay > 0 && w.rosterWindow.columnOfDay(change.focusDay) < 0) {
        // As a jump to that date does.
        w.rosterWindow.setAnchorDate(DateOfDayNumber(change.focusDay));
        w.navigation->JumpToAnchorDate();
    }
    const int row = std::min(change.focusRow, w.rowCount() - 1);
    if (row >= 0)
        g->setBookmark(BookmarkText(row));
    int col = g->col();
    if (change.focusDay > 0)
        col = w.rosterWindow.columnOfDay(change.focusDay);
    else if (change.focusDay == 0)
        col = 0;
    if (col >= 0)
        g->setCol(col);
    g->setFocus();
    w.navigation->RowColChange(std::nullopt, g->col());
}

} // namespace qv
