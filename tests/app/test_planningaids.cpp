// The planning aids as a user meets them: cells painted in their code's colours with a
// legend, switched off and on per user; the staffing line following an edit at once;
// Repeat Pattern from the chosen block, kept cells and one undo step; Find with Ctrl+F
// and F3; the Codes dialog proposing the roster's own codes and saving them as a command.

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "app/CodesDialog.h"
#include "app/PlanningAids.h"
#include "edit/RepeatPatternDialog.h"
#include "platform/Twips.h"
#include "support/GridActions.h"
#include "support/RosterFixture.h"
#include "support/WindowParts.h"
#include "view/FindBox.h"
#include "view/PlanningLines.h"
#include "view/core/RosterGridModel.h"

using namespace qv;
using namespace qv::test;

namespace {

const int kMon = DayNumber(2026, 12, 14);  // the Monday of the pinned week

void addCodes(const QString& file)
{
    auto db = Database::open(file);
    QSqlQuery q(db->sql());
    q.exec(QStringLiteral("CREATE TABLE Codes (Code TEXT PRIMARY KEY, Description TEXT, Colour TEXT)"));
    q.exec(QStringLiteral("INSERT INTO Codes VALUES ('D', 'Day shift', '#2e7d32'), ('N', 'Night shift', '#1565c0')"));
}

std::vector<Row> fourRows()
{
    return {{"Ann", Cells({{kMon, "D"}, {kMon + 1, "N 12"}, {kMon + 2, "H"}})},
            {"Bob", Cells({{kMon, "D"}, {kMon + 9, "H 7.5"}})},
            {"Cy", Cells({{kMon + 1, "N"}})},
            {"Smith", QStringLiteral("~")}};
}

// The colour most of a cell shows on screen (its text and frame take less room).
QColor shownColour(RosterFixture& f, int row, int day)
{
    const DataGrid* g = f.w->rosterGrid;
    const int col = f.w->rosterWindow.columnOfDay(day);
    const QImage shot = g->viewport()->grab().toImage();
    const double k = g->logicalDpiX() / 1440.0;
    const QRect cell(int(g->columnLeft(col) * k), int(g->rowTop(row) * k), int(g->columnWidth(col) * k),
                     int(g->rowHeight() * k));
    std::map<QRgb, int> seen;
    for (int y = cell.top() + 2; y < cell.bottom() - 2; ++y)
        for (int x = cell.left() + 2; x < cell.right() - 2; ++x)
            ++seen[shot.pixel(x, y)];
    const auto most = std::max_element(seen.begin(), seen.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == seen.end() ? QColor() : QColor::fromRgb(most->first);
}

template <class T>
T* waitFor(QWidget* parent)
{
    T* found = nullptr;
    for (int i = 0; i < 50 && !(found = parent->findChild<T*>()); ++i)
        QTest::qWait(10);
    return found;
}

} // namespace

class TestPlanningAidsWindow : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;

private slots:
    void initTestCase();
    void init();
    void codeColoursAndLegend();
    void printedPagesCarryColoursAndLegend();
    void staffingLineFollowsAnEdit();
    void repeatPatternKeepsCellsAndUndoes();
    void repeatPatternNeedsABlock();
    void findGoesToTheNextEntry();
    void codesDialogProposesAndSaves();
    void codesMatchRegardlessOfCase_data();
    void codesMatchRegardlessOfCase();
    void linesLeaveTheStatusPanelWhole_data();
    void linesLeaveTheStatusPanelWhole();
};

void TestPlanningAidsWindow::initTestCase()
{
    // The user's choices go to a folder of the test's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
}

void TestPlanningAidsWindow::init()
{
    QSettings(QStringLiteral("Quartivo"), QStringLiteral("Quartivo")).clear();
}

