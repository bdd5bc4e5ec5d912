#pragma once
// The score of a roster over a range of days: every broken hard rule, and the weighted
// objective of cover and wishes (lower is better), defined as the public shift-scheduling
// benchmark defines them:
//   hard: a code not followed by a code it forbids the next day; per person the most and
//   least working minutes and the most shifts of each code per week, per month and over
//   the range; the most and least working days in a row and the least days off in a row
//   (runs that touch the range's first or last day are not held to the two least-rules);
//   the most weekends worked per month and over the range;
//   objective: for every day and code with a need, (requirement - people) x under-weight
//   when short and (people - requirement) x over-weight when over; the weight of every
//   wish not met (a wish for a code not worked that day, a wish against one worked).
// The rules read the cells just outside the range, so they run across its edges: a run
// of days in a row goes on before and after it, a week or a month that the range cuts is
// counted whole for the most-rules (the least-rules hold for weeks and months lying wholly
// inside the range), and a code on the day before the range forbids its followers on the
// range's first day.
// The check works on a grid of decoded cells (RuleGrid), which a solver can build and
// change itself; ReadRuleGrid reads one from the roster document.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "rules/core/RulesModel.h"

namespace qv {
class RosterDoc;
class ValueReader;
} // namespace qv

namespace qv::rules {

// One cell: the index of its code in the model, kEmpty or kNote, and the minutes it counts
// (a Work or Absence code's length, or the hours written after an absence).
constexpr int16_t kEmpty = -1;  // no text: free to fill
constexpr int16_t kNote = -2;   // a text that is no code: a day off, never filled
struct RuleCell {
    int16_t code = kEmpty;
    int32_t minutes = 0;
    bool operator==(const RuleCell&) const = default;
};

// The text of a cell as the rules read it (see RulesModel.h).
RuleCell DecodeCell(const RulesModel& model, const QString& text, const ValueReader& numbers);
// Texts of consecutive days (as RosterDoc::dayTexts or FindDayTexts give them), decoded.
std::vector<RuleCell> DecodeCells(const RulesModel& model, const std::vector<std::optional<QString>>& texts);

// The model in the form the check runs on: per code index, its length, whether it is
// worked, and which codes may not follow it.
struct CompiledRules {
    explicit CompiledRules(const RulesModel& model);
    const RulesModel& model;
    std::vector<int> minutes;                  // per code
    std::vector<bool> worked;                  // per code: kind Work
    std::vector<std::vector<bool>> forbidden;  // [code][next code]
    bool works(int16_t code) const { return code >= 0 && worked[size_t(code)]; }
    bool forbids(int16_t code, int16_t next) const
    {
        return code >= 0 && next >= 0 && forbidden[size_t(code)][size_t(next)];
    }
};

// Decoded cells of some rows over a run of days (the range and a margin around it).
struct RuleGrid {
    int firstDay = 0;     // the first day held
    int dayCount = 0;
    std::vector<int> rows;         // the roster row of each grid row
    std::vector<QString> names;    // its person
    std::vector<RuleCell> cells;   // grid row * dayCount + (day - firstDay)
    int rowCount() const { return int(rows.size()); }
    bool holds(int day) const { return day >= firstDay && day < firstDay + dayCount; }
    const RuleCell& at(int r, int day) const { return cells[size_t(r) * size_t(dayCount) + size_t(day - firstDay)]; }
    RuleCell& at(int r, int day) { return cells[size_t(r) * size_t(dayCount) + size_t(day - firstDay)]; }
};

// The days a check of firstDay .. lastDay reads: the weeks and months the range touches,
// and enough days around it for the runs of days in a row.
void MarginFor(const RulesModel& model, int firstDay, int lastDay, int* readFirst, int* readLast);

// The given rows (every row when empty) over the range and its margin.
RuleGrid ReadRuleGrid(const RosterDoc& doc, const RulesModel& model, int firstDay, int lastDay,
                      const std::vector<int>& rows = {});

enum class Rule {
    NotFollowedBy,
    MostMinutes,
    LeastMinutes,
    MostShifts,
    MostDaysInRow,
    LeastDaysInRow,
    LeastDaysOffInRow,
    MostWeekendsPerMonth,
    MostWeekendsInRange,
};

struct RuleBreak {
    Rule rule = Rule::NotFollowedBy;
    int row = 0;            // the roster row
    QString person;
    int firstDay = 0;       // the days it concerns
    int lastDay = 0;
    int value = 0;          // what the roster holds (minutes for minutes rules)
    int limit = 0;          // what the contract allows
    Period period = Period::Range;
    QString code;           // the code of a most-shifts rule; "N D" for N then D
    QString text;           // for the user: "7 shifts in a row; most 5", "N then D"
    bool operator==(const RuleBreak&) const = default;
};

struct ScoreParts {
    qint64 shortPeople = 0, shortCost = 0;   // people short of the cover, and their weight
    qint64 overPeople = 0, overCost = 0;
    qint64 wishesUnmet = 0, wishCost = 0;
    qint64 objective() const { return shortCost + overCost + wishCost; }
};

struct RosterScore {
    std::vector<RuleBreak> breaks;  // by row, then by day
    ScoreParts parts;
    qint64 objective() const { return parts.objective(); }
};

// Scores firstDay .. lastDay of the grid's rows. Cover counts the grid's rows, so a grid of
// every row gives the roster's cover.
RosterScore ScoreRange(const RulesModel& model, const RuleGrid& grid, int firstDay, int lastDay);

// The breaks of one grid row that a cell on `day` can make or mend: the runs through and
// next to the day, its pairs with the days before and after, and the limits of its week,
// its month and the range. What a live check calls after a typed cell.
std::vector<RuleBreak> BreaksAround(const RulesModel& model, const RuleGrid& grid, int gridRow, int firstDay,
                                    int lastDay, int day);

// The check after a typed cell: the row's breaks the cell can change, reading that row
// alone from the document over the checked range.
std::vector<RuleBreak> CheckTypedCell(const RosterDoc& doc, const RulesModel& model, int row, int day, int firstDay,
                                      int lastDay);

// Short or over on one day, per code with a need: people - requirement (below 0 short).
struct CoverGap {
    QString code;
    int people = 0;
    int requirement = 0;
    int gap() const { return people - requirement; }
};
std::vector<CoverGap> CoverOn(const RulesModel& model, const RuleGrid& grid, int day);

// "2 shifts short, 3 wishes not met"-style summary of the objective's parts.
QString DescribeScore(const ScoreParts& parts);

} // namespace qv::rules
