// A person's contract and wishes stay with them when their name is typed anew in the names
// column, and Ctrl+Z takes the new name and the move back together.

#include <QtTest>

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

} // namespace

class TestRenamedPerson : public QObject {
    Q_OBJECT
private slots:
    void contractFollowsTheTypedName();
};

void TestRenamedPerson::contractFollowsTheTypedName()
{
    RosterFixture f(kToday);
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")},
                                                                 {QStringLiteral("Bob"), QStringLiteral("~")}});
    rules::RulesModel m;
    rules::Contract ann;
    ann.mostDaysInRow = 5;
    ann.mostMinutes[size_t(rules::Period::Week)] = 40 * 60;
    m.contracts[QStringLiteral("Ann")] = ann;
    m.wishes.push_back(rules::Wish{QStringLiteral("Ann"), DayNumber(kToday), QStringLiteral("D"), false, 3});
    {
        auto db = Database::open(file);
        QVERIFY(rules::WriteRules(*db, m));
        db->close();
    }
    f.writeConfig(file);
    QVERIFY(f.start());

    DataGrid* g = f.w->rosterGrid;
    f.goTo(QStringLiteral("0"), 0);
    // Keys typed into a cell that holds a text are added to its end.
    QTest::keyClicks(g, QStringLiteral("a"));
    QTest::keyClick(g, Qt::Key_Return);
    QTRY_COMPARE(f.storedName(0), QStringLiteral("Anna"));
    rules::RulesModel now = rulesIn(file);
    QCOMPARE(now.contractOf(QStringLiteral("Anna")), ann);
    QCOMPARE(now.contracts.count(QStringLiteral("Ann")), size_t(0));
    QCOMPARE(now.wishes.size(), size_t(1));
    QCOMPARE(now.wishes[0].person, QStringLiteral("Anna"));
    QCOMPARE(now.contractOf(QStringLiteral("Bob")), rules::Contract{});

    QTest::keyClick(g, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(f.storedName(0), QStringLiteral("Ann"));
    QCOMPARE(rulesIn(file), m);
}

QTEST_MAIN(TestRenamedPerson)
#include "test_renamedperson.moc"
