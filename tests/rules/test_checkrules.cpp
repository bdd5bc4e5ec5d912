// Tools > Check Rules...: the rules a roster breaks over the chosen days, listed by person
// and day with the score; a double click goes to the cell; a date that is no date is
// refused and nothing is listed.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "rules/CheckRulesWindow.h"
#include "rules/core/RulesStore.h"
#include "support/RosterFixture.h"
#include "view/core/NavigationMath.h"

using namespace qv;
using namespace qv::test;

namespace {

const QDate kToday(2026, 12, 16);
const int kMon = DayNumber(2026, 12, 14);

QStringList listed(const QTreeWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        lines << item->text(0) + QLatin1String(" | ") + item->text(1) + QLatin1String(" | ") + item->text(2);
    }
    return lines;
}

// Ann works six days in a row where five are allowed; Bob works a night, then a day; Cy
// keeps every rule. Two nights are wanted on Wednesday.
QString makeRoster(RosterFixture& f)
{
    const QString file = f.makeRoster(
        QStringLiteral("A.MDB"),
        {{QStringLiteral("Ann"), Cells({{kMon, "D"}, {kMon + 1, "D"}, {kMon + 2, "D"}, {kMon + 3, "D"}, {kMon + 4, "D"},
                                        {kMon + 5, "D"}})},
         {QStringLiteral("Bob"), Cells({{kMon, "N"}, {kMon + 1, "D"}})},
         {QStringLiteral("Cy"), Cells({{kMon + 2, "N"}})}},
        7);
    rules::RulesModel m;
    rules::CodeMeaning d{QStringLiteral("D"), 480};
    rules::CodeMeaning n{QStringLiteral("N"), 600};
    n.notFollowedBy = QStringList{QStringLiteral("D")};
    m.codes = {d, n};
    m.defaultContract.mostDaysInRow = 5;
    m.cover.push_back(rules::CoverNeed{QStringLiteral("N"), 3, 0, 2, 100, 1});
    auto db = Database::open(file);
    if (!db || !rules::WriteRules(*db, m))
        return {};
    db->close();
    return file;
}

CheckRulesWindow* openCheckRules(RosterFixture& f)
{
    f.w->checkRulesAction->trigger();
    auto* window = f.w->findChild<CheckRulesWindow*>();
    return window && QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

} // namespace

class TestCheckRules : public QObject {
    Q_OBJECT
private slots:
    void breaksListedByPersonAndDay();
    void chosenBreakGoesToItsCell();
    void refusedDateListsNothing();
};

void TestCheckRules::breaksListedByPersonAndDay()
{
    RosterFixture f(kToday);
    const QString file = makeRoster(f);
    QVERIFY(!file.isEmpty());
    f.writeConfig(file);
    QVERIFY(f.start());
    CheckRulesWindow* window = openCheckRules(f);
    QVERIFY(window);
    // The month on screen is proposed.
    QCOMPARE(window->fromBox()->text(), ShortDateText(QDate(2026, 12, 1), QLocale()));
    QCOMPARE(window->toBox()->text(), ShortDateText(QDate(2026, 12, 31), QLocale()));
    QTest::mouseClick(window->checkButton(), Qt::LeftButton);
    QCOMPARE(listed(window->breakList()),
             (QStringList{QStringLiteral("Ann | Mon 14 Dec 2026 to Sat 19 Dec 2026 | 6 shifts in a row; most 5"),
                          QStringLiteral("Bob | Mon 14 Dec 2026 to Tue 15 Dec 2026 | N then D")}));
    // Wednesday has one N of the two wanted, every other day none of its two.
    QCOMPARE(window->summary()->text(),
             QStringLiteral("2 rules are broken. Score 900: 9 shifts short."));

    // Mended and checked again: Ann's Saturday emptied.
    window->hide();
    f.goTo(QStringLiteral("0"), f.w->rosterWindow.columnOfDay(kMon + 5));
    f.fake->setNextAnswer(Button::Yes);
    f.w->deleteCellAction->trigger();
    QTRY_COMPARE(f.shown(0, f.w->rosterWindow.columnOfDay(kMon + 5)), QString());
    window = openCheckRules(f);
    QVERIFY(window);
    QTest::keyClick(window->checkButton(), Qt::Key_Space);
    QCOMPARE(listed(window->breakList()), QStringList{QStringLiteral("Bob | Mon 14 Dec 2026 to Tue 15 Dec 2026 | N then D")});
    QVERIFY(window->summary()->text().startsWith(QStringLiteral("1 rule is broken.")));
}

void TestCheckRules::chosenBreakGoesToItsCell()
{
    RosterFixture f(kToday);
    const QString file = makeRoster(f);
    QVERIFY(!file.isEmpty());
    f.writeConfig(file);
    QVERIFY(f.start());
    CheckRulesWindow* window = openCheckRules(f);
    QVERIFY(window);
    QVERIFY(window->check());
    QTreeWidget* list = window->breakList();
    QCOMPARE(list->topLevelItemCount(), 2);
    // Bob's line by a double click: his row, the night that the day may not follow.
    QTreeWidgetItem* bob = list->topLevelItem(1);
    const QRect at = list->visualItemRect(bob);
    // A view takes a double click on the item its press chose.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at.center());
    QTRY_COMPARE(f.w->contentsBox->text(), QStringLiteral("N"));
    QCOMPARE(f.w->rosterGrid->bookmark().trimmed(), QStringLiteral("1"));
    QCOMPARE(f.w->rosterGrid->col(), f.w->rosterWindow.columnOfDay(kMon));
    // Ann's line by the keyboard.
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(f.w->rosterGrid->bookmark().trimmed(), QStringLiteral("0"));
    QCOMPARE(f.w->rosterGrid->col(), f.w->rosterWindow.columnOfDay(kMon));
    QCOMPARE(f.w->contentsBox->text(), QStringLiteral("D"));
}

void TestCheckRules::refusedDateListsNothing()
{
    RosterFixture f(kToday);
    const QString file = makeRoster(f);
    QVERIFY(!file.isEmpty());
    f.writeConfig(file);
    QVERIFY(f.start());
    CheckRulesWindow* window = openCheckRules(f);
    QVERIFY(window);
    window->fromBox()->setText(QStringLiteral("31.02.x"));
    QVERIFY(!window->check());
    QCOMPARE(f.fake->boxTexts().size(), 1);
    QVERIFY(f.fake->boxTexts().constFirst().contains(QStringLiteral("Invalid Date")));
    QCOMPARE(window->breakList()->topLevelItemCount(), 0);
    // A range that ends before it starts.
    window->fromBox()->setText(ShortDateText(QDate(2026, 12, 20), QLocale()));
    window->toBox()->setText(ShortDateText(QDate(2026, 12, 1), QLocale()));
    QVERIFY(!window->check());
    QCOMPARE(f.fake->boxTexts().size(), 2);
    QCOMPARE(window->breakList()->topLevelItemCount(), 0);
}

QTEST_MAIN(TestCheckRules)
#include "test_checkrules.moc"
