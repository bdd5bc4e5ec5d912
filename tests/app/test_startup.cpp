// Start-up as a user meets it: the first start, the wait behind the splash window, the
// settings applied to the main window and the window opened on today.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include "support/RosterFixture.h"

using namespace qv;
using namespace qv::test;

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void firstStartMakesRoster0Silently();
    void namedRosterThatFailsIsReplacedWithAWord_data();
    void namedRosterThatFailsIsReplacedWithAWord();
    void emptyConfigIsRecreated();
    void waitsAboutFourSecondsOnThePinnedClock();
    void noFurtherWaitWhenStartUpTookLonger();
    void settingsReachTheWindow();
    void unusableSettingsKeepTheDefaults_data();
    void unusableSettingsKeepTheDefaults();
    void opensOnTodaysWeek();
    void narrowScreenStartsOnTheDayBeforeToday();
};

void TestStartup::firstStartMakesRoster0Silently()
{
    RosterFixture f;
    f.writeConfig(QString());
    QVERIFY(f.start());
    QCOMPARE(f.fake->boxes.size(), 0);
    const QString roster0 = QDir(f.dir.path()).filePath(QStringLiteral("Roster0.MDB"));
    QVERIFY(QFile::exists(roster0));
    QFile cfg(f.path(QStringLiteral("QUAR.CFG")));
    QVERIFY(cfg.open(QIODevice::ReadOnly));
    QCOMPARE(cfg.readAll(), QStringLiteral("\"%1\",\"\",\"\",\"\"\r\n").arg(roster0).toUtf8());
    QCOMPARE(f.w->windowTitle(), QStringLiteral("QUARTIVO - ") + roster0.toLower());
    // The template's one blank row is shown.
    QCOMPARE(f.shownRows(), 1);
    QVERIFY(f.w->isVisible());
    QVERIFY(!f.w->splashShown());
}

// A roster QUAR.CFG names that cannot be opened is never swapped for a new one in silence;
// the file itself is left as it was.
void TestStartup::namedRosterThatFailsIsReplacedWithAWord_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");   // null: nothing there
    QTest::addColumn<QString>("reason");

    QTest::newRow("on a drive not mounted today") << "Absent/Drive/Ward.MDB" << QByteArray()
                                                  << "The file could not be found.";
    QFile tmpl(QStringLiteral(QUARTIVO_TEMPLATE));
    QVERIFY(tmpl.open(QIODevice::ReadOnly));
    const QByteArray cut = tmpl.read(5000);
    QTest::newRow("cut off") << "Ward.MDB" << cut << "The file is damaged: it is cut off after 5000 bytes.";
}

void TestStartup::namedRosterThatFailsIsReplacedWithAWord()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    RosterFixture f;
    const QString named = f.path(name);
    if (!content.isNull()) {
        QFile file(named);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }
    f.writeConfig(named);
    QVERIFY(f.start());
    const QString roster0 = QDir(f.dir.path()).filePath(QStringLiteral("Roster0.MDB"));
    QCOMPARE(f.fake->boxTexts(),
             QStringList{QStringLiteral("Couldn't Locate your Previous Roster, named: ") + named + u'\n'
                         + QStringLiteral("Opening a NEW ROSTER named: ") + roster0 + QStringLiteral(" instead.\n")
                         + reason});
    QCOMPARE(f.w->windowTitle(), QStringLiteral("QUARTIVO - ") + roster0.toLower());
    QCOMPARE(f.m.RosterPath, roster0);
    QFile cfg(f.path(QStringLiteral("QUAR.CFG")));
    QVERIFY(cfg.open(QIODevice::ReadOnly));
    QCOMPARE(cfg.readAll(), QStringLiteral("\"%1\",\"\",\"\",\"\"\r\n").arg(roster0).toUtf8());
    if (content.isNull()) {
        QVERIFY(!QFileInfo::exists(named));
    } else {
        QFile file(named);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }
}

void TestStartup::emptyConfigIsRecreated()
{
    RosterFixture f;
    QFile(f.path(QStringLiteral("QUAR.CFG"))).open(QIODevice::WriteOnly);
    QVERIFY(f.start());
    QCOMPARE(f.fake->boxTexts(),
             QStringList{QStringLiteral("ERROR: The File QUAR.CFG could not be read. It will be Re-created and set "
                                        "to display a Default Roster.")});
    QVERIFY(QFile::exists(f.path(QStringLiteral("Roster0.MDB"))));
}

void TestStartup::waitsAboutFourSecondsOnThePinnedClock()
{
    RosterFixture f;
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}));
    const double began = f.fake->clock;
    f.fake->clockStep = 0.25;
    QVERIFY(f.start());
    // The load step ends its wait once the clock reads at least four seconds after the start.
    QVERIFY2(f.fake->clock - began >= 4.0, qPrintable(QString::number(f.fake->clock - began)));
    QVERIFY(f.fake->doEventsCalls >= 12);
}

void TestStartup::noFurtherWaitWhenStartUpTookLonger()
{
    RosterFixture f;
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}));
    // Every clock reading is five seconds later: the steps before the wait took longer.
    f.fake->clockStep = 5.0;
    const double began = f.fake->clock;
    QVERIFY(f.start());
    const int readings = int((f.fake->clock - began) / 5.0);
    // A reading for StartTick, one for the wait's test, one after it: no loop round.
    QVERIFY2(readings <= 4, qPrintable(QString::number(readings)));
}

