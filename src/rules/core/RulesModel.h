#pragma once
// What the codes of a roster mean and what its people are held to: the codes' lengths,
// kinds and forbidden followers, a contract per person, the cover wanted per code and
// day, and the people's wishes. The check (RosterScore.h), the command line and the fill
// all read this one model; RulesStore.h reads and writes it in the roster file.
//
// For a solver:
// - A cell's code is the first word of its text (blanks trimmed) when that word is a code
//   of the model; any other non-empty text is a typed note that is not a shift. Only
//   cells that are empty may be filled; a typed cell (a day off "OFF", a holiday, a note)
//   is never changed.
// - A working day is a day whose code is of kind Work. Days of every other kind, empty
//   days and notes are days off for the rules of days in a row and weekends.
// - Working minutes are the lengths of Work codes plus those of Absence codes; an absence
//   written with a number ("H 7.5") counts that many hours instead of its length.
// - People are rows, matched to contracts and wishes by their name (exact text). A person
//   without a contract of their own, and every nameless row, is held to the default
//   contract.
// - Days are day numbers (store/DayNumber.h). Weeks run Monday to Sunday; a weekend is
//   worked when its Saturday or its Sunday is a working day.

#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace qv::rules {

enum class CodeKind {
    Work = 0,     // a shift worked
    Absence = 1,  // not worked, but counts as working minutes (holiday, sick leave)
    DayOff = 2,   // a day off
};

struct CodeMeaning {
    QString code;                   // as in the Codes table: what the cell's first word is
    int minutes = 0;                // the length; 0: taken from start and end when given
    std::optional<int> start, end;  // minutes after midnight; end <= start crosses midnight
    CodeKind kind = CodeKind::Work;
    QStringList notFollowedBy;      // codes that may not be worked on the next day
    // The length in minutes: minutes when given, else from start to end, else 0.
    int length() const;
    bool operator==(const CodeMeaning&) const = default;
};

// The periods a limit is counted over. Range is the range of days being checked.
enum class Period { Week = 0, Month = 1, Range = 2 };
constexpr int kPeriods = 3;
using PeriodLimits = std::array<std::optional<int>, kPeriods>;  // by Period; none: no limit

struct Contract {
    PeriodLimits mostMinutes, leastMinutes;       // working minutes
    std::map<QString, PeriodLimits> mostShifts;   // code -> most shifts of that code
    std::optional<int> mostDaysInRow, leastDaysInRow;  // working days in a row
    std::optional<int> leastDaysOffInRow;
    std::optional<int> mostWeekendsPerMonth, mostWeekendsInRange;
    bool operator==(const Contract&) const = default;
};

// People wanted on a code. A weekly need holds on its weekday every week; a dated need
// holds on its day only, and a day with any dated need is covered by its dated needs
// alone (Christmas Day can need one N and nothing else).
struct CoverNeed {
    QString code;
    int weekday = 0;     // 1 Monday .. 7 Sunday for a weekly need; 0 for a dated one
    int day = 0;         // the day number of a dated need; 0 for a weekly one
    int requirement = 0;
    int underWeight = 100;  // per person short
    int overWeight = 1;     // per person over
    bool operator==(const CoverNeed&) const = default;
};
using Cover = std::vector<CoverNeed>;

struct Wish {
    QString person;
    int day = 0;
    QString code;
    bool wanted = true;  // true: wants the code that day; false: wants not to work it
    int weight = 1;      // 1 .. 10 as entered; files made from benchmark instances keep theirs
    bool operator==(const Wish&) const = default;
};
using Wishes = std::vector<Wish>;

struct RulesModel {
    std::vector<CodeMeaning> codes;
    std::map<QString, Contract> contracts;   // person's name -> their own contract
    Contract defaultContract;                // for everyone without one of their own
    Cover cover;
    Wishes wishes;

    // The index of a code in codes, or -1.
    int codeIndex(const QString& code) const;
    const Contract& contractOf(const QString& person) const;
    bool empty() const;
    bool operator==(const RulesModel&) const = default;
};

// The needs on one day: the dated ones when the day has any, else the weekly ones of its
// weekday.
std::vector<const CoverNeed*> NeedsOn(const Cover& cover, int day);

// Monday = 1 .. Sunday = 7 for a day number.
int IsoWeekday(int day);

// Why a model cannot be saved (an empty code or one given twice, a negative length or
// limit, a time outside the day, a weight below 1); empty when it can. Followers, cover
// and wishes may name codes without a meaning: they are passed over by the check.
QString CheckRules(const RulesModel& model);

} // namespace qv::rules
