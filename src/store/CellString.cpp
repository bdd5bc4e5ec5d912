#include "store/CellString.h"

#include <algorithm>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

QString CleanCellText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('~'))
            continue;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1Char(' ');
            continue;
        }
        out += c;
    }
    return out;
}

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
    if (e.key < 0) {
        // A string that does not end in "~" (a last text left unterminated, or no string
        // at all) gets one first, or the new entry would have no key and vanish into
        // the text before it.
        QString out = s;
        if (!out.endsWith(kTilde))
            out += kTilde;
        return out + QString::number(day) + text + kTilde;
    }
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

bool RemovesEntry(const QString& text, EmptyText rule)
{
    if (rule == EmptyText::Exact)
        return text.isEmpty();
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

QString StoreDayText(const QString& s, int day, const QString& text, EmptyText rule)
{
    return ApplySplice(s, PlanDayText(s, day, text, RemovesEntry(text, rule)));
}

CellSplice PlanDayText(QStringView s, int day, const QString& text, bool remove)
{
    const Entry e = locate(s, day);
    CellSplice out;
    if (e.key < 0) {
        out.pos = s.size();
        if (!s.endsWith(kTilde))
            out.insert += kTilde;
        out.insert += QString::number(day) + text + kTilde;
        return out;
    }
    const qsizetype after = e.end >= 0 ? e.end + 1 : s.size();
    if (remove) {
        out.pos = e.key + 1;
        out.length = after - out.pos;
        return out;
    }
    out.pos = e.text;
    out.length = after - out.pos;
    out.insert = text + kTilde;
    return out;
}

QString ApplySplice(QStringView s, const CellSplice& splice)
{
    QString out;
    out.reserve(s.size() - splice.length + splice.insert.size());
    out += s.left(splice.pos);
    out += splice.insert;
    out += s.mid(splice.pos + splice.length);
    return out;
}

namespace {

bool isAscii(const char* p, qsizetype n)
{
    // Eight bytes at a time: a whole row is tested as it is read.
    quint64 any = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        any |= word;
    }
    for (; i < n; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return (any & 0x8080808080808080ull) == 0;
}

// An empty text keeps a value: QByteArray tells null from empty only when asked to.
QByteArray nonNull(QByteArray b)
{
    if (b.isNull())
        b = QByteArray("", 0);
    return b;
}

} // namespace

CellText::CellText(const QString& s) : bytes(s.isNull() ? QByteArray() : nonNull(s.toUtf8())) {}

CellText CellText::fromUtf8(const QByteArray& raw)
{
    CellText t;
    if (raw.isNull())
        return t;
    t.bytes = raw;
    // What a QString made from these bytes would give back, so that the bytes kept are
    // those a write of the row stores; only bytes that are not UTF-8 differ.
    if (!isAscii(raw.constData(), raw.size())) {
        const QByteArray again = QString::fromUtf8(raw).toUtf8();
        if (again != raw)
            t.bytes = nonNull(again);
    }
    return t;
}

QString CellText::toString() const
{
    if (bytes.isNull())
        return QString();
    return bytes.isEmpty() ? QString(QLatin1String("")) : QString::fromUtf8(bytes);
}

namespace {

// A block of anonymous memory, in large pages where the system offers them.
std::shared_ptr<char> newBlock(qsizetype size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const size_t large = size_t(2) << 20;
    const size_t mapped = size_t(size) + large;
    void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base != MAP_FAILED) {
        // Large pages only fill whole aligned stretches of the mapping.
        char* start = reinterpret_cast<char*>((reinterpret_cast<quintptr>(base) + large - 1) & ~quintptr(large - 1));
        madvise(start, size_t(size), MADV_HUGEPAGE);
        return std::shared_ptr<char>(start, [base, mapped](char*) { munmap(base, mapped); });
    }
#endif
    return std::shared_ptr<char>(new char[size_t(size)], std::default_delete<char[]>());
}

} // namespace

CellText CellTextBlocks::add(const char* utf8, qsizetype size)
{
    if (size <= 0)
        return CellText::fromUtf8(QByteArray("", 0));
    if (size > kBlock / 4 || !isAscii(utf8, size))
        return CellText::fromUtf8(QByteArray(utf8, size));
    if (!block || kBlock - used < size) {
        finish();
        block = newBlock(kBlock);
        used = 0;
    }
    char* at = block.get() + used;
    std::memcpy(at, utf8, size_t(size));
    used += size;
    CellText t;
    t.bytes = QByteArray::fromRawData(at, size);
    t.block = block;
    return t;
}

void CellTextBlocks::finish()
{
#if defined(__linux__) && defined(MADV_DONTNEED)
    if (block) {
        const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
        const quintptr from = (reinterpret_cast<quintptr>(block.get()) + quintptr(used) + page - 1) & ~(page - 1);
        const quintptr to = reinterpret_cast<quintptr>(block.get()) + quintptr(kBlock);
        if (from < to)
            madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_DONTNEED);
    }
