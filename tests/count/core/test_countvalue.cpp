// The numbers of a count: value texts read strictly in a locale or leniently, fixed point
// with four decimal places, and totals written as text.

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

#include "count/core/CountValue.h"

using namespace qv;

namespace {

// "none" when the strict reading fails; otherwise the value and whether it is accurate.
QString show(const std::optional<Fixed4Value>& v)
{
    if (!v)
        return QStringLiteral("none");
    // A read of 7.5 shows "75000", and a value held at the limit shows "9223372036854775807 held".
    // One string column in the data tables can therefore carry the value, its accuracy and a
    // refusal.
    return QString::number(v->value) + (v->accurate ? QString() : QStringLiteral(" held"));
}

// Ties to the even neighbour, on whole numbers: q ten-thousandths and r of 10,000 more.
qint64 roundEven(qint64 units, qint64 per)
{
    // Both divisions truncate toward zero. The callers here pass only non-negative units, so q is
    // the floor and r lies from 0 to per - 1.
    const qint64 q = units / per;
    const qint64 r = units % per;
    // A remainder above half rounds up, and exactly half rounds up only from an odd q. With per
    // 10000, 15000 gives q 1 and r 5000, which is odd, so 2; 25000 gives q 2 and r 5000, which is
    // even, so 2.
    if (r * 2 > per || (r * 2 == per && q % 2 != 0))
        return q + 1;
    return q;
}

} // namespace

// Each slot ending in _data fills the rows that QtTest runs through the slot of the same name, and
// QFETCH takes each row's columns by name.
class TestCountValue : public QObject {
    Q_OBJECT

private slots:
    void trimBlanks_data();
    void trimBlanks();
    void formatFixed4_data();
    void formatFixed4();
    void addFixed4();
    void tenthsAddUpExactly();
    void strict_data();
    void strict();
    void lenient_data();
    void lenient();
    void readFallsBackToLenient();
    void localeNumberOptionsAreKept();
    void strictRoundsTiesToEvenOnDecimalDigits_data();
    void strictRoundsTiesToEvenOnDecimalDigits();
    void strictAgreesWithLocaleOnRandomTexts_data();
    void strictAgreesWithLocaleOnRandomTexts();
};

void TestCountValue::trimBlanks_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // Only the space character is trimmed from each end. A tab stays, as the row below shows, and
    // a strict read then refuses it.
    QTest::newRow("both ends") << " H " << "H";
    QTest::newRow("inner blanks stay") << "  H 7.5  " << "H 7.5";
    QTest::newRow("only blanks") << "   " << "";
    QTest::newRow("a tab is no blank") << "\tH " << "\tH";
    QTest::newRow("empty") << "" << "";
}

void TestCountValue::trimBlanks()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    // TrimBlanks gives back a view of its input; toString makes a QString of it so the comparison
    // is on text.
    QCOMPARE(TrimBlanks(in).toString(), out);
}

void TestCountValue::formatFixed4_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    // Values are ten-thousandths, so 75000 is 7.5000. Trailing zeros and a bare point are dropped,
    // while 10010, that is 1.0010, keeps its inner zeros as 1.001.
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("whole") << qint64(120000) << "12";
    QTest::newRow("half") << qint64(75000) << "7.5";
    QTest::newRow("negative") << qint64(-22500) << "-2.25";
    QTest::newRow("below one") << qint64(5000) << "0.5";
    QTest::newRow("below minus one") << qint64(-5000) << "-0.5";
    QTest::newRow("smallest") << qint64(1) << "0.0001";
    QTest::newRow("inner zeros kept") << qint64(10010) << "1.001";
    QTest::newRow("limit") << kFixed4Limit << "922337203685477.5807";
    QTest::newRow("minus limit") << -kFixed4Limit << "-922337203685477.5807";
    // The lowest qint64 lies one below -kFixed4Limit and has no positive counterpart, so its
    // magnitude cannot be had by negating it.
    QTest::newRow("lowest of 64 bits") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
}

void TestCountValue::formatFixed4()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(FormatFixed4(value), text);
}

