/*
 * Draws a roster for a chosen run of days with QPainter, instead of printing the window. layOut
 * measures fonts on a 72-dpi image, so every length is in points, and passes the row heights, name
 * width, day-width limits and legend height to LayOutRosterPrint, which returns the bands, columns
 * and pages. paintPage draws a page's header and footer, its rows, the day header and the legend
 * from that layout. print lays out again for the current page size and prints the pages asked for.
 * PrintRosterForDates proposes the days on screen, runs RosterDatesDialog, builds the job, then
 * previews or prints it.
 */
#include "print/RosterPrintout.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/DataGrid.h"
#include "platform/core/Platform.h"
#include "platform/QtPlatform.h"
#include "print/RosterDatesDialog.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "view/MainContext.h"
#include "view/core/NavigationMath.h"
#include "view/core/WindowModel.h"

namespace qv {

namespace {

constexpr double kNamesPoints = 8;
constexpr double kMonthPoints = 8;
constexpr double kTitlePoints = 14;
constexpr double kRangePoints = 10;
constexpr double kFooterPoints = 8;
constexpr double kLegendPoints = 8;
// Pads and line widths are in points, like every layout length here.
constexpr double kPad = 2;             // text from its cell's edge
constexpr double kTightPad = 1;        // for a text that would not fit otherwise
constexpr double kSeparator = 1.5;     // a week separator, dark as on screen
constexpr double kThin = 0.4;          // the lines between rows and days

// Grid lines, separators and weekend shading; the month colours are in the next line.
const QColor kLight(176, 176, 176), kDark(64, 64, 64), kWeekend(234, 234, 234);
// The screen's month bands: even months in its light 3D shade, odd ones pale yellow.
const QColor kEvenMonth(227, 227, 227), kOddMonth(255, 255, 192);

QFont withPoints(QFont f, double points)
{
    // The font is taken by value, so the caller's font is unchanged.
    f.setPointSizeF(points);
    // Widths measured before printing hold on any printer's resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

// Lengths measured at 72 dots an inch are points.
const QPaintDevice* pointDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        // 2835 dots a metre × 0.0254 metres an inch ≈ 72 dots an inch, which makes the image's
        // pixels points.
        i.setDotsPerMeterX(2835);
        i.setDotsPerMeterY(2835);
        return i;
    }();
    return &image;
}

QFontMetricsF measure(const QFont& base, double points) { return QFontMetricsF(withPoints(base, points), pointDevice()); }

struct LegendEntry {
    QString code;
    QString description;
    unsigned colour;
};

// Only codes whose colour parses are kept, in their order; a code with no readable colour gets no
// legend entry.
std::vector<LegendEntry> legendEntries(const CellCodes& codes)
{
    std::vector<LegendEntry> out;
    for (const CellCode& c : codes)
        if (const std::optional<unsigned> rgb = ParseColour(c.colour))
            out.push_back({c.code, c.description, *rgb});
    return out;
}

// The swatch is the wider of 1.6 line heights and the code's width plus 6: with a 10-point line
// and a code 8 wide, that is max(16, 14) = 16.
double swatchWidth(const QFontMetricsF& fm, const QString& code) { return std::max(fm.height() * 1.6, fm.horizontalAdvance(code) + 6); }

double legendEntryWidth(const QFontMetricsF& fm, const LegendEntry& e)
{
    // A description adds a gap of 3 and its own width; without one, the entry is just the swatch.
    return swatchWidth(fm, e.code) + (e.description.isEmpty() ? 0 : 3 + fm.horizontalAdvance(e.description));
}

constexpr double kLegendGap = 12;

} // namespace

RosterPrintout::RosterPrintout(RosterPrintJob job) : job_(std::move(job)), lookup_(job_.codes)
{
    // The legend is drawn only when at least one code has a usable colour.
    legend_ = !legendEntries(job_.codes).empty();
}

QFont RosterPrintout::sized(const QFont& base, double points, const QPainter& p) const
{
    // The painter is scaled to points, so the font is given in points of a 72 dpi device.
    return withPoints(base, points * 72.0 / p.device()->logicalDpiY());
}

