/*
 * Drives block edits on the roster grid: fill, split-fill, delete, copy and paste over a chosen
 * run of day columns in one row. FillBlock opens a fill by showing the hint, a red status line and
 * three buttons, and by entering Filling mode. PlainFill and SplitFill then write through
 * FillBlockCells, while CopyBlock stores cell texts in copiedBlock for PasteBlockCells to place.
 * All writes go through the grid's set-text and commit path inside one RunCommand, after any open
 * edit is committed as its own change.
 */
#include "edit/BlockCommands.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "edit/core/BlockMath.h"
#include "platform/DataGrid.h"
#include "platform/Twips.h"
#include "store/CellString.h"
#include "store/RosterDoc.h"
#include "view/MainContext.h"
#include "view/core/RosterGridModel.h"
#include "view/core/WindowModel.h"

namespace qv {

namespace {

// A column the grid shows at a width that holds a day cell.
bool HoldsDayCell(const DataGrid* g, int col)
{
    // A visible column narrower than 60 counts as holding no day cell. A copy stores NoDayCell for
    // it, and a paste marks it unusable.
    return g->columnVisible(col) && g->columnWidth(col) >= 60;
}
} // namespace

int BlockCommands::RosterRowAt(int visibleRow) const
{
    // Returns -1 when the bookmark does not parse or names no row of the document.
    const std::optional<int> r = ParseBookmark(w.rosterGrid->rowBookmark(visibleRow));
    return r && *r >= 0 && *r < w.rowCount() ? *r : -1;
}

BlockCommands::BlockCommands(MainContext& window) : w(window)
{
    // The buttons and the hint are children of the grid's parent so they can be placed over the
    // grid. They stay hidden until FillBlock shows them.
    QWidget* parent = w.rosterGrid->parentWidget();
    fillButton = new QPushButton(QStringLiteral("OK... Fill Block"), parent);
    fillButton->setObjectName(QStringLiteral("fillButton"));
    fillButton->setToolTip(QStringLiteral("Fills each cell in the red block with ALL the text seen here."));
    splitFillButton = new QPushButton(QStringLiteral("OK ...Split-Fill"), parent);
    splitFillButton->setObjectName(QStringLiteral("splitFillButton"));
    splitFillButton->setToolTip(QStringLiteral("Fills by Splitting the text across the Red Block  - One letter per cell."));
    cancelFillButton = new QPushButton(QStringLiteral("Cancel Fill"), parent);
    cancelFillButton->setObjectName(QStringLiteral("cancelFillButton"));
    cancelFillButton->setToolTip(QStringLiteral("Cancels the Fill."));
    for (QPushButton* b : {fillButton, splitFillButton, cancelFillButton}) {
        b->setAutoDefault(false);
        b->hide();
    }

    // The hint shown beside the red block while a fill is open.
    fillHint = new QFrame(parent);
    fillHint->setObjectName(QStringLiteral("fillHint"));
    fillHint->setFrameShape(QFrame::NoFrame);
    auto* hintText = new QLabel(
        QStringLiteral(" Into the red box   below, enter the  text you wish to   paste into ALL      these cells."), fillHint);
    hintText->setObjectName(QStringLiteral("fillHintText"));
    hintText->setWordWrap(true);
    hintText->setFrameShape(QFrame::Box);
    hintText->setStyleSheet(QStringLiteral("color: red; background: rgb(255,255,192); border: 1px solid black;"));
    fillHint->hide();

    // Moving or resizing the caption or the contents box re-places the buttons through
    // eventFilter.
    for (QWidget* placed : {static_cast<QWidget*>(w.statusCaption), static_cast<QWidget*>(w.contentsBox)})
        placed->installEventFilter(this);
    // Whenever the edit mode comes back to rest, the fill controls are hidden, however the fill
    // ended.
    connect(&w.editMode, &EditMode::cameToRest, this, &BlockCommands::HideFillControls);
    connect(&w.rosterWindow, &RosterWindow::blockChosen, this, &BlockCommands::MoveFillHint);
}

bool BlockCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        PlaceButtons();
    return QObject::eventFilter(watched, event);
}

void BlockCommands::PlaceButtons()
{
    const QRectF caption = twipsGeometry(w.statusCaption);
    const QRectF box = twipsGeometry(w.contentsBox);
    const double right = box.left() + box.width();
    const double top = caption.top() + 10;
    const double height = caption.height();
    // b: one button's width, room for the widest caption.
    double b = 900;
    for (const QPushButton* button : {fillButton, splitFillButton, cancelFillButton})
        b = std::max(b, std::ceil(toTwips(button->sizeHint().width(), button)));
    setTwipsGeometry(fillButton, right - 3 * b - 50, top, b, height);
    setTwipsGeometry(splitFillButton, right - 2 * b - 18, top, b, height);
    setTwipsGeometry(cancelFillButton, right - b, top, b, height);
}

