// The block commands' arithmetic: the characters of a split fill, where a pasted block's
// values land, and the target of Paste Again.
#include <QtTest>

#include "edit/core/BlockMath.h"

using namespace qv;

namespace {
using Texts = std::vector<std::optional<QString>>;
using Cells = std::vector<std::pair<int, QString>>;

// The header that marks a separator column in the splitFill rows, and the day headers that the
// week-length rules are tested against.
const QString kSep = QStringLiteral(" ");
const QStringList kWeek = {QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                           QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                           QStringLiteral("Sunday")};

// Copies the list into the vector type that SplitFillTexts takes as its headers.
std::vector<QString> heads(const QStringList& list)
{
    return std::vector<QString>(list.begin(), list.end());
}

// Renders the texts so QCOMPARE prints both sides readably. A missing value prints as "-" and a
// present one is quoted, so empty text shows as "" and stays distinct from no value. Null and
// empty strings print alike, which is why splitFill checks nullness separately.
QString show(const Texts& t)
{
    QStringList out;
    for (const auto& s : t)
        out << (s ? QLatin1Char('"') + *s + QLatin1Char('"') : QStringLiteral("-"));
    return out.join(QLatin1Char(' '));
}

// Renders each placed cell as col="text". Null and empty texts look the same here, so plannedPaste
// checks for null on its own.
QString show(const Cells& c)
{
    QStringList out;
    for (const auto& [col, text] : c)
        out << QStringLiteral("%1=\"%2\"").arg(col).arg(text);
    return out.join(QLatin1Char(' '));
}

// Usable columns 0..last: the names column never; the listed ones not.
std::vector<bool> usableUpTo(int last, const QList<int>& notUsable)
{
    // Sized last + 1 so indices 0..last are valid. For example, usableUpTo(31, {1, 9, 17, 25})
    // gives 32 entries, with 0, 1, 9, 17 and 25 false.
    std::vector<bool> u(size_t(last + 1), true);
    u[0] = false;
    for (int k : notUsable)
        if (k <= last)
            u[size_t(k)] = false;
    return u;
}
} // namespace

// Registers these types so QTest::addColumn and QFETCH can carry them in data rows.
Q_DECLARE_METATYPE(Texts)
Q_DECLARE_METATYPE(Cells)
Q_DECLARE_METATYPE(std::vector<QString>)
Q_DECLARE_METATYPE(std::vector<bool>)

class TestBlockMath : public QObject {
    Q_OBJECT
private slots:
    // Each _data slot fills the table that QtTest runs its namesake slot on, once per row.
    void splitFill_data();
    void splitFill();
    void plannedPaste_data();
    void plannedPaste();
    void pasteAgainTarget_data();
    void pasteAgainTarget();
};

