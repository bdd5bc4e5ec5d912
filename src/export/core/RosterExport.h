#pragma once
// Exports of the roster for other programs: the cells or the totals of a flag as CSV, the
// roster as a spreadsheet, runs of shifts as calendar events. Every writer reads a snapshot
// of the rows, so edits made meanwhile do not disturb it, and a file is only ever written
// whole (ExportRoster), so a failed or cancelled export leaves no file behind.

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

#include "count/core/CountEngine.h"
#include "export/core/CodeTimes.h"
#include "store/RosterCodes.h"
#include "rules/core/RulesModel.h"
#include "store/RosterDoc.h"

namespace qv {

enum class ExportFormat { CellsCsv, TotalsCsv, Xlsx, Ics };

struct ExportRequest {
    ExportFormat format = ExportFormat::CellsCsv;
    int firstDay = 0;             // day numbers (DayNumber), both included
    int lastDay = 0;
    bool allRows = true;
    int row = 0;                  // the one row exported when allRows is false
    QChar separator = u',';       // CSV: ',' or ';'
    // Totals: the flag and how it is compared, as the count dialog offers them.
    QString flag;
    FlagMatch match = FlagMatch::BeginsWith;
    bool ignoreCase = false;
    // The roster file's name (no folder): part of every calendar event's UID.
    QString rosterName;
    QString title;                // the roster's title: the spreadsheet's page header
    // The roster's codes: the spreadsheet gives each cell its code's fill and lists the codes
    // under the grid, as a printout does.
    CellCodes codes;
    // The codes' times and kinds: the calendar makes a timed shift a timed event each day.
    std::vector<CodeTimes> codeTimes;
    QDateTime stamp;              // the calendar's DTSTAMP; now (UTC) when not valid
    // The codes' meaning: with codes, the totals and the spreadsheet gain each person's
    // hours and the count of each code over the range.
    std::shared_ptr<const rules::RulesModel> rules;
};

struct ExportHooks {
    // After each slice of the work, with the part done of the whole: let pending events
    // run here and move a progress bar. False cancels the export.
    std::function<bool(qint64 done, qint64 total)> progress;
};

struct ExportOutcome {
    bool ok = false;
    bool cancelled = false;
    QString error;                // why it failed, in plain words
    qint64 items = 0;             // lines, rows or events written
    bool guardedFormulas = false; // a name or text was prefixed so it is not a formula
};

// A text a spreadsheet would run as a formula ("=", "+", "-", "@", tab or CR first) with
// a single quote before it, so that it shows as written.
QString GuardFormula(const QString& text, bool* guarded = nullptr);
// One CSV field by RFC 4180: quoted when it holds the separator, a quote or a line break.
QString CsvField(const QString& text, QChar separator);

// The writers, onto an open device. Cells: "Name,Date,Weekday,Text", one line per cell
// holding more than blanks, rows in roster order and days ascending, UTF-8 with a
// byte-order mark and CRLF line ends. Totals: "Name,Flag,From,To,Cells,Total", one line
// per row, with the count engine's numbers for the flag (its Add Marked Cells run), then
// "Hours" and one column per code when the request has codes with a meaning.
ExportOutcome WriteCellsCsv(const RosterSnapshot& rows, const ExportRequest& request, QIODevice& out,
                            const ExportHooks& hooks = {});
ExportOutcome WriteTotalsCsv(const RosterSnapshot& rows, const ExportRequest& request, QIODevice& out,
                             const CountEngine& engine = CountEngine(), const ExportHooks& hooks = {});
// iCalendar: one all-day event per run of consecutive days holding the same text; a text
// whose code has times, one timed event a day (a night ends the next morning). An event
// of a code reads "<text> (<description>)" and shows as busy, unless the code is a day off.
ExportOutcome WriteIcs(const RosterSnapshot& rows, const ExportRequest& request, QIODevice& out,
                       const ExportHooks& hooks = {});
// The spreadsheet is written to a file of its own: libxlsxwriter only writes files.
ExportOutcome WriteXlsxFile(const RosterSnapshot& rows, const ExportRequest& request, const QString& path,
                            const ExportHooks& hooks = {});

// Writes the request's file at path through QSaveFile: the file appears only when the
// export succeeded; an old file there is replaced then and only then.
ExportOutcome ExportRoster(const RosterSnapshot& rows, const ExportRequest& request, const QString& path,
                           const ExportHooks& hooks = {});

// The days on which every row of the roster holds one and the same text that is more
// than blanks: the columns Mark Public Hols writes. Sorted.
std::vector<int> HolidayColumns(const RosterSnapshot& rows, int firstDay, int lastDay);

// A calendar event's UID: the same roster file, row name, first day and text give the
// same UID at every export, so a calendar that imports it again updates the event.
QString EventUid(const QString& rosterName, const QString& rowName, int firstDay, const QString& text);

} // namespace qv
