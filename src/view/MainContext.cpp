#include "view/MainContext.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalBlocker>

#include "platform/DataGrid.h"
#include "platform/StoreFailure.h"
#include "store/Database.h"
#include "view/core/RosterGridModel.h"

namespace qv {

void MainContext::CommitOpenEdit()
{
    if (rosterGrid->editActive())
        rosterGrid->setEditActive(false);
}

void MainContext::ShowInBox(const QString& text)
{
    const QSignalBlocker quiet(contentsBox);
    contentsBox->setText(text);
}

bool MainContext::RunCommand(const QString& label, const std::function<bool()>& body, const QString& mergeKey)
{
    if (!doc) {
        ReportStoreFailure(QStringLiteral("No roster is open."));
        return false;
    }
    // Inside another command, the outer one reports and rolls back.
    const bool nested = doc->inCommand();
    if (doc->run(label, body, mergeKey))
        return true;
    if (nested)
        return false;
    ReportStoreFailure(doc->lastError());
    // Whatever the failure left in the window, it shows what is stored again.
    gridModel->reload();
    return false;
}

void MainContext::PopUp(QMenu* menu, const QPoint& globalPos)
{
    // The platform only says which item was chosen; running it is ours, once.
    if (QAction* chosen = platform().popupMenu(menu, globalPos))
        chosen->trigger();
}

} // namespace qv
