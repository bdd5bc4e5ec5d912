// The count and add engine: the cases of counting and adding, the rows and the range it
// walks, how it lets its caller in during a run, and the engine against the literal
// day-by-day reading on random rosters and ranges.

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

#include "count/core/CountEngine.h"
#include "store/CellString.h"
#include "store/DayNumber.h"

using namespace qv;

namespace {

// Checks CountEngine::run, DaysInRange and CheckCount against worked cases and against
// literalCount, a plain day-by-day reading that looks up each date's cell with FindDayText. Cell
// strings are built as "~" followed by a day number, its text and "~" for each entry, wrapped into
// shared const snapshots and handed to run with a CountRequest. Box stands in for a dialog date
// box whose date changes once a given step is reached. The hook tests pass CountHooks whose
// progress, firstDay and lastDay callbacks read such boxes, so the engine and literalCount see the
// same changes at the same steps. The tests then compare counts, Fixed4 totals, the accuracy note,
// steps, rows and the progress seen.
const QDate kBaseDate(2024, 3, 4);
// The day number of kBaseDate; cases give their days as offsets from it. literalCount reads a cell
// only for five-digit day numbers, so cases built on kBase rely on it falling in that range.
const int kBase = DayNumber(kBaseDate);

// A cell string with texts on consecutive days from first; a null text makes no entry.
QString cellsOf(int first, const QStringList& texts)
{
    // The leading "~" opens the first entry. For example, cellsOf(kBase, {"H", null, "D"}) gives
    // "~<kBase>H~<kBase+2>D~": a null text skips its day but still moves the index on. An empty,
    // non-null text gives an entry with no text.
    QString s = QStringLiteral("~");
    for (int i = 0; i < texts.size(); ++i)
        if (!texts.at(i).isNull())
            s += QString::number(first + i) + texts.at(i) + QLatin1Char('~');
    return s;
}

// run takes the roster as a shared pointer to const rows; the rows are moved in, not copied again.
RosterSnapshot snapshotOf(RosterRows rows) { return std::make_shared<const RosterRows>(std::move(rows)); }

// Defaults are Count mode, begins-with and case kept. allRows and currentRow keep CountRequest's
// own defaults, so tests that need them set them afterwards.
CountRequest requestOf(const QString& flag, int from, int to, CountMode mode = CountMode::Count,
                       FlagMatch match = FlagMatch::BeginsWith, bool ignoreCase = false)
{
    CountRequest r;
    r.mode = mode;
    r.flag = flag;
    r.match = match;
    r.ignoreCase = ignoreCase;
    r.firstDay = from;
    r.lastDay = to;
    return r;
}

// A date box of the dialog that the user may change while a run goes on: once the walk
// has done a given number of days, it shows another date.
struct Box {
    QDate date;
    // Pairs of (step, date): once the walk has done that many days, the box shows that date. A
    // step that is never reached changes nothing.
    std::vector<std::pair<qint64, QDate>> changes;
    // Applies every change listed for this step in order, so with two entries for one step the
    // later one wins.
    void at(qint64 step)
    {
        for (const auto& [s, d] : changes)
            if (s == step)
                date = d;
    }
};

// The result of the literal reading, held in the same shape as CountResult so the two can be
// compared: count stands for cellCount, flag for flagUsed, and progress holds each step number the
// engine would pass to its progress hook with a zero slice.
struct Literal {
    qint64 count = 0;
    // Fixed point with four decimals, the value times 10000, so 7.5 is held as 75000.
    Fixed4 total = 0;
    // Starts true and is cleared when any added value has to be read leniently. It stays untouched
    // in Count mode.
    bool accurate = true;
    bool abandoned = false;
    QString flag;
    qint64 steps = 0;
    std::vector<CountRowResult> rows;
    std::vector<qint64> progress;
};

// Removes plain spaces only, unlike QString::trimmed, so a leading tab stays. This lets "\t3" fail
// the strict read.
QString trimmedOfBlanks(QString s)
{
    while (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// The value text: strictly in the locale, else the number at its start with the note.
// The random texts hold at most four decimals, so rounding the double is exact here.
Fixed4 literalValue(const QString& valueText, const QLocale& locale, bool& accurate)
{
    const QString t = trimmedOfBlanks(valueText);
    bool ok = false;
    double d = 0;
    // The strict locale read is tried only on a non-empty text that neither begins nor ends with
    // other whitespace, so a text such as "\t3" goes straight to the lenient read.
    if (!t.isEmpty() && !t.front().isSpace() && !t.back().isSpace())
        d = locale.toDouble(t, &ok);
    // The finiteness check keeps texts the locale reads as infinity or NaN away from llround.
    if (ok && std::isfinite(d))
        return std::llround(d * 10000);
    // Any text that fails the strict read sets the note, even when a leading number is still found
    // below.
    accurate = false;
    // Leading spaces, then an optional sign and either digits with an optional point and further
    // digits, or a point and digits. It is read with the C locale, so the point is the only
    // decimal mark here.
    static const QRegularExpression number(QStringLiteral("^ *([+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+))"));
    const QRegularExpressionMatch m = number.match(valueText);
    // For example, " 7.5 hrs" fails the strict read and captures "7.5", giving 75000 with the
    // note. "OL 8", left over from "HOL 8", captures nothing and gives 0. Under de_DE, " 7.5" also
    // falls through to this read.
    return m.hasMatch() ? std::llround(QLocale::c().toDouble(m.captured(1)) * 10000) : 0;
}

// The walk as the dialog's Proceed describes it: one date after another, each day's cell
// found by searching the row's cell string with FindDayText, the boxes read again as the
// walk goes on, and the run closed after closeAt days when that is not 0. Days of other
// than five digits have no cell.
Literal literalCount(const RosterRows& rows, const CountRequest& request, Box fromBox, Box toBox,
                     const QLocale& locale, qint64 closeAt = 0)
{
    Literal out;
    // The flag is trimmed once per run and shared by all rows. Under ignore case it is upper-cased
    // at the first compared cell, which is what flagUsed expects.
    QString flag = trimmedOfBlanks(request.flag);
    // With allRows the walk starts at the first row, otherwise it walks only currentRow.
    int r = request.allRows ? 0 : request.currentRow;
    // A negative current row is moved past the end, so no row is walked and steps stays 0. A row
    // beyond the roster ends the same way through the loop test.
    if (r < 0)
        r = int(rows.size());
    for (; r < int(rows.size()); ++r) {
        CountRowResult line;
        line.row = r;
        line.name = rows[size_t(r)].name;
        // The first date is read as each row begins, so a change to the first box during one row
        // takes effect only from the next row on.
        QDate d = fromBox.date;
        // do-while: each row walks at least its first day, even when the last box already shows an
        // earlier date.
        do {
            // A step is counted and recorded before its cell is read. Box changes due at this step
            // are applied right after, which is when the engine's hooks would be asked for the
            // dates.
            ++out.steps;
            out.progress.push_back(out.steps);
            fromBox.at(out.steps);
            toBox.at(out.steps);
            // Closing returns at once, before this day's cell is read. The current row is not
            // added, so rows holds only the rows already finished.
            if (out.steps == closeAt) {
                out.abandoned = true;
                return out;
            }
            // Dates are walked with QDate, so a day number that belongs to no date, like the one
            // after 28 February 2100, is never visited.
            const int n = DayNumber(d);
            std::optional<QString> cell;
            // Only five-digit keys are looked up. FindDayText with a shorter key can match the
            // front of a longer one, as onlyFiveDigitDaysHaveCells shows.
            if (n >= 10000 && n <= 99999)
                cell = FindDayText(rows[size_t(r)].cells.toString(), n);
            if (cell) {
                QString text = *cell;
                // Both the text and the flag are upper-cased with QString::toUpper, which maps "ß"
                // to "SS" and "ı" to "I". The value text is taken from the upper-cased text, so
                // under sv_SE "h 1e3" is read as " 1E3".
                if (request.ignoreCase) {
                    text = text.toUpper();
                    flag = flag.toUpper();
                }
                // The index just past the flag's match, or -1 when the flag does not match.
                qsizetype after = -1;
                // A flag holding "~" never matches any cell, since "~" separates the entries.
                if (!flag.contains(QLatin1Char('~'))) {
                    // Begins-with tests only the start of the text. Contains takes the first place
                    // the flag appears, so "H 1 H 2" is counted once and its value is read from "
                    // 1 H 2". An empty flag matches at 0 in both cases.
                    if (request.match == FlagMatch::BeginsWith) {
                        if (text.startsWith(flag))
                            after = flag.size();
                    } else if (const qsizetype i = text.indexOf(flag); i >= 0) {
                        after = i + flag.size();
                    }
                }
                if (after >= 0) {
                    ++line.count;
                    ++out.count;
                    // The value is the rest of the text after the match: "H 7.5" with begins-with
                    // "H" adds " 7.5", which is 75000. With contains "7" it adds ".5", which is
                    // 5000.
                    if (request.mode == CountMode::Add) {
                        const Fixed4 v = literalValue(text.mid(after), locale, out.accurate);
                        line.total += v;
                        out.total += v;
                    }
                }
            }
            d = d.addDays(1);
        } while (d <= toBox.date);
        // Every walked row gets its line, matched or not, in roster order.
        out.rows.push_back(line);
        if (!request.allRows)
            break;
    }
    out.flag = flag;
    return out;
}

// A one-line summary so row lists can be compared as strings and a failure shows readable text. A
// null or empty name prints as "[]", and 97500 prints as "9.75".
QString describe(const CountRowResult& r)
{
    return QStringLiteral("row %1 [%2] %3 %4").arg(r.row).arg(r.name).arg(r.count).arg(FormatFixed4(r.total));
}

QStringList describe(const std::vector<CountRowResult>& rows)
{
    QStringList out;
    for (const CountRowResult& r : rows)
        out << describe(r);
    return out;
}

} // namespace

// QtTest runs each private slot as a test; a slot with a _data partner runs once for each row that
// partner adds.
class TestCountEngine : public QObject {
    Q_OBJECT

private slots:
    void countsAndAdds_data();
    void countsAndAdds();
    void cellStringsReadAsFindDayText_data();
    void cellStringsReadAsFindDayText();
    void onlyFiveDigitDaysHaveCells();
    void emptyAndMissingCellStringsCountNothing();
    void allRowsGivesEveryRow();
    void currentRowWalksThatRowOnly_data();
    void currentRowWalksThatRowOnly();
    void flagUsed_data();
    void flagUsed();
    void dayLeftOutIn2100IsNotWalked();
    void daysInRangeCountsDates_data();
    void daysInRangeCountsDates();
    void daysInRangeAgreesWithCalendar();
    void checkCount_data();
    void checkCount();
    void progressAfterEveryDayWithZeroSlice();
    void closingAbandonsAtOnce();
    void slicesAreNotDays();
    void boxesAreReadAgain();
    void matchesLiteralReadingOnRandomRosters_data();
    void matchesLiteralReadingOnRandomRosters();
    void matchesLiteralReadingOverDecades();
};

// Each row puts the texts on days from kBase on, runs one row "Ann" over the days from..to after
// kBase, and gives the expected count, total as text and accuracy note.
void TestCountEngine::countsAndAdds_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QStringList>("texts");  // on the days from kBase on
    QTest::addColumn<int>("from");           // days after kBase
    QTest::addColumn<int>("to");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("accurate");

    const QString en = QStringLiteral("en_US");
    const QStringList h3 = {"H", "H", "H"};
    // The texts begin on kBase but the range starts one day later, so only the middle "H" is
    // counted.
    QTest::newRow("one-day range") << en << false << "H" << false << false << h3 << 1 << 1 << qint64(1) << "0" << true;
    QTest::newRow("both ends included") << en << false << "H" << false << false << QStringList{"H", "H", "H", "H", "H"}
                                        << 1 << 3 << qint64(3) << "0" << true;
    QTest::newRow("a day without entry") << en << false << "H" << false << false << QStringList{"H", QString(), "H"}
                                         << 0 << 2 << qint64(2) << "0" << true;
    // The flag is trimmed to "H"; " H" begins with a blank and does not match.
    QTest::newRow("' H ' is used as 'H'") << en << false << " H " << false << false << QStringList{"H 7.5", " H"} << 0
                                          << 1 << qint64(1) << "0" << true;
    QTest::newRow("begins-with minds case") << en << false << "H" << false << false << QStringList{"h 7.5"} << 0 << 0
                                            << qint64(0) << "0" << true;
    QTest::newRow("ignore case") << en << true << "H" << false << true << QStringList{"h 7.5"} << 0 << 0 << qint64(1)
                                 << "7.5" << true;
    QTest::newRow("lower-case flag, ignore case") << en << false << "h" << false << true
                                                  << QStringList{"H 7.5", "hol", "x"} << 0 << 2 << qint64(2) << "0"
                                                  << true;
    // Begins-with counts "HOL" and "H 7.5" only; "XH", "D" and " H" do not start with "H".
    QTest::newRow("begins-with: HOL and H 7.5") << en << false << "H" << false << false
                                                << QStringList{"HOL", "H 7.5", "XH", "D", " H"} << 0 << 4 << qint64(2)
                                                << "0" << true;
    QTest::newRow("contains: anywhere") << en << false << "H" << true << false
                                        << QStringList{"HOL", "H 7.5", "XH", "D", " H"} << 0 << 4 << qint64(4) << "0"
                                        << true;
    QTest::newRow("contains '7' adds 0.5") << en << true << "7" << true << false << QStringList{"H 7.5"} << 0 << 0
                                           << qint64(1) << "0.5" << true;
    QTest::newRow("H 7.5 adds 7.5") << en << true << "H" << false << false << QStringList{"H 7.5"} << 0 << 0
                                    << qint64(1) << "7.5" << true;
    QTest::newRow("blanks around the number") << en << true << "H" << false << false << QStringList{"H  2.5 "} << 0
                                              << 0 << qint64(1) << "2.5" << true;
    // The value text is empty, so it fails the strict read, finds no number, and adds 0 with the
    // note.
    QTest::newRow("H alone: 0 and the note") << en << true << "H" << false << false << QStringList{"H"} << 0 << 0
                                             << qint64(1) << "0" << false;
    QTest::newRow("H 7.5 hrs: lenient") << en << true << "H" << false << false << QStringList{"H 7.5 hrs"} << 0 << 0
                                        << qint64(1) << "7.5" << false;
    // "HOL 8" is counted, but its value text "OL 8" has no leading number.
    QTest::newRow("HOL 8: counts, adds 0") << en << true << "H" << false << false << QStringList{"HOL 8"} << 0 << 0
                                           << qint64(1) << "0" << false;
    QTest::newRow("H 1 H 2 counted once") << en << true << "H" << true << false << QStringList{"H 1 H 2"} << 0 << 0
                                          << qint64(1) << "1" << false;
    // Each "0.1" becomes exactly 1000 in Fixed4, so ten of them make exactly 1. Adding ten 0.1
    // doubles does not give exactly 1.
    QTest::newRow("0.1 ten times is 1") << en << true << "H" << false << false
                                        << QStringList(10, QStringLiteral("H 0.1")) << 0 << 9 << qint64(10) << "1"
                                        << true;
    // 7.5 + 2.25 - 1 = 8.75; "D 4" does not match "H" and adds nothing.
    QTest::newRow("values add up") << en << true << "H" << false << false
                                   << QStringList{"H 7.5", "H 2.25", "H -1", "D 4"} << 0 << 3 << qint64(3) << "8.75"
                                   << true;
    // Count mode never reads a value, so "H x" and "H" leave the note clear.
    QTest::newRow("count mode reads no value") << en << false << "H" << false << false << QStringList{"H x", "H"} << 0
                                               << 1 << qint64(2) << "0" << true;
    QTest::newRow("decimal comma") << "de_DE" << true << "H" << false << false << QStringList{"H 7,5", "H 2,25"} << 0
                                   << 1 << qint64(2) << "9.75" << true;
    QTest::newRow("a point under a decimal comma") << "de_DE" << true << "H" << false << false
                                                   << QStringList{"H 7.5"} << 0 << 0 << qint64(1) << "7.5" << false;
    // Upper-casing turns "1e3" into "1E3", which the strict sv_SE read takes as 1000. With case
    // kept, as in the next row, the lenient read stops at "1".
    QTest::newRow("ignore case: value upper-cased") << "sv_SE" << true << "H" << false << true
                                                    << QStringList{"h 1e3"} << 0 << 0 << qint64(1) << "1000" << true;
    QTest::newRow("case kept: value as written") << "sv_SE" << true << "H" << false << false
                                                 << QStringList{"H 1e3"} << 0 << 0 << qint64(1) << "1" << false;
    QTest::newRow("a flag holding ~") << en << false << "~" << true << false << QStringList{"H", "D"} << 0 << 1
                                      << qint64(0) << "0" << true;
    QTest::newRow("a flag ending in ~") << en << false << "H~" << false << false << QStringList{"H", "H 2"} << 0 << 1
                                        << qint64(0) << "0" << true;
    QTest::newRow("an empty text") << en << false << "H" << true << false << QStringList{"", " "} << 0 << 1
                                   << qint64(0) << "0" << true;
    // "H" and "HO" are shorter than the flag; "hols 2" becomes "HOLS 2" and begins with "HOL".
    QTest::newRow("a flag longer than the text") << en << false << "HOL" << false << true
                                                 << QStringList{"H", "HO", "hols 2"} << 0 << 2 << qint64(1) << "0"
                                                 << true;
    QTest::newRow("sharp s is SS in upper case") << en << true << "SS" << false << true << QStringList{QStringLiteral("ß 2")} << 0
                                                 << 0 << qint64(1) << "2" << true;
    QTest::newRow("sharp s with case kept") << en << true << "SS" << false << false << QStringList{QStringLiteral("ß 2")} << 0 << 0
                                            << qint64(0) << "0" << true;
    QTest::newRow("dotless i is I in upper case") << en << true << "I" << false << true << QStringList{QStringLiteral("ı 3")} << 0
                                                  << 0 << qint64(1) << "3" << true;
    // "é 1" becomes "É 1", which holds no "E". "xe 2" adds 2 and "Ée 4" adds 4 after its "E", so
    // the total is 6.
    QTest::newRow("accented text, contains") << en << true << "E" << true << true
                                             << QStringList{QStringLiteral("é 1"), "xe 2", QStringLiteral("Ée 4")} << 0 << 2 << qint64(2)
                                             << "6" << true;
}

void TestCountEngine::countsAndAdds()
{
    QFETCH(QString, locale);
    QFETCH(bool, add);
    QFETCH(QString, flag);
    QFETCH(bool, contains);
    QFETCH(bool, ignoreCase);
    QFETCH(QStringList, texts);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(qint64, count);
    QFETCH(QString, total);
    QFETCH(bool, accurate);

    const CountEngine engine{QLocale(locale)};
    const auto rows = snapshotOf({{QStringLiteral("Ann"), cellsOf(kBase, texts)}});
    const CountRequest request = requestOf(flag, kBase + from, kBase + to, add ? CountMode::Add : CountMode::Count,
                                           contains ? FlagMatch::Contains : FlagMatch::BeginsWith, ignoreCase);
    const CountResult r = engine.run(rows, request);
    QVERIFY(!r.abandoned);
    QCOMPARE(r.cellCount, count);
    QCOMPARE(FormatFixed4(r.total), total);
    QCOMPARE(r.accurate, accurate);
    // One row is walked, so there is one step for each day in the range.
    QCOMPARE(r.steps, qint64(to - from + 1));
    QCOMPARE(r.rows.size(), size_t(1));
    QCOMPARE(r.rows[0].count, int(count));
    // With one row, the row's total is the whole total.
    QCOMPARE(r.rows[0].total, r.total);
}

// Cell strings as the store may hold them; {0}, {1}, {2} stand for the digits of the days
// from kBase on.
void TestCountEngine::cellStringsReadAsFindDayText_data()
{
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("total");
    QTest::addColumn<qint64>("count");

    // kBase has two entries; the first, "D", is read, so only "H 1" on the next day counts.
    QTest::newRow("two entries for a day: the first") << "~{0}D~{1}H 1~{0}H 2~" << "H" << 0 << 1 << "1" << qint64(1);
    QTest::newRow("a text runs to the end") << "~{0}D~{1}H 7.5" << "H" << 0 << 1 << "7.5" << qint64(1);
    QTest::newRow("entries out of order") << "~{2}H 4~{0}H 1~{1}D~" << "H" << 0 << 2 << "5" << qint64(2);
    QTest::newRow("out of order, part of the range") << "~{2}H 4~{0}H 1~{1}H 2~" << "H" << 1 << 2 << "6" << qint64(2);
    // The digits of kBase+1 sit inside kBase's text and do not follow a "~", so kBase+1 has no
    // cell.
    QTest::newRow("another day's digits in a text") << "~{0}Ref {1}H 2~" << "H" << 1 << 1 << "0" << qint64(0);
    // The text after the day number is "75"; it begins with "7", and "5" is added.
    QTest::newRow("digits after the day's are text") << "~{0}75~" << "7" << 0 << 0 << "5" << qint64(1);
    // Without a leading "~" the first entry is not found; only "H 2" is read.
    QTest::newRow("no ~ before the first entry") << "{0}H 1~{1}H 2~" << "H" << 0 << 1 << "2" << qint64(1);
    QTest::newRow("empty entries between") << "~~{0}H 1~~~{1}H 2~" << "H" << 0 << 1 << "3" << qint64(2);
    // The empty flag counts both cells. "" adds 0, and "H 2" has no leading number, so it also
    // adds 0.
    QTest::newRow("an empty flag matches every text") << "~{0}~{1}H 2~" << "" << 0 << 1 << "0" << qint64(2);
}

void TestCountEngine::cellStringsReadAsFindDayText()
{
    QFETCH(QString, cells);
    QFETCH(QString, flag);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, total);
    QFETCH(qint64, count);
    // Replaces each placeholder with its day number.
    for (int i = 0; i < 3; ++i)
        cells.replace(QStringLiteral("{%1}").arg(i), QString::number(kBase + i));
    const CountEngine engine(QLocale::c());
    const auto rows = snapshotOf({{QString(), cells}});
    const CountResult r = engine.run(rows, requestOf(flag, kBase + from, kBase + to, CountMode::Add));
    QCOMPARE(r.cellCount, count);
    QCOMPARE(FormatFixed4(r.total), total);
    // The same read with one search per day.
    const Literal l = literalCount(*rows, requestOf(flag, 0, 0, CountMode::Add), Box{kBaseDate.addDays(from), {}},
                                   Box{kBaseDate.addDays(to), {}}, QLocale::c());
    QCOMPARE(r.cellCount, l.count);
    QCOMPARE(r.total, l.total);
}

