// Tools > Cover...: the people each shift needs per weekday, its weights, and dated needs,
// stored as one step that Undo takes back; a field that cannot be read is said in the
// dialog and nothing is stored.

#include <QLabel>
#include <QTableWidget>
#include <QtTest>

#include "rules/CoverDialog.h"
#include "rules/core/RulesStore.h"
#include "support/RosterFixture.h"
#include "view/core/NavigationMath.h"

using namespace qv;
using namespace qv::test;

namespace {

// Today falls in December 2026, so that is the month on screen.
const QDate kToday(2026, 12, 16);

// Reads over a new connection, giving an empty model when the file cannot be opened.
rules::RulesModel rulesIn(const QString& file)
{
    auto db = Database::open(file);
    return db ? rules::ReadRules(*db) : rules::RulesModel{};
}

// D and N keep the default kind, which the week table is expected to show as shifts. H is an
// absence, so the week table leaves it out.
rules::RulesModel wardRules()
{
    rules::RulesModel m;
    rules::CodeMeaning h{QStringLiteral("H"), 450};
    h.kind = rules::CodeKind::Absence;
    m.codes = {rules::CodeMeaning{QStringLiteral("D"), 480}, h, rules::CodeMeaning{QStringLiteral("N"), 600}};
    return m;
}

// Writes the rules straight into the file before the window starts, so the dialog opens on them.
// Returns an empty string if any step fails.
QString startOn(RosterFixture& f, const rules::RulesModel& m)
{
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    auto db = Database::open(file);
    if (!db || !rules::WriteRules(*db, m))
        return {};
    db->close();
    f.writeConfig(file);
    return f.start() ? file : QString();
}

// Returns nullptr when the action opened no dialog or it never became exposed.
CoverDialog* openCover(RosterFixture& f)
{
    f.w->coverAction->trigger();
    auto* d = f.w->findChild<CoverDialog*>();
    return d && QTest::qWaitForWindowExposed(d) ? d : nullptr;
}

// Uses the locale's short date form, the same form the dialog shows and reads.
QString dateText(int y, int m, int d) { return ShortDateText(QDate(y, m, d), QLocale()); }

} // namespace

class TestCover : public QObject {
    Q_OBJECT
private slots:
    void coverStoredAsOneStep();
    void unreadableFieldIsRefused_data();
    void unreadableFieldIsRefused();
};

