#pragma once
// People on each code for the days on screen, against the cover wanted: what the staffing
// line shows when the roster has a cover. Kept per row, so a command costs a pass over the
// rows it changed, not over the roster.

#include <vector>

#include "rules/core/RosterScore.h"
#include "rules/core/RulesModel.h"

namespace qv {
class RosterDoc;
struct RosterChange;
} // namespace qv

namespace qv::rules {

class CoverCounts {
public:
    // Counts every row of firstDay .. firstDay + count - 1.
    void reset(const RosterDoc& doc, const RulesModel& model, int firstDay, int count);
    // Follows a command, undo or redo (every row again when rows were added or deleted).
    void update(const RosterDoc& doc, const RosterChange& change);
    bool holds(int firstDay, int count) const { return valid && firstDay == first && count == days; }
    void invalidate() { valid = false; }

    // Per code with a need on the day: people on it and the requirement.
    std::vector<CoverGap> gapsOn(int day) const;

private:
    void readRow(const RosterDoc& doc, int row, int sign);
    const RulesModel* model = nullptr;
    bool valid = false;
    int first = 0, days = 0;
    std::vector<std::vector<int16_t>> codes;  // per row, the code of each day
    std::vector<int> people;                  // day * codes + code
};

// "N short by 1, D over by 2" for the gaps that are not met; empty when every need is.
QString DescribeGaps(const std::vector<CoverGap>& gaps);

} // namespace qv::rules