// A key of six digits would match a five-digit entry whose text begins with a digit: the
// 1928 cell below would count again as a day of 2183. Days of six or four digits have no
// cell.
void TestCountEngine::onlyFiveDigitDaysHaveCells()
{
    const QString cells = QStringLiteral("~103453H 7.5~");
    // A six-digit key finds its own entry.
    QCOMPARE(FindDayText(cells, 103453), std::optional<QString>(QStringLiteral("H 7.5")));
    // A four-digit key matches the front of the same entry and returns the rest as text, which is
    // why the engine looks up five-digit days only.
    QCOMPARE(FindDayText(cells, 1034), std::optional<QString>(QStringLiteral("53H 7.5")));
    const CountEngine engine(QLocale::c());
    const auto rows = snapshotOf({{QString(), cells}});
    // This range takes in the six-digit day whose entry exists, yet nothing is counted.
    CountResult r = engine.run(rows, requestOf(QStringLiteral("H"), 103440, 103460, CountMode::Add));
    QCOMPARE(r.cellCount, qint64(0));
    // The four-digit range includes the key that would give "53H 7.5", which begins with "5";
    // still nothing is counted.
    r = engine.run(rows, requestOf(QStringLiteral("5"), 1030, 1040));
    QCOMPARE(r.cellCount, qint64(0));
    // The five-digit day reads "3H 7.5"; the flag "3H" leaves " 7.5" to add.
    r = engine.run(rows, requestOf(QStringLiteral("3H"), 10345, 10345, CountMode::Add));
    QCOMPARE(r.cellCount, qint64(1));
    QCOMPARE(FormatFixed4(r.total), QStringLiteral("7.5"));
}