#endif
    block.reset();
    used = 0;
}

CellTextSplice PlanDayText(const CellText& cells, int day, const QString& text, bool remove)
{
    const QByteArrayView s(cells.utf8());
    const QByteArray key = '~' + QByteArray::number(day);
    CellTextSplice out;
    const qsizetype at = s.indexOf(key);
    if (at < 0) {
        out.pos = s.size();
        if (!s.endsWith('~'))
            out.insert += '~';
        out.insert += QByteArray::number(day) + text.toUtf8() + '~';
        return out;
    }
    const qsizetype textAt = at + key.size();
    const qsizetype end = s.indexOf('~', textAt);
    const qsizetype after = end >= 0 ? end + 1 : s.size();
    if (remove) {
        out.pos = at + 1;
        out.length = after - out.pos;
        return out;
    }
    out.pos = textAt;
    out.length = after - out.pos;
    out.insert = text.toUtf8() + '~';
    return out;
}

CellText ApplySplice(const CellText& s, const CellTextSplice& splice)
{
    const QByteArrayView b(s.utf8());
    QByteArray out;
    out.reserve(b.size() - splice.length + splice.insert.size());
    out += b.first(splice.pos);
    out += splice.insert;
    out += b.sliced(splice.pos + splice.length);
    return CellText::fromUtf8(nonNull(out));
}

bool ApplySpliceInPlace(CellText& s, const CellTextSplice& splice)
{
    const qsizetype size = s.bytes.size() - splice.length + splice.insert.size();
    if (s.bytes.isNull() || !s.bytes.isDetached() || s.bytes.capacity() < size)
        return false;
    s.bytes.replace(splice.pos, splice.length, splice.insert);
    return true;
}

// A key "~" + digits(D) matches at the first "~" whose following characters begin with
// digits(D). So every "~" offers each prefix of the sign and digit run after it as a day;
// the first "~" to offer a day wins, and its text runs from the end of that prefix to the
// next "~" (the next one found by the scan, since the prefix holds no "~").
DayScanIndex::DayScanIndex(QStringView s, qsizetype blockLength) : block(std::max<qsizetype>(1, blockLength))
{
    build(s.utf16(), s.size());
}

DayScanIndex::DayScanIndex(const CellText& s, qsizetype blockLength) : block(std::max<qsizetype>(1, blockLength))
{
    build(s.constData(), s.size());
}

template <class Ch> void DayScanIndex::build(const Ch* const begin, qsizetype length)
{
    size = length;
    ranges.resize(size_t((size + block - 1) / block));
    const Ch* const end = begin + size;
    for (const Ch* c = begin; c < end; ++c) {
        if (*c != Ch('~'))
            continue;
        auto& blockRanges = ranges[size_t((c - begin) / block)];
        const Ch* k = c + 1;
        const bool negative = k < end && *k == Ch('-');
        if (negative)
            ++k;
        qint64 v = 0;
        for (int len = 1; len <= kDigits && k < end && isAsciiDigit(char16_t(*k)); ++len) {
            v = v * 10 + (*k++ - Ch('0'));
            const qint64 day = negative ? -v : v;
            Range& r = blockRanges[size_t(len - 1)];
            if (r.lo > r.hi) {
                r.lo = r.hi = day;
            } else {
                r.lo = std::min(r.lo, day);
                r.hi = std::max(r.hi, day);
            }
        }
    }
}

bool DayScanIndex::mayOffer(size_t b, qint64 lo, qint64 hi) const
{
    if (b >= ranges.size())
        return false;
    for (const Range& r : ranges[b])
        if (r.lo <= r.hi && r.lo <= hi && r.hi >= lo)
            return true;
    return false;
}

namespace {

// The one scan behind both forms of a cell string: Ch is char16_t for characters, char for
// UTF-8 bytes, where a text is decoded only once it is found.
template <class Ch>
std::vector<std::optional<QString>> findDayTexts(const Ch* const begin, const qsizetype size, int first, int count,
                                                 const DayScanIndex* index)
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

    const Ch* const end = begin + size;
    const auto textOf = [](const Ch* from, qsizetype n) {
        if constexpr (sizeof(Ch) == 1)
            return QString::fromUtf8(from, n);
        else
            return QString(reinterpret_cast<const QChar*>(from), n);
    };
    int missing = count;

