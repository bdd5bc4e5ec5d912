// The splash window around start-up as the main window drives it, the About box from the
// Help menu, and the ways into help from the main window.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSysInfo>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "app/SplashWindow.h"
#include "support/RosterFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// Fixed date for every fixture in this file; namedRows places its cells on days counted from it.
const QDate kWed16Dec(2026, 12, 16);

// What the splash's progress bar showed at one change.
struct ProgressStep {
    // The bar's range and value at the moment the step was recorded.
    int minimum, maximum, value;
    // barShown is the bar's own visibility, splashShown the splash window's; the tests only count
    // steps where both are true.
    bool barShown, splashShown;
};

// Watches a start-up: the splash's progress bar from the moment the splash appears, and
// whether the splash was still up when the main window was shown.
class StartWatch : public QObject {
public:
    // One entry from the first time the poll sees a splash, then one more for each valueChanged of
    // its bar.
    QList<ProgressStep> steps;
    bool sawSplash = false;
    // Stays empty until the first Show event reaches the main window, and is never overwritten
    // after that.
    std::optional<bool> splashUpWhenWindowShown;
    std::function<void(SplashWindow*)> onSplash;  // run once, when the splash is first seen

    // Builds the main window at one fifteenth of the fake screen's width and height. It installs
    // the filter before StartUp so the first Show is caught, and returns true only if StartUp
    // succeeded and the window was then exposed.
    bool start(RosterFixture& f)
    {
        f.w = std::make_unique<MainWindow>(f.m);
        f.w->resize(f.fake->screenW / 15, f.fake->screenH / 15);
        f.w->installEventFilter(this);
        // A zero-interval timer fires on each pass of the event loop. It only sees the splash if
        // StartUp spins the loop while the splash is up.
        QTimer poll;
        poll.setInterval(0);
        // The lambda holds poll by reference. poll is stopped below before start returns and the
        // local timer is destroyed.
        QObject::connect(&poll, &QTimer::timeout, this, [this, &poll] {
            SplashWindow* s = SplashWindow::Instance();
            // sawSplash keeps the connection and onSplash to a single run, even if another timeout
            // is delivered before stop takes effect.
            if (!s || sawSplash)
                return;
            sawSplash = true;
            poll.stop();
            QProgressBar* bar = s->progressBar();
            // Recording before connecting makes the splash's initial bar state the first step,
            // which the tests read as steps.first().
            record(s);
            QObject::connect(bar, &QProgressBar::valueChanged, this, [this, s] { record(s); });
            if (onSplash)
                onSplash(s);
        });
        poll.start();
        const bool ok = StartUp(*f.w);
        poll.stop();
        return ok && QTest::qWaitForWindowExposed(f.w.get());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only this main window's events arrive here, because that is the only object the filter
        // is installed on. A later Show is ignored once the optional holds a value.
        if (event->type() == QEvent::Show && !splashUpWhenWindowShown) {
            const SplashWindow* s = SplashWindow::Instance();
            splashUpWhenWindowShown = s && s->isVisible();
        }
        // The event is only observed and then passed on unchanged, so the window still handles its
        // own Show.
        return QObject::eventFilter(watched, event);
    }

private:
    void record(SplashWindow* s)
    {
        const QProgressBar* bar = s->progressBar();
        steps.append({bar->minimum(), bar->maximum(), bar->value(), bar->isVisible(), s->isVisible()});
    }
};

// Row i is named "Person i+1" and gets one "D" cell, i % 5 days after the fixed date. For example,
// n = 7 gives day offsets 0, 1, 2, 3, 4, 0, 1.
std::vector<Row> namedRows(int n)
{
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({QStringLiteral("Person %1").arg(i + 1),
                        Cells({{DayNumber(kWed16Dec) + i % 5, QStringLiteral("D")}})});
    return rows;
}

