/*
 * Lays out the roster window in twips: it measures how many day columns fit, builds the header and
 * body grids' columns and the header's date texts, marks today's column, loads and repairs
 * document rows, and places the month bands and the status panel. The constructor routes the
 * window state's layout requests to these methods, and the edit mode's rest signal to the status
 * line's resting look. LoadWindow and RebuildWindow build the header before the body, because the
 * header's column pass cuts the last column and records the column shapes that the body pass then
 * uses. Positions run top-down: title box, month bands, header grid, body grid, scroll bar, status
 * panel.
 */
#include "view/ViewLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

#include "platform/StoreFailure.h"
#include "view/MainContext.h"
#include "view/core/CodeColours.h"
#include "platform/Twips.h"
#include "view/core/RosterGridModel.h"
#include "view/ColumnKindMarks.h"
#include "view/WindowMeasures.h"
#include "store/CellString.h"
#include "store/DayNumber.h"
#include "view/core/WindowModel.h"

namespace qv {

namespace {
// The widget's bottom edge in twips, computed as top plus height.
double bottomOf(const QWidget* widget)
{
    const QRectF r = twipsGeometry(widget);
    return r.top() + r.height();
}
} // namespace

ViewLayout::ViewLayout(MainContext& window) : w(window)
{
    QObject::connect(&w.editMode, &EditMode::cameToRest, [this] { ShowStatusAtRest(); });
    QObject::connect(&w.rosterWindow, &RosterWindow::requested, [this](WindowRequest what, const QString& keepFirstRow) {
        switch (what) {
        case WindowRequest::Load: LoadWindow(); break;
        case WindowRequest::Columns: ComputeColumns(); break;
        case WindowRequest::MonthBands: PlaceMonthBands(); break;
        case WindowRequest::StatusPanel: LayoutStatusPanel(); break;
        case WindowRequest::Rebuild: RebuildWindow(keepFirstRow); break;
        // Same rebuild, but LoadCells skips the blank-row and null-cell repairs.
        case WindowRequest::RebuildUnrepaired: RebuildWindow(keepFirstRow, false); break;
        default: break;
        }
    });
}

void ViewLayout::ComputeFitCols()
{
    // The narrow flag comes from the measured fit, and both scroll steps depend on it.
    w.rosterWindow.setNarrow(MeasureFitColumns(w));
    w.dayScroll->setSingleStep(SmallScrollStep(w.rosterWindow.narrow()));
    w.dayScroll->setPageStep(LargeScrollStep(w.rosterWindow.narrow()));
}

void ViewLayout::LoadWindow()
{
    platform().setPointer(Pointer::ArrowHourglass);
    ComputeFitCols();
    ComputeColumns();
    BuildHeader();
    MarkToday();
    LoadCells();
    QMainWindow* window = w.mainWindow();
    // True only on the first load, while the window is still hidden; later Load requests neither
    // move nor maximise it.
    const bool showing = !window->isVisible();
    if (showing) {
        // Maximised; without a window manager, at least as large as the screen's free area.
        if (const QScreen* screen = window->screen())
            window->setGeometry(screen->availableGeometry());
        window->showMaximized();
    }
    w.closeSplash();
    // The keys go to the roster once the splash has gone, also without a window manager.
    if (showing)
        window->activateWindow();
    // Also moves both grids below the bands, after the header's columns exist, because it reads
    // their lefts.
    PlaceMonthBands();
    platform().setPointer(Pointer::Normal);
}

void ViewLayout::ComputeColumns()
{
    w.rosterWindow.setLastColumn(qv::ComputeColumns(w.headerGrid->widthTwips(), w.rosterWindow.namesColumnWidth(w.m.NamesWidth), w.m.DayWidth, w.rosterWindow.separatorWidth(),
                                  w.m.WeekLength));
}

void ViewLayout::BuildHeader()
{
    ViewState& v = w.v;
    // Seven columns beyond the computed last column; for example, lastColumn 30 gives a buffer of
    // 3 rows by 38 columns, of which only rows 0 and 1 are filled below.
    const int lastCol = w.rosterWindow.lastColumn() + 7;
    v.dayHeader.reset(3, lastCol + 1);

    DataGrid* g1 = w.headerGrid;
    DataGrid* g2 = w.rosterGrid;
    // The header sits 30 twips below the first band, and the body sits 30 twips below the header's
    // two rows; a band bottom of 1000.4 and a row height of 240 put the header at 1030 and the
    // body at 1540.
    const int headerTop = int(std::lround(bottomOf(w.monthBands[0]))) + 30;
    g1->setGeometryTwips(g1->leftTwips(), headerTop, g1->widthTwips(), 2 * g1->rowHeight());
    g2->setGeometryTwips(g1->leftTwips(), headerTop + 2 * g1->rowHeight() + 30, g1->widthTwips(),
                         g2->heightTwips());

    w.mainWindow()->setWindowTitle(w.m.FormCaption);
    w.titleBox->setText(w.m.RosterTitle);
    const QRectF t = twipsGeometry(w.titleBox);
    setTwipsGeometry(w.titleBox, g1->leftTwips(), t.top(), t.width(), t.height());

    const HeaderTexts texts =
        BuildHeaderTexts(w.rosterWindow.firstDay(), w.rosterWindow.lastColumn(), w.rosterWindow.narrow(), DayNumber(platform().today()));
    // Bounded by both lastCol and the texts' length, so buffer cells beyond the texts are not set
    // here.
    for (int c = 0; c <= lastCol && c < int(texts.row0.size()); ++c) {
        v.dayHeader.set(0, c, texts.row0[c]);
        v.dayHeader.set(1, c, texts.row1[c]);
    }
    // MarkToday reads this column.
    w.rosterWindow.setTodayColumn(texts.nowColumn);

    // The header pass runs first: it is the pass that cuts lastColumn and records the column
    // shapes.
    RebuildColumns(g1, true);
    g1->rebind();
    // The header's rows shown again put the status line at rest.
    w.editMode.toRest();

    const double bodyBottom = g2->topTwips() + g2->heightTwips();
    // The scroll bar is 200 twips high, 10 twips plus belowGrid under the body grid, and as wide
    // as the body; LayoutStatusPanel reads its bottom.
    setTwipsGeometry(w.dayScroll, g2->leftTwips(), bodyBottom + 10 + w.belowGrid, g2->widthTwips(), 200);
}

void ViewLayout::RebuildColumns(DataGrid* grid, bool header)
{
    // Redraw stays off until every column is rebuilt. Columns are removed from the last one down,
    // so the indices still to be removed never shift.
    grid->setRedraw(false);
    for (int c = grid->columnCount() - 1; c >= 0; --c)
        grid->removeColumn(c);

    LayoutParams p;
    p.maxCols = w.rosterWindow.lastColumn();
    p.narrow = w.rosterWindow.narrow();
    p.weekLength = w.m.WeekLength;
    p.startnum = w.rosterWindow.firstDay();
    p.namesWidth = w.rosterWindow.namesColumnWidth(w.m.NamesWidth);
    p.dayWidth = w.m.DayWidth;
    p.sepWidth = w.rosterWindow.separatorWidth();
    p.header = header;
    p.col0Left = w.rosterWindow.firstColumnLeft();

    // In the header pass, each ReadLeft op feeds the column's left edge; once the cutter reports
    // true, the loop stops, leaving the ops after the cut unapplied, and maxCols() becomes the new
    // last column.
    MaxColsCutter cutter(w.rosterWindow.lastColumn());
    // The header's columns as laid out tell the window which columns are days.
    std::vector<ColumnSpec> shapes;
    for (const ColumnOp& op : ColumnBuildOps(p)) {
        // Add grows the shape list to hold the column and starts the shape visible with the op's
        // width; SetWidth and SetVisible update the shape, and divider changes are not recorded.
        if (header && op.kind != ColumnOp::ReadLeft) {
            if (op.kind == ColumnOp::Add)
                shapes.resize(std::max(shapes.size(), size_t(op.column) + 1));
            ColumnSpec& shape = shapes[size_t(op.column)];
            switch (op.kind) {
            case ColumnOp::Add: shape = {op.value, true, DividerNotSet}; break;
            case ColumnOp::SetWidth: shape.width = op.value; break;
            case ColumnOp::SetVisible: shape.visible = op.value != 0; break;
            default: break;
            }
        }
        switch (op.kind) {
        case ColumnOp::Add:
            // Set before the insert so that the new column takes op.value as its width.
            grid->setDefaultColumnWidth(op.value);
            grid->insertColumn(op.column);
            grid->setColumnVisible(op.column, true);
            // Date columns are sized in the header only; the names column in either grid.
            grid->setColumnAllowSizing(op.column, header || op.column == 0);
            // A week whose Sunday falls beyond the cut would keep a thin separator line.
            if (IsSeparator(op.column, w.rosterWindow.narrow()))
                grid->setColumnDividerStyle(op.column, DividerWeek);
            break;
        case ColumnOp::SetWidth: grid->setColumnWidth(op.column, op.value); break;
        case ColumnOp::SetVisible: grid->setColumnVisible(op.column, op.value != 0); break;
        case ColumnOp::SetDivider: grid->setColumnDividerStyle(op.column, op.value); break;
        case ColumnOp::ReadLeft: break;
        }
        if (op.kind == ColumnOp::ReadLeft && header && cutter.feed(op.column, grid->columnLeft(op.column)))
            break;
    }
    // Only the header pass writes these; the body pass reads the cut lastColumn through p.maxCols.
    if (header) {
        w.rosterWindow.setLastColumn(cutter.maxCols());
        w.rosterWindow.setColumns(std::move(shapes));
    }
    MarkColumnKinds(*grid, w.rosterWindow, w.m.WeekLength);
    grid->setRedraw(true);
}

void ViewLayout::MarkToday()
{
    // The selection is cleared first, so no stale mark stays when today is outside the window
    // (todayColumn of zero or less).
    w.headerGrid->setSelStartCol(-1);
    w.headerGrid->setSelEndCol(-1);
    if (w.rosterWindow.todayColumn() <= 0)
        return;
    const int col = MarkTodayColumn(w.rosterWindow.todayColumn(), w.rosterWindow.narrow(), w.m.WeekLength,
                                    WeekdayOfDate(platform().today()));
    // The mapped column is used only if it lies inside the header grid's columns and is past the
    // names column.
    if (col > 0 && col < w.headerGrid->columnCount()) {
        w.headerGrid->setSelStartCol(col);
        w.headerGrid->setSelEndCol(col);
    }
}

void ViewLayout::LoadCells(bool repairRows)
{
    DataGrid* g2 = w.rosterGrid;
    RosterDoc* doc = w.doc.get();
    g2->setAllowAddNew(true);
    g2->setAllowDelete(true);

    // Tracks whether the splash still shows: splashProgress's result replaces it, and it is read
    // again after each event round, so a splash closed meanwhile stops the progress updates.
    bool splash = w.splashShown();
    if (repairRows && doc) {
        // Repairs are stored, but they are no step the user could undo.
        if (doc->rowCount() == 0) {
            // An empty roster gets one row with an empty name and "~" cells; if storing fails, the
            // failure is reported and loading continues.
            platform().msgBox(QStringLiteral("Couldn't find first record - so creating a blank one."));
            if (!doc->runUnrecorded([doc] { return doc->addRow(QString(QLatin1String("")), QStringLiteral("~")); }))
                ReportStoreFailure(doc->lastError());
        }
        // Read after the possible insert, so the new blank row is counted.
        const int rows = doc->rowCount();
        if (splash)
            splash = w.splashProgress(0, rows);
        QElapsedTimer slice;
        slice.start();
        for (int i = 0; i < rows; ++i) {
            if (doc->cellsMissing(i)) {
                // The message shows 1-based row numbers, so row i = 4 is reported as row 5.
                platform().msgBox(QStringLiteral("Detected a Null Record but will try to Fix it...\r"
                                                 "Data may have been lost in Row No: %1")
                                      .arg(i + 1));
                if (!doc->runUnrecorded([doc, i] { return doc->setCells(i, QStringLiteral("~")); }))
                    ReportStoreFailure(doc->lastError());
            }
            // Keep the splash responsive without paying for an event round per row.
            if (splash && (slice.elapsed() >= 30 || i + 1 == rows)) {
                w.splashProgress(i + 1, rows);
                platform().doEvents();
                slice.restart();
                splash = w.splashShown();
            }
        }
    }
    if (splash)
        w.splashProgress(-1, 0);
    // One less than the row count, so 50 rows give 49; this is set only when the document has
    // rows.
    if (doc && doc->rowCount() > 0)
        g2->setApproxCount(doc->rowCount() - 1);

    // The grid reads the rows it shows from the model, which reads the document.
    w.rosterWindow.finishLayout();
    // The body pass uses the lastColumn that the header pass cut, and only its names column can be
    // sized.
    RebuildColumns(g2, false);
    g2->rebind();
    LayoutStatusPanel();
    w.editMode.toRest();
}

void ViewLayout::RebuildWindow(const QString& keepFirstRow, bool repairRows)
{
    DataGrid* g = w.rosterGrid;
    // The body grid is held on row "0" while the header and cells are rebuilt; keepFirstRow, if
    // not empty, is put back on top afterwards.
    g->setFirstRow(QStringLiteral("0"));
    BuildHeader();
    MarkToday();
    LoadCells(repairRows);
    PlaceMonthBands();
    if (!keepFirstRow.isEmpty())
        g->setFirstRow(keepFirstRow);
    g->setFocus();
}

void ViewLayout::LayoutStatusPanel()
{
    const DataGrid* g1 = w.headerGrid;
    const double panelTop = bottomOf(w.dayScroll) + 30;
    const double left = g1->leftTwips();
    const double width = g1->widthTwips();
    // The caption gets its font height plus 4 pixels and the box its font height plus 10 pixels,
    // both in twips. The panel is those two heights plus 60 twips.
    const double labelH = toTwips(w.statusCaption->fontMetrics().height() + 4, w.statusCaption);
    const double boxH = toTwips(w.contentsBox->fontMetrics().height() + 10, w.contentsBox);
    setTwipsGeometry(w.statusPanel, left, panelTop, width, labelH + boxH + 60);
    // The box is inset 200 twips on each side, and the caption and the date line split its width
    // in half; for example, left 240 and width 9000 give a box at 440 that is 8600 wide, with the
    // date line at 4740.
    const double boxLeft = left + 200;
    const double boxWidth = width - 400;
    // The box overlaps the caption's lower margin, as designed; it lies above it.
    setTwipsGeometry(w.contentsBox, boxLeft, panelTop + labelH, boxWidth, boxH);
    setTwipsGeometry(w.statusCaption, boxLeft, panelTop + 30, boxWidth / 2, labelH);
    setTwipsGeometry(w.dateLine, boxLeft + boxWidth / 2, panelTop + 30, boxWidth / 2, labelH);
    // Raised in this order, so the contents box ends up above the caption and the date line.
    w.statusCaption->raise();
    w.dateLine->raise();
    w.contentsBox->raise();
}

void ViewLayout::PlaceMonthBands()
{
    ViewState& v = w.v;
    DataGrid* g1 = w.headerGrid;
    // All seven bands move to the title's rounded bottom at 260 twips high, and bands 1 to 6 are
    // hidden until placement shows the ones in use.
    const double top = RoundTwips(bottomOf(w.titleBox));
    for (int i = 0; i < 7; ++i) {
        const QRectF r = twipsGeometry(w.monthBands[i]);
        setTwipsGeometry(w.monthBands[i], r.left(), top, r.width(), 260);
        if (i > 0)
            w.monthBands[i]->hide();
    }
    g1->refresh();
    w.editMode.toRest();  // the header shown again puts the status line at rest

    // Placement reads the header's day-number row and each header column's visibility and left
    // edge.
    MonthBandInput in;
    in.startnum = w.rosterWindow.firstDay();
    in.maxCols = w.rosterWindow.lastColumn();
    in.narrow = w.rosterWindow.narrow();
    for (int c = 0; c < v.dayHeader.cols(); ++c)
        in.row1.push_back(v.dayHeader.get(1, c));
    for (int c = 0; c < g1->columnCount(); ++c) {
        in.visible.push_back(g1->columnVisible(c));
        in.left.push_back(g1->columnLeft(c));
    }
    in.namesWidth = w.rosterWindow.namesColumnWidth(w.m.NamesWidth);
    in.col0Left = w.rosterWindow.firstColumnLeft();
    in.headerLeft = g1->leftTwips();
    in.headerWidth = g1->widthTwips();

    const QColor light = QApplication::palette().color(QPalette::Midlight);
    const QColor yellow(255, 255, 192);
    for (const MonthBand& band : qv::PlaceMonthBands(in)) {
        // Bands that are not used, or whose label index falls outside the seven labels, are
        // skipped.
        if (!band.used || band.label < 0 || band.label > 6)
            continue;
        QLabel* label = w.monthBands[band.label];
        setTwipsGeometry(label, band.left, top, band.width, 260);
        label->setText(band.caption);
        QPalette pal = label->palette();
        // Even months take the palette's Midlight colour and odd months the pale yellow. Both
        // colours are compared on their low 24 bits, with alpha dropped.
        const QColor back = band.evenMonth ? light : yellow;
        pal.setColor(QPalette::Window, back);
        // The palette's text may be light (a dark desktop) while the yellow band stays pale.
        const unsigned text = pal.color(QPalette::WindowText).rgb() & 0xffffffu;
        pal.setColor(QPalette::WindowText, QColor::fromRgb(QRgb(ReadableOn(back.rgb() & 0xffffffu, text))));
        label->setPalette(pal);
        label->setVisible(band.shown);
    }

    // The header goes 30 twips under the bands' 260-twip row, and this replaces BuildHeader's
    // placement based on band 0; the body follows 30 twips below the header's two rows.
    const int headerTop = int(std::lround(top + 260)) + 30;
    g1->setGeometryTwips(g1->leftTwips(), headerTop, g1->widthTwips(), 2 * g1->rowHeight());
    w.rosterGrid->setGeometryTwips(g1->leftTwips(), headerTop + 2 * g1->rowHeight() + 30, g1->widthTwips(),
                                w.rosterGrid->heightTwips());
    g1->show();
    w.rosterGrid->show();
}

void ViewLayout::ShowStatusAtRest()
{
    // The caption and the panel both take the tooltip base colour as background, and navy is
    // passed through ReadableOn against it for the caption's text.
    const QColor tip = QApplication::palette().color(QPalette::ToolTipBase);
    QPalette lp = w.statusCaption->palette();
    lp.setColor(QPalette::WindowText, QColor::fromRgb(QRgb(ReadableOn(tip.rgb() & 0xffffffu, 0x000080u))));
    lp.setColor(QPalette::Window, tip);
    w.statusCaption->setPalette(lp);
    QPalette sp = w.statusPanel->palette();
    sp.setColor(QPalette::Window, tip);
    w.statusPanel->setPalette(sp);
    w.statusCaption->setText(QStringLiteral("Contents of Current Cell..."));
    w.dateLine->show();
}

// Header cells come from the view state's dayHeader buffer; row 0 holds the weekday names and row
// 1 the day numbers.
QString HeaderRows::cellText(int row, int col) const { return w.v.dayHeader.get(row, col); }

} // namespace qv
