/*
 * Pure arithmetic for the block commands. SplitFillTexts counts weekdays along the header to share
 * out a fill text one character per column. PlanPaste walks the copied slots and the usable
 * columns together to place the values. PasteAgainTarget shifts the last pasted stretch to a new
 * block. Nothing here touches the grid or the document.
 */
#include "edit/core/BlockMath.h"

#include <algorithm>

namespace qv {

std::vector<std::optional<QString>> SplitFillTexts(const QString& text, const std::vector<QString>& weekdayTexts,
                                                   int weekLength)
{
    std::vector<std::optional<QString>> out;
    out.reserve(weekdayTexts.size());
    int n = 0;
    for (const QString& head : weekdayTexts) {
        // A header that cannot be read counts as a day and is then taken back again.
        const bool unreadable = head.isNull();
        // A null header first raises n. With a 5-day week the check below takes that back, but
        // with a 7-day week it counts as a day. Example: text "AB" and headers " ", "Monday",
        // "Tuesday", "Wednesday" with 7 days give nothing, "A", "B" and "".
        if (unreadable || head != QLatin1String(" "))
            ++n;
        if (weekLength == 5 &&
            (unreadable || head == QLatin1String("Saturday") || head == QLatin1String("Sunday")))
            --n;
        if (n <= 0)
            out.emplace_back(std::nullopt);
        else
            out.emplace_back(n <= text.size() ? text.mid(n - 1, 1) : QString(QLatin1String("")));
    }
    return out;
}

PastePlan PlanPaste(const std::vector<QString>& copied, int dropCol1, int dropCol2, const std::vector<bool>& usable)
{
    PastePlan plan;
    // Only as many slots as both the target and the clipboard allow are used. For example, a
    // target from 4 to 9 (6 columns) with 3 copied slots gives n = 3.
    const int n = std::min<int>(dropCol2 - dropCol1 + 1, int(copied.size()));
    if (n <= 0)
        return plan;
    for (int i = 0; i < n; ++i)
        if (copied[size_t(i)] != NoDayCell() && !copied[size_t(i)].isEmpty())
            plan.anyValue = true;
    if (!plan.anyValue)
        return plan;
    const int lastCol = int(usable.size()) - 1;
    // k starts one before dropCol1, so the first value tries dropCol1 itself. std::max(k + 1, 1)
    // keeps column 0 out. Unusable columns are passed over without using up a slot, while
    // NoDayCell slots are passed over without moving k.
    int k = dropCol1 - 1;
    for (int i = 0; i < n; ++i) {
        const QString& value = copied[size_t(i)];
        if (value == NoDayCell())
            continue;
        k = std::max(k + 1, 1);
        while (k <= lastCol && !usable[size_t(k)])
            ++k;
        // Values that find no column are dropped.
        if (k > lastCol)
            break;
        plan.cells.emplace_back(k, value.isNull() ? QString(QLatin1String("")) : value);
    }
    return plan;
}

std::pair<int, int> PasteAgainTarget(int blockCol1, int blockCol2, int oldDropCol1, int oldDropCol2)
{
    // Example: a last paste over columns 10 to 13 and a new block from 20 to 22 gives 20 to
    // min(23, 22), that is 20 to 22.
    return {blockCol1, std::min(blockCol1 + (oldDropCol2 - oldDropCol1), blockCol2)};
}

} // namespace qv
