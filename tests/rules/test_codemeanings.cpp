// Tools > Codes... gives each code its meaning for the rules: its kind, its times or its
// length, and the codes that may not follow it. A code removed there and brought back by
// Undo comes back with its meaning; a time that is none keeps the dialog open.

#include <QComboBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

#include "app/CodesDialog.h"
#include "app/PlanningAids.h"
#include "rules/core/RulesStore.h"
#include "support/RosterFixture.h"
#include "support/WindowParts.h"

using namespace qv;
using namespace qv::test;

namespace {

// Gives the fixture's today; kMon is a day in the same week as these cells.
const QDate kToday(2026, 12, 16);
const int kMon = DayNumber(2026, 12, 14);
// Column indexes of the codes table. They must match the dialog's column order, or setMeaning
// writes to the wrong fields.
enum { CodeCol, DescriptionCol, ColourCol, KindCol, StartCol, EndCol, HoursCol, NotFollowedByCol };

// Reads the file over its own connection, so the test sees what was stored rather than what the
// window holds. A file that cannot be opened gives an empty model.
rules::RulesModel rulesIn(const QString& file)
{
    auto db = Database::open(file);
    return db ? rules::ReadRules(*db) : rules::RulesModel{};
}

// Polls up to 50 times, 10 ms apart, because the dialog may only appear after the trigger returns.
// Returns nullptr if it never does.
CodesDialog* openCodes(RosterFixture& f)
{
    f.w->codesAction->trigger();
    CodesDialog* d = nullptr;
    for (int i = 0; i < 50 && !(d = f.w->findChild<CodesDialog*>()); ++i)
        QTest::qWait(10);
    return d;
}

// Returns -1 when no row holds the code.
int rowOf(QTableWidget* t, const QString& code)
{
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, CodeCol)->text() == code)
            return r;
    return -1;
}

// The kind is a combo box set into the cell. The QCOMPARE after setCurrentText fails the test when
// the box has no such text, since the current item would not change.
void setMeaning(QTableWidget* t, const QString& code, const QString& kind, const QString& start, const QString& end,
                const QString& hours, const QString& followers)
{
    const int r = rowOf(t, code);
    QVERIFY(r >= 0);
    auto* box = qobject_cast<QComboBox*>(t->cellWidget(r, KindCol));
    QVERIFY(box);
    box->setCurrentText(kind);
    QCOMPARE(box->currentText(), kind);
    t->item(r, StartCol)->setText(start);
    t->item(r, EndCol)->setText(end);
    t->item(r, HoursCol)->setText(hours);
    t->item(r, NotFollowedByCol)->setText(followers);
}

rules::CodeMeaning meaning(const QString& code, rules::CodeKind kind, int minutes, std::optional<int> start,
                           std::optional<int> end, const QStringList& followers = {})
{
    // The aggregate order is code, minutes, start, end, kind, followers, the same as the order of
    // the arguments.
    rules::CodeMeaning m{code, minutes, start, end, kind, followers};
    return m;
}

} // namespace

class TestCodeMeanings : public QObject {
    Q_OBJECT
private slots:
    void meaningsStoredAndUndone();
    void unreadableFieldsKeepTheDialogOpen_data();
    void unreadableFieldsKeepTheDialogOpen();
};

