#pragma once
// What a calendar needs to know of the roster's codes beyond their colours: a shift's
// times and its kind, where the Codes table holds them (columns StartTime and EndTime in
// minutes after midnight, Kind 0 work, 1 an absence counted as hours, 2 a day off). A
// roster whose table lacks a column, or a code without a value, has no such meaning.

#include <QString>
#include <optional>
#include <vector>

namespace qv {

class Database;

struct CodeTimes {
    QString code;
    std::optional<int> start;   // minutes after midnight
    std::optional<int> end;     // at or before start: the next day (a night)
    std::optional<int> kind;
    bool timed() const { return start && end; }
    bool dayOff() const { return kind == 2; }
};

// One entry per code of the Codes table, in its order; none without the table.
std::vector<CodeTimes> ReadCodeTimes(Database& db);

} // namespace qv