void BlockCommands::MoveFillHint()
{
    const ColumnBlock& block = w.rosterWindow.chosenBlock();
    const DataGrid* g = w.rosterGrid;
    // The hint sits in the column after the block, so it is not moved when no such column exists
    // or when the block starts at column 0.
    if (block.firstCol <= 0 || block.lastCol + 1 >= g->columnCount())
        return;
    const double left = g->leftTwips() + g->columnLeft(block.lastCol + 1);
    // The hint's top is one row height below the top of the block's row.
    const double top = g->topTwips() + g->rowTop(block.row) + g->rowHeight();
    const QRectF hint = twipsGeometry(fillHint);
    setTwipsGeometry(fillHint, left, top, hint.width(), hint.height());
}

void BlockCommands::HideFillControls()
{
    fillHint->hide();
    splitFillButton->hide();
    fillButton->hide();
    cancelFillButton->hide();
}

void BlockCommands::FillBlock()
{
    // The hint's five short lines, in the font the window has now; the drag placed it.
    if (QLabel* hint = fillHint->findChild<QLabel*>()) {
        const QFontMetrics fm(hint->font());
        // The width fits one hint line in the current font plus 8 pixels. The height holds at
        // least five lines.
        const int wPx = fm.horizontalAdvance(QStringLiteral(" paste into ALL      ")) + 8;
        const int hPx = std::max(hint->heightForWidth(wPx), 5 * fm.lineSpacing()) + 8;
        const QRectF at = twipsGeometry(fillHint);
        setTwipsGeometry(fillHint, at.left(), at.top(), toTwips(wPx, fillHint), toTwips(hPx, fillHint));
        hint->setGeometry(0, 0, wPx, hPx);
    }
    fillHint->show();
    fillHint->raise();
    QPalette lp = w.statusCaption->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    lp.setColor(QPalette::Window, Qt::red);
    w.statusCaption->setPalette(lp);
    w.statusCaption->setText(QStringLiteral("Fill each cell in the Red block with the following text..."));
    QPalette sp = w.statusPanel->palette();
    sp.setColor(QPalette::Window, Qt::red);
    w.statusPanel->setPalette(sp);
    w.dateLine->hide();
    for (QPushButton* b : {fillButton, splitFillButton, cancelFillButton}) {
        b->show();
        b->raise();
    }
    w.editMode.set(EditMode::Filling);
    // Focus goes to the contents box, where the fill text is typed.
    w.contentsBox->setFocus();
}

void BlockCommands::PlainFill()
{
    splitMode = false;
    clearMode = false;
    // The cells are written only while a fill is open. Otherwise only the mode flags change.
    if (w.editMode.is(EditMode::Filling))
        FillBlockCells(QStringLiteral("Fill Block"));
}

void BlockCommands::SplitFill()
{
    splitMode = true;
    clearMode = false;
    if (w.editMode.is(EditMode::Filling))
        FillBlockCells(QStringLiteral("Split Fill"));
}

void BlockCommands::CancelFill()
{
    // Returning to rest also hides the fill controls, through the cameToRest connection.
    w.editMode.toRest();
    w.rosterGrid->setFocus();
}

void BlockCommands::DeleteBlock()
{
    const bool filling = w.editMode.is(EditMode::Filling);
    // Filling is entered for the deletion and set back afterwards from whether a fill was open
    // before the call.
    w.editMode.set(EditMode::Filling);
    splitMode = false;
    clearMode = true;
    FillBlockCells(QStringLiteral("Delete Block"));
    // No fill text waits afterwards: the box shows the cell under the cursor again and
    // writes into it, instead of keeping the text it showed before.
    w.editMode.set(EditMode::Filling, filling);
    w.rosterWindow.request(WindowRequest::ShowCell);
}

void BlockCommands::FillBlockCells(const QString& label)
{
    ViewState& v = w.v;
    const ColumnBlock block = w.rosterWindow.chosenBlock();
    DataGrid* g = w.rosterGrid;
    // Nothing is written when the block's row is not a document row, but clearMode is still reset
    // at the end.
    if (RosterRowAt(block.row) >= 0) {
        // An edit left open is a change of its own, stored before the block's.
        w.CommitOpenEdit();
        const BusyPointer busy;
        const int first = block.firstCol;
        // last is clamped to the grid's last column. When last is before first, the texts are
        // empty and the loop writes nothing.
        const int last = std::min(block.lastCol, g->columnCount() - 1);
        // The box never holds "~" for long, but pasted text could still bring one in.
        const QString text = CleanCellText(w.contentsBox->text());
        std::vector<std::optional<QString>> texts;
        if (clearMode) {
            texts.assign(size_t(std::max(0, last - first + 1)), QString(QLatin1String("")));
        } else if (splitMode) {
            std::vector<QString> heads;
            for (int k = first; k <= last; ++k)
                heads.push_back(v.dayHeader.has(0, k) ? v.dayHeader.at(0, k) : QString());
            // SplitFillTexts receives each column's day header, or an empty string where there is
            // none. A null entry it returns leaves that cell unchanged.
            texts = SplitFillTexts(text, heads, w.m.WeekLength);
        } else {
            texts.assign(size_t(std::max(0, last - first + 1)), text);
        }
        // Cell by cell through the grid's write path; the writes join this one command.
        w.RunCommand(label, [&] {
            // Before each column the row is selected again and committed. A document error stops
            // the command and reports it as failed.
            for (int k = first; k <= last; ++k) {
                g->setRow(block.row);
                g->commitRow();
                if (!w.doc->lastError().isEmpty())
                    return false;
                if (const std::optional<QString>& t = texts[size_t(k - first)])
                    g->setColumnText(k, *t);
                // The window's current column follows k, so it matches the grid's column.
                w.rosterWindow.setCurrentColumn(k);
                g->setCol(k);
            }
            g->commitRow();
            return w.doc->lastError().isEmpty();
        });
        fillHint->hide();
    }
    clearMode = false;
}

