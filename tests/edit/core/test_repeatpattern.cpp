// Repeat Pattern: where the pattern lands (by days, kept or overwritten cells, weekends of
// a 5-day week), and the command as one undo step that gives the file back exactly.

#include <QTemporaryDir>
#include <QTest>

#include "edit/core/RepeatPattern.h"
#include "store/CellString.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "store/RosterFile.h"
#include "support/StoredRecords.h"

using namespace qv;
using namespace qv::test;

namespace {

// Each test day is written as an offset from this day number, so offsets 0 to 6 are one
// Monday-to-Sunday week and 27 is the fourth Sunday.
const int kMon = DayNumber(2026, 12, 14);  // a Monday

using Texts = std::map<int, QString>;  // offset from kMon -> text

// Scanning from offset -7 means a write before the pattern would show up too; a day with no entry
// is left out of the map, while an entry holding a blank is kept.
Texts textsOf(const QString& cells, int upTo)
{
    Texts out;
    for (int k = -7; k <= upTo; ++k)
        if (const auto t = FindDayText(cells, kMon + k))
            out[k] = *t;
    return out;
}

// Starting from "~" and setting texts in the map's ascending offset order builds the row with its
// entries in day order.
QString cellsOf(const Texts& texts)
{
    QString s = QStringLiteral("~");
    for (const auto& [k, t] : texts)
        s = SetDayText(s, kMon + k, t);
    return s;
}

// One week of pattern, D D - N N - -, where "" marks a pattern day without text; repeated until
// offset 27, it covers four weeks.
RepeatRequest weekPattern(bool keep)
{
    RepeatRequest r;
    r.cells = {{kMon, "D"}, {kMon + 1, "D"}, {kMon + 2, ""}, {kMon + 3, "N"}, {kMon + 4, "N"}, {kMon + 5, ""},
               {kMon + 6, ""}};
    r.firstDay = kMon;
    r.lastDay = kMon + 6;
    r.untilDay = kMon + 27;
    r.keepFilled = keep;
    return r;
}

} // namespace

// These declarations let the data columns and QFETCH carry the map and the request.
Q_DECLARE_METATYPE(Texts)
Q_DECLARE_METATYPE(RepeatRequest)

class TestRepeatPattern : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void lands_data();
    void lands();
    void spanOfAFiveDayWeek();
    void sameAsStoringEachDayInTurn_data();
    void sameAsStoringEachDayInTurn();
    void oneUndoStepGivesTheFileBack();
};

void TestRepeatPattern::lands_data()
{
    QTest::addColumn<Texts>("before");
    QTest::addColumn<RepeatRequest>("request");
    QTest::addColumn<Texts>("after");

    const Texts week{{0, "D"}, {1, "D"}, {3, "N"}, {4, "N"}};
    Texts fourWeeks;
    for (int w = 0; w < 4; ++w)
        for (const auto& [k, t] : week)
            fourWeeks[k + 7 * w] = t;
    QTest::newRow("a week four times") << week << weekPattern(true) << fourWeeks;

    // The second week holds H on Tuesday (8), a blank on Wednesday (9), P on Thursday (10) and L
    // on Saturday (12).
    Texts holiday = week;
    holiday[8] = "H";
    holiday[9] = " ";   // blank: no text to keep
    holiday[10] = "P";
    holiday[12] = "L";
    Texts kept = fourWeeks;
    kept[8] = "H";
    kept[10] = "P";
    kept[12] = "L";     // an empty pattern day leaves a kept cell alone too
    QTest::newRow("filled cells kept") << holiday << weekPattern(true) << kept;

    // Overwriting sets every target to the pattern, so H, P, L and the blank all go and the result
    // equals plain four weeks.
    Texts over = fourWeeks;
    QTest::newRow("filled cells overwritten, empty pattern days clear") << holiday << weekPattern(false) << over;

    RepeatRequest until = weekPattern(true);
    until.untilDay = kMon + 15;   // two weeks and two days
    Texts part = fourWeeks;
    // With the end at offset 15, the third week keeps Monday 14 and Tuesday 15, and nothing is
    // written from 16 on.
    for (int k = 16; k < 28; ++k)
        part.erase(k);
    QTest::newRow("stops at the date") << week << until << part;

    RepeatRequest fiveDay = weekPattern(true);
    fiveDay.cells = {{kMon, "A"}, {kMon + 1, "B"}, {kMon + 2, "C"}};
    fiveDay.lastDay = kMon + 2;   // every three days
    fiveDay.untilDay = kMon + 8;
    fiveDay.weekdaysOnly = true;
    // Days 3 4 5 | 6 7 8: Thursday A, Friday B, Saturday (hidden) -, Sunday -, Monday B, Tuesday C
    QTest::newRow("hidden weekend days stay empty")
        << Texts{{0, "A"}, {1, "B"}, {2, "C"}} << fiveDay
        << Texts{{0, "A"}, {1, "B"}, {2, "C"}, {3, "A"}, {4, "B"}, {7, "B"}, {8, "C"}};
}

void TestRepeatPattern::lands()
{
    QFETCH(Texts, before);
    QFETCH(RepeatRequest, request);
    QFETCH(Texts, after);
    const RepeatResult r = PlanRepeat(cellsOf(before), request);
    // Reading up to offset 40 catches anything written past the request's last day.
    QCOMPARE(textsOf(r.cells, 40), after);
}

