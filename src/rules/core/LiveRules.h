#pragma once
// The rules of the open roster as the window shows them: the rules model, read again when
// the roster's tables change, and the marks of the rows on screen. Each row is checked over
// the months the window shows, when it is first painted and again after a change to that
// row alone, so what a typed cell costs follows its row, not the roster.

#include <QHash>
#include <QList>
#include <QObject>
#include <memory>
#include <unordered_map>
#include <vector>

#include "rules/core/RosterScore.h"
#include "rules/core/RulesModel.h"
#include "view/core/DayMarks.h"

namespace qv {
class Database;
class RosterDoc;
class RosterWindow;
struct RosterChange;
} // namespace qv

namespace qv::rules {

class LiveRules : public QObject, public DayMarks {
    Q_OBJECT
public:
    explicit LiveRules(const RosterWindow& window, QObject* parent = nullptr);
    ~LiveRules() override;

    // The open roster and its file; null for none. The rules are read at once.
    void setRoster(RosterDoc* doc, Database* db);

    const RulesModel& model() const { return rules; }

    // The days whose rules the marks hold: the months the window shows.
    int firstDay() const { return first; }
    int lastDay() const { return last; }

    unsigned marks(int row, int day) const override;
    QString note(int row, int day) const override;
    // The totals of a row for the month most of the window shows: worked hours against the
    // contract's month ("152/160 h") and the count of each code worked ("D 12 N 4").
    QString aside(int row) const override;
    // The widest totals text this roster's codes can give, to size the column by.
    QString widestTotals() const;

    // "Most days in a row" and the like: what a rule is called for the user.
    static QString ruleTitle(Rule rule);

signals:
    // The rules model was read again: everything that shows it follows.
    void rulesChanged();
    // Marks of these rows changed, or of every row when the list is empty.
    void marksChanged(const QList<int>& rows);

private:
    struct RowMarks {
        std::vector<RuleBreak> breaks;
        std::vector<RuleCell> cells;       // first .. last, for the wishes' notes
        std::vector<unsigned char> bits;   // CellMark bits of first .. last
    };
    void readRules();
    void documentChanged(const RosterChange& change);
    void windowChanged();
    const RowMarks* rowMarks(int row) const;
    RowMarks check(int row) const;
    // Whether a break is marked on a day: a most-rule only on the cells it counts.
    bool concerns(const RuleBreak& b, int day, const RuleCell& cell) const;

    const RosterWindow& window;
    RosterDoc* doc = nullptr;
    Database* db = nullptr;
    RulesModel rules;
    std::unique_ptr<CompiledRules> compiled;
    // Wishes by person, then by day.
    QHash<QString, std::vector<const Wish*>> wishesOf;
    int first = 0, last = -1;
    int totalsFirst = 0, totalsLast = -1;
    mutable std::unordered_map<int, RowMarks> kept;
    mutable std::unordered_map<int, QString> totals;
};

} // namespace qv::rules
