// Menus and dialogs are drawn in a proportional face, whatever fonts the machine has.

#include <QtTest>

#include <QFontDatabase>
#include <QLabel>

#include "platform/InterfaceFont.h"

using namespace qv;

namespace {

// What a reader sees: in a face of fixed pitch, "iiii" is as wide as "MMMM".
bool looksMonospaced(const QFont& font)
{
    // qFuzzyCompare on the two advances: for a proportional face, four narrow i's come out much
    // shorter than four M's.
    const QFontMetricsF m(font);
    return qFuzzyCompare(m.horizontalAdvance(QStringLiteral("iiii")), m.horizontalAdvance(QStringLiteral("MMMM")));
}

} // namespace

class TestInterfaceFont : public QObject {
    Q_OBJECT
private slots:
    void dialogsAreDrawnInAProportionalFace();
    void monospacedFontIsReplaced_data();
    void monospacedFontIsReplaced();
    void proportionalFontIsKept();
};

void TestInterfaceFont::dialogsAreDrawnInAProportionalFace()
{
    // Applied before the label is built, so the label takes the interface font; waiting for
    // exposure makes sure it has been drawn.
    useProportionalInterfaceFont();
    QLabel label(QStringLiteral("Print Roster for Dates..."));
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    // Checks both the font database's pitch flag and the measured widths, since either alone could
    // report a fixed face as proportional.
    QVERIFY2(!QFontInfo(label.font()).fixedPitch(), qPrintable(QFontInfo(label.font()).family()));
    QVERIFY2(!looksMonospaced(label.font()), qPrintable(QFontInfo(label.font()).family()));
}

void TestInterfaceFont::monospacedFontIsReplaced_data()
{
    QTest::addColumn<QFont>("font");
    // Bold and 11 points, so the test can check that weight and size carry over to the
    // replacement.
    QFont liberation(QStringLiteral("Liberation Mono"), 11);
    liberation.setBold(true);
    QTest::newRow("Liberation Mono, bold") << liberation;
    // The system's fixed font at a fractional size, 7.5, to check that point sizes are not
    // rounded.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(7.5);
    QTest::newRow("the system's fixed font") << fixed;
}

void TestInterfaceFont::monospacedFontIsReplaced()
{
    QFETCH(QFont, font);
    // Guards the premise: if the machine substitutes a proportional face for the requested one,
    // the row fails with this message instead of passing trivially.
    QVERIFY2(looksMonospaced(font), "the fixture's font is of fixed pitch");
    const QFont chosen = proportionalInterfaceFont(font);
    QVERIFY2(!looksMonospaced(chosen), qPrintable(QFontInfo(chosen).family()));
    QVERIFY(!QFontInfo(chosen).fixedPitch());
    QCOMPARE(chosen.pointSizeF(), font.pointSizeF());
    QCOMPARE(chosen.bold(), font.bold());
}

void TestInterfaceFont::proportionalFontIsKept()
{
    // A proportional face must come back equal to the input, not rebuilt.
    const QFont font(QStringLiteral("Liberation Sans"), 9);
    QVERIFY(!looksMonospaced(font));
    QCOMPARE(proportionalInterfaceFont(font), font);
}

QTEST_MAIN(TestInterfaceFont)
#include "test_interfacefont.moc"