void TestCountValue::addFixed4()
{
    // Amounts are ten-thousandths: 5 and -7 stand for 0.0005 and -0.0007.
    Fixed4 t = 5;
    QVERIFY(AddFixed4(t, -7));
    QCOMPARE(t, Fixed4(-2));

    t = kFixed4Limit - 1;
    QVERIFY(AddFixed4(t, 1));
    QCOMPARE(t, kFixed4Limit);
    // A sum past kFixed4Limit is refused with false, and the total is left as it was.
    QVERIFY(!AddFixed4(t, 1));
    QCOMPARE(t, kFixed4Limit);

    t = -kFixed4Limit;
    // -kFixed4Limit - 1 would still fit in 64 bits as the lowest qint64, yet it is refused. The
    // allowed range is symmetric, from -kFixed4Limit to kFixed4Limit.
    QVERIFY(!AddFixed4(t, -1));
    QCOMPARE(t, -kFixed4Limit);
    QVERIFY(AddFixed4(t, kFixed4Limit));
    QCOMPARE(t, Fixed4(0));
}

// 0.1 ten times is 1, where binary fractions would give 0.9999999999999999.
void TestCountValue::tenthsAddUpExactly()
{
    const ValueReader reader(QLocale::c());
    Fixed4 total = 0;
    for (int i = 0; i < 10; ++i) {
        // Each read gives exactly 1000 ten-thousandths, so ten of them add to 10000, which is
        // written "1".
        const Fixed4Value v = reader.read(u" 0.1");
        QVERIFY(v.accurate);
        QVERIFY(AddFixed4(total, v.value));
    }
    QCOMPARE(FormatFixed4(total), QStringLiteral("1"));
}