void TestStartup::settingsReachTheWindow()
{
    RosterFixture f;
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}, 7);
    {
        auto db = Database::open(file);
        // An empty roster font name.
        QVERIFY(StoreSettings(*db, {{SettingsField::RosterTitle, QStringLiteral("Ward 7 Nurses")},
                                  {SettingsField::RosterFontName, QString()},
                                  {SettingsField::RosterFontSize, 9.0}}));
    }
    f.writeConfig(file);
    QVERIFY(f.start());
    QCOMPARE(f.w->titleBox->text(), QStringLiteral("Ward 7 Nurses"));
    QCOMPARE(f.m.WeekLength, 7);
    QVERIFY(f.w->sevenDayWeekAction->isChecked());
    QVERIFY(!f.w->fiveDayWeekAction->isChecked());
    // Every failed name puts both grids back to Arial 7.8 bold, the month labels' last one
    // included; the labels keep the other fields (size 9).
    const FontSpec fallback{QStringLiteral("Arial"), 7.8, true, false};
    QCOMPARE(f.w->headerGrid->fontSpec(), fallback);
    QCOMPARE(f.w->rosterGrid->fontSpec(), fallback);
    QCOMPARE(f.w->monthBands[3]->font().pointSizeF(), 9.0);
    // Every day column is shown in a 7-day week.
    for (int c = 1; c <= f.w->rosterWindow.lastColumn() && c < f.w->headerGrid->columnCount(); ++c)
        QVERIFY2(f.w->headerGrid->columnVisible(c), qPrintable(QString::number(c)));
}

// Settings another program wrote, beyond what the window can show: each such value keeps
// its default, and the window opens as usual.
void TestStartup::unusableSettingsKeepTheDefaults_data()
{
    QTest::addColumn<QVariant>("size");     // roster and title font size
    QTest::addColumn<QVariant>("width");    // date and names column width

    QTest::newRow("extreme") << QVariant(1638.0) << QVariant(2147483647);
    QTest::newRow("tiny") << QVariant(1.0) << QVariant(1);
}

void TestStartup::unusableSettingsKeepTheDefaults()
{
    QFETCH(QVariant, size);
    QFETCH(QVariant, width);
    RosterFixture f;
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}});
    {
        auto db = Database::open(file);
        QVERIFY(StoreSettings(*db, {{SettingsField::DayWidth, width},
                                  {SettingsField::NamesWidth, width},
                                  {SettingsField::RosterFontName, QStringLiteral("Courier New")},
                                  {SettingsField::RosterFontSize, size},
                                  {SettingsField::TitleFontName, QStringLiteral("Courier New")},
                                  {SettingsField::TitleFontSize, size},
                                  {SettingsField::TitleFontItalic, true}}));
    }
    f.writeConfig(file);
    QVERIFY(f.start());
    QCOMPARE(f.fake->boxes.size(), 0);
    QCOMPARE(f.m.DayWidth, 286);
    QCOMPARE(f.m.NamesWidth, 2010);
    const FontSpec gridDefault{QStringLiteral("Arial"), 7.8, true, false};
    QCOMPARE(f.w->headerGrid->fontSpec(), gridDefault);
    QCOMPARE(f.w->rosterGrid->fontSpec(), gridDefault);
    // The title's size failed; the italic field after it still applies.
    QCOMPARE(f.w->titleBox->font().pointSizeF(), 16.0);
    QVERIFY(f.w->titleBox->font().italic());
    // The month labels keep the size they had and take the name.
    QCOMPARE(f.w->monthBands[0]->font().pointSizeF(), 7.8);
    QVERIFY(!f.w->rosterWindow.narrow());
    QVERIFY(f.w->rosterWindow.fitColumns() > 6);
}

void TestStartup::opensOnTodaysWeek()
{
    // Wednesday 16 December 2026: the window starts on Sunday 13 December.
    RosterFixture f(QDate(2026, 12, 16));
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"),
                               {{QStringLiteral("Ann"), Cells({{DayNumber(QDate(2026, 12, 16)), QStringLiteral("D")}})},
                                {QStringLiteral("Bob"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    const RosterWindow& rosterWindow = f.w->rosterWindow;
    QCOMPARE(f.w->rosterWindow.firstDay(), DayNumber(QDate(2026, 12, 13)));
    QCOMPARE(rosterWindow.initialScroll(), 102 - 4);
    QVERIFY(!f.w->rosterWindow.narrow());
    // Wednesday is column 4 of the first week; the cursor stands there and the status line shows it.
    QCOMPARE(rosterWindow.todayColumn(), 4);
    QCOMPARE(f.w->headerGrid->selStartCol(), 4);
    QCOMPARE(f.w->rosterGrid->col(), 4);
    QCOMPARE(f.w->contentsBox->text(), QStringLiteral("D"));
    QCOMPARE(f.w->dateLine->text(), QStringLiteral("December   16   2026"));
    QCOMPARE(f.w->monthBands[0]->text(), QStringLiteral("December  2026"));
    QVERIFY(f.w->monthBands[1]->isVisible());
    QCOMPARE(f.w->monthBands[1]->text(), QStringLiteral("January  2027"));
}

void TestStartup::narrowScreenStartsOnTheDayBeforeToday()
{
    RosterFixture f(QDate(2026, 12, 16));
    // 240 + 2010 names + six 286-twip columns + 240: six columns fit.
    f.fake->screenW = 480 + 2010 + 6 * 286 + 100;
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    QVERIFY(f.w->rosterWindow.narrow());
    QCOMPARE(f.w->rosterWindow.fitColumns(), 6);
    QCOMPARE(f.w->rosterWindow.firstDay(), DayNumber(QDate(2026, 12, 16)) - 1);
    QCOMPARE(f.w->dayScroll->singleStep(), 1);
    QCOMPARE(f.w->dayScroll->pageStep(), 8);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
