#pragma once
// What a user does with the mouse and keys on the roster window, for tests of blocks, row
// commands and undo: drag out a block, choose from its popup, fill it, paste a copied block.

#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include "platform/Twips.h"
#include "support/RosterFixture.h"

namespace qv::test {

inline int IndexIn(QMenu* menu, QAction* item) { return int(menu->actions().indexOf(item)); }

inline void CtrlKey(RosterFixture& f, Qt::Key key, Qt::KeyboardModifiers more = {})
{
    QTest::keyClick(f.w->rosterGrid, key, Qt::ControlModifier | more);
}

// A point inside a column in the grid's pixels, also for a column one or two pixels wide;
// a null point when the column has no pixel of its own.
inline QPoint PointIn(RosterFixture& f, int visibleRow, int column)
{
    const DataGrid* g = f.w->rosterGrid;
    const QPoint centre = f.cellPoint(visibleRow, column);
    if (g->colContaining(toTwips(centre.x(), g)) == column)
        return centre;
    const int from = toPixels(g->columnLeft(column), g) - 1,
              to = toPixels(g->columnLeft(column) + g->columnWidth(column), g) + 1;
    for (int x = from; x <= to; ++x)
        if (g->colContaining(toTwips(x, g)) == column)
            return QPoint(x, centre.y());
    return QPoint();
}

// A left-button drag along a row, over every shown column from one to the other.
inline void DragAlong(RosterFixture& f, int visibleRow, int fromCol, int toCol)
{
    const DataGrid* g = f.w->rosterGrid;
    QWidget* port = f.w->rosterGrid->viewport();
    QPoint p = PointIn(f, visibleRow, fromCol);
    QTest::mousePress(port, Qt::LeftButton, {}, p);
    for (int c = fromCol + 1; c <= toCol; ++c) {
        if (!g->columnVisible(c) || g->columnLeft(c) == 0)
            continue;
        p = f.cellPoint(visibleRow, c);
        QTest::mouseMove(port, p);
    }
    QTest::mouseRelease(port, Qt::LeftButton, {}, p);
}

// Drags out a block and chooses an item of its popup.
inline void ChooseForBlock(RosterFixture& f, int visibleRow, int fromCol, int toCol, QAction* item)
{
    f.fake->popupAnswers.enqueue(IndexIn(f.w->blockMenu, item));
    DragAlong(f, visibleRow, fromCol, toCol);
}

// Fill Block on a block of a row, the text typed into the contents box.
inline void OpenFill(RosterFixture& f, int visibleRow, int fromCol, int toCol, const QString& text)
{
    ChooseForBlock(f, visibleRow, fromCol, toCol, f.w->fillBlockAction);
    f.w->contentsBox->selectAll();
    QTest::keyClicks(f.w->contentsBox, text);
}

// After Copy Block: the pointer moves to a cell and the press there answers the paste menu.
inline void PasteAt(RosterFixture& f, int visibleRow, int column, QAction* answer)
{
    QWidget* port = f.w->rosterGrid->viewport();
    QPoint p = f.cellPoint(visibleRow, column);
    p.setX(std::min(p.x(), port->width() - 2));   // a column cut by the grid's edge
    QTest::mouseMove(port, p);
    f.fake->popupAnswers.enqueue(IndexIn(f.w->pasteBlockMenu, answer));
    QTest::mouseClick(port, Qt::LeftButton, {}, p);
}

} // namespace qv::test