// Clears the fitted-text cache, since its results depend on the day width this layout sets. Rows
// are 1.3 font heights, rounded up.
void RosterPrintout::layOut(const QSizeF& page)
{
    page_ = page;
    fittedCells_.clear();
    const QFontMetricsF cell = measure(job_.rosterFont, kCellPoints);
    const QFontMetricsF header = measure(job_.rosterFont, kHeaderPoints);
    const QFontMetricsF names = measure(job_.rosterFont, kNamesPoints);
    const QFontMetricsF title = measure(job_.titleFont, kTitlePoints);
    const QFontMetricsF footer = measure(job_.rosterFont, kFooterPoints);
    rowHeight_ = std::ceil(cell.height() * 1.3);
    headerRowHeight_ = std::ceil(header.height() * 1.3);
    titleHeight_ = std::ceil(title.height() + 8);
    footerHeight_ = std::ceil(footer.height() + 6);

    RosterPrintInput in;
    in.firstDay = job_.firstDay;
    in.lastDay = job_.lastDay;
    in.weekLength = job_.weekLength;
    // Without a document there are no rows, and the name column falls back to its 60-point
    // minimum.
    in.rowCount = job_.doc ? job_.doc->rowCount() : 0;
    in.pageWidth = page.width();
    in.pageHeight = page.height();
    double widest = 0;
    for (int r = 0; r < in.rowCount; ++r)
        widest = std::max(widest, names.horizontalAdvance(job_.doc->name(r)));
    // A widest name of 47.3 points gives ceil(47.3 + 4 + 2) = 54, raised to the 60-point minimum.
    in.namesWidth = std::max(60.0, std::ceil(widest + 2 * kPad + 2));
    // A day column holds a two-digit day and a short code.
    in.minDayWidth = std::max(14.0, std::ceil(cell.horizontalAdvance(QStringLiteral("88")) + 2 * kPad + 2));
    // Day columns may grow to three times their minimum.
    in.maxDayWidth = std::max(in.minDayWidth, 3 * in.minDayWidth);
    in.separatorWidth = kSeparator;
    in.rowHeight = rowHeight_;
    in.headerRowHeight = headerRowHeight_;
    in.titleHeight = titleHeight_;
    in.footerHeight = footerHeight_;
    if (legend_) {
        const QFontMetricsF fm = measure(job_.rosterFont, kLegendPoints);
        legendWidths_.clear();
        for (const LegendEntry& e : legendEntries(job_.codes))
            legendWidths_.push_back(legendEntryWidth(fm, e));
        legendLine_ = std::ceil(fm.height() * 1.5);
        // The legend takes 4 points plus one line per line start that LegendLineStarts finds for
        // the page width.
        const int lines = int(LegendLineStarts(legendWidths_, page.width(), kLegendGap).size());
        in.legendHeight = 4 + lines * legendLine_;
    }
    layout_ = LayOutRosterPrint(in);
}

// Results are cached by text. A text wider than dayWidth − 2 × kPad switches to the small font and
// the tighter pad, and loses trailing characters until it fits. With dayWidth 20, a text 18 wide
// at cell size exceeds 16, so it goes small; if it measures 19 there, one character is cut to fit
// 18. Text that can never fit may be cut down to empty.
const RosterPrintout::Fitted& RosterPrintout::fitted(const QString& text, const QFontMetricsF& normal,
                                                    const QFontMetricsF& small)
{
    auto it = fittedCells_.constFind(text);
    if (it != fittedCells_.constEnd())
        return *it;
    Fitted f{text, false, false};
    const double room = layout_.dayWidth - 2 * kPad;
    if (normal.horizontalAdvance(text) > room) {
        f.small = true;
        const double tight = layout_.dayWidth - 2 * kTightPad;
        while (!f.text.isEmpty() && small.horizontalAdvance(f.text) > tight) {
            f.text.chop(1);
            f.cut = true;
        }
    }
    return *fittedCells_.insert(text, f);
}

