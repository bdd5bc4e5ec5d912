/*
 * Prints the roster by laying the main window out for paper and printing its central widget one
 * page at a time, and prints the current cell's text on a page of its own. Measure finds the rows
 * a page holds and the page count with the grid cut to its rows, then gives the grid back its
 * height. EnterPrintLayout notes the window's state and sizes it to the screen, PrintPages scrolls
 * the grid to each page's first row before printing it, and LeavePrintLayout puts back what Enter
 * and Measure noted, so the two always come in pairs around PrintPages. PrintCellContents puts a
 * hidden label in place of the contents box for the time of its one page.
 */
#include "print/Printing.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>

#include "platform/DataGrid.h"
#include "platform/core/Platform.h"
#include "platform/Twips.h"
#include "view/MainContext.h"
#include "view/WindowFit.h"
#include "view/core/WindowModel.h"

namespace qv {

// The label is created hidden, as a child of the grid's parent, and stays hidden except while
// PrintCellContents prints.
Printing::Printing(MainContext& window) : w(window)
{
    // Only a printed cell shows it, in place of the contents box.
    printedCellText = new QLabel(w.rosterGrid->parentWidget());
    printedCellText->setObjectName(QStringLiteral("printedCellText"));
    printedCellText->setFrameShape(QFrame::Box);
    printedCellText->setWordWrap(true);
    printedCellText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    printedCellText->setFont(w.contentsBox->font());
    printedCellText->setAutoFillBackground(true);
    printedCellText->hide();
}

// Ceiling division with both inputs clamped: 25 rows at 10 a page give (25 + 9) / 10 = 3 pages,
// while 0 or negative rows still give 1 page.
int PageCount(int totalRows, int rowsPerPage)
{
    rowsPerPage = std::max(1, rowsPerPage);
    return std::max(1, (std::max(0, totalRows) + rowsPerPage - 1) / rowsPerPage);
}

// Pages are numbered from 1, so page i starts at (i - 1) × rowsPerPage: 3 pages of 10 give 0, 10,
// 20. A page count of 0 gives an empty list.
std::vector<int> PageStarts(int pageCount, int rowsPerPage)
{
    std::vector<int> starts;
    for (int i = 1; i <= pageCount; ++i)
        starts.push_back((i - 1) * std::max(1, rowsPerPage));
    return starts;
}

// Same units as the grid's height: with rows 240 high and 5 rows, a grid of 4000 is cut to 240 × 5
// + 20 = 1220, while a grid of 1000 stays 1000.
int Printing::CutHeight(int height) const
{
    // A roster shorter than the grid ends on its last row.
    return std::min(height, w.rosterGrid->rowHeight() * w.rowCount() + 20);
}

// Only the height changes; left, top and width are read back and passed through unchanged.
void Printing::SetGridHeight(int twips)
{
    DataGrid* g = w.rosterGrid;
    g->setGeometryTwips(g->leftTwips(), g->topTwips(), g->widthTwips(), twips);
}

// Scrolls the grid to the row BookmarkText(0) names, the same form PrintPages uses for each page
// start, so the count begins at the top. The first visible row is noted first so that
// LeavePrintLayout or a cancelled dialog can scroll back to it.
void Printing::Measure()
{
    DataGrid* g = w.rosterGrid;
    const int height = g->heightTwips();
    SetGridHeight(CutHeight(height));
    noteFirstRow = g->firstRow();
    g->setFirstRow(BookmarkText(0));
    // Lets the new height and first row take effect before visibleRows is read.
    platform().doEvents();
    // At least one row, so a grid too low for a whole row still gives a usable page count.
    rowsPerPage = std::max(1, g->visibleRows());
    SetGridHeight(height);
    pageCount = PageCount(w.rowCount(), rowsPerPage);
}

// kKeepLayoutProperty stays true until LeavePrintLayout clears it. The maximised state and
// geometry are read before showNormal changes them, and the top is noted first so the resized
// window keeps its vertical place.
void Printing::EnterPrintLayout()
{
    QMainWindow* window = w.mainWindow();
    Platform& p = platform();
    window->setProperty(kKeepLayoutProperty, true);
    wasMaximised = window->isMaximized();
    normalGeometry = window->geometry();
    const int top = window->y();
    window->showNormal();
    // The screen's size in twips divided by twips per pixel gives its size in pixels, rounded,
    // which becomes the window's size for printing.
    const int width = int(std::lround(p.screenWidthTwips() / p.twipsPerPixelX()));
    const int height = int(std::lround(p.screenHeightTwips() / p.twipsPerPixelY()));
    window->resize(width, height);
    window->move(window->x(), top);
    // Read after the resize, so the grid's height is taken in the printing layout; printHeight is
    // that height cut to the roster's rows.
    layoutHeight = w.rosterGrid->heightTwips();
    printHeight = CutHeight(layoutHeight);

    for (QWidget* widget : std::initializer_list<QWidget*>{w.contentsBox, w.statusCaption, w.dateLine, w.statusPanel, w.toolbarFrame,
                                                           w.dayScroll})
        widget->hide();
    // Scroll bars off while printing; LeavePrintLayout turns them back on with 2.
    w.editMode.set(EditMode::Printing);
    w.rosterGrid->setScrollBars(0);
}

// Widgets are shown and the grid scrolled back to noteFirstRow before doEvents runs. The
// keep-layout property and the Printing mode are cleared only after that.
void Printing::LeavePrintLayout()
{
    // Back as it was: maximised, or at the size and place the user gave it.
    QMainWindow* window = w.mainWindow();
    if (wasMaximised) {
        window->showMaximized();
    } else {
        window->showNormal();
        window->setGeometry(normalGeometry);
    }
    w.rosterGrid->setScrollBars(2);
    SetGridHeight(layoutHeight);
    for (QWidget* widget : std::initializer_list<QWidget*>{w.dayScroll, w.contentsBox, w.statusCaption, w.dateLine, w.statusPanel, w.toolbarFrame})
        widget->show();
    w.rosterGrid->setFirstRow(noteFirstRow);
    platform().doEvents();
    window->setProperty(kKeepLayoutProperty, false);
    w.editMode.clear(EditMode::Printing);
}

// The row count per page is read again at printHeight, and the starts are built from it. The loop
// also stops at the number of starts, so a page beyond them is skipped. With 25 rows, 10 a page,
// and pages 2 to 3, page 2 starts at row 10 and page 3 at row 20, where the grid is cut to 5 rows.
void Printing::PrintPages(int first, int last)
{
    DataGrid* g = w.rosterGrid;
    // Every copy starts from the printing height: the last page of the one before cut it.
    SetGridHeight(printHeight);
    const int perPage = std::max(1, g->visibleRows());
    const std::vector<int> starts = PageStarts(pageCount, perPage);
    QWidget* page = w.mainWindow()->centralWidget();
    for (int p = first; p <= last && p <= int(starts.size()); ++p) {
        const int start = starts[size_t(p - 1)];
        if (p == last) {
            // Room for this page's rows and no more, also where the range ends early.
            const int rows = std::min(perPage, w.rowCount() - start);
            // One more than the rows' height, so the last row's lower edge is still inside the
            // grid.
            SetGridHeight(g->rowHeight() * rows + 1);
        }
        g->setFirstRow(BookmarkText(start));
        platform().doEvents();
        platform().printWidgetPage(page);
    }
}

// Any open edit is committed before measuring, so the printed pages show it.
void Printing::PrintRoster()
{
    w.editMode.toRest();
    w.CommitOpenEdit();
    Measure();

    PrintDialogRequest request;
    request.flags = NoSelectionChoice;
    request.maxPage = pageCount;
    request.fromPage = 1;
    request.toPage = pageCount;
    DialogResult answer = platform().printDialog(request);
    // A failed dialog is tried once more before giving up.
    if (answer == DialogResult::Failed)
        answer = platform().printDialog(request);
    if (answer != DialogResult::Ok) {
        if (answer == DialogResult::Failed)
            platform().msgBox(QStringLiteral("ERROR...\r\rThe printer dialog could not be shown, so nothing was printed."),
                              Icon::Stop, QStringLiteral("PRINT A ROSTER..."));
        // Only Measure has moved the grid at this point, so putting back its first row is all
        // there is to undo.
        w.rosterGrid->setFirstRow(noteFirstRow);
        return;
    }
    // Out-of-range choices are pulled in: a from-page of 0 becomes 1, and a to-page below the
    // from-page becomes the from-page.
    const int first = std::clamp(request.fromPage, 1, pageCount);
    const int last = std::clamp(request.toPage, first, pageCount);
    const int copies = std::max(1, request.copies);

    EnterPrintLayout();
    for (int copy = 0; copy < copies; ++copy) {
        PrintPages(first, last);
        // Each copy is ended as a document of its own.
        platform().endDoc();
    }
    LeavePrintLayout();
}

void Printing::PrintPreview()
{
    w.editMode.toRest();
    w.CommitOpenEdit();
    Measure();
    // The window takes its printing layout only while the preview asks for the pages, so
    // that it is back as it was while the preview is open.
    platform().printPreview([this] {
        EnterPrintLayout();
        PrintPages(1, pageCount);
        LeavePrintLayout();
    });
}

void Printing::PrinterSetup() { platform().printerSetup(); }

// The question defaults to No, so Enter does not print.
void Printing::PrintCellContents()
{
    w.editMode.toRest();
    if (platform().msgBox(QStringLiteral("PROCEED WITH PRINTING ?... "), {Icon::Question, Buttons::YesNo, Button::No},
                          QStringLiteral("PRINT CURRENT CELL CONTENTS...")) != Button::Yes)
        return;

    // Noted to be put back exactly; the labels too, which the panel's own layout placed.
    const QRectF shape = twipsGeometry(w.statusPanel);
    const QRectF label1 = twipsGeometry(w.statusCaption);
    const QRectF label2 = twipsGeometry(w.dateLine);
    // The seven bands' visibility is noted one by one so that each is put back as it was, not
    // simply shown.
    bool bandShown[7];
    for (int i = 0; i < 7; ++i)
        bandShown[i] = w.monthBands[i]->isVisible();

    w.toolbarFrame->hide();
    w.titleBox->hide();
    for (QLabel* band : w.monthBands)
        band->hide();
    w.editMode.set(EditMode::Printing);
    w.dayScroll->hide();
    w.rosterGrid->setScrollBars(0);
    w.headerGrid->hide();
    w.rosterGrid->hide();

    const QRectF box = twipsGeometry(w.contentsBox);
    const double top = w.headerGrid->topTwips();
    // The panel is moved to the header grid's top at the left edge; a panel 9000 wide becomes
    // 6000, and it becomes seven times as high plus 80.
    setTwipsGeometry(w.statusPanel, 40, top, shape.width() - 3000, shape.height() * 7 + 80);
    // The cell's text sits below the caption's height plus 30, inside the panel's left edge.
    const QRectF cell(40 + 200, top + label1.height() + 30, box.width() - 3000, box.height() * 12);
    setTwipsGeometry(printedCellText, cell.left(), cell.top(), cell.width(), cell.height());
    printedCellText->setText(w.contentsBox->text());
    printedCellText->show();
    printedCellText->raise();
    w.contentsBox->hide();
    // The date line's right edge meets the cell's right edge, and the caption starts at the cell's
    // left edge, both 30 below the top, above the text.
    setTwipsGeometry(w.dateLine, cell.left() + cell.width() - label2.width(), top + 30, label2.width(), label2.height());
    setTwipsGeometry(w.statusCaption, cell.left(), top + 30, label1.width(), label1.height());
    w.statusCaption->raise();
    w.dateLine->raise();

    platform().printWidgetPage(w.mainWindow()->centralWidget());
    platform().endDoc();

    // The panel is hidden before it is moved back, and shown again only after the widgets it
    // holds.
    w.statusPanel->hide();
    setTwipsGeometry(w.statusPanel, shape.left(), shape.top(), shape.width(), shape.height());
    setTwipsGeometry(w.statusCaption, label1.left(), label1.top(), label1.width(), label1.height());
    setTwipsGeometry(w.dateLine, label2.left(), label2.top(), label2.width(), label2.height());
    w.dayScroll->show();
    w.rosterGrid->setScrollBars(2);
    w.toolbarFrame->show();
    w.titleBox->show();
    for (int i = 0; i < 7; ++i)
        w.monthBands[i]->setVisible(bandShown[i]);
    w.headerGrid->show();
    w.rosterGrid->show();
    printedCellText->hide();
    w.contentsBox->show();
    w.statusCaption->show();
    w.dateLine->show();
    w.statusPanel->show();
    // The page raised the labels over the box; the panel is laid out as on screen again.
    w.rosterWindow.request(WindowRequest::StatusPanel);
    w.editMode.clear(EditMode::Printing);
}

} // namespace qv
