#include "store/CellString.h"

#include <algorithm>

namespace qv {

namespace {

const QChar kTilde(u'~');

struct Entry {
    qsizetype key = -1;   // position of the key's "~", -1 when the key does not occur
    qsizetype text = -1;  // first character of the text
    qsizetype end = -1;   // the terminating "~", -1 when the text runs to the end
};

Entry locate(QStringView s, int day)
{
    Entry e;
    const QString key = DayKey(day);
    e.key = s.indexOf(key);
    if (e.key < 0)
        return e;
    e.text = e.key + key.size();
    e.end = s.indexOf(kTilde, e.text);
    return e;
}

inline bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

QString DayKey(int day) { return kTilde + QString::number(day); }

std::optional<QString> FindDayText(QStringView s, int day)
{
    const Entry e = locate(s, day);
    if (e.key < 0)
        return std::nullopt;
    const qsizetype stop = e.end < 0 ? s.size() : e.end;
    return s.mid(e.text, stop - e.text).toString();
}

QString SetDayText(const QString& s, int day, const QString& text)
{
    const Entry e = locate(s, day);
    if (e.key < 0)
        return s + QString::number(day) + text + kTilde;
    QString out = s.left(e.text);
    out += text;
    out += kTilde;
    if (e.end >= 0)
        out += QStringView(s).mid(e.end + 1);
    return out;
}

QString RemoveDayText(const QString& s, int day)
{
    const Entry e = locate(s, day);
    if (e.key < 0)
        return s;
    QString out = s.left(e.key + 1);
    if (e.end >= 0)
        out += QStringView(s).mid(e.end + 1);
    return out;
}

// A key "~" + digits(D) matches at the first "~" whose following characters begin with
// digits(D). So every "~" offers each prefix of the sign and digit run after it as a day;
// the first "~" to offer a day wins, and its text runs from the end of that prefix to the
// next "~" (the next one found by the scan, since the prefix holds no "~").
std::vector<std::optional<QString>> FindDayTexts(QStringView s, int first, int count)
{
    std::vector<std::optional<QString>> out;
    if (count <= 0)
        return out;
    out.resize(static_cast<size_t>(count));

    const qint64 lo = first;
    const qint64 hi = qint64(first) + count - 1;
    // Only digit runs of the lengths that days of the range have can match.
    const auto digitsOf = [](qint64 v) {
        int n = 1;
        for (v = v < 0 ? -v : v; v >= 10; v /= 10)
            ++n;
        return n;
    };
    int maxLen = 1;
    if (hi >= 0)
        maxLen = std::max(maxLen, digitsOf(hi));
    if (lo < 0)
        maxLen = std::max(maxLen, digitsOf(lo));
    int minLen = 1;
    if (lo > 0)
        minLen = digitsOf(lo);
    else if (hi < 0)
        minLen = digitsOf(hi);
    const bool wantNegative = lo < 0;
    const bool wantNonNegative = hi >= 0;

    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    int missing = count;
    qsizetype i = s.indexOf(kTilde);
    while (i >= 0 && missing > 0) {
        const qsizetype next = s.indexOf(kTilde, i + 1);
        const qsizetype stop = next < 0 ? n : next;
        qsizetype q = i + 1;
        bool negative = false;
        if (q < stop && p[q] == u'-') {
            negative = true;
            ++q;
        }
        if ((negative ? wantNegative : wantNonNegative) && q < stop && isAsciiDigit(p[q])) {
            // QString::number never writes a leading zero except for 0 itself, nor "-0".
            const bool leadingZero = p[q] == u'0';
            qint64 v = 0;
            for (int len = 1; len <= maxLen && q < stop && isAsciiDigit(p[q]); ++len, ++q) {
                v = v * 10 + (p[q] - u'0');
                if (len < minLen)
                    continue;
                if (leadingZero && (len > 1 || negative))
                    break;
                const qint64 day = negative ? -v : v;
                if (day < lo || day > hi)
                    continue;
                auto& slot = out[static_cast<size_t>(day - lo)];
                if (!slot) {
                    slot = s.mid(q + 1, stop - q - 1).toString();
                    --missing;
                }
            }
        }
        i = next;
    }
    return out;
}

} // namespace qv
