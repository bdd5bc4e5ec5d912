/*
 * Turns value texts into fixed point (ten-thousandths) and totals back into text. strict first
 * tries a plain-digit path that adds the digits up in 64 bits. Any other text goes to strictSlow,
 * which lets the locale decide whether the text is a number, rewrites the locale's symbols as
 * plain ASCII and hands the result to parsePlain for exact decimal rounding. lenient reads the
 * leading sign, digits and point through the same parsePlain. AddFixed4 holds sums at kFixed4Limit
 * rather than wrapping, and FormatFixed4 writes them back out.
 */
#include "count/core/CountValue.h"

#include <cmath>
#include <string>
#include <string_view>

namespace qv {

namespace {

inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

Fixed4Value heldAtLimit(bool negative) { return {negative ? -kFixed4Limit : kFixed4Limit, false}; }

// Reads "[+-] digits [. digits] [e [+-] digits]" (at least one digit before the exponent)
// exactly: rounding works on the decimal digits, so a tie such as 0.00015 is seen as one,
// which a double would not show.
std::optional<Fixed4Value> parsePlain(std::string_view s)
{
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    std::string digits;  // the mantissa's digits, leading zeros dropped
    long long scale = 0;  // value = digits x 10^scale
    bool any = false;
    // Leading zeros are skipped, so digits holds only significant digits: "007.50" leaves digits
    // "750" with scale -2, which is 7.5.
    for (; i < s.size() && isDigit(char16_t(s[i])); ++i) {
        any = true;
        if (!digits.empty() || s[i] != '0')
            digits += s[i];
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && isDigit(char16_t(s[i])); ++i) {
            any = true;
            --scale;
            if (!digits.empty() || s[i] != '0')
                digits += s[i];
        }
    }
    if (!any)
        return std::nullopt;
    if (i < s.size() && s[i] == 'e') {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            expNegative = s[i++] == '-';
        if (i >= s.size() || !isDigit(char16_t(s[i])))
            return std::nullopt;
        long long e = 0;
        for (; i < s.size() && isDigit(char16_t(s[i])); ++i)
            e = std::min(e * 10 + (s[i] - '0'), 1000000LL);
        scale += expNegative ? -e : e;
    }
    if (i != s.size())
        return std::nullopt;
    // When every digit is zero, as in "-0.000", the result is an accurate 0 with no sign.
    if (digits.empty())
        return Fixed4Value{};

