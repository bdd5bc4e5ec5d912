/*
 * Turns a date range, a printable area and measured lengths into a printed roster's geometry.
 * WeeksOf groups the printed days into calendar weeks. LayOutRosterPrint fits whole weeks side by
 * side into bands after the names column and places each band's separators, columns and month
 * captions. It then splits every band's rows into pages between the day header and the legend. The
 * other functions supply the texts the painter picks from and the legend's line breaks.
 */
#include "print/core/RosterPrintLayout.h"

#include <QDate>
#include <algorithm>
#include <cmath>

#include "store/DayNumber.h"
#include "view/core/WindowModel.h"

namespace qv {

int MondayOf(int day)
{
    // Monday 2 .. Sunday 1 become 0 .. 6 days after their Monday.
    return day - (WeekdayOfDayNumber(day) + 5) % 7;
}

namespace {

struct Week {
    std::vector<int> days;
};

// Starts a new week whenever a day's Monday differs from the previous one, so Wednesday to the
// next Tuesday gives two weeks: Wednesday to Sunday, then Monday and Tuesday. With a 5-day week a
// range of only Saturdays and Sundays gives no weeks, hence no bands and no pages.
std::vector<Week> WeeksOf(int first, int last, int weekLength)
{
    std::vector<Week> weeks;
    int monday = 0;
    for (int d = first; d <= last; ++d) {
        const int wd = WeekdayOfDayNumber(d);
        if (weekLength == 5 && (wd == 1 || wd == 7))
            continue;
        if (weeks.empty() || MondayOf(d) != monday) {
            weeks.emplace_back();
            monday = MondayOf(d);
        }
        weeks.back().days.push_back(d);
    }
    return weeks;
}

void PlaceMonths(PrintBand& band, double tableLeft)
{
    const auto& cols = band.columns;
    for (size_t i = 0; i < cols.size(); ++i) {
        const QDate date = DateOfDayNumber(cols[i].day);
        // A caption opens at the first column and at each column whose month differs from its left
        // neighbour's; it reaches the next caption's left, the last one band.right.
        if (i > 0 && DateOfDayNumber(cols[i - 1].day).month() == date.month())
            continue;
        PrintMonth m;
        m.month = date.month();
        m.year = date.year();
        m.evenMonth = date.month() % 2 == 0;
        // The first caption also spans the separator before its week, as the band starts there.
        m.left = i == 0 ? tableLeft : cols[i].left;
        if (!band.months.empty())
            band.months.back().width = m.left - band.months.back().left;
        band.months.push_back(m);
    }
    if (!band.months.empty())
        band.months.back().width = band.right - band.months.back().left;
}

} // namespace

RosterPrintLayout LayOutRosterPrint(const RosterPrintInput& in)
{
    RosterPrintLayout out;
    // Any week length but 5 is treated as 7.
    const int weekLength = in.weekLength == 5 ? 5 : 7;
    out.namesWidth = std::clamp(in.namesWidth, 0.0, std::max(0.0, in.pageWidth * in.maxNamesShare));
    const double room = std::max(0.0, in.pageWidth - out.namesWidth);
    const double weekWidth = weekLength * in.minDayWidth + in.separatorWidth;
    // Example: page 770, names 120 (cap 0.3 × 770 = 231), room 650, a week 7 × 14 + 2 = 100, so 6
    // weeks per band; the 1e-9 stops an exact fit rounding down. Six or more weeks give days (650
    // − 12) / 42 ≈ 15.2 wide; two weeks would give 46.1, capped at 40.
    out.weeksPerBand = std::max(1, weekWidth > 0 ? int(std::floor(room / weekWidth + 1e-9)) : 1);

    const std::vector<Week> weeks = WeeksOf(std::min(in.firstDay, in.lastDay), std::max(in.firstDay, in.lastDay), weekLength);
    // Columns widen to fill the page when fewer weeks are printed than a band holds.
    const int widest = std::max(1, std::min(out.weeksPerBand, int(weeks.size())));
    out.dayWidth = std::min(in.maxDayWidth, (room - widest * in.separatorWidth) / (widest * weekLength));
    out.dayWidth = std::max(out.dayWidth, 1.0);

    for (size_t w = 0; w < weeks.size(); w += size_t(out.weeksPerBand)) {
        PrintBand band;
        double x = out.namesWidth;
        for (size_t k = w; k < weeks.size() && k < w + size_t(out.weeksPerBand); ++k) {
            // Every week, partial or whole, gets its separator first, so band.right is where the
            // band's last day ends.
            band.separators.push_back({x, in.separatorWidth});
            x += in.separatorWidth;
            for (int day : weeks[k].days) {
                const int wd = WeekdayOfDayNumber(day);
                band.columns.push_back({day, x, out.dayWidth, weekLength == 7 && (wd == 1 || wd == 7)});
                x += out.dayWidth;
            }
        }
        band.right = x;
        PlaceMonths(band, out.namesWidth);
        out.bands.push_back(std::move(band));
    }

    out.headerTop = in.titleHeight;
    out.bodyTop = out.headerTop + 3 * in.headerRowHeight;
    out.footerTop = in.pageHeight - in.footerHeight;
    out.legendTop = out.footerTop - in.legendHeight;
    const double rowsRoom = out.legendTop - out.bodyTop;
    // Example: height 523, footer 14, no legend, title 30 and header rows of 12 put bodyTop at 66
    // and legendTop at 509; 443 / 12 gives 36 rows, and never fewer than 1.
    out.rowsPerPage = std::max(1, in.rowHeight > 0 ? int(std::floor(rowsRoom / in.rowHeight + 1e-9)) : 1);

    for (int b = 0; b < int(out.bands.size()); ++b) {
        int row = 0;
        // The do-while gives every band at least one page, with 0 rows when the roster has none.
        do {
            const int rows = std::min(out.rowsPerPage, std::max(0, in.rowCount - row));
            out.pages.push_back({b, row, rows});
            row += out.rowsPerPage;
        } while (row < in.rowCount);
    }
    return out;
}

std::vector<int> LegendLineStarts(const std::vector<double>& entryWidths, double lineWidth, double gap)
{
    std::vector<int> starts;
    double x = 0;
    for (int i = 0; i < int(entryWidths.size()); ++i) {
        const double w = entryWidths[size_t(i)];
        // Greedy: widths 50, 60, 80 on a 150 line with gap 10 fit 50 + 10 + 60 = 120, then 210
        // overflows, so starts are 0 and 2. The first entry always opens a line.
        if (starts.empty() || x + gap + w > lineWidth) {
            starts.push_back(i);
            x = w;
        } else {
            x += gap + w;
        }
    }
    return starts;
}

QString PrintRangeText(int firstDay, int lastDay)
{
    auto text = [](int day) {
        const QDate d = DateOfDayNumber(day);
        return QStringLiteral("%1 %2 %3").arg(d.day()).arg(MonthName(d.month())).arg(d.year());
    };
    if (firstDay == lastDay)
        return text(firstDay);
    return text(firstDay) + QStringLiteral(" to ") + text(lastDay);
}

QString PageFooterText(int page, int pages) { return QStringLiteral("Page %1 of %2").arg(page).arg(pages); }

std::vector<QString> MonthCaptions(int month, int year)
{
    const QString name = MonthName(month);
    return {MonthBandCaption(month, year), name, name.left(3)};
}

std::vector<QString> WeekdayForms(int weekday)
{
    const QString name = WeekdayName(weekday);
    return {name, name.left(3), name.left(2), name.left(1)};
}

int WeekdayFormFitting(const std::function<double(const QString&)>& width, double room)
{
    const int forms = int(WeekdayForms(1).size());
    // Only the first three forms are measured; the one-letter form is returned unmeasured when
    // none fits for all seven weekdays.
    for (int form = 0; form < forms - 1; ++form) {
        bool fits = true;
        for (int wd = 1; wd <= 7 && fits; ++wd)
            fits = width(WeekdayForms(wd)[size_t(form)]) <= room;
        if (fits)
            return form;
    }
    return forms - 1;
}

} // namespace qv
