#pragma once
// The plain arithmetic of date navigation, with no window: the scroll value's day, firstDay
// snapping, the jump anchor, the date line, the keyboard edge rules and the Jump to a Date
// dialog's texts and checks. The handler that moves the window is view/Navigation.h.

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

namespace qv {

class Platform;

// The scroll bar's range and start value.
constexpr int ScrollMin = 0;
constexpr int ScrollMax = 549;
constexpr int ScrollStart = 100;

// A number as the platform writes it: one leading space when not negative (" 7", "-7").
QString NumberText(int n);

// The remainder with the sign of the dividend (-8 mod 7 = -1).
inline int ModKeepSign(int a, int b) { return a % b; }

// The day scroll value v stands for: DayNumber(jdate) - 101 + v.
int ScrollDay(const QDate& jdate, int value);

// The Sunday on or before day s + 1: s - (s mod 7) + 1 (a Saturday moves on a day).
int SnapToSunday(int s);

// firstDay after a scroll to value. Normal layout: the snapped Sunday. Narrow layout:
// s itself when |value - lastScroll| is 0, 1 or 7, else the snapped Sunday.
int ScrollStartnum(const QDate& jdate, int value, int lastScroll, bool narrow);

struct JumpTarget {
    int initStartnum = 0;   // the Sunday on or before jdate
    int initScroll = 0;     // 102 - weekday of jdate (95 Saturday .. 101 Sunday)
    int startnum = 0;
    int scrollValue = 0;    // normal: initScroll; narrow: always 100
    int weekBack = 0;       // 7 when a Sunday is shown in its own week (below), else 0
};

// JumpToAnchorDate's arithmetic. Narrow: firstDay = DayNumber(jdate) - 1 so jdate is column 1.
// sundayInItsWeek (today with a 7-day week): a Sunday jdate ends the window's first week
// instead of standing before the window, so the anchor and its scroll value move a week back.
JumpTarget JumpToAnchorDate(const QDate& jdate, bool narrow, bool sundayInItsWeek = false);

// The date line for column c: "December   25   2026" (month name, two spaces, day and
// year each written with their leading space, two spaces between). " " for c <= 0 and, in
// the normal layout, for a separator column.
QString DateLine(int startnum, int c, bool narrow);

// Right, Enter or Tab at the right end of the window: currentColumn >= maxColumns - 1 or currentColumn < 0.
bool AtRightEdge(int currCol, int maxCols);
// Left in the names column.
inline bool AtLeftEdge(int currCol) { return currCol <= 0; }
// The column made current after stepping right off the edge: e + 1, e the largest multiple
// of 8 not above maxCols (0 when maxCols < 8).
int RightEdgeColumn(int maxCols);
// One small step forward / back, clamped to the scroll bar's ends.
int StepForward(int value, int smallStep, int max = ScrollMax);
int StepBack(int value, int smallStep, int min = ScrollMin);

// ---- Jump to a Date ------------------------------------------------------------------------

QString JumpDatePrompt();
QString JumpDateTitle();
QString InvalidDateTitle();
QString InvalidDateText();
QString OutOfRangeDateText();
// 1-1-1928 .. 1-1-2098, both limits accepted.
QDate FirstJumpDate();
QDate LastJumpDate();
bool DateInRange(const QDate& d);

// The locale's short date format with the year widened to four digits, so that every date
// of the range shows unambiguously and reads back as itself.
QString ShortDateFormat(const QLocale& locale);
// A date as the input box proposes it, in that format.
QString ShortDateText(const QDate& date, const QLocale& locale);

// Reads a date typed by the user; nullopt when the text (blanks around it trimmed) is no
// date. Accepted, tried in this order:
//   - the locale's short form (its field order and separators; 1- or 2-digit day and
//     month, 2- or 4-digit year; month names where the form has them);
//   - ISO year-month-day ("2026-12-25");
//   - day-month-year with "-", "/" or "." (the same separator twice; "25-12-2026");
//   - day, month name, year ("25 December 2026", "25 Dec 2026"; English names or the
//     locale's own, any case; blanks, "-" or "/" between).
// A 2-digit year yy means 20yy for 00..49 and 19yy for 50..99. Trailing text, impossible
// dates (31-2-2026) and year 0 are rejected. No range check.
std::optional<QDate> ParseUserDate(const QString& text, const QLocale& locale);

// The dialog as a state machine: show proposalText() in the input box, hand the answer to
// answer(), and repeat while it says Invalid or OutOfRange.
class JumpDateDialog {
public:
    enum Outcome { Cancelled, Accepted, Invalid, OutOfRange };

    JumpDateDialog(const QDate& jdate, const QLocale& locale);

    QDate proposal() const { return m_proposal; }
    QString proposalText() const { return ShortDateText(m_proposal, m_locale); }
    // Empty: Cancelled. No date: Invalid (proposal unchanged). Outside the range:
    // OutOfRange, and the rejected date becomes the proposal. Else Accepted (chosen()).
    Outcome answer(const QString& text);
    QDate chosen() const { return m_chosen; }

private:
    QLocale m_locale;
    QDate m_proposal;
    QDate m_chosen;
};

// Runs the whole dialog through the platform (input box, beep and error boxes); returns
// the date to jump to, or nullopt when the user gave an empty answer.
std::optional<QDate> AskJumpDate(const QDate& jdate, Platform& p, const QLocale& locale = QLocale::system());
// The same through qv::platform().
std::optional<QDate> AskJumpDate(const QDate& jdate);

} // namespace qv
