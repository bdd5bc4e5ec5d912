/*
 * Checks the routines for cell strings, where a leading "~" is followed by entries made of day
 * digits, a text and a closing "~". Fixed tables pin the exact reads and writes of CleanCellText,
 * FindDayText, SetDayText, RemoveDayText and StoreDayText. Seeded random runs compare the one-pass
 * and indexed paths against the plain ones: FindDayTexts against day-by-day FindDayText, scans
 * with a DayScanIndex over a QString or its UTF-8 bytes against the unindexed scan, and
 * ApplySplice of PlanDayText against the literal writers. The randomCells generator and the
 * indexDisagreement helper feed those runs. CellTextBlocks is checked for keeping each added
 * string whole after the blocks object is gone.
 */
#include <QRandomGenerator>
#include <QTest>

#include <limits>
#include <map>

#include "store/CellString.h"
#include "store/DayNumber.h"

using namespace qv;

namespace {

// The days of the worked example: 3, 4, 5 and 8 August 1999.
const int p = DayNumber(1999, 8, 3);
const int q = DayNumber(1999, 8, 4);
const int r = DayNumber(1999, 8, 5);
const int v = DayNumber(1999, 8, 8);

// Writes cell strings in the plain notation: {p} stands for the digits of day p.
QString cells(QString s)
{
    // Each placeholder becomes the day's decimal digits, so "~{p}D~" reads "~36375D~". Digits
    // typed directly, as in the prefix rows, pass through unchanged.
    s.replace(QLatin1String("{p}"), QString::number(p));
    s.replace(QLatin1String("{q}"), QString::number(q));
    s.replace(QLatin1String("{r}"), QString::number(r));
    s.replace(QLatin1String("{v}"), QString::number(v));
    return s;
}

// Prints an optional text as [text] or as none. An entry with the empty text shows as [] and
// cannot be mistaken for a missing entry, either in failure messages or in comparisons made on
// these strings.
QString show(const std::optional<QString>& t) { return t ? QLatin1Char('[') + *t + QLatin1Char(']') : QStringLiteral("none"); }

// A string of keys, digits, signs and texts near a window of days, as no writer makes them.
QString randomCells(QRandomGenerator& rng, int first, int count, int maxPieces)
{
    // Picks a day from three before the window to three past it. bounded(count + 6) yields
    // 0..count+5, so for first 100 and count 10 the days run 97..112, and keys just outside the
    // window appear too.
    const auto nearDay = [&] { return first - 3 + int(rng.bounded(count + 6)); };
    QString s;
    // About one string in eight lacks the leading "~", so strings that do not start like a cell
    // string are covered as well.
    if (rng.bounded(8) != 0)
        s += QLatin1Char('~');
    // bounded(maxPieces) gives 0 to maxPieces-1 pieces, so the empty string and a lone "~" both
    // occur.
    const int pieces = int(rng.bounded(maxPieces));
    for (int i = 0; i < pieces; ++i) {
        // Eleven kinds of piece, chosen evenly: stray separators, single digits, signs, a letter
        // or a blank, whole and cut-off keys, bare day numbers, zero-led pieces, non-ASCII
        // characters and complete entries.
        switch (rng.bounded(11)) {
        case 0: s += QLatin1Char('~'); break;
        case 1: s += QChar(u'0' + char16_t(rng.bounded(10))); break;
        case 2: s += QLatin1Char('-'); break;
        case 3: s += QLatin1String(rng.bounded(2) ? "A" : " "); break;
        case 4: s += DayKey(nearDay()); break;
        case 5: s += QString::number(nearDay()); break;
        // A key cut to its first one to four characters, such as "~363", so a scan meets keys that
        // stop short of a full day number.
        case 6: s += DayKey(nearDay()).left(1 + int(rng.bounded(4))); break;
        case 7: s += QString::number(nearDay()) + QLatin1Char('~'); break;
        case 8: s += QLatin1String(rng.bounded(2) ? "~0" : "00"); break;
        // A non-ASCII character built from UTF-8 bytes, so the index and the scans also meet
        // characters whose UTF-8 and UTF-16 lengths differ.
        case 9: s += QString::fromUtf8(rng.bounded(2) ? "\xC3\x9C" : "\xF0\x9F\x98\x80"); break;
        // A complete entry whose text begins with a number, so the key is followed directly by
        // more digits.
        default: s += DayKey(nearDay()) + QString::number(rng.bounded(1000)) + QLatin1Char('~'); break;
        }
    }
    return s;
}

// FindDayTexts with an index of each block size, and on the string's UTF-8 bytes with and
// without one, against the plain scan; empty when they agree.
QString indexDisagreement(const QString& s, int first, int count)
{
    // The reference result: the plain scan over the QString, with no index.
    const auto plain = FindDayTexts(s, first, count);
    // The same string as UTF-8 bytes, read by the byte-based overload of FindDayTexts.
    const CellText bytes(s);
    // Each pair is a block size and whether to scan the UTF-8 bytes. Sizes run from 1 to 4096, so
    // there are both many tiny blocks and few large ones. {0, true} scans the bytes with no index
    // at all.
    const std::vector<std::pair<qsizetype, bool>> scans = {{0, true},  {1, false}, {2, false},  {3, false},
                                                           {5, false}, {8, false}, {16, false}, {64, false},
                                                           {4096, false}, {1, true}, {3, true},  {16, true}};
    for (const auto& [block, utf8] : scans) {
        std::vector<std::optional<QString>> indexed;
        if (utf8) {
            // The index gets a block size of at least 1. For block 0 it is built but not passed,
            // which leaves the unindexed byte scan.
            const DayScanIndex index(bytes, std::max<qsizetype>(block, 1));
            indexed = FindDayTexts(bytes, first, count, block > 0 ? &index : nullptr);
        } else {
            const DayScanIndex index(s, block);
            indexed = FindDayTexts(s, first, count, &index);
        }
        // Only the first disagreement is reported, naming the block size, the day and both
        // results. Later pairs are not tried.
        if (indexed.size() != plain.size())
            return QStringLiteral("block %1%4: %2 texts, wanted %3").arg(block).arg(indexed.size()).arg(plain.size())
                .arg(utf8 ? " (UTF-8)" : "");
        for (size_t i = 0; i < plain.size(); ++i)
            if (indexed[i] != plain[i])
                return QStringLiteral("block %1%6, string \"%2\", day %3: indexed %4, plain %5")
                    .arg(block).arg(s).arg(first + int(i)).arg(show(indexed[i]), show(plain[i]))
                    .arg(utf8 ? " (UTF-8)" : "");
    }
    return {};
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data fills the table that the slot of
// the same name reads row by row through QFETCH.
class TestCellString : public QObject {
    Q_OBJECT

private slots:
    void cleanCellText_data();
    void cleanCellText();
    void exampleDays();
    void dayKey();
    void findDayText_data();
    void findDayText();
    void setDayText_data();
    void setDayText();
    void removeDayText_data();
    void removeDayText();
    void editsAgreeWithModel();
    void findDayTexts_data();
    void findDayTexts();
    void findDayTextsEmptyWindow();
    void findDayTextsMatchesFindDayTextOnRandomStrings();
    // Reuses the rows of findDayTexts_data, so every hand-made string there is also checked under
    // each index.
    void indexedScanMatchesPlainScan_data() { findDayTexts_data(); }
    void indexedScanMatchesPlainScan();
    void indexedScanMatchesPlainScanOnRandomStrings();
    void indexOfAnotherStringIsNotUsed();
    void planDayTextMatchesSetAndRemoveOnRandomStrings();
    void storeDayTextRules_data();
    void storeDayTextRules();
    void cellTextsInBlocks();
};

// What a cell may hold: no "~", one line.
void TestCellString::cleanCellText_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("plain") << "H 7.5" << "H 7.5";
    QTest::newRow("reserved") << "a~b~" << "ab";
    QTest::newRow("spreadsheet cell") << "H 7.5\r\n" << "H 7.5 ";
    // A lone \r, a lone \n and each \r\n pair each become one blank. The two \r\n pairs between c
    // and d therefore give two blanks.
    QTest::newRow("each break one blank") << "a\rb\nc\r\n\r\nd" << "a b c  d";
    QTest::newRow("empty") << "" << "";
}

void TestCellString::cleanCellText()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(CleanCellText(in), out);
}