void TestPlanningAidsWindow::codeColoursAndLegend()
{
    RosterFixture f;
    const QString file = f.makeRoster(QStringLiteral("r.MDB"), fourRows());
    addCodes(file);
    f.writeConfig(file);
    QVERIFY(f.start());
    auto* legend = f.w->findChild<CodeLegend*>();
    QVERIFY(legend && legend->isVisible());
    QCOMPARE(legend->codes().size(), size_t(2));
    QCOMPARE(legend->codes()[1].description, QStringLiteral("Night shift"));
    // The legend lies under the grid, above the scroll bar.
    QVERIFY(legend->geometry().top() >= f.w->rosterGrid->geometry().bottom());
    QVERIFY(legend->geometry().bottom() <= f.w->dayScroll->geometry().top());

    QCOMPARE(shownColour(f, 0, kMon), QColor(0x2e, 0x7d, 0x32));
    QCOMPARE(shownColour(f, 0, kMon + 1), QColor(0x15, 0x65, 0xc0));
    // A text without a code looks as an empty cell of its day (today's column is tinted).
    QCOMPARE(shownColour(f, 0, kMon + 2), shownColour(f, 2, kMon + 2));
    QCOMPARE(shownColour(f, 2, kMon + 1), QColor(0x15, 0x65, 0xc0));

    f.w->codeColoursAction->trigger();
    QVERIFY(!f.w->codeColoursAction->isChecked());
    QCOMPARE(shownColour(f, 0, kMon), QColor(Qt::white));
    QCOMPARE(shownColour(f, 0, kMon + 1), QColor(Qt::white));
    QVERIFY(!legend->isVisible());
    // The choice is the user's: the next start keeps it.
    f.w.reset();
    QVERIFY(f.start());
    QVERIFY(!f.w->codeColoursAction->isChecked());
    QCOMPARE(shownColour(f, 0, kMon), QColor(Qt::white));
    f.w->codeColoursAction->trigger();
    QCOMPARE(shownColour(f, 0, kMon), QColor(0x2e, 0x7d, 0x32));
}

