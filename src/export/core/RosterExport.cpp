/*
 * Writes a roster snapshot out as a CSV of cells, a CSV of totals or, through the save file, as
 * the calendar and workbook writers produce them, and holds the helpers those writers share. Each
 * writer takes its rows from RowSpan, skips blank texts, reports progress through a Pacer and
 * fills an ExportOutcome with items, guarded formulas, an error or cancellation. ExportRoster is
 * the entry point for a path: it opens a QSaveFile, runs the writer the format chooses and commits
 * only when the outcome is ok, so a failed or cancelled run leaves any earlier file as it was.
 */
#include "export/core/RosterExport.h"

#include "rules/core/PersonTotals.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include "export/core/ExportDetail.h"
#include "store/CellString.h"
#include "store/DayNumber.h"

namespace qv {

namespace exportdetail {

std::pair<int, int> RowSpan(const RosterRows& rows, const ExportRequest& request)
{
    // A single-row request whose row is outside the rows yields the empty span {0, 0}, so the
    // writers export nothing rather than fail.
    const int n = int(rows.size());
    if (request.allRows)
        return {0, n};
    if (request.row < 0 || request.row >= n)
        return {0, 0};
    return {request.row, request.row + 1};
}

bool IsBlankText(const QString& text) { return TrimBlanks(text).isEmpty(); }

Pacer::Pacer(const ExportHooks& hooks, qint64 total) : hooks(hooks), total(total) { clock.start(); }

bool Pacer::step(qint64 done)
{
    // The clock starts in the constructor, so steps within the first 30 ms, and within 30 ms of
    // the last report, return true without calling the hook.
    if (!hooks.progress || clock.elapsed() < 30)
        return true;
    clock.restart();
    return hooks.progress(done, total);
}

bool Pacer::finish()
{
    // Always reports the full count once at the end when there is a hook, so the last report reads
    // total of total even if the final steps were skipped.
    return !hooks.progress || hooks.progress(total, total);
}

} // namespace exportdetail

using namespace exportdetail;

QString GuardFormula(const QString& text, bool* guarded)
{
    // A text starting with =, +, -, @, tab or CR gets a leading apostrophe so a spreadsheet shows
    // it as text: "=SUM(A1)" becomes "'=SUM(A1)". The flag is only ever set, never cleared, so one
    // pointer can gather over many fields.
    if (!text.isEmpty()) {
        const QChar c = text.front();
        if (c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r') {
            if (guarded)
                *guarded = true;
            return QLatin1Char('\'') + text;
        }
    }
    return text;
}

QString CsvField(const QString& text, QChar separator)
{
    // Quotes only when the text holds the separator, a quote, CR or LF; inner quotes are doubled,
    // so a"b,c with ',' becomes "a""b,c".
    bool quote = false;
    for (const QChar c : text) {
        if (c == separator || c == u'"' || c == u'\r' || c == u'\n') {
            quote = true;
            break;
        }
    }
    if (!quote)
        return text;
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

namespace {

const QByteArray kBom("\xEF\xBB\xBF");
const QByteArray kCrLf("\r\n");

// Each field is guarded before it is quoted, so the apostrophe lands inside the quotes; the line
// ends with CRLF.
QByteArray csvLine(const QStringList& fields, QChar sep, bool* guarded)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            line += sep;
        line += CsvField(GuardFormula(fields[i], guarded), sep);
    }
    return line.toUtf8() + kCrLf;
}

// A short write counts as a failure and takes the device's error text.
bool writeAll(QIODevice& out, const QByteArray& bytes, ExportOutcome& outcome)
{
    if (out.write(bytes) == bytes.size())
        return true;
    outcome.error = out.errorString();
    return false;
}

bool badRange(const ExportRequest& request, ExportOutcome& outcome)
{
    if (request.lastDay < request.firstDay) {
        outcome.error = QStringLiteral("The last day is before the first.");
        return true;
    }
    return false;
}

} // namespace