// Pins the digits behind p, q, r and v, so every table built with cells() rests on these exact
// numbers. p and q differ by one, and v is five days after p.
void TestCellString::exampleDays()
{
    QCOMPARE(p, 36375);
    QCOMPARE(q, 36376);
    QCOMPARE(r, 36377);
    QCOMPARE(v, 36380);
}

void TestCellString::dayKey()
{
    // A day key is "~" followed by the day's decimal digits, with no padding.
    QCOMPARE(DayKey(p), QStringLiteral("~36375"));
    QCOMPARE(DayKey(10228), QStringLiteral("~10228"));
}

void TestCellString::findDayText_data()
{
    // Each row reads one day from a string. found says whether an entry exists, and text is its
    // text when it does.
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");

    QTest::newRow("example q") << cells("~{p}D~{q}H 7.5~") << q << true << "H 7.5";
    QTest::newRow("example p") << cells("~{p}D~{q}H 7.5~") << p << true << "D";
    QTest::newRow("example r none") << cells("~{p}D~{q}H 7.5~") << r << false << "";
    QTest::newRow("new row") << "~" << p << false << "";
    // An entry with nothing between its digits and the next "~" exists and has the empty text,
    // unlike a day that is absent.
    QTest::newRow("empty text") << cells("~{p}~{q}X~") << p << true << "";
    QTest::newRow("blank text") << cells("~{p} ~") << p << true << " ";
    // The last text may lack its closing "~". It then runs to the end of the string, and it may
    // also be empty.
    QTest::newRow("unterminated last text") << cells("~{p}D~{q}H 7.5") << q << true << "H 7.5";
    QTest::newRow("unterminated empty text") << cells("~{p}D~{q}") << q << true << "";
    // Digits after the key belong to the text: p's text is q's digits, and that text does not
    // create an entry for q.
    QTest::newRow("digits text") << cells("~{p}{q}~") << p << true << cells("{q}");
    QTest::newRow("digits text does not make an entry") << cells("~{p}{q}~") << q << false << "";
    // Of two entries for one day, the first one counts.
    QTest::newRow("first of two entries") << cells("~{p}A~{q}X~{p}B~") << p << true << "A";
    // A day's digits inside a text are no key, because only a "~" directly followed by the digits
    // starts an entry.
    QTest::newRow("other day's digits in a text") << cells("~{p}Ref {q}~{q}X~") << q << true << "X";
    QTest::newRow("other day's digits only in a text") << cells("~{p}Ref {q}~") << q << false << "";
    // The key is matched as a prefix of the digits after a "~". "~3637512~" holds the key ~36375
    // followed by the text "12".
    QTest::newRow("key matches digits as a prefix") << "~3637512~" << p << true << "12";
    // A key cut short, ~3637, is not day 36375.
    QTest::newRow("shorter digits do not match") << "~3637~" << p << false << "";
}

