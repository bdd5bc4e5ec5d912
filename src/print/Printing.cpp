#include "print/Printing.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>

#include "platform/DataGrid.h"
#include "platform/Platform.h"
#include "platform/Twips.h"
#include "view/MainContext.h"
#include "view/ViewLayout.h"
#include "view/WindowFit.h"
#include "view/core/WindowModel.h"

namespace qv {

int PageCount(int totalRows, int rowsPerPage)
{
    rowsPerPage = std::max(1, rowsPerPage);
    return std::max(1, (std::max(0, totalRows) + rowsPerPage - 1) / rowsPerPage);
}

std::vector<int> PageStarts(int pageCount, int rowsPerPage)
{
    std::vector<int> starts;
    for (int i = 1; i <= pageCount; ++i)
        starts.push_back((i - 1) * std::max(1, rowsPerPage));
    return starts;
}

int Printing::CutHeight(int height) const
{
    // A roster shorter than the grid ends on its last row.
    return std::min(height, w.DBGrid2->rowHeight() * w.rowCount() + 20);
}

void Printing::SetGridHeight(int twips)
{
    DataGrid* g = w.DBGrid2;
    g->setGeometryTwips(g->leftTwips(), g->topTwips(), g->widthTwips(), twips);
}

void Printing::Measure()
{
    DataGrid* g = w.DBGrid2;
    const int height = g->heightTwips();
    SetGridHeight(CutHeight(height));
    noteFirstRow = g->firstRow();
    g->setFirstRow(BookmarkText(0));
    platform().doEvents();
    rowsPerPage = std::max(1, g->visibleRows());
    SetGridHeight(height);
    pageCount = PageCount(w.rowCount(), rowsPerPage);
}

void Printing::EnterPrintLayout()
{
    QMainWindow* window = w.mainWindow();
    Platform& p = platform();
    window->setProperty(kKeepLayoutProperty, true);
    wasMaximised = window->isMaximized();
    normalGeometry = window->geometry();
    const int top = window->y();
    window->showNormal();
    const int width = int(std::lround(p.screenWidthTwips() / p.twipsPerPixelX()));
    const int height = int(std::lround(p.screenHeightTwips() / p.twipsPerPixelY()));
    window->resize(width, height);
    window->move(window->x(), top);
    layoutHeight = w.DBGrid2->heightTwips();
    printHeight = CutHeight(layoutHeight);

    for (QWidget* widget : std::initializer_list<QWidget*>{w.Text1, w.Text2, w.Label1, w.Label2, w.Shape2, w.Frame1,
                                                           w.HScroll1})
        widget->hide();
    w.DBGrid2->setScrollBars(0);
}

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
    w.DBGrid2->setScrollBars(2);
    SetGridHeight(layoutHeight);
    for (QWidget* widget : std::initializer_list<QWidget*>{w.HScroll1, w.Text2, w.Label1, w.Label2, w.Shape2, w.Frame1})
        widget->show();
    w.DBGrid2->setFirstRow(noteFirstRow);
    platform().doEvents();
    window->setProperty(kKeepLayoutProperty, false);
}

void Printing::PrintPages(int first, int last)
{
    DataGrid* g = w.DBGrid2;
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
            SetGridHeight(g->rowHeight() * rows + 1);
        }
        g->setFirstRow(BookmarkText(start));
        platform().doEvents();
        platform().printWidgetPage(page);
    }
}

void Printing::PrintRoster()
{
    w.viewLayout->ResetStatusLine();
    w.CommitOpenEdit();
    Measure();

    PrintDialogRequest request;
    request.flags = 4;
    request.maxPage = pageCount;
    request.fromPage = 1;
    request.toPage = pageCount;
    DialogResult answer = platform().printDialog(request);
    if (answer == DialogResult::Failed)
        answer = platform().printDialog(request);
    if (answer != DialogResult::Ok) {
        if (answer == DialogResult::Failed)
            platform().msgBox(QStringLiteral("ERROR...\r\rThe printer dialog could not be shown, so nothing was printed."),
                              MbStop, QStringLiteral("PRINT A ROSTER..."));
        w.DBGrid2->setFirstRow(noteFirstRow);
        return;
    }
    const int first = std::clamp(request.fromPage, 1, pageCount);
    const int last = std::clamp(request.toPage, first, pageCount);
    const int copies = std::max(1, request.copies);

    EnterPrintLayout();
    for (int copy = 0; copy < copies; ++copy) {
        PrintPages(first, last);
        platform().endDoc();
    }
    LeavePrintLayout();
}

void Printing::PrintPreview()
{
    w.viewLayout->ResetStatusLine();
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

void Printing::PrintCellContents()
{
    w.viewLayout->ResetStatusLine();
    if (platform().msgBox(QStringLiteral("PROCEED WITH PRINTING ?... "), MbYesNo | MbQuestion | MbDefButton2,
                          QStringLiteral("PRINT CURRENT CELL CONTENTS...")) != IdYes)
        return;

    // Noted to be put back exactly; the labels too, which the panel's own layout placed.
    const QRectF shape = twipsGeometry(w.Shape2);
    const QRectF label1 = twipsGeometry(w.Label1);
    const QRectF label2 = twipsGeometry(w.Label2);
    bool bandShown[7];
    for (int i = 0; i < 7; ++i)
        bandShown[i] = w.Mnth[i]->isVisible();

    w.Frame1->hide();
    w.Title->hide();
    for (QLabel* band : w.Mnth)
        band->hide();
    w.Text1->hide();
    w.HScroll1->hide();
    w.DBGrid2->setScrollBars(0);
    w.DBGrid1->hide();
    w.DBGrid2->hide();

    const QRectF box = twipsGeometry(w.Text2);
    const double top = w.DBGrid1->topTwips();
    setTwipsGeometry(w.Shape2, 40, top, shape.width() - 3000, shape.height() * 7 + 80);
    const QRectF cell(40 + 200, top + label1.height() + 30, box.width() - 3000, box.height() * 12);
    setTwipsGeometry(w.Label6, cell.left(), cell.top(), cell.width(), cell.height());
    w.Label6->setText(w.Text2->text());
    w.Label6->show();
    w.Label6->raise();
    w.Text2->hide();
    setTwipsGeometry(w.Label2, cell.left() + cell.width() - label2.width(), top + 30, label2.width(), label2.height());
    setTwipsGeometry(w.Label1, cell.left(), top + 30, label1.width(), label1.height());
    w.Label1->raise();
    w.Label2->raise();

    platform().printWidgetPage(w.mainWindow()->centralWidget());
    platform().endDoc();

    w.Shape2->hide();
    setTwipsGeometry(w.Shape2, shape.left(), shape.top(), shape.width(), shape.height());
    setTwipsGeometry(w.Label1, label1.left(), label1.top(), label1.width(), label1.height());
    setTwipsGeometry(w.Label2, label2.left(), label2.top(), label2.width(), label2.height());
    w.HScroll1->show();
    w.DBGrid2->setScrollBars(2);
    w.Frame1->show();
    w.Title->show();
    for (int i = 0; i < 7; ++i)
        w.Mnth[i]->setVisible(bandShown[i]);
    w.DBGrid1->show();
    w.DBGrid2->show();
    w.Label6->hide();
    w.Text2->show();
    w.Label1->show();
    w.Label2->show();
    w.Shape2->show();
}

} // namespace qv