void TestCountEngine::emptyAndMissingCellStringsCountNothing()
{
    const CountEngine engine(QLocale::c());
    // A null, an empty and a bare "~" cell string all count nothing, but still get their rows.
    const auto rows = snapshotOf({{QStringLiteral("Ann"), QString()},
                                  {QStringLiteral("Bob"), QStringLiteral("")},
                                  {QString(), QStringLiteral("~")},
                                  {QStringLiteral("Dee"), cellsOf(kBase, {"D", "H 2"})}});
    CountRequest request = requestOf(QStringLiteral("H"), kBase, kBase + 5, CountMode::Add);
    request.allRows = true;
    const CountResult r = engine.run(rows, request);
    QCOMPARE(r.cellCount, qint64(1));
    QCOMPARE(FormatFixed4(r.total), QStringLiteral("2"));
    QVERIFY(r.accurate);
    QCOMPARE(describe(r.rows), (QStringList{"row 0 [Ann] 0 0", "row 1 [Bob] 0 0", "row 2 [] 0 0", "row 3 [Dee] 1 2"}));
    // Each of the four rows walks all six days, with cells or without.
    QCOMPARE(r.steps, qint64(4 * 6));
}

// Every row gets its result, in order, matched or not, as each row's walk ends.
void TestCountEngine::allRowsGivesEveryRow()
{
    const CountEngine engine(QLocale::c());
    // Cy's texts start a day early, so in range it has "H 1", no entry and "H x". "H x" is counted
    // but adds 0 and sets the note, so the whole result is marked not accurate.
    const auto rows = snapshotOf({{QStringLiteral("Ann"), cellsOf(kBase, {"H 7.5", "D", "H 2.25"})},
                                  {QStringLiteral("Bob"), cellsOf(kBase, {"D", "N", "E"})},
                                  {QStringLiteral("Cy"), cellsOf(kBase - 1, {"H 9", "H 1", QString(), "H x"})}});
    CountRequest request = requestOf(QStringLiteral("H"), kBase, kBase + 2, CountMode::Add);
    request.allRows = true;
    CountHooks hooks;
    QStringList walked;
    // rowWalked receives each row as its walk ends; the list must match the final rows exactly.
    hooks.rowWalked = [&](const CountRowResult& row) { walked << describe(row); };
    const CountResult r = engine.run(rows, request, hooks);
    const QStringList expected = {"row 0 [Ann] 2 9.75", "row 1 [Bob] 0 0", "row 2 [Cy] 2 1"};
    QCOMPARE(describe(r.rows), expected);
    QCOMPARE(walked, expected);
    QCOMPARE(r.cellCount, qint64(4));
    QCOMPARE(FormatFixed4(r.total), QStringLiteral("10.75"));
    QVERIFY(!r.accurate);
    // Three rows times three days.
    QCOMPARE(r.steps, qint64(9));
}