void TestCellString::findDayText()
{
    QFETCH(QString, s);
    QFETCH(int, day);
    QFETCH(bool, found);
    QFETCH(QString, text);
    const std::optional<QString> got = FindDayText(s, day);
    QCOMPARE(got.has_value(), found);
    // The text is compared only when an entry is expected, because an absent entry carries no
    // text.
    if (found)
        QCOMPARE(*got, text);
}

void TestCellString::setDayText_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    // Replacing keeps the entry in its place. A day without an entry is appended at the end as
    // digits, text and "~".
    QTest::newRow("example replace p") << cells("~{p}D~{q}H 7.5~") << p << "N" << cells("~{p}N~{q}H 7.5~");
    QTest::newRow("example blank on v") << cells("~{p}D~{q}H 7.5~") << v << " " << cells("~{p}D~{q}H 7.5~{v} ~");
    QTest::newRow("first entry of a new row") << "~" << p << "X" << cells("~{p}X~");
    QTest::newRow("empty text on a new day") << "~" << p << "" << cells("~{p}~");
    // Replacing the unterminated last text also writes its closing "~".
    QTest::newRow("unterminated text gets its terminator") << cells("~{p}D~{q}H 7.5") << q << "N" << cells("~{p}D~{q}N~");
    // The new entry must stay findable, and the old text must not change.
    QTest::newRow("new day after an unterminated text") << cells("~{p}D~{q}H 7.5") << v << "X" << cells("~{p}D~{q}H 7.5~{v}X~");
    // An empty string gains the leading "~" as well as the new entry.
    QTest::newRow("new day in an empty string") << "" << v << "X" << cells("~{v}X~");
    // Only the first entry for the day is replaced, and the later duplicate stays.
    QTest::newRow("replaces the first of two") << cells("~{p}A~{p}B~") << p << "C" << cells("~{p}C~{p}B~");
    // The whole text up to the next "~" is replaced, including the digits at its start.
    QTest::newRow("digits text replaced whole") << cells("~{p}{q}~{r}R~") << p << "X" << cells("~{p}X~{r}R~");
    QTest::newRow("empty text replaced") << cells("~{p}~{q}X~") << p << "A" << cells("~{p}A~{q}X~");
    // The day's digits inside another text are no entry, so a new entry is appended.
    QTest::newRow("day only in another text is appended") << cells("~{p}Ref {q}~") << q << "X" << cells("~{p}Ref {q}~{q}X~");
}

