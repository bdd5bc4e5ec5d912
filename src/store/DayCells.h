#pragma once
// Every cell of a row's cell string in one pass, as FindDayText reads each day: the first
// entry whose "~" and five digits make a day's key holds that day's text. For readers
// that walk many days of many rows (staffing counts, find, proposing codes), where one
// FindDayText per day would search the string once per day.

#include <QStringView>
#include <cstdint>
#include <vector>

namespace qv {

// Cells are kept under five-digit day numbers only (every day of the roster's years); a
// key of other length could match an entry whose digits merely begin like it.
constexpr int kFirstCellDay = 10000;
constexpr int kLastCellDay = 99999;

class DayCellScanner {
public:
    // Calls visit(day, text) for each day of firstDay .. lastDay that has a cell, in the
    // order the entries stand in s (not sorted by day). visit returns false to stop.
    template <class Visit>
    void scan(QStringView s, int firstDay, int lastDay, Visit&& visit)
    {
        const int lo = firstDay < kFirstCellDay ? kFirstCellDay : firstDay;
        const int hi = lastDay > kLastCellDay ? kLastCellDay : lastDay;
        if (lo > hi)
            return;
        seen.assign(size_t((hi - lo) / 64 + 1), 0);
        const char16_t* const b = s.utf16();
        const qsizetype n = s.size();
        // Qt's search for one character runs many characters at a time.
        qsizetype p = s.indexOf(u'~');
        if (p < 0)
            return;
        while (p < n) {
            qsizetype q = s.indexOf(u'~', p + 1);
            if (q < 0)
                q = n;
            if (q - p > 5 && b[p + 1] >= u'1' && b[p + 1] <= u'9') {
                int day = 0;
                int k = 1;
                for (; k <= 5 && b[p + k] >= u'0' && b[p + k] <= u'9'; ++k)
                    day = day * 10 + (b[p + k] - u'0');
                if (k > 5 && day >= lo && day <= hi) {
                    const int bit = day - lo;
                    std::uint64_t& word = seen[size_t(bit >> 6)];
                    const std::uint64_t mask = std::uint64_t(1) << (bit & 63);
                    if (!(word & mask)) {
                        word |= mask;
                        if (!visit(day, s.mid(p + 6, q - p - 6)))
                            return;
                    }
                }
            }
            p = q;
        }
    }

private:
    std::vector<std::uint64_t> seen;
};

} // namespace qv
