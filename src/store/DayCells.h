#pragma once
// Every cell of a row's cell string in one pass, as FindDayText reads each day: the first
// entry whose "~" and five digits make a day's key holds that day's text. For readers
// that walk many days of many rows (staffing counts, find, proposing codes), where one
// FindDayText per day would search the string once per day.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <vector>

#include "store/CellString.h"

namespace qv {

// Cells are kept under five-digit day numbers only (every day of the roster's years); a
// key of other length could match an entry whose digits merely begin like it.
constexpr int kFirstCellDay = 10000;
constexpr int kLastCellDay = 99999;

class DayCellScanner {
public:
    // Calls visit(day, text) for each day of firstDay .. lastDay that has a cell, in the
    // order the entries stand in s (not sorted by day). visit returns false to stop.
    template <class Visit> void scan(QStringView s, int firstDay, int lastDay, Visit&& visit)
    {
        scanChars(s.utf16(), s.size(), firstDay, lastDay, [&](int day, const char16_t* text, qsizetype n) {
            return visit(day, QStringView(text, n));
        });
    }
    template <class Visit> void scan(const QString& s, int firstDay, int lastDay, Visit&& visit)
    {
        scan(QStringView(s), firstDay, lastDay, visit);
    }
    // The bytes of a cell string: each text is decoded as it is visited.
    template <class Visit> void scan(const CellText& s, int firstDay, int lastDay, Visit&& visit)
    {
        scanChars(s.constData(), s.size(), firstDay, lastDay, [&](int day, const char* text, qsizetype n) {
            bool ascii = true;
            for (qsizetype i = 0; i < n && ascii; ++i)
                ascii = static_cast<unsigned char>(text[i]) < 0x80;
            if (!ascii) {
                decoded = QString::fromUtf8(text, n);
            } else {
                // A text of ASCII is widened into the same buffer each time, never allocated anew.
                decoded.resize(n);
                char16_t* to = reinterpret_cast<char16_t*>(decoded.data());
                for (qsizetype i = 0; i < n; ++i)
                    to[i] = char16_t(static_cast<unsigned char>(text[i]));
            }
            return visit(day, QStringView(decoded));
        });
    }

private:
    template <class Ch, class Visit>
    void scanChars(const Ch* const b, const qsizetype n, int firstDay, int lastDay, Visit&& visit)
    {
        const int lo = firstDay < kFirstCellDay ? kFirstCellDay : firstDay;
        const int hi = lastDay > kLastCellDay ? kLastCellDay : lastDay;
        if (lo > hi)
            return;
        seen.assign(size_t((hi - lo) / 64 + 1), 0);
        const auto next = [&](qsizetype from) -> qsizetype {
            if (from >= n)
                return -1;
            // The library's search for one character runs many characters at a time.
            if constexpr (sizeof(Ch) == 1) {
                const void* at = std::memchr(b + from, '~', size_t(n - from));
                return at ? static_cast<const Ch*>(at) - b : -1;
            } else {
                return QStringView(b, n).indexOf(u'~', from);
            }
        };
        qsizetype p = next(0);
        if (p < 0)
            return;
        while (p < n) {
            qsizetype q = next(p + 1);
            if (q < 0)
                q = n;
            if (q - p > 5 && b[p + 1] >= Ch('1') && b[p + 1] <= Ch('9')) {
                int day = 0;
                int k = 1;
                for (; k <= 5 && b[p + k] >= Ch('0') && b[p + k] <= Ch('9'); ++k)
                    day = day * 10 + (b[p + k] - Ch('0'));
                if (k > 5 && day >= lo && day <= hi) {
                    const int bit = day - lo;
                    std::uint64_t& word = seen[size_t(bit >> 6)];
                    const std::uint64_t mask = std::uint64_t(1) << (bit & 63);
                    if (!(word & mask)) {
                        word |= mask;
                        if (!visit(day, b + p + 6, q - p - 6))
                            return;
                    }
                }
            }
            p = q;
        }
    }

    std::vector<std::uint64_t> seen;
    QString decoded;
};

} // namespace qv