void TestPlanningAidsWindow::printedPagesCarryColoursAndLegend()
{
    RosterFixture f;
    const QString file = f.makeRoster(QStringLiteral("r.MDB"), fourRows());
    addCodes(file);
    f.writeConfig(file);
    QVERIFY(f.start());
    f.w->printRosterAction->trigger();
    QCOMPARE(f.fake->pages.size(), 1);
    const QImage page = f.fake->pages[0].convertToFormat(QImage::Format_RGB32);
    const auto count = [&](QRgb colour) {
        int n = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                n += (page.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
        return n;
    };
    // The codes' colours reach the page (cells and the legend's swatches), and none once off.
    const int green = count(qRgb(0x2e, 0x7d, 0x32));
    const int blue = count(qRgb(0x15, 0x65, 0xc0));
    QVERIFY(green > 0 && blue > 0);
    f.w->codeColoursAction->trigger();
    f.w->printRosterAction->trigger();
    QCOMPARE(f.fake->pages.size(), 2);
    const QImage plain = f.fake->pages[1].convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            QVERIFY((plain.pixel(x, y) & 0xffffff) != 0x2e7d32u);
}

void TestPlanningAidsWindow::staffingLineFollowsAnEdit()
{
    RosterFixture f;
    const QString file = f.makeRoster(QStringLiteral("r.MDB"), fourRows());
    f.writeConfig(file);
    QVERIFY(f.start());
    const int gridRows = f.w->rosterGrid->visibleRows();
    f.w->staffingLineAction->trigger();
    auto* line = f.w->findChild<StaffingLine*>();
    QVERIFY(line && line->isVisible());
    QCOMPARE(line->codeBox()->text(), QStringLiteral("D"));
    // The grid gave up a row for the line, and the line lies under it.
    QVERIFY(f.w->rosterGrid->visibleRows() < gridRows);
    QVERIFY(line->geometry().top() >= f.w->rosterGrid->geometry().bottom());
    QVERIFY(line->geometry().bottom() <= f.w->dayScroll->geometry().top());

    QCOMPARE(staffingShown(f.w.get(), kMon), 2);
    QCOMPARE(staffingShown(f.w.get(), kMon + 1), 0);
    f.goTo(QStringLiteral("2"), f.w->rosterWindow.columnOfDay(kMon));
    f.storeText(QStringLiteral("2"), f.w->rosterWindow.columnOfDay(kMon), QStringLiteral("D"));
    QCOMPARE(staffingShown(f.w.get(), kMon), 3);
    f.w->undoAction->trigger();
    QCOMPARE(staffingShown(f.w.get(), kMon), 2);

    // Another code, stored in the roster file as a step of its own.
    line->codeBox()->setText(QStringLiteral("N"));
    emit line->codeBox()->editingFinished();
    QCOMPARE(staffingShown(f.w.get(), kMon + 1), 2);
    QCOMPARE(f.w->undoAction->text().remove(QLatin1Char('&')), QStringLiteral("Undo Staffing Line"));
    f.w->undoAction->trigger();
    QCOMPARE(line->codeBox()->text(), QStringLiteral("D"));
}

void TestPlanningAidsWindow::repeatPatternKeepsCellsAndUndoes()
{
    RosterFixture f;
    // A week's pattern in Ann's row; a holiday two weeks on.
    const QString cells = Cells({{kMon, "D"}, {kMon + 1, "D"}, {kMon + 3, "N"}, {kMon + 4, "N"}, {kMon + 15, "H"}});
    const QString file = f.makeRoster(QStringLiteral("r.MDB"), {{"Ann", cells}, {"Bob", QStringLiteral("~")}}, 7);
    f.writeConfig(file);
    QVERIFY(f.start());
    const QStringList before = f.storedRecords();
    // Monday to Sunday of the first row dragged out, Repeat Pattern chosen from its popup.
    ChooseForBlock(f, 0, f.w->rosterWindow.columnOfDay(kMon), f.w->rosterWindow.columnOfDay(kMon + 6) + 1,
                   f.w->repeatBlockAction);
    auto* dialog = waitFor<RepeatPatternDialog>(f.w.get());
    QVERIFY(dialog);
    QVERIFY(dialog->keepFilled());
    dialog->findChild<QDateEdit*>(QStringLiteral("repeatUntil"))->setDate(DateOfDayNumber(kMon + 27));
    dialog->accept();

    const QString stored = f.storedCells(0);
    for (int week = 0; week < 4; ++week) {
        QCOMPARE(FindDayText(stored, kMon + 7 * week), std::optional<QString>(QStringLiteral("D")));
        QCOMPARE(FindDayText(stored, kMon + 7 * week + 4), std::optional<QString>(QStringLiteral("N")));
        QVERIFY(!FindDayText(stored, kMon + 7 * week + 2));
    }
    QCOMPARE(FindDayText(stored, kMon + 15), std::optional<QString>(QStringLiteral("H")));  // kept
    QVERIFY(!FindDayText(stored, kMon + 28));
    QCOMPARE(f.w->undoAction->text().remove(QLatin1Char('&')), QStringLiteral("Undo Repeat Pattern"));
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.storedRecords(), before);
}

void TestPlanningAidsWindow::repeatPatternNeedsABlock()
{
    RosterFixture f;
    f.writeConfig(f.makeRoster(QStringLiteral("r.MDB"), fourRows()));
    QVERIFY(f.start());
    // No block has been dragged out.
    f.w->repeatPatternAction->trigger();
    QCOMPARE(f.fake->boxes.size(), 1);
    QVERIFY(f.fake->boxes[0].text.startsWith(QStringLiteral("First choose the pattern")));
    QVERIFY(!f.w->findChild<RepeatPatternDialog*>());
}

