#pragma once
// The Print menu's commands of the main window: the roster page by page as the screen
// shows it, its preview, the current cell's full text, and the choice of printer.

#include <QRect>
#include <QRectF>
#include <QString>
#include <vector>

class QLabel;

namespace qv {

class MainContext;

// Pages for the roster's rows, a part page counting as one; a page holds at least one row,
// so that a grid too low for a whole row still prints every row.
int PageCount(int totalRows, int rowsPerPage);
// The first row of each page, rows counted from 0.
std::vector<int> PageStarts(int pageCount, int rowsPerPage);

class Printing {
public:
    // Makes the label that stands in for the contents box on a printed cell.
    explicit Printing(MainContext& w);

    void PrintRoster();
    void PrintPreview();
    void PrintCellContents();
    void PrinterSetup();

private:
    // The page height in rows and the page count, the grid left as it was.
    void Measure();
    // Into the printing layout and back.
    void EnterPrintLayout();
    void LeavePrintLayout();
    // Pages first to last of one copy, each printed from the window.
    void PrintPages(int first, int last);
    void SetGridHeight(int twips);
    int CutHeight(int height) const;

    MainContext& w;
    QLabel* printedCellText = nullptr;
    int rowsPerPage = 1;
    int pageCount = 1;
    QString noteFirstRow;   // the grid's first visible row before the command
    int printHeight = 0;    // the grid's height in the printing layout, cut to the rows
    int layoutHeight = 0;   // the grid's height when the printing layout began
    bool wasMaximised = true;
    QRect normalGeometry;   // the window's place and size before the printing layout
};

} // namespace qv
