// Tools > People... and Edit > Person's Contract...: each person's contract and the
// default, entered in the window's own words (hours, counts, an empty field for no
// limit), stored as one step that Undo takes back; a field that holds no number is said
// and nothing is stored.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QtTest>

#include "rules/PeopleDialog.h"
#include "rules/core/RulesStore.h"
#include "support/RosterFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

const QDate kToday(2026, 12, 16);

rules::RulesModel rulesIn(const QString& file)
{
    auto db = Database::open(file);
    return db ? rules::ReadRules(*db) : rules::RulesModel{};
}

QString makeRoster(RosterFixture& f, const rules::RulesModel& m)
{
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")},
                                                                 {QStringLiteral("Bob"), QStringLiteral("~")},
                                                                 {QStringLiteral("Ann"), QStringLiteral("~")},
                                                                 {QString(), QStringLiteral("~")}});
    auto db = Database::open(file);
    if (!db || !rules::WriteRules(*db, m))
        return {};
    db->close();
    return file;
}

rules::RulesModel wardRules()
{
    rules::RulesModel m;
    m.codes = {rules::CodeMeaning{QStringLiteral("D"), 480}, rules::CodeMeaning{QStringLiteral("N"), 600}};
    rules::CodeMeaning off{QStringLiteral("OFF")};
    off.kind = rules::CodeKind::DayOff;
    m.codes.push_back(off);
    return m;
}

PeopleDialog* openPeople(RosterFixture& f, QAction* item)
{
    item->trigger();
    auto* d = f.w->findChild<PeopleDialog*>();
    return d && QTest::qWaitForWindowExposed(d) ? d : nullptr;
}