void TestPlanningAidsWindow::findGoesToTheNextEntry()
{
    RosterFixture f;
    f.writeConfig(f.makeRoster(QStringLiteral("r.MDB"), fourRows()));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), f.w->rosterWindow.columnOfDay(kMon));
    QTest::keyClick(f.w->rosterGrid, Qt::Key_F, Qt::ControlModifier);
    auto* box = waitFor<FindBox>(f.w.get());
    QVERIFY(box && box->isVisible());
    QTest::keyClicks(box->textBox(), QStringLiteral("h"));
    QTest::keyClick(box->textBox(), Qt::Key_Return);
    // Ann's "H" on Wednesday: the date line names that day.
    QCOMPARE(f.w->rosterGrid->bookmark().trimmed(), QStringLiteral("0"));
    QCOMPARE(f.w->rosterGrid->col(), f.w->rosterWindow.columnOfDay(kMon + 2));
    QVERIFY(f.w->dateLine->text().contains(QStringLiteral("16")));
    // F3 goes on to Bob's "H 7.5" the week after, the window following it.
    QTest::keyClick(f.w->rosterGrid, Qt::Key_F3);
    QCOMPARE(f.w->rosterGrid->bookmark().trimmed(), QStringLiteral("1"));
    QCOMPARE(f.w->rosterGrid->col(), f.w->rosterWindow.columnOfDay(kMon + 9));
    QCOMPARE(box->note(), QString());
    // Past the last one it goes round to the first, and says so.
    QTest::keyClick(f.w->rosterGrid, Qt::Key_F3);
    QCOMPARE(f.w->rosterGrid->bookmark().trimmed(), QStringLiteral("0"));
    QCOMPARE(f.w->rosterGrid->col(), f.w->rosterWindow.columnOfDay(kMon + 2));
    QCOMPARE(box->note(), QStringLiteral("Search started again from the top"));
    QVERIFY(f.fake->boxTexts().isEmpty());
    QTest::keyClick(f.w->rosterGrid, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(f.w->rosterGrid->col(), f.w->rosterWindow.columnOfDay(kMon + 9));
    QCOMPARE(box->note(), QStringLiteral("Search started again from the bottom"));
    QTest::keyClick(f.w->rosterGrid, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(f.w->rosterGrid->col(), f.w->rosterWindow.columnOfDay(kMon + 2));
    QCOMPARE(box->note(), QString());
    // A text nowhere in the roster.
    box->textBox()->setText(QStringLiteral("zz"));
    QTest::keyClick(f.w->rosterGrid, Qt::Key_F3);
    QCOMPARE(f.fake->boxTexts(), QStringList{QStringLiteral("Nothing was found.")});
    QCOMPARE(f.w->rosterGrid->col(), f.w->rosterWindow.columnOfDay(kMon + 2));
    box->textBox()->setText(QStringLiteral("h"));
    // A name goes to its row.
    box->findChild<QRadioButton*>(QStringLiteral("findNames"))->setChecked(true);
    box->textBox()->setText(QStringLiteral("smi"));
    box->findChild<QPushButton*>(QStringLiteral("findNext"))->click();
    QCOMPARE(f.w->rosterGrid->bookmark().trimmed(), QStringLiteral("3"));
    QCOMPARE(f.w->rosterGrid->col(), 0);
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!box->isVisible());
}

void TestPlanningAidsWindow::codesDialogProposesAndSaves()
{
    RosterFixture f;
    const QString file = f.makeRoster(QStringLiteral("r.MDB"), fourRows());
    f.writeConfig(file);
    QVERIFY(f.start());
    f.w->codesAction->trigger();
    auto* dialog = waitFor<CodesDialog>(f.w.get());
    QVERIFY(dialog);
    QStringList proposed;
    for (const CellCode& c : dialog->codes())
        proposed << c.code;
    QCOMPARE(proposed, (QStringList{"D", "H", "N"}));
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("codesTable"));
    table->item(0, 1)->setText(QStringLiteral("Day shift"));
    // A colour that is none keeps the dialog open with a word why.
    table->item(1, 2)->setText(QStringLiteral("pink"));
    dialog->accept();
    QVERIFY(dialog->isVisible());
    QCOMPARE(f.fake->boxes.size(), 1);
    table->item(1, 2)->setText(QStringLiteral("#F0E442"));
    dialog->accept();
    QCOMPARE(legendCodes(f.w.get()).size(), size_t(3));
    QCOMPARE(legendCodes(f.w.get())[0].description, QStringLiteral("Day shift"));
    QCOMPARE(legendCodes(f.w.get())[1].colour, QStringLiteral("#f0e442"));
    QCOMPARE(shownColour(f, 0, kMon + 2), QColor(0xf0, 0xe4, 0x42));
    QCOMPARE(f.w->undoAction->text().remove(QLatin1Char('&')), QStringLiteral("Undo Codes"));
    f.w->undoAction->trigger();
    QVERIFY(legendCodes(f.w.get()).empty());
    QCOMPARE(shownColour(f, 0, kMon + 2), shownColour(f, 2, kMon + 2));
    auto db = Database::open(file);
    QSqlQuery q(db->sql());
    QVERIFY(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'Codes'")));
    QVERIFY(!q.next());
}