// Three-row start-up that ends with the main window active, so key clicks and focus in the help
// tests reach it. It returns false at the first failing step.
bool startPlain(RosterFixture& f)
{
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), namedRows(3)));
    if (!f.start())
        return false;
    f.w->activateWindow();
    return QTest::qWaitForWindowActive(f.w.get());
}

} // namespace

class TestHelpAbout : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void splashReportsTheRowsThenCloses();
    void splashClosedEarlyLetsStartUpGoOn();
    void aboutFromTheHelpMenu();
    void helpContents_data();
    void helpContents();
};

// Deletes any splash or About window a failed test left behind, so the next test starts with
// Instance() null.
void TestHelpAbout::cleanup()
{
    if (SplashWindow* s = SplashWindow::Instance())
        delete s;
}

void TestHelpAbout::splashReportsTheRowsThenCloses()
{
    RosterFixture f(kWed16Dec);
    const int rows = 40;
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), namedRows(rows)));
    StartWatch watch;
    QVERIFY(watch.start(f));
    QVERIFY(watch.sawSplash);

    // Shown with its bar from 0 to 21; then the loading sets the bar to the row count and
    // moves it while the splash is up.
    QVERIFY(!watch.steps.isEmpty());
    // This step comes from the poll, so it shows the bar as the splash first appeared.
    const ProgressStep first = watch.steps.first();
    QCOMPARE(first.minimum, 0);
    QCOMPARE(first.maximum, 21);
    QVERIFY(first.barShown && first.splashShown);
    // The wait before the loading fills the bar step by step, never backwards.
    QList<int> waitValues;
    // Steps with maximum 21 belong to the wait, before the loading resets the range to the row
    // count.
    for (const ProgressStep& s : watch.steps)
        if (s.maximum == 21 && s.barShown && s.splashShown)
            waitValues.append(s.value);
    QVERIFY2(waitValues.size() > 2, "the bar did not move during the wait");
    // std::is_sorted allows equal neighbours, so a repeated value passes but any drop fails.
    QVERIFY(std::is_sorted(waitValues.begin(), waitValues.end()));
    QCOMPARE(waitValues.last(), 21);
    bool moved = false;
    for (const ProgressStep& s : watch.steps) {
        QVERIFY(s.value <= s.maximum);
        // With 40 rows, a step whose maximum is 40 and whose value is above 0 shows the loading
        // moved the bar while both were visible.
        if (s.maximum == rows && s.value > 0 && s.barShown && s.splashShown)
            moved = true;
    }
    QVERIFY2(moved, "the bar never moved through the rows while the splash was shown");

    // The splash stayed up until the main window was shown, and closed then.
    QVERIFY(watch.splashUpWhenWindowShown.has_value());
    QVERIFY(*watch.splashUpWhenWindowShown);
    QVERIFY(f.w->isVisible());
    QVERIFY(!f.w->splashShown());
    QVERIFY(!SplashWindow::Instance());
    QCOMPARE(f.shownRows(), rows);
}

void TestHelpAbout::splashClosedEarlyLetsStartUpGoOn()
{
    RosterFixture f(kWed16Dec);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), namedRows(5)));
    StartWatch watch;
    // Space is pressed on the splash as soon as the poll sees it. Start-up must still finish with
    // all five rows shown.
    watch.onSplash = [](SplashWindow* s) { QTest::keyClick(s, Qt::Key_Space); };
    QVERIFY(watch.start(f));
    QVERIFY(watch.sawSplash);
    QVERIFY(!SplashWindow::Instance());
    QVERIFY(f.w->isVisible());
    QCOMPARE(f.shownRows(), 5);
    QCOMPARE(f.shown(4, 0), QStringLiteral("Person 5"));
    // The fake recorded no boxes, so closing the splash early raised nothing for the user.
    QCOMPARE(f.fake->boxes.size(), 0);
}

