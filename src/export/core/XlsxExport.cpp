// The spreadsheet export through libxlsxwriter, in its constant-memory mode: rows are
// written top to bottom and each goes to disk as the next begins, so a roster of many
// years costs one row of memory.
#include <xlsxwriter.h>

#include <set>

#include "export/core/ExportDetail.h"
#include "rules/core/PersonTotals.h"
#include "store/CellString.h"
#include "store/DayNumber.h"
#include "view/core/CodeColours.h"

namespace qv {

using namespace exportdetail;

namespace {

constexpr int kHeaderRows = 3;           // month, weekday, day number
constexpr int kMaxDayColumns = 16383;    // a worksheet's columns after the names

lxw_format* shaded(lxw_format* f)
{
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_bg_color(f, 0xD9D9D9);
    return f;
}

// The library reads 0 as "no colour": black has a value of its own.
lxw_color_t colourOf(unsigned rgb) { return rgb == 0 ? LXW_COLOR_BLACK : lxw_color_t(rgb); }

// "&" starts a code in a page header; a title shows it as written when doubled.
QByteArray headerText(const QString& title)
{
    QString t = title;
    t.replace(QLatin1Char('&'), QLatin1String("&&"));
    QByteArray out = "&C" + t.toUtf8();
    // The file format allows 255 characters; cut at a whole character.
    while (out.size() > 255) {
        t.chop(1);
        out = "&C" + t.toUtf8();
    }
    return out;
}

// A text as the worksheet stores it. The file's XML cannot hold a NUL, and the writer takes
// C strings: a NUL is written as the format's escape of that character (_x0000_), the way the
// writer itself escapes the other control characters, so the text is kept whole.
QByteArray cellText(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains('\0'))
        bytes.replace(QByteArray(1, '\0'), QByteArrayLiteral("_x0000_"));
    return bytes;
}

} // namespace