void TestBlockMath::splitFill_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<QString>>("headers");
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<Texts>("expected");

    // An empty but non-null text, which the splitFill check further down requires for emptied
    // days.
    const QString e = QString(QLatin1String(""));
    // Monday to the next separator; the weekend and the separator repeat the last letter in
    // the window, and the write handler stores none of them.
    QTest::newRow("5-day week, Monday to separator") << "ABCDE" << heads(kWeek + QStringList{kSep}) << 5
                                                     << Texts{"A", "B", "C", "D", "E", "E", "E", "E"};
    // With a 7-day week the weekend counts as days. Once the five letters are used up, Saturday,
    // Sunday and the separator all get empty text instead of repeating E.
    QTest::newRow("7-day week, Monday to separator") << "ABCDE" << heads(kWeek + QStringList{kSep}) << 7
                                                     << Texts{"A", "B", "C", "D", "E", e, e, e};
    // A leading separator gets no value at all, and Wednesday is emptied once X and Y run out.
    QTest::newRow("begun on a separator") << "XY" << heads(QStringList{kSep} + kWeek.mid(0, 3)) << 5
                                          << Texts{std::nullopt, "X", "Y", e};
    // Sunday takes A, the separator repeats A, and Monday takes the next letter, B.
    QTest::newRow("separator mid-block never advances") << "ABC"
                                                        << heads(QStringList{QStringLiteral("Sunday"), kSep, QStringLiteral("Monday")})
                                                        << 7 << Texts{"A", "A", "B"};
    // In a 5-day week, a weekend seen before any letter has nothing to repeat, so it gets no
    // value.
    QTest::newRow("weekend first with a 5-day week takes nothing") << "AB"
                                                                   << heads(kWeek.mid(5, 2) + kWeek.mid(0, 1)) << 5
                                                                   << Texts{std::nullopt, std::nullopt, "A"};
    // Friday takes A, Saturday and Sunday repeat it, and Monday takes B.
    QTest::newRow("narrow 5-day layout") << "ABC" << heads(kWeek.mid(4, 3) + kWeek.mid(0, 1)) << 5
                                         << Texts{"A", "A", "A", "B"};
    // A null header acts like a weekend in a 5-day week, repeating A. In a 7-day week it acts like
    // a day, taking B, which leaves Tuesday emptied.
    QTest::newRow("unreadable header, 5-day week") << "AB" << std::vector<QString>{QStringLiteral("Monday"), QString(), QStringLiteral("Tuesday")}
                                                   << 5 << Texts{"A", "A", "B"};
    QTest::newRow("unreadable header, 7-day week") << "AB" << std::vector<QString>{QStringLiteral("Monday"), QString(), QStringLiteral("Tuesday")}
                                                   << 7 << Texts{"A", "B", e};
    QTest::newRow("empty text empties every day") << "" << heads(kWeek.mid(0, 2)) << 5 << Texts{e, e};
    QTest::newRow("letters, blanks and digits alike") << "1 x" << heads(kWeek.mid(0, 3)) << 7 << Texts{"1", " ", "x"};
}

void TestBlockMath::splitFill()
{
    QFETCH(QString, text);
    QFETCH(std::vector<QString>, headers);
    QFETCH(int, weekLength);
    QFETCH(Texts, expected);
    const Texts got = SplitFillTexts(text, headers, weekLength);
    QCOMPARE(show(got), show(expected));
    // Emptied days get the empty text, not "no value".
    for (const auto& t : got)
        if (t && t->isEmpty())
            QVERIFY(!t->isNull());
}

void TestBlockMath::plannedPaste_data()
{
    QTest::addColumn<std::vector<QString>>("copied");
    QTest::addColumn<int>("dropCol1");
    QTest::addColumn<int>("dropCol2");
    QTest::addColumn<std::vector<bool>>("usable");
    QTest::addColumn<bool>("anyValue");
    QTest::addColumn<Cells>("expected");

    // NoDayCell() marks a copied slot that holds no day. friToMon is a copied Friday-to-Monday
    // block whose three middle slots are such markers.
    const QString x = NoDayCell();
    // A 5-day week from Sunday 13 December: 1 separator, 2-6 Monday-Friday, 7-8 hidden, 9 separator...
    const std::vector<bool> week5 = usableUpTo(31, {1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31});
    // In the 7-day layout only column 0 and the separators at 1, 9, 17 and 25 are unusable.
    const std::vector<bool> week7 = usableUpTo(31, {1, 9, 17, 25});
    const std::vector<QString> friToMon = {QStringLiteral("F"), x, x, x, QStringLiteral("M")};

    // The frame 11..12 is two columns wide, so only two copied slots, F and the first marker, are
    // consumed and M is never reached. Widening the frame to 11..15 places M at 12, since markers
    // place nothing.
    QTest::newRow("Friday to Monday at a Tuesday: the frame takes two slots")
        << friToMon << 11 << 12 << week5 << true << Cells{{11, "F"}};
    QTest::newRow("Friday to Monday at a Tuesday, frame wide enough")
        << friToMon << 11 << 15 << week5 << true << Cells{{11, "F"}, {12, "M"}};
    // The frame 6..8 consumes three values, but a lands on Friday 6. Then b and c skip hidden 7-8
    // and separator 9 and land on 10 and 11.
    QTest::newRow("values skip the weekend and separator of the target")
        << std::vector<QString>{"a", "b", "c"} << 6 << 8 << week5 << true << Cells{{6, "a"}, {10, "b"}, {11, "c"}};
    QTest::newRow("7-day week keeps the weekend")
        << std::vector<QString>{"a", "b", "c"} << 7 << 9 << week7 << true << Cells{{7, "a"}, {8, "b"}, {10, "c"}};
    // Column 9 is a separator, so placement starts at 10.
    QTest::newRow("a frame begun on a separator starts at the next day")
        << std::vector<QString>{"a", "b"} << 9 << 10 << week7 << true << Cells{{10, "a"}, {11, "b"}};
    // Null and empty copied cells both place empty text, and anyValue is still true because of a.
    QTest::newRow("an empty copied cell empties its target")
        << std::vector<QString>{"a", QString(), QString(QLatin1String(""))} << 2 << 4 << week7 << true
        << Cells{{2, "a"}, {3, ""}, {4, ""}};
    // Null, empty and marker cells count as no value, so nothing is planned.
    QTest::newRow("empty cells only: nothing") << std::vector<QString>{QString(), QString(QLatin1String("")), x}
                                               << 2 << 4 << week7 << false << Cells{};
    QTest::newRow("cut to the slots copied") << std::vector<QString>{"a", "b"} << 2 << 6 << week7 << true
                                             << Cells{{2, "a"}, {3, "b"}};
    // The one-column frame consumes only the null first slot, so b is never reached.
    QTest::newRow("only empty slots within the frame") << std::vector<QString>{QString(), "b"} << 2 << 2 << week7
                                                       << false << Cells{};
    QTest::newRow("frame past the grid's right edge") << std::vector<QString>{"a", "b"} << 30 << -2 << week7 << false
                                                      << Cells{};
    // Column 32 lies beyond the 32-entry usable vector, so d is dropped.
    QTest::newRow("values beyond the last column are dropped")
        << std::vector<QString>{"a", "b", "c", "d"} << 29 << 32 << week7 << true
        << Cells{{29, "a"}, {30, "b"}, {31, "c"}};
    QTest::newRow("no block copied") << std::vector<QString>{} << 2 << 5 << week7 << false << Cells{};
}

