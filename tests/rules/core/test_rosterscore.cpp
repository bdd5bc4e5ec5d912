// The score of a roster: one small case per hard rule (with the cells just outside the
// range taken into account and the edge exception of the least-rules), the objective's
// cover and wishes, and the check after one typed cell finding exactly the breaks of the
// whole check that concern its day.

#include <QRandomGenerator>
#include <QTest>

#include "count/core/CountValue.h"
#include "rules/core/RosterScore.h"
#include "store/DayNumber.h"

using namespace qv;
using namespace qv::rules;

namespace {

// Token 0 of a row's cells is Monday 28 December 2026; the range is 4 to 17 January 2027
// unless a case says otherwise.
const int kToken0 = DayNumber(2026, 12, 28);
// The range runs Monday 4 to Sunday 17 January, two whole weeks. Token 0 is one week earlier, so
// the first seven tokens fall before the range.
const int kFirst = DayNumber(2027, 1, 4);
const int kLast = DayNumber(2027, 1, 17);

RulesModel wardRules()
{
    RulesModel m;
    // Order matters: DecodeCell returns the index of the code, so D, E, N, H and OFF are 0 to 4,
    // as lengthsAndAbsences checks. D, E and N last eight hours. N may not be followed by D or E,
    // and H counts 450 minutes when no number is typed.
    m.codes = {
        {QStringLiteral("D"), 0, 8 * 60, 16 * 60, CodeKind::Work, {}},
        {QStringLiteral("E"), 0, 14 * 60, 22 * 60, CodeKind::Work, {}},
        {QStringLiteral("N"), 0, 22 * 60, 6 * 60, CodeKind::Work, {QStringLiteral("D"), QStringLiteral("E")}},
        {QStringLiteral("H"), 450, std::nullopt, std::nullopt, CodeKind::Absence, {}},
        {QStringLiteral("OFF"), 0, std::nullopt, std::nullopt, CodeKind::DayOff, {}},
    };
    return m;
}

// "D*3 . N" : tokens from kToken0, "." empty, "_" a blank inside a cell, "*n" repeats.
QStringList expand(const QString& tokens)
{
    QStringList out;
    // E.g. "D*2 . H_4" gives D, D, an empty cell and "H 4". A token without "*" is taken once.
    for (const QString& t : tokens.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype star = t.indexOf(u'*');
        const QString cell = QString(star < 0 ? t : t.left(star)).replace(u'_', u' ');
        const int times = star < 0 ? 1 : t.mid(star + 1).toInt();
        for (int i = 0; i < times; ++i)
            out << (cell == QLatin1String(".") ? QString() : cell);
    }
    return out;
}

RuleGrid gridOf(const RulesModel& m, const QStringList& rows, const QStringList& names, int first, int last)
{
    RuleGrid g;
    int a = 0, b = 0;
    // MarginFor widens the range to the days the rules must see around it, e.g. whole weeks and
    // months.
    MarginFor(m, first, last, &a, &b);
    // The start is pulled back to kToken0 at least, so the first token always lands inside the
    // grid. Tokens past the grid's end are skipped by holds.
    a = std::min(a, kToken0);
    g.firstDay = a;
    g.dayCount = b - a + 1;
    g.cells.resize(size_t(rows.size()) * size_t(g.dayCount));
    const ValueReader numbers;
    for (int r = 0; r < rows.size(); ++r) {
        g.rows.push_back(r);
        // names.value(r) gives an empty name when fewer names than rows are passed, as
        // typedCellFindsTheBreaksOfItsDay does.
        g.names.push_back(names.value(r));
        const QStringList cells = expand(rows[r]);
        for (int i = 0; i < cells.size(); ++i)
            if (g.holds(kToken0 + i))
                g.at(r, kToken0 + i) = DecodeCell(m, cells[i], numbers);
    }
    return g;
}

// "mostDaysInRow=5 mostMinutes.week=2400 mostShifts.N.range=2"
Contract contractOf(const QString& limits)
{
    // Each item is limit=value. A dotted key adds the code for mostShifts, then the period, where
    // any period other than week or month counts as the range. E.g. "mostShifts.N.range=2" sets
    // mostShifts["N"][Range] to 2. An empty string gives a Contract with no limits set, and an
    // unknown limit stops the test.
    Contract c;
    for (const QString& item : limits.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList kv = item.split(u'=');
        const QStringList key = kv[0].split(u'.');
        const int v = kv[1].toInt();
        const auto period = [](const QString& p) {
            return size_t(p == QLatin1String("week") ? Period::Week : p == QLatin1String("month") ? Period::Month
                                                                                                   : Period::Range);
        };
        if (key[0] == QLatin1String("mostDaysInRow"))
            c.mostDaysInRow = v;
        else if (key[0] == QLatin1String("leastDaysInRow"))
            c.leastDaysInRow = v;
        else if (key[0] == QLatin1String("leastDaysOffInRow"))
            c.leastDaysOffInRow = v;
        else if (key[0] == QLatin1String("mostWeekendsPerMonth"))
            c.mostWeekendsPerMonth = v;
        else if (key[0] == QLatin1String("mostWeekendsInRange"))
            c.mostWeekendsInRange = v;
        else if (key[0] == QLatin1String("mostMinutes"))
            c.mostMinutes[period(key[1])] = v;
        else if (key[0] == QLatin1String("leastMinutes"))
            c.leastMinutes[period(key[1])] = v;
        else if (key[0] == QLatin1String("mostShifts"))
            c.mostShifts[key[1]][period(key[2])] = v;
        else
            qFatal("unknown limit %s", qPrintable(item));
    }
    return c;
}

// "2027-01-04..2027-01-09 6 shifts in a row; most 5"
QStringList describe(const std::vector<RuleBreak>& breaks)
{
    // Each break becomes its first and last dates, joined by "..", then a space and its text, in
    // the order ScoreRange gives them.
    QStringList out;
    for (const RuleBreak& b : breaks)
        out << DateOfDayNumber(b.firstDay).toString(Qt::ISODate) + QStringLiteral("..") +
                   DateOfDayNumber(b.lastDay).toString(Qt::ISODate) + u' ' + b.text;
    return out;
}

} // namespace