void TestCellString::setDayText()
{
    QFETCH(QString, s);
    QFETCH(int, day);
    QFETCH(QString, text);
    QFETCH(QString, result);
    // The exact string is checked first. The reads below then show that the edit wrote the new
    // text and left each other example day, entries and absences alike, as it was.
    QCOMPARE(SetDayText(s, day, text), result);
    QCOMPARE(FindDayText(result, day), std::optional<QString>(text));
    // Every other day reads as before.
    for (int d : {p, q, r, v})
        if (d != day)
            QCOMPARE(show(FindDayText(result, d)), show(FindDayText(s, d)));
}

void TestCellString::removeDayText_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("result");

    // Removing an entry takes out its digits, its text and its closing "~" and leaves the rest in
    // place. Removing the last entry leaves the bare "~".
    QTest::newRow("example q") << cells("~{p}D~{q}H 7.5~") << q << cells("~{p}D~");
    QTest::newRow("example last entry") << cells("~{p}D~") << p << "~";
    QTest::newRow("first entry keeps the rest") << cells("~{p}D~{q}H 7.5~") << p << cells("~{q}H 7.5~");
    // A day without an entry, or a string with no entries, is returned unchanged.
    QTest::newRow("absent day unchanged") << cells("~{p}D~") << r << cells("~{p}D~");
    QTest::newRow("new row unchanged") << "~" << p << "~";
    // An unterminated last entry is removed up to the end of the string.
    QTest::newRow("unterminated last text") << cells("~{p}D~{q}H 7.5") << q << cells("~{p}D~");
    // Only the first of two entries goes, and the second then becomes the day's entry.
    QTest::newRow("first of two goes") << cells("~{p}A~{p}B~") << p << cells("~{p}B~");
    QTest::newRow("empty text entry") << cells("~{p}~{q}X~") << p << cells("~{q}X~");
}

void TestCellString::removeDayText()
{
    QFETCH(QString, s);
    QFETCH(int, day);
    QFETCH(QString, result);
    QCOMPARE(RemoveDayText(s, day), result);
}