void TestHelpAbout::aboutFromTheHelpMenu()
{
    RosterFixture f(kWed16Dec);
    QVERIFY(startPlain(f));
    QVERIFY(!SplashWindow::Instance());

    // About is shown through the same SplashWindow instance as the start-up splash, but without
    // its bar and not modal.
    f.w->aboutAction->trigger();
    SplashWindow* about = SplashWindow::Instance();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QVERIFY(!about->isModal());
    QVERIFY(about->progressBar()->isHidden());
    // The main window stays usable while About is up.
    QVERIFY(f.w->isEnabled());
    QVERIFY(!QApplication::activeModalWidget());

    const auto* platformLine = about->findChild<QLabel*>(QStringLiteral("platformLine"));
    QVERIFY(platformLine);
    // On a Windows kernel the text may name Windows, so the check runs only elsewhere.
    if (QSysInfo::kernelType() != QLatin1String("winnt"))
        QVERIFY2(!platformLine->text().contains(QLatin1String("Windows")), qPrintable(platformLine->text()));

    // A key closes it; the main window carries on.
    QTest::keyClick(about, Qt::Key_Escape);
    QVERIFY(!SplashWindow::Instance());
    QVERIFY(f.w->isVisible());
}

void TestHelpAbout::helpContents_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<HelpTopic>("topicBefore");
    QTest::newRow("menu") << "menu" << HelpTopic::Contents;
    // Starting from the Add topic checks that this way into help always opens Contents and resets
    // the window's topic.
    QTest::newRow("menu after the addition's topic") << "menu" << HelpTopic::Add;
    QTest::newRow("toolbar") << "toolbar" << HelpTopic::Contents;
    QTest::newRow("toolbar after the addition's topic") << "toolbar" << HelpTopic::Add;
    QTest::newRow("F1 over the body grid") << "F1 grid" << HelpTopic::Contents;
    QTest::newRow("F1 while a cell is edited") << "F1 editing" << HelpTopic::Contents;
    QTest::newRow("F1 in the contents box") << "F1 box" << HelpTopic::Contents;
}

void TestHelpAbout::helpContents()
{
    QFETCH(QString, way);
    QFETCH(HelpTopic, topicBefore);
    RosterFixture f(kWed16Dec);
    QVERIFY(startPlain(f));
    MainWindow& w = *f.w;
    QCOMPARE(w.helpTopic, HelpTopic::Contents);
    w.helpTopic = topicBefore;

    if (way == QLatin1String("menu")) {
        w.helpContentsAction->trigger();
    } else if (way == QLatin1String("toolbar")) {
        QVERIFY(w.HelpButton->isVisible() && w.HelpButton->isEnabled());
        QTest::mouseClick(w.HelpButton, Qt::LeftButton);
    } else if (way == QLatin1String("F1 grid")) {
        w.rosterGrid->setFocus();
        QTRY_VERIFY(w.rosterGrid->hasFocus());
        QTest::keyClick(w.rosterGrid, Qt::Key_F1);
    } else if (way == QLatin1String("F1 editing")) {
        w.rosterGrid->setFocus();
        // Edits column 3; once editing is active the editor holds focus, so F1 goes to it and not
        // to the grid.
        w.rosterGrid->setCol(3);
        w.rosterGrid->setEditActive(true);
        QVERIFY(w.rosterGrid->editActive());
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_F1);
    } else {
        w.contentsBox->setFocus();
        QTRY_VERIFY(w.contentsBox->hasFocus());
        QTest::keyClick(w.contentsBox, Qt::Key_F1);
    }
    // helpShown holds one entry per help opening: exactly one, and it is Contents.
    QCOMPARE(f.fake->helpShown, QList<HelpTopic>{HelpTopic::Contents});
    QCOMPARE(w.helpTopic, HelpTopic::Contents);

    // F1 afterwards opens the contents too.
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(f.fake->helpShown, (QList<HelpTopic>{HelpTopic::Contents, HelpTopic::Contents}));
}

QTEST_MAIN(TestHelpAbout)
#include "test_helpabout.moc"
