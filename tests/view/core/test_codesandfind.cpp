// The planning aids' rules without a window: which code a text carries (the longest one
// it begins with, case-sensitive), the text colour against a background, the codes
// proposed from a roster, and Find's order over days and rows.

#include <QTest>

#include "store/CellString.h"
#include "store/DayNumber.h"
#include "view/core/CodeColours.h"
#include "view/core/FindCells.h"

using namespace qv;

namespace {

// Every day in the rows below is kDay plus an offset, so the expected Find hits read as kDay + 1,
// kDay + 3 and so on rather than as dates.
const int kDay = DayNumber(2026, 12, 14);  // a Monday

// Builds a cell string from "~", the same text findNames gives a row with no days, by passing each
// (day, text) to SetDayText in turn; the entries may come in any day order, as findOrder gives
// kDay + 10 before kDay + 3.
QString cellsOf(const std::vector<std::pair<int, QString>>& entries)
{
    QString s = QStringLiteral("~");
    for (const auto& [day, text] : entries)
        s = SetDayText(s, day, text);
    return s;
}

} // namespace

class TestCodesAndFind : public QObject {
    Q_OBJECT
private slots:
    void longestCodeWins_data();
    void longestCodeWins();
    void bothCasesAreTwoCodes_data();
    void bothCasesAreTwoCodes();
    void textColourStandsOut_data();
    void textColourStandsOut();
    void coloursMadeReadable_data();
    void coloursMadeReadable();
    void proposesMostFrequentFirstWords();
    void paletteColoursDiffer();
    void findOrder_data();
    void findOrder();
    void findNames();
};

void TestCodesAndFind::longestCodeWins_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");  // index into D, DN, N, H 7 ; -1 none
    QTest::newRow("exact") << QStringLiteral("D") << 0;
    // "DN" begins with both D and DN, and index 1 shows that the longer code wins although D comes
    // first in the list.
    QTest::newRow("longer code wins") << QStringLiteral("DN") << 1;
    QTest::newRow("code then more text") << QStringLiteral("N 12") << 2;
    QTest::newRow("code with a blank") << QStringLiteral("H 7.5") << 3;
    // The list holds "H 7" but no "H", so a text that shares only the start of a code matches
    // nothing.
    QTest::newRow("shorter prefix of a longer code") << QStringLiteral("H 8") << -1;
    // Lower case still finds D here because this list has no "d"; bothCasesAreTwoCodes shows that
    // case counts once both forms are codes.
    QTest::newRow("lower case") << QStringLiteral("d") << 0;
    QTest::newRow("lower case, longer code") << QStringLiteral("dn 2") << 1;
    QTest::newRow("mixed case with a blank") << QStringLiteral("h 7.5") << 3;
    QTest::newRow("leading blank") << QStringLiteral(" D") << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestCodesAndFind::longestCodeWins()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    const CellCodes codes{{QStringLiteral("D"), {}, QStringLiteral("#2e7d32")},
                          {QStringLiteral("DN"), {}, QStringLiteral("#000000")},
                          {QStringLiteral("N"), {}, QStringLiteral("#1565c0")},
                          {QStringLiteral("H 7"), {}, QStringLiteral("#f0e442")}};
    const CodeLookup lookup(codes);
    QCOMPARE(lookup.match(text), code);
    const CodeColour* c = lookup.colours(text);
    QCOMPARE(c != nullptr, code >= 0);
    if (c)
        QCOMPARE(ColourText(c->background), codes[size_t(code)].colour);
}

void TestCodesAndFind::bothCasesAreTwoCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");  // index into D, d, N ; -1 none
    QTest::newRow("capital") << QStringLiteral("D") << 0;
    QTest::newRow("small") << QStringLiteral("d 4") << 1;
    QTest::newRow("a code in one case only") << QStringLiteral("n") << 2;
    QTest::newRow("none") << QStringLiteral("x") << -1;
}

// A roster that has "D" and "d" means two codes: each matches its own case only.
void TestCodesAndFind::bothCasesAreTwoCodes()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    const CellCodes codes{{QStringLiteral("D"), {}, QStringLiteral("#2e7d32")},
                          {QStringLiteral("d"), {}, QStringLiteral("#000000")},
                          {QStringLiteral("N"), {}, QStringLiteral("#1565c0")}};
    QCOMPARE(CodeLookup(codes).match(text), code);
    // CodeCase answers case-sensitive for a code listed in both cases and case-insensitive
    // otherwise, even when asked with "n", the other case of the listed "N".
    QCOMPARE(CodeCase(codes, QStringLiteral("D")), Qt::CaseSensitive);
    QCOMPARE(CodeCase(codes, QStringLiteral("n")), Qt::CaseInsensitive);
}

