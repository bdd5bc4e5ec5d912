// Edit > Wish...: a person's wish for or against a shift on the current cell's day, with
// its weight, stored as one step without touching the cell, shown again and taken away.

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include "rules/WishDialog.h"
#include "rules/core/RulesStore.h"
#include "support/RosterFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

const QDate kToday(2026, 12, 16);
// Ann's row holds D on this Friday, so a wish against D made for this day shows as not met while
// that D stays in the cell.
const int kFri = DayNumber(2026, 12, 18);

// Reads the rules straight from the file each time, so every check sees what was stored rather
// than what the dialog holds; a file that does not open gives an empty model.
rules::RulesModel rulesIn(const QString& file)
{
    auto db = Database::open(file);
    return db ? rules::ReadRules(*db) : rules::RulesModel{};
}

// Triggers the menu item and returns the dialog only once it is shown; a null result makes the
// caller's QVERIFY fail instead of waiting on a missing window.
WishDialog* openWish(RosterFixture& f)
{
    f.w->wishAction->trigger();
    auto* d = f.w->findChild<WishDialog*>();
    return d && QTest::qWaitForWindowExposed(d) ? d : nullptr;
}

} // namespace

class TestWish : public QObject {
    Q_OBJECT
private slots:
    void wishStoredShownAndTakenAway();
};

void TestWish::wishStoredShownAndTakenAway()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), Cells({{kFri, "D"}})}}, 7);
    rules::RulesModel m;
    m.codes = {rules::CodeMeaning{QStringLiteral("D"), 480}, rules::CodeMeaning{QStringLiteral("N"), 600}};
    {
        auto db = Database::open(file);
        QVERIFY(rules::WriteRules(*db, m));
        db->close();
    }
    f.writeConfig(file);
    QVERIFY(f.start());

    // Not on the names column.
    f.goTo(QStringLiteral("0"), 0);
    // With the current cell in the names column, the item only shows a message box and opens no
    // dialog.
    f.w->wishAction->trigger();
    QCOMPARE(f.fake->boxTexts(),
             QStringList{QStringLiteral("First go to a day in the row of a person with a name, then choose Wish...")});
    QVERIFY(!f.w->findChild<WishDialog*>());

    f.goTo(QStringLiteral("0"), f.w->rosterWindow.columnOfDay(kFri));
    WishDialog* d = openWish(f);
    QVERIFY(d);
    // Remove stays off because Ann has no wish stored for this day yet.
    QVERIFY(!d->removeButton->isEnabled());
    d->codeBox->setCurrentText(QStringLiteral("D"));
    d->notWanted->click();
    d->weight->setValue(7);
    QTest::mouseClick(d->okButton, Qt::LeftButton);
    QTRY_VERIFY(!f.w->findChild<WishDialog*>());
    // The wish as stored: for Ann on Friday, against D (false), weight 7.
    const rules::Wish against{QStringLiteral("Ann"), kFri, QStringLiteral("D"), false, 7};
    QCOMPARE(rulesIn(file).wishes, rules::Wishes{against});
    // The cell keeps its text; one step to undo.
    QCOMPARE(f.shown(0, f.w->rosterWindow.columnOfDay(kFri)), QStringLiteral("D"));
    QCOMPARE(f.w->undoAction->text(), QStringLiteral("&Undo Wish"));
    // Marked in the cell's corner, with what it asks in the tooltip.
    const int fri = f.w->rosterWindow.columnOfDay(kFri);
    // Only the Friday cell carries the wish mark; the day before carries none.
    QTRY_COMPARE(f.w->rosterGrid->shownMarks(0, fri), unsigned(CellMarkWish));
    QCOMPARE(f.w->rosterGrid->shownNote(0, fri), QStringLiteral("Wish against D, weight 7: not met"));
    QCOMPARE(f.w->rosterGrid->shownMarks(0, fri - 1), 0u);

    // Opened again from the keyboard.
    f.goTo(QStringLiteral("0"), fri);
    // The window must be active for the Ctrl+Shift+W shortcut to reach it.
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    QTest::keyClick(f.w->rosterGrid, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(f.w->findChild<WishDialog*>());
    d = f.w->findChild<WishDialog*>();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QCOMPARE(d->code(), QStringLiteral("D"));
    QVERIFY(d->notWanted->isChecked());
    QCOMPARE(d->weight->value(), 7);
    // Removing the wish is a step of its own, so Undo brings back the very same wish and its mark.
    QTest::mouseClick(d->removeButton, Qt::LeftButton);
    QTRY_VERIFY(!f.w->findChild<WishDialog*>());
    QVERIFY(rulesIn(file).wishes.empty());
    QTRY_COMPARE(f.w->rosterGrid->shownMarks(0, fri), 0u);
    f.w->undoAction->trigger();
    QCOMPARE(rulesIn(file).wishes, rules::Wishes{against});
    QTRY_COMPARE(f.w->rosterGrid->shownMarks(0, fri), unsigned(CellMarkWish));
}

QTEST_MAIN(TestWish)
#include "test_wish.moc"