class TestRosterScore : public QObject {
    Q_OBJECT
private slots:
    void hardRules_data();
    void hardRules();
    void lengthsAndAbsences();
    void objective_data();
    void objective();
    void typedCellFindsTheBreaksOfItsDay();
};

void TestRosterScore::hardRules_data()
{
    QTest::addColumn<QString>("contract");
    QTest::addColumn<QString>("cells");  // from Monday 28 December 2026
    QTest::addColumn<QString>("last");   // the range's last day when not 17 January
    QTest::addColumn<QStringList>("breaks");

    // Seven empty cells for 28 December to 3 January, so the next token falls on 4 January.
    const QString week0 = QStringLiteral(".*7 ");  // 28 Dec .. 3 Jan, outside the range
    QTest::newRow("most days in a row") << "mostDaysInRow=5" << week0 + "D*6 ." << QString()
                                        << QStringList{"2027-01-04..2027-01-09 6 shifts in a row; most 5"};
    QTest::newRow("most days in a row: as many is fine") << "mostDaysInRow=5" << week0 + "D*5 ." << QString()
                                                         << QStringList{};
    // D from 31 December to 3 January, then D and N up to 6 January. The run of 7 is reported from
    // its real start outside the range.
    QTest::newRow("most days in a row across the range's start")
        << "mostDaysInRow=5" << ".*3 D*4 N*3 ." << QString()
        << QStringList{"2026-12-31..2027-01-06 7 shifts in a row; most 5"};
    // D stands alone on 6 January and breaks the least of 2. The E pair on 9 and 10 January is
    // long enough.
    QTest::newRow("least days in a row") << "leastDaysInRow=2" << week0 + ". . D . . E E" << QString()
                                         << QStringList{"2027-01-06..2027-01-06 1 shift in a row; least 2"};
    QTest::newRow("least days in a row: a run on the first day is not held")
        << "leastDaysInRow=2" << week0 + "D . . ." << QString() << QStringList{};
    QTest::newRow("least days in a row: a run on the last day is not held")
        << "leastDaysInRow=2" << week0 + ".*13 D D D" << QString() << QStringList{};
    // The single OFF on 6 January is one day off between worked days.
    QTest::newRow("least days off in a row") << "leastDaysOffInRow=2" << week0 + "D D OFF D D . . D" << QString()
                                             << QStringList{"2027-01-06..2027-01-06 1 day off in a row; least 2"};
    QTest::newRow("an absence is no working day") << "mostDaysInRow=3" << week0 + "D D H D D" << QString()
                                                  << QStringList{};
    QTest::newRow("a note is no working day") << "mostDaysInRow=3" << week0 + "D D Course D D" << QString()
                                              << QStringList{};
    // N on 5 January then D on 6, and N on 8 then E on 9. N on 10 then H on 11 is allowed, since H
    // is not on N's list.
    QTest::newRow("N then D") << "" << week0 + ". N D . N E N H" << QString()
                              << QStringList{"2027-01-05..2027-01-06 N then D", "2027-01-08..2027-01-09 N then E"};
    QTest::newRow("N on the day before the range, D on its first day")
        << "" << ".*6 N D" << QString() << QStringList{"2027-01-03..2027-01-04 N then D"};
    // Six D make 2880 minutes, 48 hours, against 2400 minutes, 40 hours.
    QTest::newRow("most hours in a week") << "mostMinutes.week=2400" << week0 + "D*6 ." << QString()
                                          << QStringList{"2027-01-04..2027-01-10 48 hours in the week; most 40"};
    // The range ends 20 January. The week of 4 to 10 January has one D, 8 hours. The week of 11 to
    // 17 January has D on 11 and 12, 16 hours. The week from 18 January is only partly in the
    // range and is not held.
    QTest::newRow("least hours in a week: only weeks wholly in the range")
        << "leastMinutes.week=960" << week0 + "D . . . . . . D D ." << "2027-01-20"
        << QStringList{"2027-01-04..2027-01-10 8 hours in the week; least 16"};
    // Ten D from 18 to 27 January, all after the range, make 80 hours. That equals a most of 4800
    // minutes in January.
    QTest::newRow("most hours in a month counts the whole month")
        << "mostMinutes.month=4800" << week0 + ".*14 D*10" << QString()
        << QStringList{};
    // The same 80 hours against 4000 minutes, shown as 66.67 hours.
    QTest::newRow("most hours in a month beyond the range")
        << "mostMinutes.month=4000" << week0 + ".*14 D*10" << QString()
        << QStringList{"2027-01-01..2027-01-31 80 hours in the month; most 66.67"};
    // D is 480 minutes and "H 7.5" is 450, 930 in all, 15.5 hours against 15.
    QTest::newRow("most hours over the range") << "mostMinutes.range=900" << week0 + "D H_7.5" << QString()
                                               << QStringList{"2027-01-04..2027-01-17 15.5 hours in the range; most 15"};
    // D plus "H 3", 480 and 180 minutes, make 11 hours against a least of 16.
    QTest::newRow("least hours over the range") << "leastMinutes.range=960" << week0 + "D H_3" << QString()
                                                << QStringList{"2027-01-04..2027-01-17 11 hours in the range; least 16"};
    QTest::newRow("most of one code over the range")
        << "mostShifts.N.range=2" << week0 + "N . N . N . D" << QString()
        << QStringList{"2027-01-04..2027-01-17 3 N in the range; most 2"};
    // D on 11 and 13 January, both in the second week of the range.
    QTest::newRow("most of one code in a week")
        << "mostShifts.D.week=1" << week0 + ". . . . . . . D . D" << QString()
        << QStringList{"2027-01-11..2027-01-17 2 D in the week; most 1"};
    // E on Saturday 9 and D on Sunday 17 January are two weekends of one month.
    QTest::newRow("most weekends in a month")
        << "mostWeekendsPerMonth=1" << week0 + ". . . . . D . . . . . . . E" << QString()
        << QStringList{"2027-01-01..2027-01-31 2 weekends in the month; most 1"};
    // N on Sunday 10 and D on Saturday 16 January fall in two different weekends.
    QTest::newRow("most weekends over the range")
        << "mostWeekendsInRange=1" << week0 + ". . . . . . N . . . . . D" << QString()
        << QStringList{"2027-01-04..2027-01-17 2 weekends in the range; most 1"};
    QTest::newRow("no weekend allowed, one worked")
        << "mostWeekendsPerMonth=0" << week0 + ". . . . . . D" << QString()
        << QStringList{"2027-01-01..2027-01-31 1 weekend in the month; most 0"};
    // Saturday 9 and Sunday 10 January are one weekend.
    QTest::newRow("one weekend worked on both days is one")
        << "mostWeekendsInRange=1" << week0 + ". . . . . D D" << QString() << QStringList{};
}