void TestCountEngine::currentRowWalksThatRowOnly_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("rows");
    // Row i holds i+1 "H" cells within the range.
    QTest::newRow("first") << 0 << QStringList{"row 0 [Ann] 1 0"};
    QTest::newRow("last") << 2 << QStringList{"row 2 [Cy] 3 0"};
    // A current row past the end or below 0 walks nothing: no rows, no cells and no steps.
    QTest::newRow("beyond the roster") << 3 << QStringList{};
    QTest::newRow("before the roster") << -1 << QStringList{};
}

void TestCountEngine::currentRowWalksThatRowOnly()
{
    QFETCH(int, current);
    QFETCH(QStringList, rows);
    const CountEngine engine(QLocale::c());
    const auto roster = snapshotOf({{QStringLiteral("Ann"), cellsOf(kBase, {"H"})},
                                    {QStringLiteral("Bob"), cellsOf(kBase, {"H", "H"})},
                                    {QStringLiteral("Cy"), cellsOf(kBase, {"H", "H", "H"})}});
    CountRequest request = requestOf(QStringLiteral("H"), kBase, kBase + 2);
    request.currentRow = current;
    const CountResult r = engine.run(roster, request);
    QCOMPARE(describe(r.rows), rows);
    QCOMPARE(r.cellCount, qint64(rows.isEmpty() ? 0 : current + 1));
    QCOMPARE(r.steps, qint64(rows.isEmpty() ? 0 : 3));
}