void TestRepeatPattern::sameAsStoringEachDayInTurn_data()
{
    QTest::addColumn<QString>("cells");
    QTest::addColumn<bool>("keep");
    const QString d = QString::number(kMon);
    const auto k = [](int offset) { return QString::number(kMon + offset); };
    for (bool keep : {true, false}) {
        const char* how = keep ? " (kept)" : " (overwritten)";
        QTest::newRow(qPrintable(QStringLiteral("empty row") + how)) << QStringLiteral("~") << keep;
        QTest::newRow(qPrintable(QStringLiteral("no string at all") + how)) << QString(QLatin1String("")) << keep;
        QTest::newRow(qPrintable(QStringLiteral("unterminated last entry on a target") + how))
            << QStringLiteral("~%1D~%2H").arg(d, k(8)) << keep;
        QTest::newRow(qPrintable(QStringLiteral("unterminated blank on a target") + how))
            << QStringLiteral("~%1D~%2 ").arg(d, k(9)) << keep;
        QTest::newRow(qPrintable(QStringLiteral("a target day twice") + how))
            << QStringLiteral("~%1D~%2A~%3X~%2B~").arg(d, k(7), k(30)) << keep;
        QTest::newRow(qPrintable(QStringLiteral("entries out of order") + how))
            << QStringLiteral("~%1N~%2P~%3D~%4~").arg(k(24), k(10), d, k(12)) << keep;
        // Day k(11)'s text is k(12)'s digits, so day numbers and text must be told apart.
        QTest::newRow(qPrintable(QStringLiteral("text beginning with digits") + how))
            << QStringLiteral("~%1%2~%3D~").arg(k(11), k(12), d) << keep;
    }
}

void TestRepeatPattern::sameAsStoringEachDayInTurn()
{
    QFETCH(QString, cells);
    QFETCH(bool, keep);
    RepeatRequest r = weekPattern(keep);
    // A null row is compared against "~".
    QString expected = cells.isNull() ? QStringLiteral("~") : cells;
    // The copies start one week on, so the pattern's own week is left as it is; starts 7, 14 and
    // 21 reach offset 27.
    for (int start = 7; start < 28; start += 7)
        for (const auto& [day, text] : r.cells) {
            const std::optional<QString> old = FindDayText(expected, day + start);
            // When keeping, a target whose old text is not removed by trimming stays as it was.
            if (keep && old && !RemovesEntry(*old, EmptyText::Trimmed))
                continue;
            // An empty pattern day adds no entry to a day that has none.
            if (!old && RemovesEntry(text, EmptyText::Trimmed))
                continue;
            expected = StoreDayText(expected, day + start, text, EmptyText::Trimmed);
        }
    // The comparison is on the whole string, so the order of entries and the termination of the
    // last one have to match too.
    QCOMPARE(PlanRepeat(cells, r).cells, expected);
}

void TestRepeatPattern::spanOfAFiveDayWeek()
{
    // In a 5-day week a Monday-to-Friday pattern reaches over the hidden weekend to Sunday (offset
    // 6), and a Friday at offset 25 reaches to offset 27; a Thursday end stays where it is.
    QCOMPARE(PatternSpan(kMon, kMon + 4, 5), std::make_pair(kMon, kMon + 6));
    QCOMPARE(PatternSpan(kMon, kMon + 4, 7), std::make_pair(kMon, kMon + 4));
    QCOMPARE(PatternSpan(kMon, kMon + 25, 5), std::make_pair(kMon, kMon + 27));
    QCOMPARE(PatternSpan(kMon, kMon + 3, 5), std::make_pair(kMon, kMon + 3));
}

void TestRepeatPattern::oneUndoStepGivesTheFileBack()
{
    const QString path = dir.filePath(QStringLiteral("r.MDB"));
    QVERIFY(CreateRosterTemplate(path));
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    // Entries out of day order and an unterminated last one: undo gives these bytes back.
    const QString original = QStringLiteral("~%1N~%2D~%3H").arg(kMon + 3).arg(kMon).arg(kMon + 9);
    // The original text is stored through its own command first, so the repeat is the only step
    // left for the undo below to take back.
    QVERIFY(doc->run(QStringLiteral("set"), [&] { return doc->setCells(0, original); }));
    QVERIFY(RepeatPattern(*doc, {0, {{kMon, "D"}, {kMon + 3, "N"}}, kMon, kMon + 6, kMon + 27, true, false}));
    // Its label being on top shows that the whole repeat is one undo step.
    QCOMPARE(doc->undoLabel(), QStringLiteral("Repeat Pattern"));
    const Texts written = textsOf(StoredValue(*db, QStringLiteral("Roster"), 0, 1).toString(), 40);
    // Nine entries: D at 0, 7, 14 and 21, N at 3, 10, 17 and 24, and H at 9, which is untouched
    // because the pattern has no Wednesday text.
    QCOMPARE(written.size(), size_t(9));  // D and N four times, and H
    QCOMPARE(written.at(9), QStringLiteral("H"));
    QCOMPARE(written.at(21), QStringLiteral("D"));
    QVERIFY(doc->undo());
    QCOMPARE(StoredValue(*db, QStringLiteral("Roster"), 0, 1).toString(), original);
}

QTEST_GUILESS_MAIN(TestRepeatPattern)
#include "test_repeatpattern.moc"