// Random sequences of sets and removes over a small set of days behave like a map,
// and the string stays "~" followed by whole entries.
void TestCellString::editsAgreeWithModel()
{
    // The seed is fixed, so a failing round repeats on every run with the same round and step.
    QRandomGenerator rng(1999);
    // The texts include the empty text, a blank, bare digits and another day's digits, which are
    // the cases where a reader could take text for a key. None contains "~", and the count check
    // below relies on that.
    const QStringList texts = {"", " ", "D", "H 7.5", "P", "12345", QString::number(q), "Ref " + QString::number(r),
                               "0", "-1"};
    for (int round = 0; round < 300; ++round) {
        QString s = QStringLiteral("~");
        std::map<int, QString> model;
        for (int step = 0; step < 60; ++step) {
            // Days p to p+7, so sets and removes often hit a day that is already present.
            const int day = p + int(rng.bounded(8));
            // About one step in three removes, and the others set a text.
            if (rng.bounded(3) == 0) {
                s = RemoveDayText(s, day);
                model.erase(day);
            } else {
                const QString t = texts.at(int(rng.bounded(texts.size())));
                s = SetDayText(s, day, t);
                model[day] = t;
            }
            for (int d = p; d < p + 8; ++d) {
                const auto it = model.find(d);
                const std::optional<QString> want = it == model.end() ? std::nullopt : std::optional<QString>(it->second);
                if (FindDayText(s, d) != want)
                    QFAIL(qPrintable(QStringLiteral("round %1 step %2 day %3: %4 in %5")
                                         .arg(round).arg(step).arg(d).arg(show(FindDayText(s, d)), s)));
            }
            QVERIFY(s.startsWith(QLatin1Char('~')));
            QVERIFY(s.endsWith(QLatin1Char('~')));
            // With no "~" in any text, the string has one "~" at the start plus one closing each
            // entry, so three entries give four. A duplicate or a leftover entry would change the
            // count.
            QCOMPARE(s.count(QLatin1Char('~')), qsizetype(model.size() + 1));
        }
    }
}

void TestCellString::findDayTexts_data()
{
    // Each row gives a string and a window of count days from first. findDayTexts compares each
    // day against FindDayText, so the rows need no expected texts.
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");

    QTest::newRow("example") << cells("~{p}D~{q}H 7.5~") << p << 6;
    QTest::newRow("new row") << "~" << p << 3;
    QTest::newRow("not a cell string") << "" << p << 3;
    QTest::newRow("unterminated last text") << cells("~{p}D~{q}H 7.5") << p << 3;
    QTest::newRow("digits text") << cells("~{p}{q}~{r}X~") << p << 3;
    QTest::newRow("first of two entries") << cells("~{q}A~{p}B~{q}C~") << p << 3;
    QTest::newRow("other day's digits in a text") << cells("~{p}Ref {q}~{q}X~") << p << 3;
    // Keys cut short and a "~~" pair, read over the days 36370 to 36379.
    QTest::newRow("key fragments") << "~123~3637~36375~~36376" << 36370 << 10;
    // Days of five and six digits side by side, where one key can be a prefix of another entry's
    // digits.
    QTest::newRow("prefix digits across lengths") << "~99999~1000012~100002x~" << 99995 << 10;
    // The window -5 to 14 crosses zero and meets single-digit days, signs and a zero-led entry.
    QTest::newRow("one-digit days") << "~0a~07~5~12~-3b~-0c~" << -5 << 20;
    // A leading zero stands between the "~" and the day's digits.
    QTest::newRow("leading zero") << "~036375~36375A~" << p << 2;
    // The window ends at the largest int: 2147483640 + 8 - 1 = 2147483647. Computing the window's
    // last day must therefore not overflow.
    QTest::newRow("largest days") << "~2147483647X~2147483646~" << 2147483640 << 8;
    // The window starts at the smallest int, whose digits carry a sign.
    QTest::newRow("smallest days") << "~-2147483648X~-2147483647Y~" << std::numeric_limits<int>::min() << 3;
    // Digits outside ASCII. The test only asks the one-pass and day-by-day reads to agree on them.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("~٣٦٣٧٥A~36375B~") << p << 1;
}