QStringList listed(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

void choose(PeopleDialog* d, const QString& name)
{
    const QList<QListWidgetItem*> found = d->personList()->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    d->personList()->setCurrentItem(found.constFirst());
}

void type(QLineEdit* box, const QString& text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

class TestPeople : public QObject {
    Q_OBJECT
private slots:
    void contractsStoredAsOneStep();
    void fieldWithoutANumberIsRefused();
    void currentRowsPersonChosen();
};

void TestPeople::contractsStoredAsOneStep()
{
    RosterFixture f(kToday);
    const QString file = makeRoster(f, wardRules());
    QVERIFY(!file.isEmpty());
    f.writeConfig(file);
    QVERIFY(f.start());
    PeopleDialog* d = openPeople(f, f.w->peopleAction);
    QVERIFY(d);
    // Each name once; the nameless row is held to the default.
    QCOMPARE(listed(d->personList()), (QStringList{"(Default contract)", "Ann", "Bob"}));
    // Most shifts are offered for the codes worked, not for a day off.
    QCOMPARE(d->shiftsTable()->rowCount(), 2);
    QCOMPARE(d->shiftsTable()->verticalHeaderItem(1)->text(), QStringLiteral("N"));

    type(d->mostDaysInRow(), QStringLiteral("5"));
    choose(d, QStringLiteral("Ann"));
    // Held to the default until she has her own, which starts as the default.
    QVERIFY(!d->ownContract()->isChecked());
    QVERIFY(!d->mostDaysInRow()->isEnabled());
    QCOMPARE(d->mostDaysInRow()->text(), QStringLiteral("5"));
    d->ownContract()->click();
    QVERIFY(d->mostDaysInRow()->isEnabled());
    QCOMPARE(d->mostDaysInRow()->text(), QStringLiteral("5"));
    d->hoursTable()->item(0, 0)->setText(QStringLiteral("38.5"));   // most a week
    d->hoursTable()->item(1, 1)->setText(QStringLiteral("100,25"));  // least a month
    d->shiftsTable()->item(1, 0)->setText(QStringLiteral("3"));      // N, most a week
    type(d->mostWeekendsPerMonth(), QStringLiteral("2"));
    // Bob looked at and left to the default.
    choose(d, QStringLiteral("Bob"));
    QCOMPARE(d->hoursTable()->item(0, 0)->text(), QString());
    QTest::keyClick(d, Qt::Key_Return);
    QTRY_VERIFY(!f.w->findChild<PeopleDialog*>());

    rules::Contract byDefault;
    byDefault.mostDaysInRow = 5;
    rules::Contract ann = byDefault;
    ann.mostMinutes[size_t(rules::Period::Week)] = 38 * 60 + 30;
    ann.leastMinutes[size_t(rules::Period::Month)] = 100 * 60 + 15;
    ann.mostShifts[QStringLiteral("N")][size_t(rules::Period::Week)] = 3;
    ann.mostWeekendsPerMonth = 2;
    rules::RulesModel stored = rulesIn(file);
    QCOMPARE(stored.defaultContract, byDefault);
    QCOMPARE(stored.contracts.size(), size_t(1));
    QCOMPARE(stored.contractOf(QStringLiteral("Ann")), ann);
    QCOMPARE(stored.contractOf(QStringLiteral("Bob")), byDefault);

    // One step: Undo takes every contract back at once; the dialog shows them again after Redo.
    QCOMPARE(f.w->undoAction->text(), QStringLiteral("&Undo People"));
    f.w->undoAction->trigger();
    QCOMPARE(rulesIn(file), wardRules());
    f.w->redoAction->trigger();
    QCOMPARE(rulesIn(file).contractOf(QStringLiteral("Ann")), ann);
    d = openPeople(f, f.w->peopleAction);
    QVERIFY(d);
    choose(d, QStringLiteral("Ann"));
    QVERIFY(d->ownContract()->isChecked());
    QCOMPARE(d->hoursTable()->item(0, 0)->text(), QStringLiteral("38.5"));
    QCOMPARE(d->hoursTable()->item(1, 1)->text(), QStringLiteral("100.25"));
    // Her own contract given up: she is held to the default again.
    d->ownContract()->click();
    d->accept();
    QTRY_VERIFY(!f.w->findChild<PeopleDialog*>());
    QCOMPARE(rulesIn(file).contracts.size(), size_t(0));
}

void TestPeople::fieldWithoutANumberIsRefused()
{
    RosterFixture f(kToday);
    const QString file = makeRoster(f, wardRules());
    QVERIFY(!file.isEmpty());
    f.writeConfig(file);
    QVERIFY(f.start());
    PeopleDialog* d = openPeople(f, f.w->peopleAction);
    QVERIFY(d);
    const struct {
        std::function<void()> enter;
        QString fault;
    } cases[] = {
        {[d] { type(d->leastDaysOffInRow(), QStringLiteral("two")); },
         QStringLiteral("Least days off in a row: \"two\" is not a whole number.")},
        {[d] { type(d->mostDaysInRow(), QStringLiteral("-1")); },
         QStringLiteral("Most working days in a row: \"-1\" is not a whole number.")},
        {[d] { d->hoursTable()->item(2, 0)->setText(QStringLiteral("40h")); },
         QStringLiteral("Most hours in a range: \"40h\" is not a number of hours.")},
        {[d] { d->shiftsTable()->item(0, 1)->setText(QStringLiteral("1.5")); },
         QStringLiteral("Most D in a month: \"1.5\" is not a whole number.")},
    };
    for (const auto& c : cases) {
        c.enter();
        d->accept();
        QVERIFY(d->isVisible());
        QCOMPARE(d->fault()->text(), c.fault);
        // Nor can another person be chosen while it stands.
        choose(d, QStringLiteral("Bob"));
        QCOMPARE(d->chosenPerson(), QString());
        QCOMPARE(rulesIn(file), wardRules());
        d->leastDaysOffInRow()->clear();
        d->mostDaysInRow()->clear();
        d->hoursTable()->item(2, 0)->setText(QString());
        d->shiftsTable()->item(0, 1)->setText(QString());
    }
    // Mended: stored.
    type(d->leastDaysOffInRow(), QStringLiteral("2"));
    d->accept();
    QTRY_VERIFY(!f.w->findChild<PeopleDialog*>());
    QCOMPARE(rulesIn(file).defaultContract.leastDaysOffInRow, std::optional<int>(2));
}

void TestPeople::currentRowsPersonChosen()
{
    RosterFixture f(kToday);
    const QString file = makeRoster(f, wardRules());
    QVERIFY(!file.isEmpty());
    f.writeConfig(file);
    QVERIFY(f.start());
    f.goTo(QStringLiteral("1"), 3);
    PeopleDialog* d = openPeople(f, f.w->personContractAction);
    QVERIFY(d);
    QCOMPARE(d->chosenPerson(), QStringLiteral("Bob"));
    QCOMPARE(d->personList()->currentItem()->text(), QStringLiteral("Bob"));
    d->reject();
    QTRY_VERIFY(!f.w->findChild<PeopleDialog*>());
    // The nameless row is held to the default contract.
    f.goTo(QStringLiteral("3"), 3);
    d = openPeople(f, f.w->personContractAction);
    QVERIFY(d);
    QCOMPARE(d->chosenPerson(), QString());
    QCOMPARE(d->personList()->currentItem()->text(), QStringLiteral("(Default contract)"));
    d->reject();
}

QTEST_MAIN(TestPeople)
#include "test_people.moc"
