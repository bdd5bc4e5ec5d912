#pragma once
// A roster printed for a range of dates as a table of text and lines: the names and the day
// header on every page, whole weeks across, the codes' colours and their legend, a header with
// the title and the dates and a footer with the page number. The layout is the core's
// (print/core/RosterPrintLayout); the cells are read from the roster document.

#include <QFont>
#include <QHash>
#include <QSizeF>
#include <QString>

#include "print/core/RosterPrintLayout.h"
#include "store/RosterCodes.h"
#include "view/core/CodeColours.h"

class QFontMetricsF;
class QPainter;

namespace qv {

class MainContext;
class RosterDoc;

struct RosterPrintJob {
    const RosterDoc* doc = nullptr;
    QString title;
    int firstDay = 0;
    int lastDay = 0;
    int weekLength = 7;
    CellCodes codes;         // coloured cells and a legend when any has a colour
    QFont rosterFont;        // the family of the grid's font; sizes are the printout's own
    QFont titleFont;
};

class RosterPrintout {
public:
    explicit RosterPrintout(RosterPrintJob job);

    // Lays the pages out for a printable area (points); the page count follows.
    void layOut(const QSizeF& page);
    const RosterPrintLayout& layout() const { return layout_; }
    int pageCount() const { return int(layout_.pages.size()); }
    // Paints page n (from 1) with the painter's lengths in points.
    void paintPage(QPainter& p, int page);

    // Pages first .. last on the platform's printer, one document; laid out for its paper.
    void print(int first, int last);

    // Point sizes: cells, names and the day header stay legible.
    static constexpr double kCellPoints = 8;
    static constexpr double kHeaderPoints = 7.5;
    static constexpr double kSmallestPoints = 7;

private:
    // A font of that many points on the device the painter draws on.
    QFont sized(const QFont& base, double points, const QPainter& p) const;
    void paintHeader(QPainter& p, int pageNumber);
    void paintDayHeader(QPainter& p, const PrintBand& band);
    void paintRows(QPainter& p, const PrintPage& page, const PrintBand& band);
    void paintLegend(QPainter& p);
    // A cell's text as it fits its cell: at the cell size, else at the smallest legible size
    // with less padding, else cut at whole letters (and marked, as the screen marks it).
    struct Fitted {
        QString text;
        bool small = false;
        bool cut = false;
    };
    const Fitted& fitted(const QString& text, const QFontMetricsF& normal, const QFontMetricsF& small);

    RosterPrintJob job_;
    CodeLookup lookup_;
    RosterPrintLayout layout_;
    QSizeF page_;
    bool legend_ = false;
    double legendLine_ = 0;
    std::vector<double> legendWidths_;
    double rowHeight_ = 0, headerRowHeight_ = 0, titleHeight_ = 0, footerHeight_ = 0;
    QHash<QString, Fitted> fittedCells_;   // texts repeat: each fitted to its cell once
};

// Print > Print Roster for Dates...
void PrintRosterForDates(MainContext& w);

} // namespace qv
