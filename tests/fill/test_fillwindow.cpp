// Edit > Fill Roster...: twelve people, three shifts with their lengths and followers, the
// cover of a ward, two typed holidays and a wish. The fill keeps every rule, the holidays
// and the wish; Undo gives back the roster as it was; Stop keeps the best fill found and
// Cancel writes nothing.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QtTest>

#include "fill/FillRosterDialog.h"
#include "rules/core/RosterScore.h"
#include "rules/core/RulesStore.h"
#include "store/CellString.h"
#include "support/RosterFixture.h"
#include "view/core/NavigationMath.h"

using namespace qv;
using namespace qv::test;

namespace {

const QDate kToday(2027, 1, 4);
const int kFirst = DayNumber(2027, 1, 4);   // a Monday
const int kLast = DayNumber(2027, 1, 31);   // four weeks on

rules::RulesModel wardRules()
{
    rules::RulesModel m;
    rules::CodeMeaning d{QStringLiteral("D"), 0, 8 * 60, 16 * 60};
    rules::CodeMeaning e{QStringLiteral("E"), 0, 14 * 60, 22 * 60};
    rules::CodeMeaning n{QStringLiteral("N"), 0, 22 * 60, 6 * 60};
    n.notFollowedBy = QStringList{QStringLiteral("D"), QStringLiteral("E")};
    rules::CodeMeaning h{QStringLiteral("H"), 480};
    h.kind = rules::CodeKind::Absence;
    m.codes = {d, e, n, h};
    m.defaultContract.mostDaysInRow = 5;
    m.defaultContract.mostMinutes[size_t(rules::Period::Week)] = 48 * 60;
    for (int wd = 1; wd <= 7; ++wd) {
        m.cover.push_back(rules::CoverNeed{QStringLiteral("D"), wd, 0, 3, 100, 1});
        m.cover.push_back(rules::CoverNeed{QStringLiteral("E"), wd, 0, 2, 100, 1});
        m.cover.push_back(rules::CoverNeed{QStringLiteral("N"), wd, 0, 1, 100, 1});
    }
    // Bob wishes for the night of Sunday 10 January.
    m.wishes.push_back(rules::Wish{QStringLiteral("Bob"), kFirst + 6, QStringLiteral("N"), true, 5});
    return m;
}

QString startOnWard(RosterFixture& f)
{
    std::vector<Row> rows;
    const QStringList names{"Ann", "Bob", "Cy", "Di", "Ed", "Flo", "Gus", "Hal", "Ida", "Jo", "Kim", "Lu"};
    for (const QString& name : names)
        rows.push_back({name, name == QLatin1String("Ann") ? Cells({{kFirst + 2, "H"}, {kFirst + 3, "H"}})
                                                            : QStringLiteral("~")});
    const QString file = f.makeRoster(QStringLiteral("Ward.MDB"), rows, 7);
    auto db = Database::open(file);
    if (!db || !rules::WriteRules(*db, wardRules()))
        return {};
    db->close();
    f.writeConfig(file);
    return f.start() ? file : QString();
}

FillRosterDialog* openFill(RosterFixture& f, int seconds)
{
    f.w->fillRosterAction->trigger();
    auto* d = f.w->findChild<FillRosterDialog*>();
    if (!d || !QTest::qWaitForWindowExposed(d))
        return nullptr;
    d->fromBox->setText(ShortDateText(DateOfDayNumber(kFirst), QLocale()));
    d->toBox->setText(ShortDateText(DateOfDayNumber(kLast), QLocale()));
    d->seconds->setValue(seconds);
    return d;
}

// What the file holds in a row on a day.
QString storedText(RosterFixture& f, int row, int day)
{
    const QString cells = f.storedCells(row);
    return FindDayTexts(QStringView(cells), day, 1).front().value_or(QString());
}

rules::RosterScore scoreOf(const QString& file)
{
    auto db = Database::open(file);
    auto doc = RosterDoc::open(*db);
    const rules::RulesModel m = rules::ReadRules(*db);
    return rules::ScoreRange(m, rules::ReadRuleGrid(*doc, m, kFirst, kLast), kFirst, kLast);
}

} // namespace