    // The "~" at c offers each prefix of the sign and digits after it as a day; a text
    // runs from the end of that prefix to the next "~".
    const auto atTilde = [&](const Ch* c) {
        const Ch* k = c + 1;
        bool negative = false;
        if (k < end && *k == Ch('-')) {
            negative = true;
            ++k;
        }
        if (!(negative ? wantNegative : wantNonNegative) || k >= end || !isAsciiDigit(char16_t(*k)))
            return;
        // QString::number never writes a leading zero except for 0 itself, nor "-0".
        const bool leadingZero = *k == Ch('0');
        const Ch* stop = nullptr;
        qint64 v = 0;
        for (int len = 1; len <= maxLen && k < end && isAsciiDigit(char16_t(*k)); ++len) {
            v = v * 10 + (*k++ - Ch('0'));
            if (len < minLen)
                continue;
            if (leadingZero && (len > 1 || negative))
                break;
            const qint64 day = negative ? -v : v;
            if (day < lo || day > hi)
                continue;
            auto& slot = out[size_t(day - lo)];
            if (slot)
                continue;
            if (!stop) {
                stop = k;
                while (stop < end && *stop != Ch('~'))
                    ++stop;
            }
            slot = textOf(k, stop - k);
            --missing;
        }
    };

#if defined(__SSE2__)
    // Only a "~" followed by what every day of the window begins with can match: the
    // digits all its days share when they have one length, else a digit or a sign. The
    // test runs on sixteen characters at a time and skips the other entries unparsed.
    const QString lowDigits = QString::number(lo);
    const QString highDigits = QString::number(hi);
    QString prefix;
    if (lo >= 0 && lowDigits.size() == highDigits.size()) {
        while (prefix.size() < 3 && prefix.size() < lowDigits.size() &&
               lowDigits.at(prefix.size()) == highDigits.at(prefix.size()))
            prefix += lowDigits.at(prefix.size());
    }
    const int look = prefix.isEmpty() ? 1 : int(prefix.size());
    // Sixteen lanes of one byte each for UTF-8, eight of two bytes for characters.
    constexpr bool bytes = sizeof(Ch) == 1;
    const auto splat = [](char16_t c) { return bytes ? _mm_set1_epi8(char(c)) : _mm_set1_epi16(short(c)); };
    const auto equal = [](__m128i a, __m128i b) { return bytes ? _mm_cmpeq_epi8(a, b) : _mm_cmpeq_epi16(a, b); };
    const auto greater = [](__m128i a, __m128i b) { return bytes ? _mm_cmpgt_epi8(a, b) : _mm_cmpgt_epi16(a, b); };
    __m128i want[3];
    for (int j = 0; j < int(prefix.size()); ++j)
        want[j] = splat(prefix.at(j).unicode());
    const __m128i tilde = splat(u'~');
    const __m128i belowZero = splat(u'0' - 1);
    const __m128i aboveNine = splat(u'9' + 1);
    const __m128i minus = splat(u'-');
    const auto load = [](const Ch* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const auto filter = [&](const Ch* at) {
        __m128i m = equal(load(at), tilde);
        if (prefix.isEmpty()) {
            const __m128i x = load(at + 1);
            const __m128i digit = _mm_and_si128(greater(x, belowZero), greater(aboveNine, x));
            m = _mm_and_si128(m, _mm_or_si128(digit, equal(x, minus)));
        } else {
            for (int j = 0; j < int(prefix.size()); ++j)
                m = _mm_and_si128(m, equal(load(at + 1 + j), want[j]));
        }
        return m;
    };
    // Sixteen characters' matches as one bit each.
    const auto matches = [&](const Ch* at) {
        if constexpr (bytes)
            return unsigned(_mm_movemask_epi8(filter(at)));
        else
            return unsigned(_mm_movemask_epi8(_mm_packs_epi16(filter(at), filter(at + 8))));
    };
#endif
    // Offers every "~" in from .. to (its key and text may run past to); true once every
    // day has its text.
    const auto scan = [&](const Ch* from, const Ch* to) {
        const Ch* block = from;
#if defined(__SSE2__)
        for (; to - block >= 16 && end - block >= 16 + look; block += 16) {
            unsigned mask = matches(block);
            while (mask) {
                atTilde(block + __builtin_ctz(mask));
                if (missing == 0)
                    return true;
                mask &= mask - 1;
            }
        }
#endif
        for (; block < to && missing > 0; ++block)
            if (*block == Ch('~'))
                atTilde(block);
        return missing == 0;
    };

    if (!index || index->length() != size) {
        scan(begin, end);
        return out;
    }
    // Blocks are taken in order, so the first key to offer a day still wins.
    const qsizetype step = index->blockLength();
    for (size_t b = 0; b < index->blockCount(); ++b) {
        if (!index->mayOffer(b, lo, hi))
            continue;
        const qsizetype from = qsizetype(b) * step;
        if (scan(begin + from, begin + std::min(size, from + step)))
            break;
    }
    return out;
}

} // namespace

std::vector<std::optional<QString>> FindDayTexts(QStringView s, int first, int count, const DayScanIndex* index)
{
    return findDayTexts(s.utf16(), s.size(), first, count, index);
}

std::vector<std::optional<QString>> FindDayTexts(const CellText& s, int first, int count, const DayScanIndex* index)
{
    return findDayTexts(s.constData(), s.size(), first, count, index);
}

} // namespace qv