void TestCellString::findDayTexts()
{
    QFETCH(QString, s);
    QFETCH(int, first);
    QFETCH(int, count);
    const auto texts = FindDayTexts(s, first, count);
    // There is one result per day of the window, in day order, with absent days as empty
    // optionals.
    QCOMPARE(int(texts.size()), count);
    for (int i = 0; i < count; ++i)
        QCOMPARE(show(texts[size_t(i)]), show(FindDayText(s, first + i)));
}

void TestCellString::findDayTextsEmptyWindow()
{
    // A window of zero or negative length yields no results rather than a failure.
    QVERIFY(FindDayTexts(cells("~{p}D~"), p, 0).empty());
    QVERIFY(FindDayTexts(cells("~{p}D~"), p, -3).empty());
}

// The one-pass reader must give what the day-by-day search gives on any string,
// including strings no writer makes.
void TestCellString::findDayTextsMatchesFindDayTextOnRandomStrings()
{
    struct Window {
        int first, count;
    };
    // The windows cross changes in digit count, where keys of different lengths overlap:
    // 99990–100009 goes from five to six digits, 9995–10004 from four to five, and -6–7 crosses
    // zero.
    const Window windows[] = {{p - 2, 12}, {99990, 20}, {9995, 10}, {-6, 14}, {0, 12}, {10228, 40}, {72300, 22}};
    QRandomGenerator rng(36375);
    // 40000 rounds of up to 39 pieces each, with a fixed seed, so any mismatch reproduces from its
    // round number.
    for (int round = 0; round < 40000; ++round) {
        const Window w = windows[rng.bounded(int(std::size(windows)))];
        const QString s = randomCells(rng, w.first, w.count, 40);
        const auto texts = FindDayTexts(s, w.first, w.count);
        QCOMPARE(int(texts.size()), w.count);
        for (int i = 0; i < w.count; ++i) {
            if (texts[size_t(i)] != FindDayText(s, w.first + i))
                QFAIL(qPrintable(QStringLiteral("round %1, string \"%2\", day %3: one pass %4, day by day %5")
                                     .arg(round).arg(s).arg(w.first + i)
                                     .arg(show(texts[size_t(i)]), show(FindDayText(s, w.first + i)))));
        }
    }
}