void RosterPrintout::paintPage(QPainter& p, int pageNumber)
{
    // A page number outside 1 to pageCount draws nothing.
    if (pageNumber < 1 || pageNumber > pageCount())
        return;
    const PrintPage& page = layout_.pages[size_t(pageNumber - 1)];
    const PrintBand& band = layout_.bands[size_t(page.band)];
    paintHeader(p, pageNumber);
    paintRows(p, page, band);
    paintDayHeader(p, band);
    if (legend_)
        paintLegend(p);
}

// The date range is right-aligned on the title's baseline inside save/restore, so the title font
// is back for the title. The title is then elided into the width left, minus a 12-point gap.
void RosterPrintout::paintHeader(QPainter& p, int pageNumber)
{
    const double width = page_.width();
    p.setPen(Qt::black);
    p.setFont(sized(job_.titleFont, kTitlePoints, p));
    const QFontMetricsF tm(p.font(), p.device());
    const QString range = PrintRangeText(job_.firstDay, job_.lastDay);
    p.save();
    p.setFont(sized(job_.rosterFont, kRangePoints, p));
    const QFontMetricsF rm(p.font(), p.device());
    const double rangeWidth = rm.horizontalAdvance(range);
    p.drawText(QPointF(width - rangeWidth, tm.ascent()), range);
    p.restore();
    const double titleRoom = std::max(0.0, width - rangeWidth - 12);
    p.drawText(QPointF(0, tm.ascent()), tm.elidedText(job_.title, Qt::ElideRight, titleRoom));

    p.setFont(sized(job_.rosterFont, kFooterPoints, p));
    const QFontMetricsF fm(p.font(), p.device());
    const QString footer = PageFooterText(pageNumber, pageCount());
    // The footer is centred, its descent resting on the page's bottom edge.
    p.drawText(QPointF((width - fm.horizontalAdvance(footer)) / 2, page_.height() - fm.descent()), footer);
}

