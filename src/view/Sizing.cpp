/*
 * Keeps the header and body grids' columns the same width and the body's height fitted to the
 * screen, and runs the drag that resizes all date columns at once. A one-column drag in either
 * grid reaches ColResize, which copies the width across, saves the names width and asks the window
 * to rebuild its columns. A left press with Ctrl or Alt alone starts the all-columns drag. Each
 * move then shows the new day width in a yellow box, and the release saves DayWidth and reloads
 * the window. The body grid reaches these steps through MainContext's resizeAll hooks, the header
 * through the HeaderMouse methods.
 */
#include "view/Sizing.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QTextEdit>
#include <cmath>

#include "platform/DataGrid.h"
#include "platform/Twips.h"
#include "store/DayNumber.h"
#include "view/MainContext.h"
#include "view/WindowMeasures.h"
#include "view/core/SizingMath.h"
#include "view/core/WindowModel.h"

namespace qv {

// BodySizes sends the body grid's drags to the same method with the body grid, so fromHeader tells
// the two apart.
void Sizing::colResize(int col, bool& cancel) { ColResize(w.headerGrid, col, cancel); }

void Sizing::BodySizes::colResize(int col, bool& cancel) { s.ColResize(s.w.rosterGrid, col, cancel); }

namespace {
// shift is matched exactly: Ctrl with Alt (6), or either key with another modifier added, starts
// no all-columns drag.
constexpr int kLeftButton = 1;
constexpr int kCtrl = 2, kAlt = 4;
} // namespace

Sizing::Sizing(MainContext& context) : w(context)
{
    // Parented to the body grid's parent so it can be placed over the grid; disabled so that it
    // takes no clicks or typing.
    widthFeedback = new QTextEdit(w.rosterGrid->parentWidget());
    widthFeedback->setObjectName(QStringLiteral("widthFeedback"));
    widthFeedback->setEnabled(false);
    widthFeedback->setStyleSheet(QStringLiteral("background: rgb(255,255,192);"));
    widthFeedback->hide();
    // Setting these hooks makes a Ctrl or Alt press over the body grid start the drag; tracking
    // from the body passes overHeader false.
    w.resizeAll.start = [this](double x) { StartResizeAll(x); };
    w.resizeAll.track = [this](double x, double y) { TrackResizeAll(x, y, false); };
    w.resizeAll.end = [this] { EndResizeAll(); };
    QObject::connect(&w.rosterWindow, &RosterWindow::requested, [this](WindowRequest what, const QString&) {
        if (what == WindowRequest::BodyHeight) {
            bool cancel = false;
            RowResize(cancel);
        }
    });
    // Nothing passing stays on a printed page.
    QObject::connect(&w.editMode, &EditMode::changed, [this](EditMode::States now, EditMode::States) {
        if (now & EditMode::Printing)
            widthFeedback->hide();
    });
}

void Sizing::ColResize(DataGrid* grid, int col, bool& cancel)
{
    DataGrid* header = w.headerGrid;
    DataGrid* body = w.rosterGrid;
    const bool fromHeader = grid == header;
    w.editMode.toRest();
    // The new-row line has no roster row behind it; the drag is undone so that both grids
    // keep their columns one above the other.
    if (!fromHeader && body->addNewMode() != 0) {
        cancel = true;
        return;
    }
    // StartResizeAll sets this flag, so the grid's own drag of the one divider pressed with Ctrl
    // or Alt is undone, once; EndResizeAll then sizes every date column.
    if (cancelColResize) {
        cancel = true;
        cancelColResize = false;
        return;
    }
    DataGrid* other = fromHeader ? body : header;
    const int width = grid->columnWidth(col);
    // Only a column the other grid also has gets the new width.
    if (col < other->columnCount())
        other->setColumnWidth(col, width);
    grid->setColumnVisible(col, true);
    other->setColumnVisible(col, true);

    // The names width leaves out the totals part of column 0 and stays at least 1: a column 0 of
    // 2400 with totals of 600 stores 1800. Settings are written at once.
    w.m.NamesWidth = std::max(1, body->columnWidth(0) - w.rosterWindow.totalsWidth());
    WriteSettings(w.m, w.currentSettings());
    header->setColumnWidth(0, w.rosterWindow.firstColumnLeft() + w.rosterWindow.namesColumnWidth(w.m.NamesWidth));

    w.rosterWindow.request(WindowRequest::Columns);
    w.rosterWindow.request(WindowRequest::MonthBands);

    // The rule for the dragged column is applied after the Columns and MonthBands requests. The
    // header's resulting shape is then recorded in RosterWindow.
    const ColumnAfterResize rule = ColumnRuleAfterResize(col, width, w.rosterWindow.narrow(), w.m.WeekLength, w.rosterWindow.separatorWidth());
    for (DataGrid* g : {header, body}) {
        if (col >= g->columnCount())
            continue;
        if (rule.setWidth)
            g->setColumnWidth(col, rule.width);
        if (rule.setVisible)
            g->setColumnVisible(col, rule.visible);
    }
    w.rosterWindow.setColumnShape(col, header->columnWidth(col), header->columnVisible(col));
    if (fromHeader) {
        w.contentsBox->setFocus();
        body->setFocus();
    }
}

void Sizing::RowResize(bool&)
{
    DataGrid* g = w.rosterGrid;
    w.editMode.toRest();
    // The row height is only ever raised to LeastRowHeight, never lowered.
    const int least = LeastRowHeight(w);
    if (least > g->rowHeight())
        g->setRowHeight(least);
    // The body takes the height BodyHeightFor gives for its row height within the screen height,
    // less belowGrid, the twips of lines shown under it.
    const double h = BodyHeightFor(g->rowHeight(), platform().screenHeightTwips() - w.belowGrid);
    g->setGeometryTwips(g->leftTwips(), g->topTwips(), g->widthTwips(), int(h));
    // What lies below the body grid follows its new height.
    setTwipsGeometry(w.dayScroll, g->leftTwips(), g->topTwips() + g->heightTwips() + 10 + w.belowGrid,
                     g->widthTwips(), 200);
    // The status panel is asked to follow the new body height.
    w.rosterWindow.request(WindowRequest::StatusPanel);
}

void Sizing::HeaderMouseDown(int button, int shift, double x, double)
{
    if (button == kLeftButton && (shift == kCtrl || shift == kAlt))
        StartResizeAll(x);
}

void Sizing::HeaderMouseMove(int, int, double x, double y)
{
    if (w.editMode.is(EditMode::ResizingAll))
        TrackResizeAll(x, y, true);
    // dragStartX moves to each pointer position, so each move applies only its distance from the
    // one before: a drag from 1000 to 1120 passes 120, and the next move to 1150 passes 30.
    w.v.dragStartX = x;
}

void Sizing::HeaderMouseUp(int, int, double, double)
{
    if (w.editMode.is(EditMode::ResizingAll))
        EndResizeAll();
}

void Sizing::StartResizeAll(double x)
{
    ViewState& v = w.v;
    v.dragStartX = x;
    platform().setPointer(Pointer::SizeWE);
    w.editMode.set(EditMode::ResizingAll);
    // The next ColResize, the grid's own drag of the pressed divider, will be undone.
    cancelColResize = true;
}

void Sizing::TrackResizeAll(double x, double y, bool overHeader)
{
    ViewState& v = w.v;
    DataGrid* body = w.rosterGrid;
    if (overHeader)
        platform().setPointer(Pointer::ArrowHourglass);
    // The box sits just right of the pointer, at the top of the body row under it, or at the
    // body's top when y is on no row.
    const int row = body->rowContaining(y);
    const double rowTop = row >= 0 ? body->rowTop(row) : 0;
    // DayWidth changes on each move, so the stored width builds up step by step; ResizeAllStep is
    // also given the header grid's width and the names column's width.
    w.m.DayWidth = ResizeAllStep(w.m.DayWidth, x - v.dragStartX, w.headerGrid->widthTwips(), w.rosterWindow.namesColumnWidth(w.m.NamesWidth));
    const QString text = ResizeAllText(w.m.DayWidth);
    widthFeedback->setPlainText(text);
    // Room for the text on one line, whatever the font.
    const QFontMetricsF fm(widthFeedback->font());
    const double width = toTwips(std::ceil(fm.horizontalAdvance(text)) + 16, widthFeedback);
    const double height = toTwips(std::ceil(fm.height()) + 10, widthFeedback);
    setTwipsGeometry(widthFeedback, x + body->leftTwips() + 1, body->topTwips() + rowTop, width, height);
    widthFeedback->show();
    widthFeedback->raise();
}

void Sizing::EndResizeAll()
{
    DataGrid* body = w.rosterGrid;
    widthFeedback->show();
    platform().setPointer(Pointer::ArrowHourglass);
    // The open edit is stored before the reload replaces the cells under it, and the settings
    // write keeps the new DayWidth.
    w.CommitOpenEdit();
    WriteSettings(w.m, w.currentSettings());

    const QString first = body->firstRow();
    // The body is hidden through the reload and shown after it, with its first visible row put
    // back.
    body->hide();
    w.rosterWindow.setFitColumns(fitColumns(body->widthTwips(), w.rosterWindow.namesColumnWidth(w.m.NamesWidth), w.m.DayWidth));
    int value;
    // When more than 6 date columns fit, the window returns to its initial first day and scroll.
    // Otherwise it starts the day before the anchor date, and the scroll moves by as many days: an
    // initial first day of 1000 at scroll 50, with the anchor on day 1010, gives first day 1009
    // and scroll 59.
    if (w.rosterWindow.fitColumns() > 6) {
        w.rosterWindow.setFirstDay(w.rosterWindow.initialFirstDay());
        value = w.rosterWindow.initialScroll();
    } else {
        w.rosterWindow.setFirstDay(DayNumber(w.rosterWindow.anchorDate()) - 1);
        value = w.rosterWindow.initialScroll() + w.rosterWindow.firstDay() - w.rosterWindow.initialFirstDay();
    }
    // Scroll, load and go-to-today are requested in that order, so the cursor is placed in the
    // reloaded window.
    w.rosterWindow.requestScroll(value);
    w.rosterWindow.request(WindowRequest::Load);
    w.rosterWindow.request(WindowRequest::GoToToday);

    body->show();
    if (!first.isEmpty())
        body->setFirstRow(first);
    widthFeedback->hide();
    platform().setPointer(Pointer::Normal);
    // Clearing ResizingAll last ends the header's tracking of moves.
    w.editMode.clear(EditMode::ResizingAll);
}

// Passes HelpTopic::Resizing with its message; ExplainResizeNames passes no topic.
void Sizing::ExplainResizeAll()
{
    platform().msgBox(QStringLiteral("To Resize ALL Date columns...\r\r"
                                     "Hold down either the ALT or CTRL key whilst using the \r"
                                     "LEFT mouse button to click and drag any column divider to \r"
                                     "the Left or Right.\r\r"
                                     "On release, the grid will redraw with ALL Columns resized.\r"
                                     "The New setting will remain - even after restarting the program.\r\r"
                                     "To temporarily adjust the width of one individual column, you may use the\r"
                                     "LEFT mouse button on a date-area divider, WITHOUT pressing a key."),
                      Icon::Information, QStringLiteral("RESIZING COLUMNS..."), HelpTopic::Resizing);
}

void Sizing::ExplainResizeNames()
{
    platform().msgBox(QStringLiteral("To Resize the NAMES column (Far Left)...\r\r"
                                     "Use the LEFT mouse button to click and\r"
                                     "drag the NAMES column divider to the Left or Right.\r\r"
                                     "On release, the New setting will remain - even after restarting the program."),
                      Icon::Information, QStringLiteral("RESIZING NAMES COLUMN..."));
}

} // namespace qv