void TestRosterScore::hardRules()
{
    QFETCH(QString, contract);
    QFETCH(QString, cells);
    QFETCH(QString, last);
    QFETCH(QStringList, breaks);
    RulesModel m = wardRules();
    // Only Ann is given the contract. Rows are matched to contracts by the name passed to gridOf.
    m.contracts[QStringLiteral("Ann")] = contractOf(contract);
    const int lastDay = last.isEmpty() ? kLast : DayNumber(QDate::fromString(last, Qt::ISODate));
    const RuleGrid g = gridOf(m, {cells}, {QStringLiteral("Ann")}, kFirst, lastDay);
    const RosterScore s = ScoreRange(m, g, kFirst, lastDay);
    QCOMPARE(describe(s.breaks), breaks);
    for (const RuleBreak& b : s.breaks)
        QCOMPARE(b.person, QStringLiteral("Ann"));
    // Someone else, held to the default contract (none), breaks no contract rule with the
    // same cells.
    if (!contract.isEmpty()) {
        const RuleGrid other = gridOf(m, {cells}, {QStringLiteral("Bob")}, kFirst, lastDay);
        QVERIFY(ScoreRange(m, other, kFirst, lastDay).breaks.empty());
    }
}

void TestRosterScore::lengthsAndAbsences()
{
    const RulesModel m = wardRules();
    const ValueReader numbers;
    // Blanks around a code are dropped. A number after a code gives its hours, so "H 4" is 240
    // minutes. Text matching no code is kNote, and a blank cell is kEmpty.
    QCOMPARE(DecodeCell(m, QStringLiteral(" N "), numbers), (RuleCell{2, 480}));  // 22:00-06:00 crosses midnight
    QCOMPARE(DecodeCell(m, QStringLiteral("H 7.5"), numbers), (RuleCell{3, 450}));
    QCOMPARE(DecodeCell(m, QStringLiteral("H 4"), numbers), (RuleCell{3, 240}));
    QCOMPARE(DecodeCell(m, QStringLiteral("H"), numbers), (RuleCell{3, 450}));
    QCOMPARE(DecodeCell(m, QStringLiteral("OFF"), numbers), (RuleCell{4, 0}));
    QCOMPARE(DecodeCell(m, QStringLiteral("Dentist"), numbers), (RuleCell{kNote, 0}));
    QCOMPARE(DecodeCell(m, QStringLiteral("  "), numbers), (RuleCell{kEmpty, 0}));
}