ExportOutcome WriteXlsxFile(const RosterSnapshot& snapshot, const ExportRequest& request, const QString& path,
                            const ExportHooks& hooks)
{
    ExportOutcome outcome;
    if (request.lastDay < request.firstDay) {
        outcome.error = QStringLiteral("The last day is before the first.");
        return outcome;
    }
    const int first = request.firstDay;
    const int count = request.lastDay - first + 1;
    if (count > kMaxDayColumns) {
        outcome.error = QStringLiteral("A spreadsheet holds at most %1 days; the range has %2.").arg(kMaxDayColumns).arg(count);
        return outcome;
    }
    const RosterRows& rows = *snapshot;
    const auto [from, to] = RowSpan(rows, request);

    const QByteArray file = path.toLocal8Bit();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book) {
        outcome.error = QStringLiteral("The spreadsheet could not be started.");
        return outcome;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Roster");

    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* dayNumber = workbook_add_format(book);
    // "dd", not "d": readers that tell dates by their format (openpyxl) miss a lone "d".
    format_set_num_format(dayNumber, "dd");
    format_set_align(dayNumber, LXW_ALIGN_CENTER);
    lxw_format* shadedDayNumber = shaded(workbook_add_format(book));
    format_set_num_format(shadedDayNumber, "dd");
    format_set_align(shadedDayNumber, LXW_ALIGN_CENTER);
    lxw_format* centred = workbook_add_format(book);
    format_set_align(centred, LXW_ALIGN_CENTER);
    lxw_format* shadedCentred = shaded(workbook_add_format(book));
    format_set_align(shadedCentred, LXW_ALIGN_CENTER);
    lxw_format* shadedColumn = shaded(workbook_add_format(book));
    // One format a code, in the colours the grid paints it.
    const CodeLookup lookup(request.codes);
    std::vector<lxw_format*> codeFormats;
    for (const CellCode& c : request.codes) {
        lxw_format* f = workbook_add_format(book);
        format_set_align(f, LXW_ALIGN_CENTER);
        if (const std::optional<unsigned> bg = ParseColour(c.colour)) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, colourOf(*bg));
            format_set_font_color(f, colourOf(ContrastingText(*bg)));
        }
        codeFormats.push_back(f);
    }

    const std::vector<int> holidays = HolidayColumns(snapshot, first, request.lastDay);
    const std::set<int> holidaySet(holidays.begin(), holidays.end());
    std::vector<char> shade(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int weekday = WeekdayOfDayNumber(first + i);
        shade[size_t(i)] = weekday == 1 || weekday == 7 || holidaySet.count(first + i);
    }

    worksheet_set_column(sheet, 0, 0, 22, nullptr);
    for (int i = 0; i < count;) {
        int j = i + 1;
        while (j < count && shade[size_t(j)] == shade[size_t(i)])
            ++j;
        worksheet_set_column(sheet, lxw_col_t(1 + i), lxw_col_t(j), 5, shade[size_t(i)] ? shadedColumn : nullptr);
        i = j;
    }
    worksheet_freeze_panes(sheet, kHeaderRows, 1);
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
    worksheet_repeat_rows(sheet, 0, kHeaderRows - 1);
    worksheet_repeat_columns(sheet, 0, 0);
    if (!request.title.trimmed().isEmpty())
        worksheet_set_header(sheet, headerText(request.title).constData());

    // The header rows: the month where it begins, the weekday, the date shown as its day.
    for (int i = 0; i < count; ++i) {
        const QDate d = DateOfDayNumber(first + i);
        if (i == 0 || d.day() == 1) {
            const QByteArray month = (MonthName(d.month()) + QLatin1Char(' ') + QString::number(d.year())).toUtf8();
            worksheet_write_string(sheet, 0, lxw_col_t(1 + i), month.constData(), bold);
        }
    }
    for (int i = 0; i < count; ++i) {
        const QByteArray weekday = WeekdayName(WeekdayOfDayNumber(first + i)).left(3).toUtf8();
        worksheet_write_string(sheet, 1, lxw_col_t(1 + i), weekday.constData(),
                               shade[size_t(i)] ? shadedCentred : centred);
    }
    worksheet_write_string(sheet, 2, 0, "Name", bold);
    for (int i = 0; i < count; ++i)
        // A day number is the spreadsheet's own serial number of that date.
        worksheet_write_number(sheet, 2, lxw_col_t(1 + i), first + i,
                               shade[size_t(i)] ? shadedDayNumber : dayNumber);

    // Each person's hours and count of each code, right of the days.
    const rules::RulesModel* meaning = request.rules && !request.rules->codes.empty() ? request.rules.get() : nullptr;
    if (meaning) {
        worksheet_write_string(sheet, 2, lxw_col_t(1 + count), "Hours", bold);
        for (size_t c = 0; c < meaning->codes.size(); ++c)
            worksheet_write_string(sheet, 2, lxw_col_t(2 + count + int(c)),
                                   GuardFormula(meaning->codes[c].code).toUtf8().constData(), bold);
    }

    Pacer pacer(hooks, to - from);
    lxw_row_t line = kHeaderRows;
    for (int r = from; r < to; ++r, ++line) {
        const RosterRow& row = rows[size_t(r)];
        worksheet_write_string(sheet, line, 0, cellText(row.name).constData(), nullptr);
        const auto texts = FindDayTexts(row.cells, first, count);
        for (int i = 0; i < count; ++i) {
            const std::optional<QString>& text = texts[size_t(i)];
            if (!text || IsBlankText(*text))
                continue;
            // Strings, never formulas: a text starting with "=" shows as written.
            const int code = lookup.empty() ? -1 : lookup.match(*text);
            worksheet_write_string(sheet, line, lxw_col_t(1 + i), cellText(*text).constData(),
                                   code >= 0 ? codeFormats[size_t(code)] : shade[size_t(i)] ? shadedCentred : centred);
        }
        if (meaning) {
            const rules::PersonTotals t = rules::TotalsOf(*meaning, row.cells, first, request.lastDay);
            worksheet_write_number(sheet, line, lxw_col_t(1 + count), t.minutes / 60.0, nullptr);
            for (size_t c = 0; c < t.counts.size(); ++c)
                worksheet_write_number(sheet, line, lxw_col_t(2 + count + int(c)), t.counts[c], nullptr);
        }
        ++outcome.items;
        if (!pacer.step(r + 1 - from)) {
            workbook_close(book);
            outcome.cancelled = true;
            return outcome;
        }
    }
    // The legend under the grid, a line apart: each code in its colours, then its description.
    if (!codeFormats.empty()) {
        ++line;
        worksheet_write_string(sheet, line++, 0, "Codes", bold);
        for (size_t k = 0; k < request.codes.size(); ++k, ++line) {
            const CellCode& c = request.codes[k];
            worksheet_write_string(sheet, line, 0, c.code.toUtf8().constData(), codeFormats[k]);
            if (!c.description.isEmpty())
                worksheet_write_string(sheet, line, 1, c.description.toUtf8().constData(), nullptr);
        }
    }
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        outcome.error = QStringLiteral("The spreadsheet could not be written: %1").arg(QString::fromUtf8(lxw_strerror(closed)));
        return outcome;
    }
    if (!pacer.finish()) {
        outcome.cancelled = true;
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

} // namespace qv