void TestCountValue::strict_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");

    // The columns are the locale name, the text and show()'s form of the result, in
    // ten-thousandths, so " 7.5" reads as 75000.
    QTest::newRow("en: plain") << "en_US" << " 7.5" << "75000";
    QTest::newRow("en: blanks around") << "en_US" << "  2.5 " << "25000";
    QTest::newRow("en: point first") << "en_US" << ".5" << "5000";
    QTest::newRow("en: point last") << "en_US" << "7." << "70000";
    QTest::newRow("en: negative") << "en_US" << " -2.25" << "-22500";
    QTest::newRow("en: plus") << "en_US" << "+3" << "30000";
    QTest::newRow("en: leading zeros") << "en_US" << "007.50" << "75000";
    QTest::newRow("en: grouped") << "en_US" << "1,234.5" << "12345000";
    QTest::newRow("en: exponent") << "en_US" << "1e3" << "10000000";
    // 1.5E-4 is 1.5 ten-thousandths, a tie. Ties go to the even neighbour, so 1.5 becomes 2, and
    // 2.5 in the next row also becomes 2.
    QTest::newRow("en: small exponent") << "en_US" << "1.5E-4" << "2";
    QTest::newRow("en: tie down to even") << "en_US" << "2.5E-4" << "2";
    QTest::newRow("en: comma is no point") << "en_US" << "7,5" << "none";
    QTest::newRow("en: words after") << "en_US" << " 7.5 hrs" << "none";
    QTest::newRow("en: two numbers") << "en_US" << " 1 2" << "none";
    QTest::newRow("en: empty") << "en_US" << "" << "none";
    QTest::newRow("en: blanks only") << "en_US" << "   " << "none";
    QTest::newRow("en: a sign alone") << "en_US" << "-" << "none";
    // Only spaces are trimmed, so a leading tab leaves text that the strict read refuses.
    QTest::newRow("en: a tab is no blank") << "en_US" << "\t7.5" << "none";
    QTest::newRow("en: infinity") << "en_US" << "inf" << "none";
    QTest::newRow("en: not a number") << "en_US" << "nan" << "none";
    QTest::newRow("en: many digits") << "en_US" << "123456789012345" << "1234567890123450000";
    QTest::newRow("en: the limit") << "en_US" << "922337203685477.5807" << "9223372036854775807";
    // 922337203685478 times 10000 is past kFixed4Limit, so the value is held at the limit and
    // marked not accurate rather than refused. -1e300 is held at minus the limit, not at the
    // lowest qint64.
    QTest::newRow("en: beyond the limit") << "en_US" << "922337203685478" << "9223372036854775807 held";
    QTest::newRow("en: far below") << "en_US" << "-1e300" << "-9223372036854775807 held";
    QTest::newRow("C: plain") << "C" << "7.5" << "75000";
    QTest::newRow("de: comma") << "de_DE" << " 7,5" << "75000";
    QTest::newRow("de: blanks around") << "de_DE" << "  2,5 " << "25000";
    QTest::newRow("de: point is no decimal point") << "de_DE" << "7.5" << "none";
    QTest::newRow("de: grouped") << "de_DE" << "1.234,5" << "12345000";
    QTest::newRow("de: point groups") << "de_DE" << "1.234" << "12340000";
    QTest::newRow("de: comma first") << "de_DE" << ",5" << "5000";
    QTest::newRow("de: negative") << "de_DE" << "-7,25" << "-72500";
    QTest::newRow("de: tie") << "de_DE" << "0,00015" << "2";
    QTest::newRow("fr: blank groups") << "fr_FR" << "1 234,5" << "12345000";
    // In fr_FR both an ordinary blank and a narrow blank are taken as group separators.
    QTest::newRow("fr: narrow blank groups") << "fr_FR" << QString::fromUtf16(u"1\u202f234,5") << "12345000";
    QTest::newRow("sv: minus sign") << "sv_SE" << QString::fromUtf16(u"\u22127,5") << "-75000";
    QTest::newRow("sv: hyphen") << "sv_SE" << "-7,5" << "-75000";
    QTest::newRow("sv: upper exponent") << "sv_SE" << "1E3" << "10000000";
    // The exponent letter follows the locale: sv_SE takes 1E3 but refuses 1e3, while en_US takes
    // 1e3 and 1.5E-4.
    QTest::newRow("sv: lower exponent") << "sv_SE" << "1e3" << "none";
    // The locale's own digits and decimal separator are read as 12.5.
    QTest::newRow("ar: own digits") << "ar_EG" << QString::fromUtf16(u"\u0661\u0662\u066b\u0665") << "125000";
}

void TestCountValue::strict()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, read);
    const ValueReader reader{QLocale(locale)};
    // The QLocale is built from the row's name, so each text is judged by that locale's
    // separators, signs, digits and exponent.
    QCOMPARE(show(reader.strict(text)), read);
}

void TestCountValue::lenient_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::newRow("words after") << " 7.5 hrs" << qint64(75000);
    // Lenient reading takes the number at the start of the text, after blanks, and stops at the
    // first character that cannot continue it. No number there gives 0.
    QTest::newRow("no number") << "OL 8" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("the first of two") << " 1 H 2" << qint64(10000);
    QTest::newRow("negative") << "-2.5x" << qint64(-25000);
    QTest::newRow("plus") << "  +3.25abc" << qint64(32500);
    QTest::newRow("point first") << ".5x" << qint64(5000);
    // Lenient reading knows only the point as a decimal separator and takes neither groups nor an
    // exponent. "7,5" stops at the comma and "1e3" stops at the e.
    QTest::newRow("a comma ends it") << "7,5" << qint64(70000);
    QTest::newRow("no exponent") << "1e3" << qint64(10000);
    // Sign, point and digits must touch: a blank after the sign, or after a bare point, leaves no
    // number.
    QTest::newRow("a blank after the sign") << "- 5" << qint64(0);
    QTest::newRow("a point alone") << ". 5" << qint64(0);
    QTest::newRow("ties to even") << "0.00015 h" << qint64(2);
    QTest::newRow("ties down to even") << "0.00025 h" << qint64(2);
    QTest::newRow("a tab is no blank") << "\t3" << qint64(0);
    QTest::newRow("digits of another script") << QString::fromUtf16(u"\u0661\u0662") << qint64(0);
    // Twenty nines lie far beyond kFixed4Limit, and the lenient value is held there.
    QTest::newRow("held at the limit") << "99999999999999999999" << kFixed4Limit;
}

