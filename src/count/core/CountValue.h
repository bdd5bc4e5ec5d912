#pragma once
// The numbers of a count: values written after a flag, read into fixed point with four
// decimal places, and totals written back as text.

#include <QLocale>
#include <QString>
#include <QStringView>
#include <limits>
#include <optional>

namespace qv {

// Ten-thousandths: 7.5 is 75000. Sums of values such as 0.1 stay exact.
using Fixed4 = qint64;
constexpr Fixed4 kFixed4Unit = 10000;
// Values and totals beyond this are held at it (either sign).
constexpr Fixed4 kFixed4Limit = std::numeric_limits<qint64>::max();

// A value read, and whether it is the number the text says.
struct Fixed4Value {
    Fixed4 value = 0;
    bool accurate = true;  // false: read leniently, or held at the limit
};

// The text without the blanks (spaces) at either end.
QStringView TrimBlanks(QStringView s);

// Adds v to total; false when the sum had to be held at the limit.
bool AddFixed4(Fixed4& total, Fixed4 v);

// "12", "7.5", "-2.25", "0.5": a point, no leading blank, no trailing zeros.
QString FormatFixed4(Fixed4 v);

// Reads value texts in one locale. The locale's symbols are looked up once, since a run
// reads hundreds of thousands of values.
class ValueReader {
public:
    explicit ValueReader(const QLocale& locale = QLocale());

    // The whole text, blanks around it allowed, as one number in the locale, to the
    // nearest ten-thousandth with ties to the even digit; nullopt when it is not one
    // finite number. A number beyond the limit comes back held there, not accurate.
    std::optional<Fixed4Value> strict(QStringView text) const;

    // The number at the start of the text once blanks are skipped: a sign, digits and a
    // point; 0 when the text does not start with one. Never accurate.
    static Fixed4Value lenient(QStringView text);

    // strict, or when that fails lenient.
    Fixed4Value read(QStringView text) const
    {
        if (auto v = strict(text))
            return *v;
        return lenient(text);
    }

    const QLocale& locale() const { return loc; }

private:
    std::optional<Fixed4Value> strictSlow(QStringView t) const;

    QLocale loc;
    QString decimalPoint, groupSeparator, negativeSign, positiveSign, exponential;
    char16_t fastPoint = 0;   // the decimal point when plain numbers can skip the locale
    bool fastMinus = false;   // "-" is the locale's minus
};

} // namespace qv