void TestCodesAndFind::textColourStandsOut_data()
{
    QTest::addColumn<unsigned>("background");
    QTest::addColumn<unsigned>("text");
    // Every row expects plain white or plain black: white on the dark backgrounds, black on the
    // light ones, yellow and orange included.
    QTest::newRow("dark green") << 0x2e7d32u << 0xffffffu;
    QTest::newRow("dark blue") << 0x1565c0u << 0xffffffu;
    QTest::newRow("yellow") << 0xf0e442u << 0x000000u;
    QTest::newRow("orange") << 0xe69f00u << 0x000000u;
    QTest::newRow("white") << 0xffffffu << 0x000000u;
    QTest::newRow("black") << 0x000000u << 0xffffffu;
}

void TestCodesAndFind::textColourStandsOut()
{
    QFETCH(unsigned, background);
    QFETCH(unsigned, text);
    QCOMPARE(ContrastingText(background), text);
}

// kept says whether ReadableOn gave back the wanted colour as it is; when false it must give
// another that still reaches 4.5:1 on that background.
void TestCodesAndFind::coloursMadeReadable_data()
{
    QTest::addColumn<unsigned>("background");
    QTest::addColumn<unsigned>("wanted");
    QTest::addColumn<bool>("kept");
    QTest::newRow("red on white") << 0xffffffu << 0xcc0000u << true;
    QTest::newRow("navy on a pale tip") << 0xffffdcu << 0x000080u << true;
    QTest::newRow("red on near black") << 0x1e1e1eu << 0xff0000u << false;
    QTest::newRow("dark blue on near black") << 0x1e1e1eu << 0x0046aau << false;
    QTest::newRow("navy on dark grey") << 0x353535u << 0x000080u << false;
    QTest::newRow("white text on yellow") << 0xffffc0u << 0xffffffu << false;
}

void TestCodesAndFind::coloursMadeReadable()
{
    QFETCH(unsigned, background);
    QFETCH(unsigned, wanted);
    QFETCH(bool, kept);
    const unsigned shown = ReadableOn(background, wanted);
    QVERIFY2(ContrastRatio(background, shown) >= 4.5, qPrintable(QString::number(shown, 16)));
    QCOMPARE(shown == wanted, kept);
    // Every colour of the codes' palette takes a text of at least 4.5:1.
    for (const unsigned c : CodePalette())
        QVERIFY(ContrastRatio(c, ContrastingText(c)) >= 4.5);
}

void TestCodesAndFind::proposesMostFrequentFirstWords()
{
    RosterRows rows{
        {QStringLiteral("Ann"), cellsOf({{kDay, "N 12"}, {kDay + 1, "N"}, {kDay + 2, "D"}, {kDay + 3, " "}})},
        {QStringLiteral("Bob"), cellsOf({{kDay, "N"}, {kDay + 1, "H 7.5"}, {kDay + 2, "D"}, {kDay + 9, "P"}})},
        // A day twice: the second entry is no cell of its own.
        {QStringLiteral("Cy"), QStringLiteral("~%1D~%1N~%2H~").arg(kDay).arg(kDay + 1)},
    };
    // Counting first words: N is 3 (Ann's "N 12" and "N", Bob's "N"), D is 3 (Ann, Bob, Cy's first
    // entry), H is 2 ("H 7.5", Cy's "H") and P is 1. Cy's second kDay entry is not counted, else N
    // would lead with 4, and Ann's blank cell gives no word, which is why the call without a limit
    // returns exactly four codes.
    const CellCodes proposed = ProposeCodes(rows, 3);
    QStringList words;
    for (const CellCode& c : proposed)
        words << c.code;
    QCOMPARE(words, (QStringList{"D", "N", "H"}));  // N 3, D 3, H 2: ties in text order
    // Colours go to the proposed codes in palette order: the first code takes the palette's first
    // colour, the third its third.
    QCOMPARE(proposed[0].colour, ColourText(CodePalette()[0]));
    QCOMPARE(proposed[2].colour, ColourText(CodePalette()[2]));
    QCOMPARE(ProposeCodes(rows).size(), size_t(4));
}

void TestCodesAndFind::paletteColoursDiffer()
{
    const auto& p = CodePalette();
    QVERIFY(p.size() >= 12);
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            QVERIFY(p[i] != p[j]);
}