class TestFillWindow : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;

private slots:
    void initTestCase()
    {
        // The time limit is kept per user: in a folder of the test's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    }
    void fillKeepsRulesHolidaysAndWishes();
    void stopKeepsTheBestAndCancelWritesNothing();
};

void TestFillWindow::fillKeepsRulesHolidaysAndWishes()
{
    RosterFixture f(kToday);
    const QString file = startOnWard(f);
    QVERIFY(!file.isEmpty());
    const QStringList before = f.storedRecords();
    FillRosterDialog* d = openFill(f, 2);
    QVERIFY(d);
    // The month on screen was proposed; every row.
    QVERIFY(d->allRows->isChecked());
    QVERIFY(!d->blockRows->isEnabled());
    QTest::mouseClick(d->fillButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(d->report->isVisible(), 60000);
    const QString report = d->report->toPlainText();
    QVERIFY2(report.startsWith(QStringLiteral("Filled in")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("After: every need and wish met (score 0)")), qPrintable(report));

    // Read from the file: no rule broken, every cell of the range decided, the holidays and
    // the wish kept.
    const rules::RosterScore score = scoreOf(file);
    QVERIFY(score.breaks.empty());
    QCOMPARE(score.objective(), 0);
    QCOMPARE(storedText(f, 0, kFirst + 2), QStringLiteral("H"));
    QCOMPARE(storedText(f, 0, kFirst + 3), QStringLiteral("H"));
    QCOMPARE(storedText(f, 1, kFirst + 6), QStringLiteral("N"));
    // Only the range was written.
    QCOMPARE(storedText(f, 2, kFirst - 1), QString());
    QCOMPARE(storedText(f, 2, kLast + 1), QString());

    QTest::mouseClick(d->closeButton, Qt::LeftButton);
    QTRY_VERIFY(!f.w->findChild<FillRosterDialog*>());
    QCOMPARE(f.w->undoAction->text(), QStringLiteral("&Undo Fill Roster"));
    f.goTo(QStringLiteral("0"), 1);
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.storedRecords(), before);
}

void TestFillWindow::stopKeepsTheBestAndCancelWritesNothing()
{
    RosterFixture f(kToday);
    const QString file = startOnWard(f);
    QVERIFY(!file.isEmpty());
    const QStringList before = f.storedRecords();

    // Cancel while it searches: nothing written, and the dialog says so.
    FillRosterDialog* d = openFill(f, 600);
    QVERIFY(d);
    QVERIFY(d->start());
    QTRY_VERIFY(d->running());
    QTest::mouseClick(d->cancelButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(d->report->isVisible(), 10000);
    QCOMPARE(d->report->toPlainText(), QStringLiteral("Cancelled: nothing was written."));
    QCOMPARE(f.storedRecords(), before);
    QVERIFY(!f.w->undoAction->isEnabled());
    d->accept();
    QTRY_VERIFY(!f.w->findChild<FillRosterDialog*>());

    // Stop once a fill keeps every rule: the best so far is written.
    d = openFill(f, 600);
    QVERIFY(d);
    QVERIFY(d->start());
    // Past the first fill that keeps every rule, which leaves every cell empty here.
    QTRY_VERIFY_WITH_TIMEOUT(d->bestLine->text().startsWith(QStringLiteral("Best so far")) &&
                                 !d->bestLine->text().contains(QStringLiteral("168 shifts short")),
                             60000);
    QTest::mouseClick(d->stopButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(d->report->isVisible(), 10000);
    QVERIFY2(d->report->toPlainText().startsWith(QStringLiteral("Stopped after")), qPrintable(d->report->toPlainText()));
    QVERIFY(scoreOf(file).breaks.empty());
    QVERIFY2(f.storedRecords() != before, qPrintable(d->report->toPlainText()));
    // The time limit chosen is proposed next time.
    QCOMPARE(FillRosterDialog::savedSeconds(), 600);
}

QTEST_MAIN(TestFillWindow)
#include "test_fillwindow.moc"