void TestCountValue::lenient()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    const Fixed4Value v = ValueReader::lenient(text);
    QCOMPARE(v.value, value);
    // Every row requires the lenient value to be marked not accurate, even where the whole text
    // was a number.
    QVERIFY(!v.accurate);
}

void TestCountValue::readFallsBackToLenient()
{
    const ValueReader reader{QLocale(QStringLiteral("de_DE"))};
    // read tries the strict reading first, and de_DE takes " 7,5 " whole and accurate.
    const Fixed4Value comma = reader.read(u" 7,5 ");
    QCOMPARE(comma.value, Fixed4(75000));
    QVERIFY(comma.accurate);
    // " 7.5 hrs" fails the strict reading in de_DE, so the lenient reading takes 7.5 from its
    // start and marks it not accurate.
    const Fixed4Value point = reader.read(u" 7.5 hrs");
    QCOMPARE(point.value, Fixed4(75000));
    QVERIFY(!point.accurate);
    // Empty text fails both readings and gives 0, not accurate.
    const Fixed4Value none = reader.read(u"");
    QCOMPARE(none.value, Fixed4(0));
    QVERIFY(!none.accurate);
}

// A locale set to refuse trailing zeros after the point refuses them here too.
void TestCountValue::localeNumberOptionsAreKept()
{
    QLocale strictZeros = QLocale::c();
    strictZeros.setNumberOptions(QLocale::RejectTrailingZeroesAfterDot);
    // The reader keeps the number options of the locale it is given; the plain C locale below
    // still takes "7.50".
    const ValueReader reader(strictZeros);
    QCOMPARE(show(reader.strict(u"7.5")), QStringLiteral("75000"));
    QCOMPARE(show(reader.strict(u"7.50")), QStringLiteral("none"));
    QCOMPARE(show(ValueReader(QLocale::c()).strict(u"7.50")), QStringLiteral("75000"));
}

// Random numbers of eight decimal places, ties among them, against whole-number rounding.
void TestCountValue::strictRoundsTiesToEvenOnDecimalDigits_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("point") << "C";
    QTest::newRow("comma") << "de_DE";
}

void TestCountValue::strictRoundsTiesToEvenOnDecimalDigits()
{
    QFETCH(QString, locale);
    const QLocale loc(locale);
    const ValueReader reader(loc);
    // The fixed seed draws the same 20000 texts on every run, so a failing text from the message
    // can be tried again.
    QRandomGenerator rng(2024);
    for (int i = 0; i < 20000; ++i) {
        // Units of 10^-8; every fourth one a tie at the fifth place.
        qint64 units = qint64(rng.bounded(2000000000)) * (rng.bounded(2) ? 1 : 1000);
        // Dropping the last four digits and adding 5000 puts a lone 5 at the fifth decimal place.
        // 123456789 becomes 123455000, that is 1.23455, halfway between 12345 and 12346
        // ten-thousandths, and roundEven takes the even 12346.
        if (i % 4 == 0)
            units = units / 10000 * 10000 + 5000;
        const bool negative = rng.bounded(2);
        // The text is the whole part, the locale's decimal point and the fraction padded to eight
        // digits: 123455000 gives "1", the point, then "23455000". The largest units, near 2e12,
        // stay under 20000.
        QString text = (negative ? QStringLiteral("-") : QString()) + QString::number(units / 100000000) +
                             loc.decimalPoint() + QStringLiteral("%1").arg(units % 100000000, 8, 10, QLatin1Char('0'));
        // With an exponent the text takes the locale's own reader.
        if (i % 5 == 0)
            text += QStringLiteral("e0");
        // The magnitude is rounded first and the sign applied after, so -1.23455 is expected as
        // -12346: ties go to even on both sides of zero.
        const qint64 expected = roundEven(units, 10000) * (negative ? -1 : 1);
        const auto v = reader.strict(text);
        QVERIFY2(v.has_value(), qPrintable(text));
        QVERIFY2(v->accurate, qPrintable(text));
        QVERIFY2(v->value == expected, qPrintable(text + QStringLiteral(" gave ") + QString::number(v->value)));
    }
}