    // Ten-thousandths: digits x 10^shift.
    const long long shift = scale + 4;
    // For "7.5", digits "75" and scale -1 give shift 3 and keep 5, so whole is 75000. For
    // "0.00015", digits "15" and scale -5 give shift -1 and keep 1, so whole is 1 before rounding.
    const long long keep = static_cast<long long>(digits.size()) + shift;  // digits left of the cut
    // Twenty or more digits before the cut make the value at least 10^19, which is already beyond
    // qint64's maximum.
    if (keep > 19)
        return heldAtLimit(negative);
    // 128 bits hold any 19-digit number, so the value is built in full and only then compared with
    // the limit.
    unsigned __int128 whole = 0;
    for (long long k = 0; k < keep; ++k)
        whole = whole * 10 + unsigned(size_t(k) < digits.size() ? digits[size_t(k)] - '0' : 0);
    if (shift < 0 && keep >= 0) {
        // What the cut drops, against one half.
        const size_t first = size_t(keep);
        const int lead = digits[first] - '0';
        bool rest = false;
        for (size_t k = first + 1; k < digits.size() && !rest; ++k)
            rest = digits[k] != '0';
        // Rounding goes up above half and to the even digit at exactly half. "0.00025" keeps 2,
        // and "0.00035" becomes 4.
        if (lead > 5 || (lead == 5 && (rest || whole % 2 == 1)))
            ++whole;
    }
    // keep < 0: less than a tenth of a unit is dropped, which rounds to 0.
    if (whole > static_cast<unsigned __int128>(kFixed4Limit))
        return heldAtLimit(negative);
    const Fixed4 v = Fixed4(whole);
    return Fixed4Value{negative ? -v : v, true};
}

bool isBidiMark(char32_t c)
{
    // These directional marks are skipped, not refused, when strictSlow rewrites the text.
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

// Only U+0020 is trimmed. A tab or other white space stays in the text, and strictSlow then
// refuses it.
QStringView TrimBlanks(QStringView s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.mid(a, b - a);
}

bool AddFixed4(Fixed4& total, Fixed4 v)
{
    Fixed4 sum;
    // Any sum beyond the limit, or one that overflows qint64, is held at the limit with the sign
    // of v: adding 1 to kFixed4Limit leaves kFixed4Limit and returns false.
    if (__builtin_add_overflow(total, v, &sum) || sum > kFixed4Limit || sum < -kFixed4Limit) {
        total = (v < 0) ? -kFixed4Limit : kFixed4Limit;
        return false;
    }
    total = sum;
    return true;
}

QString FormatFixed4(Fixed4 v)
{
    const bool negative = v < 0;
    // The magnitude is taken in unsigned arithmetic, so negating the most negative qint64 cannot
    // overflow.
    const quint64 m = negative ? quint64(0) - quint64(v) : quint64(v);
    QString out;
    if (negative)
        out += u'-';
    out += QString::number(m / quint64(kFixed4Unit));
    quint64 frac = m % quint64(kFixed4Unit);
    // Trailing zeros are stripped and the width shrinks to match. 75000 gives "7.5", -22500 gives
    // "-2.25" and 5 gives "0.0005".
    if (frac) {
        int width = 4;
        while (frac % 10 == 0) {
            frac /= 10;
            --width;
        }
        out += u'.';
        out += QStringLiteral("%1").arg(frac, width, 10, QLatin1Char('0'));
    }
    return out;
}

ValueReader::ValueReader(const QLocale& locale)
    : loc(locale),
      decimalPoint(locale.decimalPoint()),
      groupSeparator(locale.groupSeparator()),
      negativeSign(locale.negativeSign()),
      positiveSign(locale.positiveSign()),
      exponential(locale.exponential())
{
    // Plain digits with this point and "-" read the same in the locale (checked against
    // the locale's own reader by the tests); anything else asks the locale.
    if (locale.zeroDigit() == QLatin1String("0") && decimalPoint.size() == 1 &&
        (decimalPoint.at(0) == u'.' || decimalPoint.at(0) == u',') &&
        !(locale.numberOptions() & QLocale::RejectTrailingZeroesAfterDot))
        fastPoint = decimalPoint.at(0).unicode();
    // Without fastMinus, a leading "-" sends the text to strictSlow.
    fastMinus = negativeSign == QLatin1String("-");
}

std::optional<Fixed4Value> ValueReader::strict(QStringView text) const
{
    const QStringView t = TrimBlanks(text);
    if (t.isEmpty())
        return std::nullopt;
    // The fast path accepts no "+", group separator or exponent. Any text holding one fails the i
    // == n test and goes to strictSlow.
    if (fastPoint) {
        // "-" digits [point digits], short enough to add up in 64 bits.
        qsizetype i = 0;
        const qsizetype n = t.size();
        const bool negative = fastMinus && t[0] == u'-';
        if (negative)
            ++i;
        qint64 whole = 0;
        int wholeDigits = 0;
        // A fifteenth digit may be read, so that a longer whole part fails the plain test and
        // leaves the fast path. Fourteen digits times 10000 still fit in qint64.
        for (; i < n && isDigit(t[i].unicode()) && wholeDigits <= 14; ++i, ++wholeDigits)
            whole = whole * 10 + (t[i].unicode() - u'0');
        bool plain = wholeDigits >= 1 && wholeDigits <= 14;
        qint64 frac = 0;
        int fracDigits = 0, lead = 0;
        bool rest = false;
        if (plain && i < n && t[i].unicode() == fastPoint) {
            // Four fraction digits are kept, the fifth decides the rounding, and any later nonzero
            // digit breaks a tie. "2.00015" gives frac 1 and lead 5, so v is 20001, which is odd
            // and becomes 20002.
            for (++i; i < n && isDigit(t[i].unicode()) && fracDigits <= 15; ++i, ++fracDigits) {
                const int d = t[i].unicode() - u'0';
                if (fracDigits < 4)
                    frac = frac * 10 + d;
                else if (fracDigits == 4)
                    lead = d;
                else
                    rest = rest || d != 0;
            }
            // A point with no digit after it, as in "5.", leaves the fast path.
            plain = fracDigits >= 1 && fracDigits <= 15;
        }
        if (plain && i == n) {
            for (int k = fracDigits; k < 4; ++k)
                frac *= 10;
            Fixed4 v = whole * kFixed4Unit + frac;
            if (lead > 5 || (lead == 5 && (rest || v % 2 == 1)))
                ++v;
            return Fixed4Value{negative ? -v : v, true};
        }
    }
    return strictSlow(t);
}

// The locale decides whether the text is a number; its digits are then read exactly after
// writing the locale's symbols plainly. Should that reading ever disagree with the
// locale's double, the double rounded is taken.
std::optional<Fixed4Value> ValueReader::strictSlow(QStringView t) const
{
    // The locale would also pass other white space around the number; only blanks may stand there.
    if (t.front().isSpace() || t.back().isSpace())
        return std::nullopt;
    bool ok = false;
    // The locale's own reader judges whether the text is a number. Its double also serves as a
    // check on the exact reading and as the fallback.
    const double d = loc.toDouble(t, &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;

    std::string plain;
    bool readable = true;
    for (qsizetype i = 0; i < t.size() && readable;) {
        const QStringView at = t.mid(i);
        const auto symbol = [&](const QString& sym, const char* as) {
            if (sym.isEmpty() || !at.startsWith(sym))
                return false;
            plain += as;
            i += sym.size();
            return true;
        };
        // Locale symbols are matched before single characters. A group separator is dropped, and
        // the locale's point becomes ".".
        if (symbol(decimalPoint, ".") || symbol(groupSeparator, "") || symbol(negativeSign, "-") ||
            symbol(positiveSign, "+") || symbol(exponential, "e"))
            continue;
        char32_t c = at[0].unicode();
        qsizetype len = 1;
        // A surrogate pair is taken as one code point, so digits outside the Basic Multilingual
        // Plane can be recognised.
        if (at[0].isHighSurrogate() && at.size() > 1 && at[1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(at[0], at[1]);
            len = 2;
        }
        i += len;
        // Besides the locale's symbols, only these are accepted: ASCII or U+2212 minus, plus, e in
        // either case, spaces, no-break spaces, bidi marks and digits of any script. Anything else
        // marks the text unreadable, and the double is used.
        if (c == U'-' || c == 0x2212)
            plain += '-';
        else if (c == U'+')
            plain += '+';
        else if (c == U'e' || c == U'E')
            plain += 'e';
        else if (c == U' ' || c == 0x00A0 || c == 0x202F || isBidiMark(c))
            continue;
        else if (const int v = QChar::digitValue(c); v >= 0 && v <= 9)
            plain += char('0' + v);
        else
            readable = false;
    }
    const double scaled = d * double(kFixed4Unit);
    if (readable) {
        if (const auto exact = parsePlain(plain)) {
            // The exact reading is kept only when it lies within half a unit, plus a small
            // relative allowance, of the locale's scaled double. A reading held at the limit is
            // kept only when the double is at the limit too.
            const double tolerance = 0.5 + std::fabs(scaled) * 1e-12 + 1e-9;
            if (exact->accurate ? std::fabs(double(exact->value) - scaled) <= tolerance
                                : std::fabs(scaled) >= double(kFixed4Limit) * (1 - 1e-12))
                return exact;
        }
    }
    if (std::fabs(scaled) >= double(kFixed4Limit))
        return heldAtLimit(scaled < 0);
    // This is the fallback: the locale's double, scaled and rounded to an integer by nearbyint.
    return Fixed4Value{Fixed4(std::nearbyint(scaled)), true};
}

// Only "." is taken as a point here, whatever the locale. Reading stops at the first character
// that is not part of the number, so "12abc" gives 12 and " -3.5x" gives -3.5.
Fixed4Value ValueReader::lenient(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    std::string plain;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        plain += char(text[i++].unicode());
    bool any = false;
    for (; i < n && isDigit(text[i].unicode()); ++i, any = true)
        plain += char(text[i].unicode());
    if (i < n && text[i] == u'.') {
        plain += '.';
        for (++i; i < n && isDigit(text[i].unicode()); ++i, any = true)
            plain += char(text[i].unicode());
    }
    Fixed4Value v;
    // Text with no digit, such as "abc" or "-.", gives 0.
    if (any)
        v = parsePlain(plain).value_or(Fixed4Value{});
    // The result is marked not accurate even when the digits parsed exactly, which flags it as a
    // lenient read.
    v.accurate = false;
    return v;
}

} // namespace qv