// The index only lets the scan pass over blocks; what it finds is what the plain scan finds.
void TestCellString::indexedScanMatchesPlainScan()
{
    QFETCH(QString, s);
    QFETCH(int, first);
    QFETCH(int, count);
    // indexDisagreement returns the first mismatch as text, and that text becomes the failure
    // message.
    const QString wrong = indexDisagreement(s, first, count);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestCellString::indexedScanMatchesPlainScanOnRandomStrings()
{
    struct Window {
        int first, count;
    };
    const Window windows[] = {{p - 2, 12}, {99990, 20}, {9995, 10}, {-6, 14}, {0, 12}, {10228, 40}, {72300, 22}};
    QRandomGenerator rng(40177);
    for (int round = 0; round < 4000; ++round) {
        const Window w = windows[rng.bounded(int(std::size(windows)))];
        // These strings are longer, up to 199 pieces, so indexes with small block sizes span many
        // blocks.
        const QString s = randomCells(rng, w.first, w.count, 200);
        const QString wrong = indexDisagreement(s, w.first, w.count);
        if (!wrong.isEmpty())
            QFAIL(qPrintable(QStringLiteral("round %1, %2").arg(round).arg(wrong)));
    }
}

// A long row in day order, as rosters are: the window's days found through the index, and
// an index built for another string is ignored rather than trusted.
void TestCellString::indexOfAnotherStringIsNotUsed()
{
    QString s = QStringLiteral("~");
    // 4000 entries for the days p-2000 to p+1999 in rising order, with the texts D and N, so the
    // window p..p+6 lies in the middle of the string.
    for (int d = p - 2000; d < p + 2000; ++d)
        s += QString::number(d) + QLatin1String(d % 3 ? "D" : "N") + QLatin1Char('~');
    const DayScanIndex index(s);
    // There are more than four blocks, so the lookup can pass over blocks instead of reading the
    // whole string.
    QVERIFY(index.blockCount() > 4);
    const auto texts = FindDayTexts(s, p, 7, &index);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(show(texts[size_t(i)]), show(FindDayText(s, p + i)));

    // The same string with an earlier key for day p: an index of the old one would skip it.
    const QString changed = QStringLiteral("~%1X").arg(p) + s;
    // The first entry for p in changed has the text X, so a correct read gives [X] rather than the
    // D or N of s.
    QCOMPARE(show(FindDayTexts(changed, p, 1, &index).front()), QStringLiteral("[X]"));
}

// The planned change of the undo history must write exactly what SetDayText and
// RemoveDayText write, on any string, unterminated and foreign ones included.
void TestCellString::planDayTextMatchesSetAndRemoveOnRandomStrings()
{
    QRandomGenerator rng(46372);
    // Six days, 46370 to 46375, so duplicate and absent days are frequent.
    const int base = 46370;
    for (int round = 0; round < 40000; ++round) {
        QString s;
        // One string in ten lacks the leading "~".
        if (rng.bounded(10) != 0)
            s += QLatin1Char('~');
        const int pieces = int(rng.bounded(12));
        for (int i = 0; i < pieces; ++i) {
            switch (rng.bounded(5)) {
            // A day's digits, taken from its key without the "~", followed either by D and "~" or
            // by "~" alone, which gives an empty text.
            case 0: s += DayKey(base + int(rng.bounded(6))).mid(1) + QLatin1String(rng.bounded(2) ? "D~" : "~"); break;
            // An entry with no closing "~". When it comes last, it leaves an unterminated text.
            case 1: s += QString::number(base + int(rng.bounded(6))) + QLatin1String("H 7.5"); break;
            case 2: s += QLatin1Char('~'); break;
            case 3: s += QLatin1String(rng.bounded(2) ? " " : "x"); break;
            default: s += QString::number(rng.bounded(10)); break;
            }
        }
        const int day = base + int(rng.bounded(6));
        const QString text = QStringList{QString(), QStringLiteral(" "), QStringLiteral("N"), QStringLiteral("H 7.5")}
                                 .at(int(rng.bounded(4)));
        const bool remove = rng.bounded(2) == 0;
        // ApplySplice applies the change that PlanDayText describes to s, which gives the string
        // the plan would write.
        const QString planned = ApplySplice(s, PlanDayText(s, day, text, remove));
        // A remove counts only when the day has an entry. Otherwise the plan must equal SetDayText
        // with the drawn text.
        const QString literal = remove && FindDayText(s, day) ? RemoveDayText(s, day) : SetDayText(s, day, text);
        if (planned != literal)
            QFAIL(qPrintable(QStringLiteral("round %1, \"%2\", day %3, text \"%4\", remove %5: planned \"%6\", literal \"%7\"")
                                 .arg(round).arg(s).arg(day).arg(text).arg(remove).arg(planned, literal)));
    }
}

// What the grid's writer (blanks remove an entry) and Mark Public Hols (only the empty
// text removes one) store.
void TestCellString::storeDayTextRules_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("trimmed");
    QTest::addColumn<QString>("after");
    QTest::newRow("new entry") << "~" << "H 7.5" << true << "~46372H 7.5~";
    QTest::newRow("replace") << "~46372A~46373B~" << "C" << true << "~46372C~46373B~";
    QTest::newRow("second edit replaces the first") << "~46372C~" << "D" << true << "~46372D~";
    QTest::newRow("blank removes an entry") << "~46371X~46372A~46373B~" << "   " << true << "~46371X~46373B~";
    QTest::newRow("empty removes an entry") << "~46372A~" << "" << true << "~";
    // With Trimmed, a blank text removes an existing entry. On a day without an entry it is
    // appended as it is.
    QTest::newRow("blank for a day without entry is stored") << "~46373B~" << " " << true << "~46373B~46372 ~";
    QTest::newRow("empty for a day without entry is stored") << "~" << "" << true << "~46372~";
    // An existing entry with the empty text is removed by a blank as well.
    QTest::newRow("an empty entry cleared") << "~46372~" << " " << true << "~";
    QTest::newRow("a tab is no blank") << "~46372A~" << "\t" << true << "~46372\t~";
    // Exact treats only the empty text as removal, so blanks are stored as text.
    QTest::newRow("exact: a blank is a text") << "~46372A~" << " " << false << "~46372 ~";
    QTest::newRow("exact: empty removes") << "~46372A~46373B~" << "" << false << "~46373B~";
    QTest::newRow("exact: empty on a day without entry is stored") << "~" << "" << false << "~46372~";
}