// The flag as last compared: trimmed, and upper-cased once ignore case has compared a cell.
void TestCountEngine::flagUsed_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<int>("from");  // the only cell is on kBase
    QTest::addColumn<QString>("used");
    QTest::newRow("trimmed") << "  h " << false << 0 << "h";
    QTest::newRow("ignore case, a cell compared") << "  h " << true << 0 << "H";
    // The range starts after the only cell, so no cell is compared and the flag keeps its case.
    QTest::newRow("ignore case, no cell met") << "  h " << true << 1 << "h";
    // Upper-casing happens on comparing, whether or not the cell matches.
    QTest::newRow("a cell that does not match is compared") << " x" << true << 0 << "X";
}

void TestCountEngine::flagUsed()
{
    QFETCH(QString, flag);
    QFETCH(bool, ignoreCase);
    QFETCH(int, from);
    QFETCH(QString, used);
    const CountEngine engine(QLocale::c());
    const auto rows = snapshotOf({{QString(), cellsOf(kBase, {"H 1"})}});
    const CountResult r = engine.run(
        rows, requestOf(flag, kBase + from, kBase + 3, CountMode::Count, FlagMatch::BeginsWith, ignoreCase));
    QCOMPARE(r.flagUsed, used);
}

// DayNumber counts 2100 as a leap year: the number after 28 February 2100 belongs to no
// date, and the walk from that day goes on to 1 March.
void TestCountEngine::dayLeftOutIn2100IsNotWalked()
{
    const int feb28 = DayNumber(2100, 2, 28);
    const int mar1 = DayNumber(2100, 3, 1);
    // The number between the two belongs to no date.
    QCOMPARE(mar1, feb28 + 2);
    const CountEngine engine(QLocale::c());
    // The middle entry sits on that left-out number, is never walked, and so only two of the three
    // cells count.
    const auto rows = snapshotOf({{QString(), cellsOf(feb28, {"H", "H", "H"})}});
    CountHooks hooks;
    std::vector<qint64> steps;
    hooks.slice = std::chrono::milliseconds(0);
    // With a zero slice, progress is reported after each day; there are two days here.
    hooks.progress = [&](qint64 s) {
        steps.push_back(s);
        return true;
    };
    const CountResult r = engine.run(rows, requestOf(QStringLiteral("H"), feb28, mar1), hooks);
    QCOMPARE(r.cellCount, qint64(2));
    QCOMPARE(r.steps, qint64(2));
    QCOMPARE(steps, (std::vector<qint64>{1, 2}));
}