void TestBlockMath::plannedPaste()
{
    QFETCH(std::vector<QString>, copied);
    QFETCH(int, dropCol1);
    QFETCH(int, dropCol2);
    QFETCH(std::vector<bool>, usable);
    QFETCH(bool, anyValue);
    QFETCH(Cells, expected);
    // anyValue is compared before the cells, so a wrong flag fails even when both cell lists are
    // empty.
    const PastePlan plan = PlanPaste(copied, dropCol1, dropCol2, usable);
    QCOMPARE(plan.anyValue, anyValue);
    QCOMPARE(show(plan.cells), show(expected));
    // Every placed text must be non-null, so an emptied target gets empty text rather than no
    // value.
    for (const auto& [col, text] : plan.cells)
        QVERIFY(!text.isNull());
}

void TestBlockMath::pasteAgainTarget_data()
{
    QTest::addColumn<int>("blockCol1");
    QTest::addColumn<int>("blockCol2");
    QTest::addColumn<int>("oldDrop1");
    QTest::addColumn<int>("oldDrop2");
    QTest::addColumn<int>("drop1");
    QTest::addColumn<int>("drop2");
    // The old paste was four wide, but the target stays at the two-column block 10..11.
    QTest::newRow("four pasted into a block of two") << 10 << 11 << 3 << 6 << 10 << 11;
    // A five-column block with a two-wide earlier paste gives the target 10..11.
    QTest::newRow("two pasted into a block of five") << 10 << 14 << 3 << 4 << 10 << 11;
    // A reversed block, 10 to 8, is returned as it stands.
    QTest::newRow("a block dragged back left of its start") << 10 << 8 << 3 << 6 << 10 << 8;
}

void TestBlockMath::pasteAgainTarget()
{
    QFETCH(int, blockCol1);
    QFETCH(int, blockCol2);
    QFETCH(int, oldDrop1);
    QFETCH(int, oldDrop2);
    QFETCH(int, drop1);
    QFETCH(int, drop2);
    QCOMPARE(PasteAgainTarget(blockCol1, blockCol2, oldDrop1, oldDrop2), std::make_pair(drop1, drop2));
}

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestBlockMath)
#include "test_blockmath.moc"