void TestCellString::storeDayTextRules()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(bool, trimmed);
    QFETCH(QString, after);
    // trimmed chooses between EmptyText::Trimmed and EmptyText::Exact for the same store of day
    // 46372.
    QCOMPARE(StoreDayText(before, 46372, text, trimmed ? EmptyText::Trimmed : EmptyText::Exact), after);
}

// Strings read into shared blocks: exactly the bytes given (those that are not UTF-8 as a
// QString reads them), empty kept apart from no value, and every string still whole after
// the reader and its other strings are gone, over more than one block.
void TestCellString::cellTextsInBlocks()
{
    // Ten bytes, given with their length. They are not valid UTF-8, so the expected bytes below
    // are what a QString round trip makes of them.
    const QByteArray notUtf8("~12345\xC3(~", 10);
    // Strings of kBlock/3 and kBlock/2 bytes together exceed one block, so later strings land in
    // further blocks. The first string is empty with an explicit length and must stay apart from a
    // null value.
    const std::vector<QByteArray> given = {
        QByteArray("", 0), QByteArray("~"), QByteArray("~46372D~46373H 7.5~"),
        QByteArray("~46372\xC3\x9C~46373\xF0\x9F\x98\x80~"), notUtf8,
        QByteArray(CellTextBlocks::kBlock / 3, '7'), QByteArray(CellTextBlocks::kBlock / 3, '8'),
        QByteArray(CellTextBlocks::kBlock / 3, '9'), QByteArray(CellTextBlocks::kBlock / 2, '6'), QByteArray("~5~")};
    std::vector<CellText> kept;
    {
        CellTextBlocks blocks;
        std::vector<CellText> all;
        for (const QByteArray& b : given)
            all.push_back(blocks.add(b.constData(), b.size()));
        blocks.finish();
        // Every other one let go, with the reader.
        for (size_t i = 0; i < all.size(); i += 2)
            kept.push_back(all[i]);
    }
    for (size_t k = 0; k < kept.size(); ++k) {
        const QByteArray& b = given[2 * k];
        // For the non-UTF-8 input, the expected bytes are those of QString::fromUtf8 encoded
        // again. Every other input must come back byte for byte.
        const QByteArray want = b == notUtf8 ? QString::fromUtf8(b).toUtf8() : b;
        QVERIFY(!kept[k].isNull());
        QCOMPARE(kept[k].size(), want.size());
        QVERIFY2(kept[k].utf8() == want, qPrintable(QStringLiteral("string %1").arg(2 * k)));
        // toString() must equal reading the original bytes with QString::fromUtf8.
        QCOMPARE(kept[k].toString(), QString::fromUtf8(b));
    }
}

// The tests need no application object, so none is created.
QTEST_APPLESS_MAIN(TestCellString)
#include "test_cellstring.moc"