void TestCountEngine::daysInRangeCountsDates_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<qint64>("days");
    QTest::newRow("one day") << QDate(1999, 8, 3) << QDate(1999, 8, 3) << qint64(1);
    // A span of whole years; the expected value is the calendar's count of dates, both ends
    // included.
    QTest::newRow("the roster's years") << QDate(1928, 1, 1) << QDate(2098, 1, 1) << qint64(62094);
    QTest::newRow("across 29 February 2000") << QDate(2000, 2, 28) << QDate(2000, 3, 1) << qint64(3);
    // Three day numbers but only two dates.
    QTest::newRow("across the end of February 2100") << QDate(2100, 2, 28) << QDate(2100, 3, 1) << qint64(2);
    QTest::newRow("a day before the first") << QDate(1999, 8, 3) << QDate(1999, 8, 2) << qint64(0);
}

void TestCountEngine::daysInRangeCountsDates()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(qint64, days);
    QCOMPARE(DaysInRange(DayNumber(first), DayNumber(last)), days);
}

void TestCountEngine::daysInRangeAgreesWithCalendar()
{
    // A fixed seed makes each run the same. b never comes before a; odd rounds use long spans and
    // even rounds short ones.
    QRandomGenerator rng(1928);
    const QDate start(1928, 1, 1);
    for (int i = 0; i < 5000; ++i) {
        const QDate a = start.addDays(rng.bounded(250000));
        const QDate b = a.addDays(rng.bounded(i % 2 ? 250000 : 400));
        // daysTo + 1 counts both ends.
        QCOMPARE(DaysInRange(DayNumber(a), DayNumber(b)), a.daysTo(b) + 1);
    }
}

void TestCountEngine::checkCount_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("newRowLine");
    QTest::addColumn<int>("refusal");
    QTest::newRow("fine") << 0 << 5 << "H" << false << int(CountRefusal::None);
    QTest::newRow("one day") << 0 << 0 << "H" << false << int(CountRefusal::None);
    QTest::newRow("last before first") << 1 << 0 << "H" << false << int(CountRefusal::WrongDates);
    // A flag of blanks is refused as no selection.
    QTest::newRow("blanks for a flag") << 0 << 5 << "   " << false << int(CountRefusal::NoSelection);
    QTest::newRow("new-row line") << 0 << 5 << "H" << true << int(CountRefusal::InvalidRow);
    // With every field wrong, the dates are reported first, then the flag, then the new-row line.
    QTest::newRow("dates checked first") << 1 << 0 << "" << true << int(CountRefusal::WrongDates);
    QTest::newRow("then the flag") << 0 << 0 << "" << true << int(CountRefusal::NoSelection);
}

void TestCountEngine::checkCount()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, flag);
    QFETCH(bool, newRowLine);
    QFETCH(int, refusal);
    // The refusal must be the same whether one row or all rows are asked for.
    for (const bool allRows : {false, true}) {
        CountRequest request = requestOf(flag, kBase + from, kBase + to);
        request.allRows = allRows;
        QCOMPARE(int(CheckCount(request, newRowLine)), refusal);
    }
}