void BlockCommands::CopyBlock()
{
    ViewState& v = w.v;
    const ColumnBlock block = w.rosterWindow.chosenBlock();
    DataGrid* g = w.rosterGrid;
    w.editMode.set(EditMode::PastePending);
    // Slots 1..; the first cell stays empty: no row's name is held after a block copy.
    v.copiedBlock.reset(2, w.rosterWindow.lastColumn() + 2);
    g->setRow(block.row);
    const int r = RosterRowAt(block.row);
    const int n = block.lastCol - block.firstCol + 1;
    // Slot i holds column firstCol + i - 1, so a block over columns 5 to 7 fills slots 1, 2 and 3.
    // Slots beyond copiedBlock's width are not filled.
    for (int i = 1; i <= n && i < v.copiedBlock.cols(); ++i) {
        const int k = block.firstCol + i - 1;
        v.copiedBlock.set(0, i, HoldsDayCell(g, k) ? w.gridModel->cellText(r, k) : NoDayCell());
    }
    // copiedSlots never exceeds the slots the buffer holds, and it is 0 for an empty block.
    v.copiedSlots = std::clamp(n, 0, v.copiedBlock.cols() - 1);
}

void BlockCommands::Paste() { PasteBlockCells(QStringLiteral("Paste Block")); }

void BlockCommands::PasteAgain()
{
    const ColumnBlock& block = w.rosterWindow.chosenBlock();
    const ColumnBlock& before = w.rosterWindow.pasteTarget();
    const auto [col1, col2] = PasteAgainTarget(block.firstCol, block.lastCol, before.firstCol, before.lastCol);
    // The new target stays in the chosen block's row, over the columns PasteAgainTarget derives
    // from that block and the previous target.
    w.rosterWindow.aimPaste({block.row, col1, col2});
    PasteBlockCells(QStringLiteral("Paste Again"));
}

void BlockCommands::PasteBlockCells(const QString& label)
{
    ViewState& v = w.v;
    const ColumnBlock target = w.rosterWindow.pasteTarget();
    DataGrid* g = w.rosterGrid;
    if (RosterRowAt(target.row) < 0)
        return;
    // A row move discards the buffer: then no slot is left to paste.
    std::vector<QString> copied;
    for (int i = 1; i <= v.copiedSlots && i < v.copiedBlock.cols(); ++i)
        copied.push_back(v.copiedBlock.get(0, i));
    // usable runs from column 0 up to the smaller of the window's last column and the grid's last.
    // Column 0 always stays unusable.
    std::vector<bool> usable(size_t(std::min(w.rosterWindow.lastColumn(), g->columnCount() - 1) + 1), false);
    for (int k = 1; k < int(usable.size()); ++k)
        usable[size_t(k)] = HoldsDayCell(g, k);
    const PastePlan plan = PlanPaste(copied, target.firstCol, target.lastCol, usable);
    // Paste Again is disabled before anything is written, so a plan with no value leaves it
    // disabled.
    w.pasteAgainAction->setEnabled(false);
    if (!plan.anyValue)
        return;
    w.CommitOpenEdit();
    const BusyPointer busy;
    // The first row shown is saved and restored afterwards, so the view returns to where it was
    // after the write path moved the row.
    const QString firstShown = g->firstRow();
    const bool ok = w.RunCommand(label, [&] {
        for (const auto& [k, value] : plan.cells) {
            g->setRow(target.row);
            g->commitRow();
            if (!w.doc->lastError().isEmpty())
                return false;
            g->setColumnText(k, value);
            w.rosterWindow.setCurrentColumn(k);
            g->setCol(k);
        }
        g->commitRow();
        return w.doc->lastError().isEmpty();
    });
    g->setFirstRow(firstShown);
    g->setRow(target.row);
    fillHint->hide();
    // A paste the store refused placed nothing to paste again.
    w.pasteAgainAction->setEnabled(ok);
}

} // namespace qv