void TestCodeMeanings::meaningsStoredAndUndone()
{
    RosterFixture f(kToday);
    // The first words of the cells are D, N, H and OFF, which is why the dialog proposes four
    // codes.
    const QString file = f.makeRoster(
        QStringLiteral("A.MDB"),
        {{QStringLiteral("Ann"), Cells({{kMon, "D"}, {kMon + 1, "N"}, {kMon + 2, "H 7.5"}, {kMon + 3, "OFF"}})}});
    f.writeConfig(file);
    QVERIFY(f.start());
    CodesDialog* d = openCodes(f);
    QVERIFY(d);
    auto* t = d->findChild<QTableWidget*>(QStringLiteral("codesTable"));
    // Proposed from the roster's first words; none has a kind yet.
    QCOMPARE(t->rowCount(), 4);
    // Each field is entered as a person might type it: 8:00 without a leading zero, a night that
    // ends after midnight, followers separated by two spaces, and hours with a decimal comma.
    setMeaning(t, QStringLiteral("D"), QStringLiteral("Shift"), QStringLiteral("8:00"), QStringLiteral("16:00"),
               QString(), QString());
    setMeaning(t, QStringLiteral("N"), QStringLiteral("Shift"), QStringLiteral("22:00"), QStringLiteral("06:00"),
               QString(), QStringLiteral("D  E"));
    setMeaning(t, QStringLiteral("H"), QStringLiteral("Absence"), QString(), QString(), QStringLiteral("7,5"), QString());
    setMeaning(t, QStringLiteral("OFF"), QStringLiteral("Day off"), QString(), QString(), QString(), QString());
    d->accept();
    QTRY_VERIFY(!f.w->findChild<CodesDialog*>());

    // D has times, so its minutes are 0. H's 7,5 hours become 7.5 × 60 = 450 minutes. N's
    // followers become the list D, E.
    const std::vector<rules::CodeMeaning> meant{
        meaning(QStringLiteral("D"), rules::CodeKind::Work, 0, 8 * 60, 16 * 60),
        meaning(QStringLiteral("N"), rules::CodeKind::Work, 0, 22 * 60, 6 * 60, {QStringLiteral("D"), QStringLiteral("E")}),
        meaning(QStringLiteral("H"), rules::CodeKind::Absence, 450, std::nullopt, std::nullopt),
        meaning(QStringLiteral("OFF"), rules::CodeKind::DayOff, 0, std::nullopt, std::nullopt)};
    rules::RulesModel stored = rulesIn(file);
    for (const rules::CodeMeaning& m : meant) {
        const int i = stored.codeIndex(m.code);
        QVERIFY2(i >= 0, qPrintable(m.code));
        QCOMPARE(stored.codes[size_t(i)], m);
    }
    // A night from ten to six is eight hours long.
    QCOMPARE(stored.codes[size_t(stored.codeIndex(QStringLiteral("N")))].length(), 8 * 60);

    // N removed: gone with its meaning; Undo brings both back.
    d = openCodes(f);
    QVERIFY(d);
    t = d->findChild<QTableWidget*>(QStringLiteral("codesTable"));
    // The dialog shows what is stored.
    QCOMPARE(t->item(rowOf(t, QStringLiteral("N")), NotFollowedByCol)->text(), QStringLiteral("D E"));
    QCOMPARE(t->item(rowOf(t, QStringLiteral("H")), HoursCol)->text(), QStringLiteral("7.5"));
    t->removeRow(rowOf(t, QStringLiteral("N")));
    d->accept();
    QTRY_VERIFY(!f.w->findChild<CodesDialog*>());
    QCOMPARE(rulesIn(file).codeIndex(QStringLiteral("N")), -1);
    // The legend follows the codes, so removing N leaves three.
    QCOMPARE(legendCodes(f.w.get()).size(), size_t(3));
    // One undo brings back both the code and its meaning.
    f.w->undoAction->trigger();
    stored = rulesIn(file);
    QVERIFY(stored.codeIndex(QStringLiteral("N")) >= 0);
    QCOMPARE(stored.codes[size_t(stored.codeIndex(QStringLiteral("N")))], meant[1]);
    QCOMPARE(legendCodes(f.w.get()).size(), size_t(4));
    // And the first step undone leaves the roster without codes, as it was.
    f.w->undoAction->trigger();
    QVERIFY(rulesIn(file).codes.empty());
    QVERIFY(legendCodes(f.w.get()).empty());
}

void TestCodeMeanings::unreadableFieldsKeepTheDialogOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("box");
    // Each row puts one unreadable field on D and names the one message box expected.
    QTest::newRow("no time") << "Shift" << "25:00" << "06:00" << ""
                             << "The times of \"D\" are not of the form 08:00.";
    QTest::newRow("a start without an end") << "Shift" << "08:00" << "" << ""
                                            << "The code \"D\" needs both a start and an end, or neither.";
    QTest::newRow("hours that are none") << "Absence" << "" << "" << "all day"
                                         << "The hours of \"D\" are not a number of hours.";
    QTest::newRow("times without a kind") << "" << "08:00" << "16:00" << ""
                                          << "The code \"D\" has times, hours or followers but no kind: choose "
                                             "Shift, Absence or Day off.";
}

void TestCodeMeanings::unreadableFieldsKeepTheDialogOpen()
{
    QFETCH(QString, kind);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, hours);
    QFETCH(QString, box);
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), Cells({{kMon, "D"}})}});
    f.writeConfig(file);
    QVERIFY(f.start());
    CodesDialog* d = openCodes(f);
    QVERIFY(d);
    auto* t = d->findChild<QTableWidget*>(QStringLiteral("codesTable"));
    // The followers field is left empty in every row, so each message comes from the kind, times
    // or hours alone.
    setMeaning(t, QStringLiteral("D"), kind, start, end, hours, QString());
    d->accept();
    // A refused accept leaves the dialog open, shows one message box, and stores nothing.
    QVERIFY(d->isVisible());
    QCOMPARE(f.fake->boxTexts(), QStringList{box});
    QVERIFY(rulesIn(file).codes.empty());
    QVERIFY(legendCodes(f.w.get()).empty());
}

QTEST_MAIN(TestCodeMeanings)
#include "test_codemeanings.moc"
