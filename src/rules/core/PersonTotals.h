#pragma once
// A person's totals over a range of days: the working minutes (shifts and absences that
// count as hours, as the check counts them) and the cells of each code of the model.
// What the exports and a totals column show.

#include <QString>
#include <vector>

#include "rules/core/RulesModel.h"
#include "store/CellString.h"

namespace qv::rules {

struct PersonTotals {
    int minutes = 0;
    std::vector<int> counts;  // per code of the model, in its order
};

// One pass over the row's cell string for firstDay .. lastDay.
PersonTotals TotalsOf(const RulesModel& model, const CellText& cells, int firstDay, int lastDay);

// Minutes as hours: "37.5", "40", "8.33".
QString HoursText(int minutes);

} // namespace qv::rules