void TestCountEngine::progressAfterEveryDayWithZeroSlice()
{
    const CountEngine engine(QLocale::c());
    const auto rows = snapshotOf({{QString(), cellsOf(kBase, {"H"})}, {QString(), QStringLiteral("~")}});
    CountRequest request = requestOf(QStringLiteral("H"), kBase, kBase + 4);
    request.allRows = true;
    CountHooks hooks;
    // A zero slice makes the engine call progress after every day.
    hooks.slice = std::chrono::milliseconds(0);
    std::vector<qint64> steps;
    hooks.progress = [&](qint64 s) {
        steps.push_back(s);
        return true;
    };
    const CountResult r = engine.run(rows, request, hooks);
    // Steps run on across rows, 1..5 for the first and 6..10 for the second, and do not restart
    // per row.
    QCOMPARE(steps, (std::vector<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    QCOMPARE(r.steps, qint64(10));
    QCOMPARE(r.cellCount, qint64(1));
}

// Closed during the second row: no further slice, no further row.
void TestCountEngine::closingAbandonsAtOnce()
{
    const CountEngine engine(QLocale::c());
    const auto rows = snapshotOf({{QString(), cellsOf(kBase, {"H"})}, {QString(), cellsOf(kBase, {"H"})},
                                  {QString(), cellsOf(kBase, {"H"})}});
    CountRequest request = requestOf(QStringLiteral("H"), kBase, kBase + 4);
    request.allRows = true;
    CountHooks hooks;
    hooks.slice = std::chrono::milliseconds(0);
    int calls = 0, walked = 0;
    hooks.progress = [&](qint64 s) {
        ++calls;
        // Rows walk five days each, so step 7 is the second day of the second row. Refusing there
        // must stop the run with no further calls, and only the first row is handed to rowWalked.
        return s < 7;
    };
    hooks.rowWalked = [&](const CountRowResult&) { ++walked; };
    const CountResult r = engine.run(rows, request, hooks);
    QVERIFY(r.abandoned);
    QCOMPARE(calls, 7);
    QCOMPARE(walked, 1);
    QCOMPARE(r.rows.size(), size_t(1));
}

// With a slice longer than the run, the caller is never called: not once per day.
void TestCountEngine::slicesAreNotDays()
{
    const CountEngine engine(QLocale::c());
    QString cells = QStringLiteral("~");
    for (int d = 0; d < 3000; ++d)
        cells += QString::number(kBase + d) + (d % 3 ? QStringLiteral("D~") : QStringLiteral("H 1~"));
    const auto rows = snapshotOf({{QString(), cells}, {QString(), cells}});
    CountRequest request = requestOf(QStringLiteral("H"), kBase, kBase + 9999, CountMode::Add);
    request.allRows = true;
    CountHooks hooks;
    // A slice of an hour is far longer than this run, so no slice ends before the walk is done.
    hooks.slice = std::chrono::hours(1);
    int calls = 0;
    hooks.progress = [&](qint64) { return ++calls, true; };
    // lastDay would return kBase and cut the walk short if it were asked; the full 20000 steps
    // show it never is.
    hooks.lastDay = [&] { return ++calls, kBase; };
    const CountResult r = engine.run(rows, request, hooks);
    QCOMPARE(calls, 0);
    QCOMPARE(r.steps, qint64(20000));
    QCOMPARE(r.cellCount, qint64(2000));
    QCOMPARE(FormatFixed4(r.total), QStringLiteral("2000"));
}

// The last day is read again after each slice, the first as each row begins: a later last
// day reaches cells beyond the first one, an earlier one stops the walk, and a last day
// before the first still walks each row's first day.
void TestCountEngine::boxesAreReadAgain()
{
    const CountEngine engine(QLocale::c());
    const auto rows = snapshotOf({{QString(), cellsOf(kBase, {"H 1", "H 2", "H 4", "H 8", "H 16", "H 32"})},
                                  {QString(), cellsOf(kBase, {"H 64", "H 128", "H 256", "H 512", "H 1024"})}});
    CountRequest request = requestOf(QStringLiteral("H"), kBase, kBase + 1, CountMode::Add);
    request.allRows = true;
    CountHooks hooks;
    hooks.slice = std::chrono::milliseconds(0);
    qint64 step = 0;
    hooks.progress = [&](qint64 s) { return step = s, true; };
    // Days 0..4 of the first row; the second row begins on day 2 and the last day is
    // before it from its first day on.
    hooks.lastDay = [&] { return kBase + (step < 2 ? 1 : step < 5 ? 4 : 0); };
    // Read as the second row begins, after step 5, so that row starts on kBase+2.
    hooks.firstDay = [&] { return kBase + (step < 5 ? 0 : 2); };
    const CountResult r = engine.run(rows, request, hooks);
    // Row 0 walks days 0..4 and adds 1+2+4+8+16 = 31. Row 1 walks only day 2, adding 256, since
    // the last day is then before it; that makes six steps in all.
    QCOMPARE(describe(r.rows), (QStringList{"row 0 [] 5 31", "row 1 [] 1 256"}));
    QCOMPARE(r.steps, qint64(6));
}

// Random rosters, requests and ranges, with the boxes changed and the dialog closed
// during some runs: the engine gives what the literal reading gives.
void TestCountEngine::matchesLiteralReadingOnRandomRosters_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("base");
    QTest::newRow("point") << "en_US" << kBaseDate;
    QTest::newRow("comma") << "de_DE" << kBaseDate;
    // fr_FR groups digits with a blank, unlike the other locales.
    QTest::newRow("blank groups") << "fr_FR" << kBaseDate;
    QTest::newRow("C") << "C" << kBaseDate;
    QTest::newRow("around the end of February 2100") << "en_US" << QDate(2100, 2, 1);
    QTest::newRow("around the last five-digit day") << "de_DE" << QDate(2173, 9, 1);
}

void TestCountEngine::matchesLiteralReadingOnRandomRosters()
{
    QFETCH(QString, locale);
    QFETCH(QDate, base);
    const QLocale loc(locale);
    const CountEngine engine(loc);
    const int baseDay = DayNumber(base);
    // Seeded from the base day and the locale, so each data row has its own fixed sequence.
    QRandomGenerator rng(quint32(baseDay) ^ qHash(locale));

    // Prefixes and pieces mix flags, case, "ß", "ı", separators of both locales, exponents, tabs
    // and trailing words, so the strict read, the lenient read and case mapping all get exercised.
    const QStringList prefixes = {"H", "h", "HOL", "P", "", "7", QStringLiteral("ß"), QStringLiteral("Hß"), "x H", QStringLiteral("ı"), "5"};
    const QStringList pieces = {"", " 7.5", "  2.5 ", " 7.5 hrs", " 1 H 2", "7,5", " .5", "-", " 1e2", "\t3",
                                " 0.1", " -2.25", "H 4", " 1,234.5", " 1.234,5", " 12", "3H"};
    const QStringList flags = {"H", "h", " H ", "HO", "7", "5", "SS", QStringLiteral("ß"), "~", "P", "1", "I", " ", "2.5"};
    const auto text = [&] {
        QString t = prefixes.at(rng.bounded(prefixes.size()));
        if (rng.bounded(3) == 0) {
            // A value between -2000 and 2000 with four decimals, formatted in the locale with 0 to
            // 4 decimals after 0 to 2 blanks. It never has more than four decimals, which keeps
            // literalValue's rounding exact.
            const double x = (int(rng.bounded(40000000)) - 20000000) / 10000.0;
            t += QStringLiteral("  ").left(rng.bounded(3)) + loc.toString(x, 'f', rng.bounded(5));
        } else {
            t += pieces.at(rng.bounded(pieces.size()));
        }
        return t;
    };
    // Days from 20 before the base to 89 after it, around the ranges drawn below.
    const auto someDay = [&] { return baseDay - 20 + int(rng.bounded(110)); };

    int matched = 0;
    for (int run = 0; run < 600; ++run) {
        RosterRows rows;
        const int rowCount = 1 + rng.bounded(4);
        for (int i = 0; i < rowCount; ++i) {
            RosterRow row;
            const QStringList names = {QString(), "", "Ann", "Bob"};
            row.name = names.at(rng.bounded(names.size()));
            const int kind = rng.bounded(12);
            if (kind == 0) {
                row.cells = QString();
            } else if (kind == 1) {
                row.cells = QStringLiteral("");
            } else {
                // Most cell strings open with "~"; about one in fifteen does not, so its first
                // entry is not found.
                QString s = rng.bounded(15) ? QStringLiteral("~") : QString();
                const int entries = rng.bounded(60);
                for (int e = 0; e < entries; ++e) {
                    int day = someDay();
                    if (rng.bounded(20) == 0)
                        day = rng.bounded(2) ? day * 10 + int(rng.bounded(10)) : day / 10;
                    if (rng.bounded(25) == 0)
                        s += QLatin1Char('~');  // an empty entry
                    s += QString::number(day) + text() + QLatin1Char('~');
                }
                if (rng.bounded(6) == 0)
                    s += QString::number(someDay()) + text();  // a last text left open
                row.cells = s;
            }
            rows.push_back(row);
        }
        const auto snapshot = snapshotOf(rows);

        CountRequest request;
        request.mode = rng.bounded(2) ? CountMode::Add : CountMode::Count;
        request.flag = flags.at(rng.bounded(flags.size()));
        request.match = rng.bounded(2) ? FlagMatch::Contains : FlagMatch::BeginsWith;
        request.ignoreCase = rng.bounded(2);
        request.allRows = rng.bounded(2);
        // From -1 to rowCount, which covers before and beyond the roster as well as every row.
        request.currentRow = int(rng.bounded(rowCount + 2)) - 1;
        const QDate from = base.addDays(int(rng.bounded(70)) - 10);
        const QDate to = from.addDays(rng.bounded(60));
        request.firstDay = DayNumber(from);
        request.lastDay = DayNumber(to);

        // 0: no hooks; 1: boxes changed during the run; 2: and the dialog closed.
        const int hooking = rng.bounded(3);
        Box fromBox{from, {}}, toBox{to, {}};
        qint64 closeAt = 0;
        if (hooking) {
            for (int k = rng.bounded(4); k > 0; --k)
                toBox.changes.push_back({1 + rng.bounded(150), from.addDays(int(rng.bounded(100)) - 10)});
            for (int k = rng.bounded(3); k > 0; --k)
                fromBox.changes.push_back({1 + rng.bounded(150), from.addDays(int(rng.bounded(40)) - 10)});
            if (hooking == 2)
                closeAt = 1 + rng.bounded(200);
        }
        const Literal expected = literalCount(rows, request, fromBox, toBox, loc, closeAt);

        CountHooks hooks;
        std::vector<qint64> progress;
        std::vector<CountRowResult> walked;
        // literalCount took its boxes by value, so these copies still start from the first dates.
        // They are advanced only by the steps the engine reports, so firstDay and lastDay answer
        // as the dialog would at that point.
        Box fromSeen = fromBox, toSeen = toBox;
        if (hooking) {
            hooks.slice = std::chrono::milliseconds(0);
            hooks.progress = [&](qint64 s) {
                progress.push_back(s);
                fromSeen.at(s);
                toSeen.at(s);
                // Returning false at closeAt closes the run, matching the step where literalCount
                // gives up.
                return s != closeAt;
            };
            hooks.lastDay = [&] { return DayNumber(toSeen.date); };
            hooks.firstDay = [&] { return DayNumber(fromSeen.date); };
            hooks.rowWalked = [&](const CountRowResult& r) { walked.push_back(r); };
        }
        const CountResult got = engine.run(snapshot, request, hooks);

        const QString what = QStringLiteral("run %1: flag [%2] %3 %4 %5 rows %6 current %7, %8..%9")
                                 .arg(run)
                                 .arg(request.flag)
                                 .arg(request.mode == CountMode::Add ? "add" : "count")
                                 .arg(request.match == FlagMatch::Contains ? "contains" : "begins")
                                 .arg(request.ignoreCase ? "nocase" : "case")
                                 .arg(request.allRows ? "all" : "one")
                                 .arg(request.currentRow)
                                 .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        QVERIFY2(got.abandoned == expected.abandoned, qPrintable(what));
        // Progress and walked rows are recorded only through hooks, so they are compared only when
        // hooks are set.
        if (hooking) {
            QVERIFY2(progress == expected.progress, qPrintable(what));
            QVERIFY2(describe(walked) == describe(expected.rows), qPrintable(what));
        }
        // An abandoned run's counts are not compared.
        if (expected.abandoned)
            continue;
        QVERIFY2(got.cellCount == expected.count, qPrintable(what));
        QVERIFY2(got.total == expected.total,
                 qPrintable(what + QStringLiteral(": ") + FormatFixed4(got.total) + " for " + FormatFixed4(expected.total)));
        QVERIFY2(got.accurate == expected.accurate, qPrintable(what));
        QVERIFY2(got.flagUsed == expected.flag, qPrintable(what));
        QVERIFY2(got.steps == expected.steps, qPrintable(what));
        QVERIFY2(describe(got.rows) == describe(expected.rows), qPrintable(what));
        if (got.cellCount > 0)
            ++matched;
    }
    QVERIFY(matched > 100);  // the runs found cells, so the comparison says something
}

// Long ranges, walked in slices of many days, with cells over decades.
void TestCountEngine::matchesLiteralReadingOverDecades()
{
    const QLocale loc(QStringLiteral("en_US"));
    const CountEngine engine(loc);
    QRandomGenerator rng(72321);
    const QStringList texts = {"H 7.5", "h 2.25", "D", "HOL", "H", "N 8", "H 1 H 2", "P"};
    RosterRows rows;
    for (int i = 0; i < 3; ++i) {
        QString s = QStringLiteral("~");
        // Entries every 1 to 9 days over forty years, each with a random text.
        for (int d = DayNumber(1990, 1, 1); d < DayNumber(2030, 1, 1); d += 1 + int(rng.bounded(9)))
            s += QString::number(d) + texts.at(rng.bounded(texts.size())) + QLatin1Char('~');
        rows.push_back({QStringLiteral("Row %1").arg(i), s});
    }
    const auto snapshot = snapshotOf(rows);
    // The first range reaches past the cells on both sides; the others lie inside them or straddle
    // their end.
    const std::pair<QDate, QDate> ranges[] = {{QDate(1985, 1, 1), QDate(2035, 1, 1)},
                                              {QDate(1995, 6, 1), QDate(2015, 1, 1)},
                                              {QDate(2029, 6, 1), QDate(2031, 3, 1)}};
    for (const auto& [from, to] : ranges) {
        for (const bool ignoreCase : {false, true}) {
            // Contains is paired with ignore case, so "h 2.25" and "H 1 H 2" are read both ways.
            CountRequest request = requestOf(QStringLiteral("H"), DayNumber(from), DayNumber(to), CountMode::Add,
                                             ignoreCase ? FlagMatch::Contains : FlagMatch::BeginsWith, ignoreCase);
            request.allRows = true;
            const Literal expected = literalCount(rows, request, Box{from, {}}, Box{to, {}}, loc);
            const CountResult got = engine.run(snapshot, request);
            QCOMPARE(got.cellCount, expected.count);
            QCOMPARE(FormatFixed4(got.total), FormatFixed4(expected.total));
            QCOMPARE(got.accurate, expected.accurate);
            QCOMPARE(got.steps, expected.steps);
            QCOMPARE(describe(got.rows), describe(expected.rows));
        }
    }
}

// Runs the tests under a QCoreApplication with no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCountEngine)
#include "test_countengine.moc"
