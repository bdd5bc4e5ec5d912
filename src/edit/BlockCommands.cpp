#include "edit/BlockCommands.h"

#include <QAction>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <vector>

#include "edit/core/BlockMath.h"
#include "edit/BlockSelection.h"
#include "platform/DataGrid.h"
#include "platform/Twips.h"
#include "store/CellString.h"
#include "store/RosterDoc.h"
#include "view/MainContext.h"
#include "view/Navigation.h"
#include "view/core/RosterGridModel.h"
#include "view/ViewLayout.h"
#include "view/core/WindowModel.h"

namespace qv {

namespace {

// A column the grid shows at a width that holds a day cell.
bool HoldsDayCell(const DataGrid* g, int col)
{
    return g->columnVisible(col) && g->columnWidth(col) >= 60;
}
} // namespace

int BlockCommands::RosterRowAt(int visibleRow) const
{
    const std::optional<int> r = ParseBookmark(w.rosterGrid->rowBookmark(visibleRow));
    return r && *r >= 0 && *r < w.rowCount() ? *r : -1;
}

void BlockCommands::FillBlock()
{
    // The hint's five short lines, in the font the window has now; the drag placed it.
    if (QLabel* hint = w.fillHint->findChild<QLabel*>()) {
        const QFontMetrics fm(hint->font());
        const int wPx = fm.horizontalAdvance(QStringLiteral(" paste into ALL      ")) + 8;
        const int hPx = std::max(hint->heightForWidth(wPx), 5 * fm.lineSpacing()) + 8;
        const QRectF at = twipsGeometry(w.fillHint);
        setTwipsGeometry(w.fillHint, at.left(), at.top(), toTwips(wPx, w.fillHint), toTwips(hPx, w.fillHint));
        hint->setGeometry(0, 0, wPx, hPx);
    }
    w.fillHint->show();
    w.fillHint->raise();
    QPalette lp = w.statusCaption->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    lp.setColor(QPalette::Window, Qt::red);
    w.statusCaption->setPalette(lp);
    w.statusCaption->setText(QStringLiteral("Fill each cell in the Red block with the following text..."));
    QPalette sp = w.statusPanel->palette();
    sp.setColor(QPalette::Window, Qt::red);
    w.statusPanel->setPalette(sp);
    w.dateLine->hide();
    for (QPushButton* b : {w.fillButton, w.splitFillButton, w.cancelFillButton}) {
        b->show();
        b->raise();
    }
    fillMode = true;
    w.contentsBox->setFocus();
}

void BlockCommands::PlainFill()
{
    splitMode = false;
    clearMode = false;
    if (fillMode)
        FillBlockCells(QStringLiteral("Fill Block"));
}

void BlockCommands::SplitFill()
{
    splitMode = true;
    clearMode = false;
    if (fillMode)
        FillBlockCells(QStringLiteral("Split Fill"));
}

void BlockCommands::CancelFill()
{
    w.viewLayout->ResetStatusLine();
    w.rosterGrid->setFocus();
}

void BlockCommands::DeleteBlock()
{
    const bool filling = fillMode;
    fillMode = true;
    splitMode = false;
    clearMode = true;
    FillBlockCells(QStringLiteral("Delete Block"));
    // No fill text waits afterwards: the box shows the cell under the cursor again and
    // writes into it, instead of keeping the text it showed before.
    fillMode = filling;
    w.navigation->ShowCellUnderCursor();
}

void BlockCommands::FillBlockCells(const QString& label)
{
    ViewState& v = w.v;
    DataGrid* g = w.rosterGrid;
    if (RosterRowAt(v.BlockRow) >= 0) {
        // An edit left open is a change of its own, stored before the block's.
        w.CommitOpenEdit();
        const BusyPointer busy;
        const int first = v.BlockCol1;
        const int last = std::min(v.BlockCol2, g->columnCount() - 1);
        // The box never holds "~" for long, but pasted text could still bring one in.
        const QString text = CleanCellText(w.contentsBox->text());
        std::vector<std::optional<QString>> texts;
        if (clearMode) {
            texts.assign(size_t(std::max(0, last - first + 1)), QString(QLatin1String("")));
        } else if (splitMode) {
            std::vector<QString> heads;
            for (int k = first; k <= last; ++k)
                heads.push_back(v.dayHeader.has(0, k) ? v.dayHeader.at(0, k) : QString());
            texts = SplitFillTexts(text, heads, w.m.WeekLength);
        } else {
            texts.assign(size_t(std::max(0, last - first + 1)), text);
        }
        // Cell by cell through the grid's write path; the writes join this one command.
        w.RunCommand(label, [&] {
            for (int k = first; k <= last; ++k) {
                g->setRow(v.BlockRow);
                g->commitRow();
                if (!w.doc->lastError().isEmpty())
                    return false;
                if (const std::optional<QString>& t = texts[size_t(k - first)])
                    g->setColumnText(k, *t);
                v.CurrCol = k;
                g->setCol(k);
            }
            g->commitRow();
            return w.doc->lastError().isEmpty();
        });
        w.fillHint->hide();
    }
    clearMode = false;
}

void BlockCommands::CopyBlock()
{
    ViewState& v = w.v;
    DataGrid* g = w.rosterGrid;
    w.blockSelection->AwaitPaste();
    // Slots 1..; the first cell stays empty: no row's name is held after a block copy.
    v.copiedBlock.reset(2, v.maxColumns + 2);
    g->setRow(v.BlockRow);
    const int r = RosterRowAt(v.BlockRow);
    const int n = v.BlockCol2 - v.BlockCol1 + 1;
    for (int i = 1; i <= n && i < v.copiedBlock.cols(); ++i) {
        const int k = v.BlockCol1 + i - 1;
        v.copiedBlock.set(0, i, HoldsDayCell(g, k) ? w.gridModel->cellText(r, k) : NoDayCell());
    }
    v.BlockSlots = std::clamp(n, 0, v.copiedBlock.cols() - 1);
}

void BlockCommands::Paste() { PasteBlockCells(QStringLiteral("Paste Block")); }

void BlockCommands::PasteAgain()
{
    ViewState& v = w.v;
    const auto [col1, col2] = PasteAgainTarget(v.BlockCol1, v.BlockCol2, v.DropCol1, v.DropCol2);
    v.DropCol1 = col1;
    v.DropCol2 = col2;
    v.DropRow = v.BlockRow;
    PasteBlockCells(QStringLiteral("Paste Again"));
}

void BlockCommands::PasteBlockCells(const QString& label)
{
    ViewState& v = w.v;
    DataGrid* g = w.rosterGrid;
    if (RosterRowAt(v.DropRow) < 0)
        return;
    // A row move discards the buffer: then no slot is left to paste.
    std::vector<QString> copied;
    for (int i = 1; i <= v.BlockSlots && i < v.copiedBlock.cols(); ++i)
        copied.push_back(v.copiedBlock.get(0, i));
    std::vector<bool> usable(size_t(std::min(v.maxColumns, g->columnCount() - 1) + 1), false);
    for (int k = 1; k < int(usable.size()); ++k)
        usable[size_t(k)] = HoldsDayCell(g, k);
    const PastePlan plan = PlanPaste(copied, v.DropCol1, v.DropCol2, usable);
    w.pasteAgainAction->setEnabled(false);
    if (!plan.anyValue)
        return;
    w.CommitOpenEdit();
    const BusyPointer busy;
    const QString firstShown = g->firstRow();
    const bool ok = w.RunCommand(label, [&] {
        for (const auto& [k, value] : plan.cells) {
            g->setRow(v.DropRow);
            g->commitRow();
            if (!w.doc->lastError().isEmpty())
                return false;
            g->setColumnText(k, value);
            v.CurrCol = k;
            g->setCol(k);
        }
        g->commitRow();
        return w.doc->lastError().isEmpty();
    });
    g->setFirstRow(firstShown);
    g->setRow(v.DropRow);
    w.fillHint->hide();
    // A paste the store refused placed nothing to paste again.
    w.pasteAgainAction->setEnabled(ok);
}

} // namespace qv