ExportOutcome WriteCellsCsv(const RosterSnapshot& snapshot, const ExportRequest& request, QIODevice& out,
                            const ExportHooks& hooks)
{
    ExportOutcome outcome;
    if (badRange(request, outcome))
        return outcome;
    const RosterRows& rows = *snapshot;
    const QChar sep = request.separator;
    const int first = request.firstDay;
    const int count = request.lastDay - first + 1;

    // Each day's date and weekday, as the line writes them, made once for every row.
    std::vector<QByteArray> dayFields(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int day = first + i;
        dayFields[size_t(i)] = (sep + DateOfDayNumber(day).toString(Qt::ISODate) + sep
                                + WeekdayName(WeekdayOfDayNumber(day)) + sep)
                                   .toUtf8();
    }

    // The header texts start with none of the guarded characters, so no flag pointer is passed.
    if (!writeAll(out, kBom + csvLine({QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Weekday"),
                                       QStringLiteral("Text")},
                                      sep, nullptr),
                  outcome))
        return outcome;

    const auto [from, to] = RowSpan(rows, request);
    Pacer pacer(hooks, to - from);
    QByteArray chunk;
    for (int r = from; r < to; ++r) {
        const RosterRow& row = rows[size_t(r)];
        const QByteArray name = CsvField(GuardFormula(row.name, &outcome.guardedFormulas), sep).toUtf8();
        const auto texts = FindDayTexts(row.cells, first, count);
        for (int i = 0; i < count; ++i) {
            const std::optional<QString>& text = texts[size_t(i)];
            if (!text || IsBlankText(*text))
                continue;
            chunk += name;
            chunk += dayFields[size_t(i)];
            chunk += CsvField(GuardFormula(*text, &outcome.guardedFormulas), sep).toUtf8();
            chunk += kCrLf;
            ++outcome.items;
        }
        // Lines gather into a chunk written once it passes 1 MiB or at the last row; an empty span
        // writes only the header.
        if (chunk.size() > (1 << 20) || r + 1 == to) {
            if (!writeAll(out, chunk, outcome))
                return outcome;
            chunk.truncate(0);   // keeps its room: no new pages for the next chunk
        }
        if (!pacer.step(r + 1 - from)) {
            outcome.cancelled = true;
            return outcome;
        }
    }
    if (!pacer.finish()) {
        outcome.cancelled = true;
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

ExportOutcome WriteTotalsCsv(const RosterSnapshot& snapshot, const ExportRequest& request, QIODevice& out,
                             const CountEngine& engine, const ExportHooks& hooks)
{
    ExportOutcome outcome;
    if (badRange(request, outcome))
        return outcome;
    // The flag is what the count looks for, so one of only blanks is refused before the engine
    // runs.
    if (TrimBlanks(request.flag).isEmpty()) {
        outcome.error = QStringLiteral("No flag was given.");
        return outcome;
    }
    const auto [from, to] = RowSpan(*snapshot, request);
    CountRequest count;
    count.mode = CountMode::Add;
    count.flag = request.flag;
    count.match = request.match;
    count.ignoreCase = request.ignoreCase;
    count.allRows = request.allRows;
    // With all rows the current row is not used, so 0 stands for it.
    count.currentRow = request.allRows ? 0 : request.row;
    count.firstDay = request.firstDay;
    count.lastDay = request.lastDay;
    // Progress is counted in row-days, one day at least: 3 rows over 7 days report steps out of
    // 21, passed on to the hook with that total.
    const qint64 total = qint64(to - from) * std::max<qint64>(1, DaysInRange(request.firstDay, request.lastDay));
    CountHooks countHooks;
    if (hooks.progress)
        countHooks.progress = [&](qint64 steps) { return hooks.progress(steps, total); };
    const CountResult result = engine.run(snapshot, count, countHooks);
    if (result.abandoned) {
        outcome.cancelled = true;
        return outcome;
    }
    const QChar sep = request.separator;
    const QString fromText = DateOfDayNumber(request.firstDay).toString(Qt::ISODate);
    const QString toText = DateOfDayNumber(request.lastDay).toString(Qt::ISODate);
    // The hours column and one column per code appear only when rules with codes came with the
    // request.
    const rules::RulesModel* meaning = request.rules && !request.rules->codes.empty() ? request.rules.get() : nullptr;
    QStringList header{QStringLiteral("Name"), QStringLiteral("Flag"), QStringLiteral("From"),
                       QStringLiteral("To"), QStringLiteral("Cells"), QStringLiteral("Total")};
    if (meaning) {
        header << QStringLiteral("Hours");
        for (const rules::CodeMeaning& c : meaning->codes)
            header << c.code;
    }
    QByteArray bytes = kBom + csvLine(header, sep, &outcome.guardedFormulas);
    const QString flag = TrimBlanks(request.flag).toString();
    for (const CountRowResult& row : result.rows) {
        QStringList fields{row.name, flag, fromText, toText, QString::number(row.count), FormatFixed4(row.total)};
        if (meaning) {
            // Each result row names its snapshot row, whose cells are read again here for the
            // hours and per-code counts over the same days.
            const rules::PersonTotals t =
                rules::TotalsOf(*meaning, (*snapshot)[size_t(row.row)].cells, request.firstDay, request.lastDay);
            fields << rules::HoursText(t.minutes);
            for (int n : t.counts)
                fields << QString::number(n);
        }
        bytes += csvLine(fields, sep, &outcome.guardedFormulas);
        ++outcome.items;
    }
    // The totals are built whole in memory and written in one go; progress came only from the
    // engine.
    if (!writeAll(out, bytes, outcome))
        return outcome;
    outcome.ok = true;
    return outcome;
}

std::vector<int> HolidayColumns(const RosterSnapshot& snapshot, int firstDay, int lastDay)
{
    std::vector<int> out;
    const RosterRows& rows = *snapshot;
    if (rows.empty() || lastDay < firstDay)
        return out;
    const int count = lastDay - firstDay + 1;
    // The first row's texts are the candidates; any later row that lacks a text or differs on a
    // day drops that day: three rows with "H", "H" and nothing on a day leave it out.
    std::vector<std::optional<QString>> common = FindDayTexts(rows.front().cells, firstDay, count);
    for (auto& t : common)
        if (t && IsBlankText(*t))
            t.reset();
    for (size_t r = 1; r < rows.size(); ++r) {
        const auto texts = FindDayTexts(rows[r].cells, firstDay, count);
        for (int i = 0; i < count; ++i) {
            auto& c = common[size_t(i)];
            if (c && (!texts[size_t(i)] || *texts[size_t(i)] != *c))
                c.reset();
        }
    }
    for (int i = 0; i < count; ++i)
        if (common[size_t(i)])
            out.push_back(firstDay + i);
    return out;
}

QString EventUid(const QString& rosterName, const QString& rowName, int firstDay, const QString& text)
{
    // Same roster, row, first day and text give the same id, so an event written again keeps its
    // identity in a calendar.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Each part with its length, so that no two splits of the same characters agree.
    for (const QString& part : {rosterName, rowName, QString::number(firstDay), text}) {
        const QByteArray bytes = part.toUtf8();
        // Length-prefixing keeps "ab"+"c" and "a"+"bc" apart: the hash sees "2:ab1:c" and
        // "1:a2:bc".
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    return QString::fromLatin1(hash.result().toHex()) + QStringLiteral("@quartivo");
}

ExportOutcome ExportRoster(const RosterSnapshot& rows, const ExportRequest& request, const QString& path,
                           const ExportHooks& hooks)
{
    ExportOutcome outcome;
    // The save file writes beside the path and replaces it only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        outcome.error = file.errorString();
        return outcome;
    }
    switch (request.format) {
    case ExportFormat::CellsCsv:
        outcome = WriteCellsCsv(rows, request, file, hooks);
        break;
    case ExportFormat::TotalsCsv:
        outcome = WriteTotalsCsv(rows, request, file, CountEngine(), hooks);
        break;
    case ExportFormat::Ics:
        outcome = WriteIcs(rows, request, file, hooks);
        break;
    case ExportFormat::Xlsx: {
        // Written beside the output under a name of its own, as the save file's copy is, then
        // copied in whole through the save file: a run cut short leaves its work file where
        // the user looks, never in a temporary folder.
        QTemporaryFile work(QFileInfo(path).absoluteFilePath() + QStringLiteral(".XXXXXX"));
        if (!work.open()) {
            outcome.error = QStringLiteral("No room for a work file beside it: %1").arg(work.errorString());
            break;
        }
        // Closed so the workbook writer can open the file by its name; the QTemporaryFile object
        // still removes it when it goes out of scope.
        work.close();
        const QString temp = work.fileName();
        outcome = WriteXlsxFile(rows, request, temp, hooks);
        if (!outcome.ok)
            break;
        QFile in(temp);
        if (!in.open(QIODevice::ReadOnly)) {
            outcome.ok = false;
            outcome.error = in.errorString();
            break;
        }
        // The whole workbook is read into memory and copied into the save file in one write.
        const QByteArray bytes = in.readAll();
        if (file.write(bytes) != bytes.size()) {
            outcome.ok = false;
            outcome.error = file.errorString();
        }
        break;
    }
    }
    if (!outcome.ok) {
        // Drops the save file's copy, leaving any existing file at the path untouched.
        file.cancelWriting();
        return outcome;
    }
    if (!file.commit()) {
        outcome.ok = false;
        outcome.error = file.errorString();
    }
    return outcome;
}

} // namespace qv
