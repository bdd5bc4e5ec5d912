#pragma once
// The block commands' rules as plain arithmetic: what each column of a split fill takes,
// where the values of a pasted block land, and the target of Paste Again. No widgets: the
// block handlers read the grids, call these and write the cells through the grid.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace qv {

// A slot of the block clipboard for a column that holds no day cell to copy (a week
// separator, a hidden weekend day, or one narrowed in the narrow 5-day layout).
inline QString NoDayCell() { return QStringLiteral("!*!"); }

// Split fill: the text of each block column, from the header's weekday texts of those
// columns (a null text: the header could not be read). The n-th character goes to the
// column where the day count reaches n; a separator (" ") never advances the count, nor do
// Saturday and Sunday with a 5-day week. Past the text's end a column takes the empty text;
// a column before the first counted day (a block begun on a separator) takes nothing.
std::vector<std::optional<QString>> SplitFillTexts(const QString& text, const std::vector<QString>& weekdayTexts,
                                                   int weekLength);

// A paste: copied holds the copied block's slots 1.. in order (as many as the last Copy
// Block filled); the target runs from dropCol1 to dropCol2; usable[k] says whether column
// k can take a value (shown and at least 60 twips wide), and no column lies beyond it.
struct PastePlan {
    bool anyValue = false;                        // some slot in reach holds a text
    std::vector<std::pair<int, QString>> cells;   // column and the value it takes, in order
};
PastePlan PlanPaste(const std::vector<QString>& copied, int dropCol1, int dropCol2, const std::vector<bool>& usable);

// Paste Again: the stretch last pasted, placed at the start of the new block and cut to
// its length. Returns the new first and last target columns.
std::pair<int, int> PasteAgainTarget(int blockCol1, int blockCol2, int oldDropCol1, int oldDropCol2);

} // namespace qv
