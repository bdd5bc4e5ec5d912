#pragma once
// The arithmetic of a roster printed for a range of dates: which days go on which page band,
// where each column, week separator and month caption stands, how many rows a page holds and
// the texts of the page's header and footer. Lengths are in points (1/72 inch) on the
// printable area of a page; no widgets, no fonts: the painter measures and passes lengths in.

#include <QString>
#include <functional>
#include <vector>

namespace qv {

struct RosterPrintInput {
    int firstDay = 0;            // day numbers, both printed
    int lastDay = 0;
    int weekLength = 7;          // 5: Saturdays and Sundays are left out, as on screen
    int rowCount = 0;
    double pageWidth = 0;        // the printable area
    double pageHeight = 0;
    double namesWidth = 0;       // the widest name as measured, padding included
    double maxNamesShare = 0.3;  // of the page width; longer names are cut
    double minDayWidth = 14;     // a day column narrower than this is not legible
    double maxDayWidth = 40;     // a short range does not stretch its columns further
    double separatorWidth = 2;
    double rowHeight = 12;       // a roster row
    double headerRowHeight = 12; // each of the three rows of the day header
    double titleHeight = 30;     // the page header: title and dates
    double footerHeight = 14;    // "Page n of m"
    double legendHeight = 0;     // the codes' legend; 0 when there is none
};

struct PrintColumn {
    int day = 0;
    double left = 0;
    double width = 0;
    bool weekend = false;        // Saturday or Sunday (7-day week only), shaded as on screen
};

struct PrintSeparator {
    double left = 0;
    double width = 0;
};

// A month caption over its days, as the screen's month bands show it.
struct PrintMonth {
    int month = 0;
    int year = 0;
    double left = 0;
    double width = 0;
    bool evenMonth = false;      // even and odd months are told apart by their shade
};

// Whole weeks side by side, the names column before them.
struct PrintBand {
    std::vector<PrintSeparator> separators;   // one before each week
    std::vector<PrintColumn> columns;
    std::vector<PrintMonth> months;
    double right = 0;                         // where the band's table ends
};

struct PrintPage {
    int band = 0;
    int firstRow = 0;
    int rows = 0;                             // may be 0 for a roster without rows
};

struct RosterPrintLayout {
    double namesWidth = 0;
    double dayWidth = 0;
    int weeksPerBand = 0;
    int rowsPerPage = 0;
    // Top of the three day-header rows and of the first roster row.
    double headerTop = 0;
    double bodyTop = 0;
    double legendTop = 0;
    double footerTop = 0;
    std::vector<PrintBand> bands;
    std::vector<PrintPage> pages;             // band by band, each band's rows top to bottom
};

RosterPrintLayout LayOutRosterPrint(const RosterPrintInput& in);

// The Monday on or before a day (day numbers: Sunday = 1 .. Saturday = 7).
int MondayOf(int day);

// Starts (indexes into the entries) of the lines a legend's entries fill, each line at most
// lineWidth wide; an entry wider than a line has a line of its own.
std::vector<int> LegendLineStarts(const std::vector<double>& entryWidths, double lineWidth, double gap);

// "1 January 2027 to 31 March 2027"; one date alone when both are the same day.
QString PrintRangeText(int firstDay, int lastDay);
QString PageFooterText(int page, int pages);
// The captions a month band tries, longest first, until one fits: "January  2027",
// "January", "Jan".
std::vector<QString> MonthCaptions(int month, int year);

// A weekday's name in the forms a printed day header can take: whole, then whole
// abbreviations of three, two and one letters ("Monday", "Mon", "Mo", "M").
std::vector<QString> WeekdayForms(int weekday);
// The first form in which every weekday fits `room` as `width` measures a text (the last,
// when none does): every header of a page in one form, so that none reads as another kind.
int WeekdayFormFitting(const std::function<double(const QString&)>& width, double room);

} // namespace qv