void TestRosterScore::objective_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<qint64>("shortPeople");
    QTest::addColumn<qint64>("overPeople");
    QTest::addColumn<qint64>("wishesUnmet");
    QTest::addColumn<qint64>("objective");

    // Cover: two N every day of the range; Wednesday 6 January needs one N only (a dated
    // need). Ann wishes against D on Friday 8 January (weight 4) and for E on Saturday 9
    // (weight 2). Rows from 28 December; the range is 4 to 17 January.
    const QString week0 = QStringLiteral(".*7 ");
    QTest::newRow("covered, wishes met")
        << QStringList{week0 + "N*14", week0 + "N N . N N E N*8", week0 + ". . . . . N"} << qint64(0) << qint64(0)
        << qint64(0) << qint64(0);
    QTest::newRow("one N short on a day")
        << QStringList{week0 + "N*14", week0 + "N . . N N E N*8", week0 + ". . . . . N"} << qint64(1) << qint64(0)
        << qint64(0) << qint64(100);
    QTest::newRow("one over on the dated day")
        << QStringList{week0 + "N*14", week0 + "N N N N N E N*8", week0 + ". . . . . N"} << qint64(0) << qint64(1)
        << qint64(0) << qint64(1);
    QTest::newRow("D against a wish")
        << QStringList{week0 + "N*14", week0 + "N N . N D E N*8", week0 + ". . . . N N"} << qint64(0) << qint64(0)
        << qint64(1) << qint64(4);
    QTest::newRow("a wish for E not met, and short")
        << QStringList{week0 + "N*14", week0 + "N N . N N . N*8", week0 + "."} << qint64(1) << qint64(0)
        << qint64(1) << qint64(102);
    QTest::newRow("cells outside the range count for nothing")
        << QStringList{"N*7 N*14 N*3", "N*7 N N . N N E N*8 N*3", "N*7 . . . . . N"} << qint64(0) << qint64(0)
        << qint64(0) << qint64(0);
}