void TestCover::coverStoredAsOneStep()
{
    RosterFixture f(kToday);
    const QString file = startOn(f, wardRules());
    QVERIFY(!file.isEmpty());
    CoverDialog* d = openCover(f);
    QVERIFY(d);
    QTableWidget* week = d->weekTable();
    // The shifts only: an absence is not needed.
    QCOMPARE(week->rowCount(), 2);
    QCOMPARE(week->verticalHeaderItem(1)->text(), QStringLiteral("N"));
    // Columns 0 to 4 are Monday to Friday, which become weekdays 1 to 5 in the stored cover.
    for (int c = 0; c < 5; ++c)
        week->item(0, c)->setText(QStringLiteral("3"));
    for (int c = 0; c < 7; ++c)
        week->item(1, c)->setText(QStringLiteral("2"));
    // D's weight cell is left empty, so D is stored with weight 100.
    week->item(1, 7)->setText(QStringLiteral("50"));  // each N short weighs 50
    // Christmas Day needs one N and nothing else.
    d->addDatedRow(dateText(2026, 12, 25), QStringLiteral("N"), QStringLiteral("1"));
    d->accept();
    QTRY_VERIFY(!f.w->findChild<CoverDialog*>());

    rules::Cover want;
    // Weekday needs are stored by code and weekday, with the dated need after them. The dated need
    // takes N's weight, 50.
    for (int wd = 1; wd <= 5; ++wd)
        want.push_back(rules::CoverNeed{QStringLiteral("D"), wd, 0, 3, 100, 1});
    for (int wd = 1; wd <= 7; ++wd)
        want.push_back(rules::CoverNeed{QStringLiteral("N"), wd, 0, 2, 50, 1});
    want.push_back(rules::CoverNeed{QStringLiteral("N"), 0, DayNumber(2026, 12, 25), 1, 50, 1});
    QCOMPARE(rulesIn(file).cover, want);
    const auto needsOn = [&](const QDate& date) {
        QStringList out;
        for (const rules::CoverNeed* n : rules::NeedsOn(rulesIn(file).cover, DayNumber(date)))
            out << QStringLiteral("%1 %2").arg(n->code).arg(n->requirement);
        return out;
    };
    // On 24 December both weekday needs apply. On the 25th the dated need replaces them, leaving
    // only N 1.
    QCOMPARE(needsOn(QDate(2026, 12, 24)), (QStringList{"D 3", "N 2"}));
    QCOMPARE(needsOn(QDate(2026, 12, 25)), QStringList{"N 1"});

    // Shown again as stored.
    d = openCover(f);
    QVERIFY(d);
    QCOMPARE(d->weekTable()->item(0, 0)->text(), QStringLiteral("3"));
    // D gave no number for Saturday, so nothing is stored for it and the cell shows empty.
    QCOMPARE(d->weekTable()->item(0, 5)->text(), QString());
    QCOMPARE(d->weekTable()->item(1, 7)->text(), QStringLiteral("50"));
    QCOMPARE(d->datedTable()->rowCount(), 1);
    QCOMPARE(d->datedTable()->item(0, 0)->text(), dateText(2026, 12, 25));
    d->reject();
    QTRY_VERIFY(!f.w->findChild<CoverDialog*>());

    // The whole dialog is one undo step, labelled Cover.
    QCOMPARE(f.w->undoAction->text(), QStringLiteral("&Undo Cover"));
    f.w->undoAction->trigger();
    QVERIFY(rulesIn(file).cover.empty());
}

void TestCover::unreadableFieldIsRefused_data()
{
    // Each row puts one bad text into row 0 of the week table or the dated table. The expected
    // fault line names the field.
    QTest::addColumn<int>("table");  // 0 the weeks, 1 the dates
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fault");
    QTest::newRow("people") << 0 << 2 << "two" << "D on Wed: \"two\" is not a whole number.";
    QTest::newRow("a weight of nought") << 0 << 8 << "0"
                                        << "The weight of D over: \"0\" is not a whole number of 1 or more.";
    QTest::newRow("no date") << 1 << 0 << "31 Feb" << "\"31 Feb\" is not a date.";
    QTest::newRow("an absence's code") << 1 << 1 << "H" << "\"H\" is not a shift's code.";
    QTest::newRow("people on a date") << 1 << 2 << "-1" << "\"-1\" is not a whole number.";
}

void TestCover::unreadableFieldIsRefused()
{
    QFETCH(int, table);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, fault);
    RosterFixture f(kToday);
    const QString file = startOn(f, wardRules());
    QVERIFY(!file.isEmpty());
    CoverDialog* d = openCover(f);
    QVERIFY(d);
    // A dated row is added so that both tables have a row 0 to spoil.
    d->addDatedRow(dateText(2026, 12, 25), QStringLiteral("N"), QStringLiteral("1"));
    QTableWidget* t = table == 0 ? d->weekTable() : d->datedTable();
    t->item(0, column)->setText(text);
    d->accept();
    // After a refusal the dialog stays open, the fault is shown in its label, the current cell
    // moves to the bad field, and no cover is stored.
    QVERIFY(d->isVisible());
    QCOMPARE(d->fault()->text(), fault);
    QCOMPARE(t->currentRow(), 0);
    QCOMPARE(t->currentColumn(), column);
    QVERIFY(rulesIn(file).cover.empty());
}

QTEST_MAIN(TestCover)
#include "test_cover.moc"
