/*
 * Turns 0xrrggbb colours into a relative luminance, which picks black or white text for a
 * background, measures contrast, and shifts a wanted colour towards that text colour until it
 * reads. CodeLookup is built once from the roster's codes. It keeps only codes that have a text
 * and a colour that parses, gives each its case rule from CodeCase and its colours, and sorts them
 * longest first, so a plain prefix scan finds the longest match. ProposeCodes uses DayCellScanner
 * to count the first word of every day cell, and gives the winners palette colours by rank.
 */
#include "view/core/CodeColours.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "store/DayCells.h"

namespace qv {

namespace {

// Each 8-bit channel is scaled to 0..1 and linearised (a straight line near black, a 2.4 power
// curve above it), then weighted with green the heaviest. White gives 1 and black gives 0.
double luminance(unsigned rgb)
{
    const auto channel = [](unsigned v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xff) + 0.7152 * channel((rgb >> 8) & 0xff) + 0.0722 * channel(rgb & 0xff);
}

} // namespace

unsigned ContrastingText(unsigned background)
{
    const double l = luminance(background);
    // The background's contrast with black (luminance 0) and with white (luminance 1). Mid grey
    // 0x808080 has l of about 0.216, which gives about 5.3 against black and 3.9 against white, so
    // black wins. Ties also go to black.
    const double againstBlack = (l + 0.05) / 0.05;
    const double againstWhite = 1.05 / (l + 0.05);
    return againstBlack >= againstWhite ? 0x000000u : 0xffffffu;
}

double ContrastRatio(unsigned a, unsigned b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

unsigned ReadableOn(unsigned background, unsigned wanted)
{
    const unsigned towards = ContrastingText(background);
    unsigned out = wanted;
    // There are at most ten steps, each blending a further tenth of the way from wanted to
    // towards. Step 10 is pure black or white, the best this background allows, so the loop ends
    // there even below 4.5. A colour that already reads is returned unchanged.
    for (int step = 1; step <= 10 && ContrastRatio(background, out) < 4.5; ++step) {
        const auto mix = [&](int shift) {
            const int from = int((wanted >> shift) & 0xff), to = int((towards >> shift) & 0xff);
            // Integer division truncates: a channel going from 200 to 0 at step 3 gives 200 -
            // 600/10 = 140.
            return unsigned(from + (to - from) * step / 10) << shift;
        };
        out = mix(16) | mix(8) | mix(0);
    }
    return out;
}

const std::vector<unsigned>& CodePalette()
{
    static const std::vector<unsigned> palette{
        0xe69f00, 0x56b4e9, 0x009e73, 0xf0e442, 0x0072b2, 0xd55e00, 0xcc79a7,  // Okabe and Ito
        0x77aadd, 0xee8866, 0xeedd88, 0xffaabb, 0x99ddff, 0x44bb99, 0xbbcc33, 0xaaaa00, 0xdddddd,  // Tol light
    };
    return palette;
}

Qt::CaseSensitivity CodeCase(const CellCodes& codes, QStringView code)
{
    // Counts the codes that spell this one regardless of case, including itself. A lone code stays
    // case-insensitive, while D and d together make each one case-sensitive.
    int spellings = 0;
    for (const CellCode& c : codes)
        spellings += c.code.compare(code, Qt::CaseInsensitive) == 0;
    return spellings > 1 ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

CodeLookup::CodeLookup(const CellCodes& codes)
{
    // index keeps the position in codes, so match() answers in the caller's numbering even when
    // skipped codes leave gaps in entries.
    for (int i = 0; i < int(codes.size()); ++i) {
        const std::optional<unsigned> bg = ParseColour(codes[size_t(i)].colour);
        if (codes[size_t(i)].code.isEmpty() || !bg)
            continue;
        entries.push_back({codes[size_t(i)].code, CodeCase(codes, codes[size_t(i)].code), i, {*bg, ContrastingText(*bg)}});
    }
    // stable_sort keeps codes of equal length in their given order, so among equal-length matches
    // the earlier code wins.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.code.size() > b.code.size(); });
}

int CodeLookup::match(QStringView text) const
{
    for (const Entry& e : entries)
        if (text.startsWith(e.code, e.cs))
            return e.index;
    return -1;
}

const CodeColour* CodeLookup::colours(QStringView text) const
{
    for (const Entry& e : entries)
        if (text.startsWith(e.code, e.cs))
            return &e.colour;
    return nullptr;
}

// Only the space character counts as a blank. "  D x" gives "D", and an all-blank text gives an
// empty view.
QStringView FirstWord(QStringView text)
{
    qsizetype b = 0;
    while (b < text.size() && text.at(b) == u' ')
        ++b;
    qsizetype e = b;
    while (e < text.size() && text.at(e) != u' ')
        ++e;
    return text.mid(b, e - b);
}

CellCodes ProposeCodes(const RosterRows& rows, int limit)
{
    QHash<QString, qint64> counts;
    DayCellScanner scanner;
    // Runs of one code are common: a repeat skips the hash. The last code is its key there,
    // since the text a scan hands over lasts only until the next one.
    bool haveLast = false;
    QHash<QString, qint64>::iterator lastAt;
    for (const RosterRow& r : rows) {
        // Reset for each row so that a run never carries over between rows. lastAt is always taken
        // afresh from the latest insert, the only call that changes the hash.
        haveLast = false;
        scanner.scan(r.cells, kFirstCellDay, kLastCellDay, [&](int, QStringView text) {
            const QStringView word = FirstWord(text);
            if (word.isEmpty())
                return true;
            if (haveLast && word == lastAt.key()) {
                ++lastAt.value();
            } else {
                // insert overwrites, so value() + 1 counts the word whether or not it was already
                // present.
                lastAt = counts.insert(word.toString(), counts.value(word.toString()) + 1);
                haveLast = true;
            }
            return true;
        });
    }
    std::vector<std::pair<QString, qint64>> sorted(counts.keyValueBegin(), counts.keyValueEnd());
    // Most frequent first, with equal counts ordered by text, so the result does not depend on the
    // hash's order.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    CellCodes out;
    const auto& palette = CodePalette();
    for (const auto& [word, n] : sorted) {
        if (int(out.size()) >= limit)
            break;
        // Colours go round the palette by position, so with more codes than palette entries the
        // colours repeat.
        out.push_back({word, QString(), ColourText(palette[out.size() % palette.size()])});
    }
    return out;
}

} // namespace qv