// Draws three header rows of height h over the day columns: month captions, weekday letters and
// day numbers.
void RosterPrintout::paintDayHeader(QPainter& p, const PrintBand& band)
{
    const double top = layout_.headerTop, h = headerRowHeight_;
    const double names = layout_.namesWidth;
    const double bottom = layout_.bodyTop;

    // Month captions over their days.
    p.setFont(sized(job_.rosterFont, kMonthPoints, p));
    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    const QFontMetricsF mm(p.font(), p.device());
    for (const PrintMonth& m : band.months) {
        const QRectF r(m.left, top, m.width, h);
        p.fillRect(r, m.evenMonth ? kEvenMonth : kOddMonth);
        // The first caption form that fits the month's width is drawn; if none fits, the band is
        // filled with no text.
        for (const QString& caption : MonthCaptions(m.month, m.year)) {
            if (mm.horizontalAdvance(caption) <= m.width - 2 * kPad) {
                p.setPen(Qt::black);
                p.drawText(r.adjusted(kPad, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
                break;
            }
        }
    }

    // Weekday letters and day numbers; weekends shaded as in the body.
    p.setFont(sized(job_.rosterFont, kHeaderPoints, p));
    const QFontMetricsF hm(p.font(), p.device());
    p.setPen(Qt::black);
    // One weekday form is chosen for the whole band, the first that fits a day column less 2
    // points, so every column uses the same form.
    const int form = WeekdayFormFitting([&hm](const QString& t) { return hm.horizontalAdvance(t); },
                                        layout_.dayWidth - 2);
    for (const PrintColumn& c : band.columns) {
        if (c.weekend)
            p.fillRect(QRectF(c.left, top + h, c.width, 2 * h), kWeekend);
        p.drawText(QRectF(c.left, top + h, c.width, h), Qt::AlignCenter, WeekdayForms(WeekdayOfDayNumber(c.day))[size_t(form)]);
        p.drawText(QRectF(c.left, top + 2 * h, c.width, h), Qt::AlignCenter,
                   QString::number(DateOfDayNumber(c.day).day()));
    }

    QVector<QLineF> light;
    for (const PrintColumn& c : band.columns)
        light.append(QLineF(c.left + c.width, top + h, c.left + c.width, bottom));
    light.append(QLineF(names, top + 2 * h, band.right, top + 2 * h));
    p.setPen(QPen(kLight, kThin));
    p.drawLines(light);
    // Dark lines under the month row and along the body's top; the frame drawn at the end encloses
    // the header from the name column to the band's right edge.
    QVector<QLineF> dark{QLineF(names, top + h, band.right, top + h), QLineF(0, bottom, band.right, bottom)};
    p.setPen(QPen(kDark, kThin * 2));
    p.drawLines(dark);
    for (const PrintSeparator& s : band.separators)
        p.fillRect(QRectF(s.left, top + h, s.width, bottom - top - h), kDark);
    p.setPen(QPen(kDark, kThin * 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(names, top, band.right - names, bottom - top));
}

// A band with no columns draws nothing. The cells for each row are fetched once for the span from
// the band's first to last day, and indexed by day minus the first day.
void RosterPrintout::paintRows(QPainter& p, const PrintPage& page, const PrintBand& band)
{
    const double top = layout_.bodyTop, h = rowHeight_;
    const double bottom = top + page.rows * h;
    const double names = layout_.namesWidth;
    if (band.columns.empty())
        return;
    const int first = band.columns.front().day;
    const int span = band.columns.back().day - first + 1;

    for (const PrintColumn& c : band.columns)
        if (c.weekend)
            p.fillRect(QRectF(c.left, top, c.width, bottom - top), kWeekend);

    const QFont nameFont = sized(job_.rosterFont, kNamesPoints, p);
    const QFont cellFont = sized(job_.rosterFont, kCellPoints, p);
    const QFontMetricsF nm(nameFont, p.device());
    const QFontMetricsF cm(cellFont, p.device());
    const QFont smallFont = sized(job_.rosterFont, kSmallestPoints, p);
    const QFontMetricsF sm(smallFont, p.device());
    // Fills and texts are gathered by colour and drawn in runs: a page of a large roster holds
    // thousands of cells, and a change of brush or pen is an instruction of its own on paper.
    struct Text {
        QPointF at;
        QString text;
    };
    QHash<QRgb, QVector<QRectF>> fills;
    QHash<QRgb, std::vector<Text>> texts[2];   // at the cell size, at the smallest
    QHash<QRgb, std::vector<QPointF>> cutMarks; // top right corners of cells showing less than they hold
    const QRgb black = qRgb(0, 0, 0);
    // The text is centred in the row: with h = 13, a font height of 10 and an ascent of 8, the
    // baseline is 1.5 + 8 = 9.5 below the row's top.
    const double nameBase = (h - nm.height()) / 2 + nm.ascent();
    const double cellBase = (h - cm.height()) / 2 + cm.ascent();
    const double smallBase = (h - sm.height()) / 2 + sm.ascent();
    for (int i = 0; i < page.rows && job_.doc; ++i) {
        const int row = page.firstRow + i;
        const double y = top + i * h;
        const std::vector<std::optional<QString>> cells = job_.doc->dayTexts(row, first, span);
        for (const PrintColumn& c : band.columns) {
            const std::optional<QString>& text = cells[size_t(c.day - first)];
            // Missing or empty cells get no fill and no text.
            if (!text || text->isEmpty())
                continue;
            QRgb pen = black;
            // A known code gets its background fill and text colour; any other text is drawn in
            // black on no fill.
            if (const CodeColour* colour = lookup_.colours(*text)) {
                fills[QRgb(colour->background)].append(QRectF(c.left, y, c.width, h));
                pen = QRgb(colour->text);
            }
            const Fitted& f = fitted(*text, cm, sm);
            if (f.small)
                texts[1][pen].push_back({QPointF(c.left + kTightPad, y + smallBase), f.text});
            else
                texts[0][pen].push_back({QPointF(c.left + kPad, y + cellBase), f.text});
            if (f.cut)
                cutMarks[pen].push_back(QPointF(c.left + c.width, y));
        }
    }
    // Order matters: fills first, then cut marks and text on top, then grid lines, separators and
    // frame over everything.
    p.setPen(Qt::NoPen);
    for (auto it = fills.cbegin(); it != fills.cend(); ++it) {
        p.setBrush(QColor::fromRgb(it.key()));
        p.drawRects(it.value());
    }
    // The cut mark is a right triangle in the cell's top right corner, at most 3 points and never
    // more than a third of the row.
    const double mark = std::min(3.0, h / 3);
    for (auto it = cutMarks.cbegin(); it != cutMarks.cend(); ++it) {
        p.setBrush(QColor::fromRgb(it.key()));
        for (const QPointF& corner : it.value()) {
            const QPointF triangle[3] = {corner - QPointF(mark, 0), corner, corner + QPointF(0, mark)};
            p.drawPolygon(triangle, 3);
        }
    }
    p.setBrush(Qt::NoBrush);
    for (int size = 0; size < 2; ++size) {
        p.setFont(size == 0 ? cellFont : smallFont);
        for (auto it = texts[size].cbegin(); it != texts[size].cend(); ++it) {
            p.setPen(QColor::fromRgb(it.key()));
            for (const Text& t : it.value())
                p.drawText(t.at, t.text);
        }
    }
    p.setFont(nameFont);
    p.setPen(Qt::black);
    // Names are elided to the name column less both pads.
    for (int i = 0; i < page.rows && job_.doc; ++i)
        p.drawText(QPointF(kPad, top + i * h + nameBase),
                   nm.elidedText(job_.doc->name(page.firstRow + i), Qt::ElideRight, names - 2 * kPad));

    QVector<QLineF> light;
    for (int i = 1; i <= page.rows; ++i)
        light.append(QLineF(0, top + i * h, band.right, top + i * h));
    for (const PrintColumn& c : band.columns)
        light.append(QLineF(c.left + c.width, top, c.left + c.width, bottom));
    p.setPen(QPen(kLight, kThin));
    p.drawLines(light);
    for (const PrintSeparator& s : band.separators)
        p.fillRect(QRectF(s.left, top, s.width, bottom - top), kDark);
    p.setPen(QPen(kDark, kThin * 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0, top, band.right, bottom - top));
    p.drawLine(QLineF(names, top, names, bottom));
}

// Reuses the widths from layOut, so the entries break onto exactly the lines the layout made room
// for. A new line starts when the entry's index equals the next line start; y moves down by one
// legend line, except for the first line.
void RosterPrintout::paintLegend(QPainter& p)
{
    const std::vector<LegendEntry> entries = legendEntries(job_.codes);
    p.setFont(sized(job_.rosterFont, kLegendPoints, p));
    const QFontMetricsF fm(p.font(), p.device());
    // The widths the layout made room for, so that the legend takes the lines it was given.
    const std::vector<double>& widths = legendWidths_;
    const std::vector<int> starts = LegendLineStarts(widths, page_.width(), kLegendGap);
    double y = layout_.legendTop + 4;
    double x = 0;
    size_t line = 0;
    for (int i = 0; i < int(entries.size()); ++i) {
        if (line < starts.size() && starts[line] == i) {
            if (line > 0)
                y += legendLine_;
            x = 0;
            ++line;
        }
        const LegendEntry& e = entries[size_t(i)];
        const double sw = swatchWidth(fm, e.code);
        const QRectF swatch(x, y + 1, sw, legendLine_ - 3);
        const QColor back = QColor::fromRgb(QRgb(e.colour));
        p.fillRect(swatch, back);
        p.setPen(QPen(kDark, kThin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(swatch);
        // The code is drawn in a colour that contrasts with its swatch; the description is drawn
        // in black beside it.
        p.setPen(QColor::fromRgb(QRgb(ContrastingText(e.colour))));
        p.drawText(swatch, Qt::AlignCenter, e.code);
        if (!e.description.isEmpty()) {
            p.setPen(Qt::black);
            p.drawText(QRectF(x + sw + 3, y, widths[size_t(i)] - sw, legendLine_ - 1), Qt::AlignLeft | Qt::AlignVCenter,
                       e.description);
        }
        x += widths[size_t(i)] + kLegendGap;
    }
}

// Lays out again for the current page size, so a page set up after layOut is honoured. last is cut
// to the page count and first raised to 1, so out-of-range requests print only the pages that
// exist.
void RosterPrintout::print(int first, int last)
{
    layOut(platform().pagePoints());
    last = std::min(last, pageCount());
    for (int n = std::max(1, first); n <= last; ++n)
        platform().printPaintedPage([this, n](QPainter& p) { paintPage(p, n); });
}

void PrintRosterForDates(MainContext& w)
{
    w.editMode.toRest();
    w.CommitOpenEdit();
    if (!w.doc)
        return;
    // Proposed: the days of the window on screen.
    int from = ColumnDay(w.rosterWindow.firstDay(), w.rosterWindow.narrow() ? 1 : 2, w.rosterWindow.narrow()), to = from;
    for (int k = 1; k <= w.rosterWindow.lastColumn(); ++k) {
        if (IsSeparator(k, w.rosterWindow.narrow()))
            continue;
        const int day = w.rosterWindow.dayOfColumn(k);
        from = std::min(from, day);
        to = std::max(to, day);
    }
    // Both proposed days are clamped to the jump-date range before they go into the dialog.
    const int lowest = DayNumber(FirstJumpDate()), highest = DayNumber(LastJumpDate());
    int answer = QDialog::Rejected;
    {
        RosterDatesDialog dialog(DateOfDayNumber(std::clamp(from, lowest, highest)),
                                 DateOfDayNumber(std::clamp(to, lowest, highest)), w.mainWindow());
        answer = dialog.exec();
        if (answer != QDialog::Rejected) {
            from = DayNumber(dialog.from());
            to = DayNumber(dialog.to());
        }
    }
    w.mainWindow()->activateWindow();
    w.rosterGrid->setFocus();
    if (answer == QDialog::Rejected)
        return;

    RosterPrintJob job;
    job.doc = w.doc.get();
    // A blank or whitespace-only title falls back to the roster file's name without its
    // extensions.
    job.title = w.m.RosterTitle.trimmed().isEmpty() ? QFileInfo(w.m.RosterPath).completeBaseName() : w.m.RosterTitle;
    job.firstDay = from;
    job.lastDay = to;
    job.weekLength = w.m.WeekLength;
    // Without a roster database there are no codes, so cells print uncoloured and the legend is
    // left out.
    if (w.m.RosterDb)
        job.codes = ReadCodes(*w.m.RosterDb);
    job.rosterFont = DrawnFont(w.headerGrid->fontSpec());
    job.titleFont = w.titleBox->font();
    RosterPrintout printout(std::move(job));

    // Held until the function returns, around layOut, preview and printing.
    const ProposedOrientation landscape(true);
    printout.layOut(platform().pagePoints());
    // Zero pages means the dates hold no day of the week length, which is reported instead of
    // printing.
    if (printout.pageCount() == 0) {
        platform().msgBox(QStringLiteral("There is nothing to print: the dates chosen hold no day of the %1-day week.")
                              .arg(w.m.WeekLength),
                          Icon::Information, QStringLiteral("PRINT ROSTER FOR DATES..."));
        return;
    }
    if (answer == RosterDatesDialog::Preview) {
        // print clamps the int maximum to the page count, so the preview gets every page. The
        // lambda captures printout by reference.
        platform().printPreview([&printout] { printout.print(1, std::numeric_limits<int>::max()); });
        return;
    }

    PrintDialogRequest request;
    request.flags = NoSelectionChoice;
    request.maxPage = printout.pageCount();
    request.fromPage = 1;
    request.toPage = request.maxPage;
    DialogResult result = platform().printDialog(request);
    // A failed dialog is tried once more before giving up.
    if (result == DialogResult::Failed)
        result = platform().printDialog(request);
    if (result != DialogResult::Ok) {
        if (result == DialogResult::Failed)
            platform().msgBox(QStringLiteral("ERROR...\r\rThe printer dialog could not be shown, so nothing was printed."),
                              Icon::Stop, QStringLiteral("PRINT ROSTER FOR DATES..."));
        return;
    }
    const BusyPointer busy;
    // The dialog's page range is passed on unclamped, since print clamps it. Each copy lays the
    // pages out again and ends its own document.
    for (int copy = 0; copy < std::max(1, request.copies); ++copy) {
        printout.print(request.fromPage, request.toPage);
        platform().endDoc();
    }
}

} // namespace qv