void TestRosterScore::objective()
{
    QFETCH(QStringList, rows);
    QFETCH(qint64, shortPeople);
    QFETCH(qint64, overPeople);
    QFETCH(qint64, wishesUnmet);
    QFETCH(qint64, objective);
    RulesModel m = wardRules();
    for (int w = 1; w <= 7; ++w)
        m.cover.push_back(CoverNeed{QStringLiteral("N"), w, 0, 2, 100, 1});
    m.cover.push_back(CoverNeed{QStringLiteral("N"), 0, DayNumber(2027, 1, 6), 1, 100, 1});
    // Wish holds the person, the day, the code, whether the code is wished for, and the weight.
    m.wishes.push_back(Wish{QStringLiteral("Ann"), DayNumber(2027, 1, 8), QStringLiteral("D"), false, 4});
    m.wishes.push_back(Wish{QStringLiteral("Ann"), DayNumber(2027, 1, 9), QStringLiteral("E"), true, 2});
    const RuleGrid g = gridOf(m, rows, {QStringLiteral("Bob"), QStringLiteral("Ann"), QStringLiteral("Cy")}, kFirst,
                              kLast);
    const ScoreParts p = ScoreRange(m, g, kFirst, kLast).parts;
    QCOMPARE(p.shortPeople, shortPeople);
    QCOMPARE(p.overPeople, overPeople);
    QCOMPARE(p.wishesUnmet, wishesUnmet);
    QCOMPARE(p.objective(), objective);
}

void TestRosterScore::typedCellFindsTheBreaksOfItsDay()
{
    RulesModel m = wardRules();
    // With no names passed, every row is held to this default contract.
    m.defaultContract = contractOf(QStringLiteral(
        "mostDaysInRow=4 leastDaysInRow=2 leastDaysOffInRow=2 mostMinutes.week=2400 leastMinutes.month=3000 "
        "mostShifts.N.week=2 mostWeekendsPerMonth=2 mostWeekendsInRange=3"));
    // The first draw is among seven entries, two of them empty, so about two cells in seven stay
    // empty. Otherwise a second draw picks among D, E, N, H and OFF at indices 2 to 6.
    const QStringList codes{QString(), QString(), QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("N"),
                            QStringLiteral("H"), QStringLiteral("OFF")};
    // The fixed seed gives the same grid on every run.
    QRandomGenerator random(26);
    // The 120 tokens from 28 December reach late April, beyond the range of 13 January to 9 March,
    // so cells on both sides of it count.
    const int first = DayNumber(2027, 1, 13), last = DayNumber(2027, 3, 9);
    QStringList rows;
    for (int r = 0; r < 6; ++r) {
        QStringList cells;
        for (int d = 0; d < 120; ++d)
            cells << (codes[int(random.bounded(codes.size()))].isEmpty() ? QStringLiteral(".")
                                                                          : codes[int(random.bounded(2, 7))]);
        rows << cells.join(u' ');
    }
    const RuleGrid g = gridOf(m, rows, {}, first, last);
    const std::vector<RuleBreak> all = ScoreRange(m, g, first, last).breaks;
    // The grid must break more than 20 rules, so the comparisons below are not made on an empty
    // list.
    QVERIFY(all.size() > 20);
    for (int r = 0; r < g.rowCount(); ++r)
        for (int day = first; day <= last; ++day) {
            // For each row and day, the breaks found around that day must all be in the whole
            // check. Every break of the whole check on that row whose days include the day must be
            // among them.
            const std::vector<RuleBreak> around = BreaksAround(m, g, r, first, last, day);
            for (const RuleBreak& b : around)
                QVERIFY2(std::find(all.begin(), all.end(), b) != all.end(), qPrintable(b.text));
            for (const RuleBreak& b : all)
                if (b.row == r && b.firstDay <= day && day <= b.lastDay)
                    QVERIFY2(std::find(around.begin(), around.end(), b) != around.end(),
                             qPrintable(QStringLiteral("%1 on %2").arg(b.text).arg(day)));
        }
}

QTEST_GUILESS_MAIN(TestRosterScore)
#include "test_rosterscore.moc"