void TestCodesAndFind::findOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("match");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("fromDay");
    QTest::addColumn<int>("hitRow");   // -1: nothing found
    QTest::addColumn<int>("hitDay");
    const int B = int(FindMatch::BeginsWith), C = int(FindMatch::Contains);
    // Rows: 0 "H" at +3 and +10; 1 "h 7.5" at +3; 2 "Leave H" at +1.
    QTest::newRow("next day over all rows") << "H" << C << false << 0 << kDay << 2 << kDay + 1;
    QTest::newRow("begins with skips the contained") << "H" << B << false << 0 << kDay << 0 << kDay + 3;
    // The starting cell itself is skipped: from row 0 on kDay + 3, whose "H" would match, the hit
    // is Bob's "h 7.5" in row 1 that same day, case ignored.
    QTest::newRow("same day, later row") << "H" << B << false << 0 << kDay + 3 << 1 << kDay + 3;
    // From row 1 on kDay + 3, row 0 of that day lies behind, so the next hit is row 0 on kDay +
    // 10.
    QTest::newRow("same day, earlier row is behind") << "H" << B << false << 1 << kDay + 3 << 0 << kDay + 10;
    QTest::newRow("case ignored") << "leave" << B << false << 0 << kDay << 2 << kDay + 1;
    QTest::newRow("nothing more") << "H" << B << false << 0 << kDay + 10 << -1 << 0;
    // Backwards, a day's rows are taken last to first: from kDay + 10 the hit is row 1 on kDay +
    // 3, and row 2's "Leave H" never matches since it does not begin with H.
    QTest::newRow("backwards") << "H" << B << true << 0 << kDay + 10 << 1 << kDay + 3;
    QTest::newRow("backwards, same day earlier row") << "H" << B << true << 1 << kDay + 3 << 0 << kDay + 3;
    // Row 0 is the first cell of kDay + 3 and nothing earlier begins with H, so there is no hit
    // and no wrap to the end.
    QTest::newRow("backwards to the start") << "H" << B << true << 0 << kDay + 3 << -1 << 0;
    QTest::newRow("not anywhere") << "Z" << C << false << 0 << FindFirstDay() << -1 << 0;
    QTest::newRow("empty text") << "" << C << false << 0 << kDay << -1 << 0;
}

void TestCodesAndFind::findOrder()
{
    QFETCH(QString, text);
    QFETCH(int, match);
    QFETCH(bool, backwards);
    QFETCH(int, fromRow);
    QFETCH(int, fromDay);
    QFETCH(int, hitRow);
    QFETCH(int, hitDay);
    const RosterRows rows{
        {QStringLiteral("Ann"), cellsOf({{kDay + 10, "H"}, {kDay + 3, "H"}})},
        {QStringLiteral("Bob"), cellsOf({{kDay + 3, "h 7.5"}})},
        {QStringLiteral("Cy"), cellsOf({{kDay + 1, "Leave H"}})},
    };
    FindRequest r;
    r.text = text;
    r.match = FindMatch(match);
    r.backwards = backwards;
    r.fromRow = fromRow;
    r.fromDay = fromDay;
    r.firstDay = FindFirstDay();
    r.lastDay = FindLastDay();
    const std::optional<FindHit> hit = FindNext(rows, r);
    if (hitRow < 0) {
        QVERIFY(!hit);
        return;
    }
    QVERIFY(hit);
    QCOMPARE(*hit, (FindHit{hitRow, hitDay}));
}

void TestCodesAndFind::findNames()
{
    const RosterRows rows{{QStringLiteral("Smith, A"), QStringLiteral("~")},
                          {QStringLiteral("Jones"), QStringLiteral("~")},
                          {QStringLiteral("Blacksmith"), QStringLiteral("~")}};
    FindRequest r;
    // With FindWhat::Name only the names are searched and the hit's day is 0; the cell strings are
    // bare "~".
    r.what = FindWhat::Name;
    r.text = QStringLiteral("smith");
    r.match = FindMatch::Contains;
    r.fromRow = 0;
    // From row 0, row 0 itself is the start and is skipped, Jones fails, and Blacksmith contains
    // "smith", so the hit is row 2.
    QCOMPARE(FindNext(rows, r), std::optional<FindHit>(FindHit{2, 0}));
    // A fromRow of -1 starts before the first row, so row 0's "Smith, A" is found, its capital S
    // ignored.
    r.fromRow = -1;
    QCOMPARE(FindNext(rows, r), std::optional<FindHit>(FindHit{0, 0}));
    r.match = FindMatch::BeginsWith;
    r.fromRow = 0;
    QVERIFY(!FindNext(rows, r));
    r.backwards = true;
    r.fromRow = 2;
    // Backwards from row 2, Jones fails and row 0 begins with "smith" once case is ignored.
    QCOMPARE(FindNext(rows, r), std::optional<FindHit>(FindHit{0, 0}));
}

QTEST_GUILESS_MAIN(TestCodesAndFind)
#include "test_codesandfind.moc"