// Whether a text is one number is the locale's word; the value is a nearest
// ten-thousandth of the locale's number.
void TestCountValue::strictAgreesWithLocaleOnRandomTexts_data()
{
    QTest::addColumn<QString>("locale");
    // The locales differ in decimal point, group separator, minus sign, exponent and digits.
    for (const char* name : {"C", "en_US", "de_DE", "fr_FR", "sv_SE", "de_CH", "ar_EG"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestCountValue::strictAgreesWithLocaleOnRandomTexts()
{
    QFETCH(QString, locale);
    const QLocale loc(locale);
    const ValueReader reader(loc);
    // The pieces mix ASCII signs, separators and letters with the locale's own symbols and a tab.
    // Random strings of one to seven pieces then hit both texts the locale accepts and near
    // misses.
    const QStringList pieces = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("7"),
                                QStringLiteral("9"), QStringLiteral("."), QStringLiteral(","), QStringLiteral("-"),
                                QStringLiteral("+"), QStringLiteral(" "), QStringLiteral("e"), QStringLiteral("E"),
                                QStringLiteral("h"), loc.decimalPoint(), loc.groupSeparator(), loc.negativeSign(),
                                loc.zeroDigit(), QStringLiteral("\t")};
    QRandomGenerator rng(46372);
    int numbers = 0;
    for (int i = 0; i < 30000; ++i) {
        QString text;
        if (i % 3 == 0) {
            // A number the locale writes itself, grouped and with up to four decimals.
            const double x = (int(rng.bounded(2000000000)) - 1000000000) / 10000.0;
            text = loc.toString(x, 'f', rng.bounded(5));
            if (rng.bounded(2))
                text = QStringLiteral("  ") + text + QLatin1Char(' ');
        } else {
            const int n = 1 + rng.bounded(7);
            for (int k = 0; k < n; ++k)
                text += pieces.at(rng.bounded(pieces.size()));
        }
        bool ok = false;
        const QStringView t = TrimBlanks(text);
        const double d = loc.toDouble(t, &ok);
        ok = ok && std::isfinite(d) && !t.isEmpty() && !t.front().isSpace() && !t.back().isSpace();
        const auto v = reader.strict(text);
        QVERIFY2(v.has_value() == ok, qPrintable(QLatin1Char('[') + text + QLatin1Char(']')));
        if (!ok)
            continue;
        ++numbers;
        // scaled is the locale's number in ten-thousandths, the scale of the reader's value.
        const double scaled = d * 10000;
        if (!v->accurate) {
            // Beyond what the fixed point holds.
            QVERIFY2(std::fabs(scaled) >= double(kFixed4Limit) * (1 - 1e-12), qPrintable(text));
            QCOMPARE(v->value, scaled < 0 ? -kFixed4Limit : kFixed4Limit);
            continue;
        }
        // An accurate value lies within half a unit of the locale's number, with slack for the
        // error a double carries.
        QVERIFY2(std::fabs(double(v->value) - scaled) <= 0.5 + 1e-9 * std::fabs(scaled) + 1e-6,
                 qPrintable(text + QStringLiteral(" gave ") + QString::number(v->value)));
        // Near .5 the double may have landed on either side of a decimal tie, and llround sends a
        // true half away from zero rather than to even. The exact comparison is therefore made
        // only away from ties.
        if (std::fabs(scaled - std::floor(scaled) - 0.5) > 1e-6)
            QCOMPARE(v->value, qint64(std::llround(scaled)));
    }
    // Without enough accepted texts the value checks above would have run too seldom to mean
    // anything.
    QVERIFY(numbers > 3000);  // the locale took enough of them to say something
}

QTEST_GUILESS_MAIN(TestCountValue)
#include "test_countvalue.moc"