void TestPlanningAidsWindow::codesMatchRegardlessOfCase_data()
{
    QTest::addColumn<bool>("bothCases");   // the roster also defines "d", in black
    QTest::newRow("D only: d is D") << false;
    QTest::newRow("D and d: two codes") << true;
}

// A "d" typed in lower case is painted and counted as "D", unless the roster has both.
void TestPlanningAidsWindow::codesMatchRegardlessOfCase()
{
    QFETCH(bool, bothCases);
    RosterFixture f;
    std::vector<Row> rows = fourRows();
    rows[2].cells = Cells({{kMon, "d"}});
    const QString file = f.makeRoster(QStringLiteral("r.MDB"), rows);
    addCodes(file);
    if (bothCases) {
        auto db = Database::open(file);
        QSqlQuery q(db->sql());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Codes VALUES ('d', 'Day, trainee', '#000000')")));
    }
    f.writeConfig(file);
    QVERIFY(f.start());
    QCOMPARE(f.shown(2, f.w->rosterWindow.columnOfDay(kMon)), QStringLiteral("d"));
    QCOMPARE(shownColour(f, 2, kMon), bothCases ? QColor(Qt::black) : QColor(0x2e, 0x7d, 0x32));
    f.w->staffingLineAction->trigger();
    QCOMPARE(staffingShown(f.w.get(), kMon), bothCases ? 2 : 3);

    // The Codes dialog says so.
    f.w->codesAction->trigger();
    auto* dialog = waitFor<CodesDialog>(f.w.get());
    QVERIFY(dialog);
    auto* note = dialog->findChild<QLabel*>(QStringLiteral("caseNote"));
    QVERIFY(note && note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("regardless of case")), qPrintable(note->text()));
    dialog->reject();
}

void TestPlanningAidsWindow::linesLeaveTheStatusPanelWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1280 x 800") << 1280 << 800;
    QTest::newRow("1920 x 1080") << 1920 << 1080;
}

// Started with the staffing line and the code colours on, the window is laid out as after
// switching the line off and on: the contents box lies whole inside the window.
void TestPlanningAidsWindow::linesLeaveTheStatusPanelWhole()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QSettings(QStringLiteral("Quartivo"), QStringLiteral("Quartivo")).setValue(QStringLiteral("view/staffingLine"), true);
    RosterFixture f;
    f.fake->screenW = width * 15;
    f.fake->screenH = height * 15;
    const QString file = f.makeRoster(QStringLiteral("r.MDB"), fourRows());
    addCodes(file);
    f.writeConfig(file);
    QVERIFY(f.start());
    QVERIFY(f.w->staffingLineAction->isChecked());
    QVERIFY(f.w->findChild<CodeLegend*>()->isVisible());
    const QRect atStart = f.w->contentsBox->geometry();
    const int gridRowsAtStart = f.w->rosterGrid->visibleRows();
    // Within the screen the window is laid out for.
    const double bottom = twipsGeometry(f.w->contentsBox).bottom();
    QVERIFY2(bottom <= f.fake->screenH, qPrintable(QStringLiteral("box bottom %1 of %2 twips").arg(bottom).arg(f.fake->screenH)));
    f.w->staffingLineAction->trigger();
    f.w->staffingLineAction->trigger();
    QCOMPARE(f.w->contentsBox->geometry(), atStart);
    QCOMPARE(f.w->rosterGrid->visibleRows(), gridRowsAtStart);
}

QTEST_MAIN(TestPlanningAidsWindow)
#include "test_planningaids.moc"
