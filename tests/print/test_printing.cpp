// The Print menu through the real main window: a roster printed page by page with the
// printer dialog's range and copies, its preview, the current cell's text on a page of its
// own, printer setup, and (through the real printer layer) a roster printed to a PDF file.
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QPrinter>
#include <QSpinBox>
#include <QTimer>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include "platform/QtPlatform.h"
#include "platform/Twips.h"
#include "print/Printing.h"
#include "support/WhenShown.h"
#include "support/RosterFixture.h"
#include "view/WindowFit.h"
#include "support/PdfText.h"

using namespace qv;
using namespace qv::test;

namespace {
const QDate kToday(2026, 12, 16);  // the window starts on Sunday 13 December
int day(int y, int m, int d) { return DayNumber(QDate(y, m, d)); }

std::vector<Row> namedRows(int n)
{
    std::vector<Row> r;
    for (int i = 0; i < n; ++i)
        r.push_back({QStringLiteral("Person%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("~")});
    return r;
}

// A started roster of n rows whose body grid shows `pageRows` whole rows.
void start(RosterFixture& f, int n, int pageRows)
{
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), namedRows(n)));
    QVERIFY(f.start());
    // The size the window was shown at is laid out a moment later: the pages and dates
    // below are those of that layout, not of one about to change on a slow machine.
    const WindowFit* fit = f.w->findChild<WindowFit*>();
    QVERIFY(fit && QTest::qWaitFor([fit] { return fit->resting(); }));
    DataGrid* g = f.w->rosterGrid;
    g->setGeometryTwips(g->leftTwips(), g->topTwips(), g->widthTwips(), g->rowHeight() * pageRows + 10);
    QCOMPARE(g->visibleRows(), pageRows);
}

// What the window showed when a page was printed.
struct PageSeen {
    QString firstRow;
    int visibleRows = 0;
    int gridHeight = 0;
    bool maximised = false;
    int windowWidth = 0;
    bool panelShown = false;    // any of the status panel, toolbar or scroll bar
    int scrollBars = -1;
};

void watchPages(RosterFixture& f, QList<PageSeen>& seen)
{
    f.fake->onPage = [&f, &seen](QWidget*) {
        MainWindow* w = f.w.get();
        PageSeen s;
        s.firstRow = w->rosterGrid->firstRow();
        s.visibleRows = w->rosterGrid->visibleRows();
        s.gridHeight = w->rosterGrid->heightTwips();
        s.maximised = w->isMaximized();
        s.windowWidth = w->width();
        for (QWidget* x : std::initializer_list<QWidget*>{w->contentsBox, w->statusCaption, w->dateLine, w->statusPanel, w->toolbarFrame,
                                                          w->dayScroll})
            s.panelShown = s.panelShown || x->isVisible();
        s.scrollBars = w->rosterGrid->scrollBars();
        seen.append(s);
    };
}

// The window as the user sees it, to compare before and after a command.
struct WindowState {
    QString firstRow;
    int gridHeight = 0;
    bool maximised = false;
    int scrollBars = -1;
    bool shown[6] = {};
    // The header grid's place and size: its row of day numbers is whole only at its height.
    bool headerShown = false;
    QRect headerGeometry;
    bool operator==(const WindowState& o) const
    {
        return firstRow == o.firstRow && gridHeight == o.gridHeight && maximised == o.maximised
               && scrollBars == o.scrollBars && std::equal(shown, shown + 6, o.shown) && headerShown == o.headerShown
               && headerGeometry == o.headerGeometry;
    }
};

WindowState stateOf(MainWindow* w)
{
    WindowState s;
    s.firstRow = w->rosterGrid->firstRow();
    s.gridHeight = w->rosterGrid->heightTwips();
    s.maximised = w->isMaximized();
    s.scrollBars = w->rosterGrid->scrollBars();
    int i = 0;
    for (QWidget* x : std::initializer_list<QWidget*>{w->contentsBox, w->statusCaption, w->dateLine, w->statusPanel, w->toolbarFrame, w->dayScroll})
        s.shown[i++] = x->isVisible();
    s.headerShown = w->headerGrid->isVisible();
    s.headerGeometry = w->headerGrid->geometry();
    return s;
}

// The real printer layer with the printer dialog answered OK as it was set up and every
// question answered Yes.
class DialoglessQtPlatform : public QtPlatform {
public:
    DialogResult printDialog(PrintDialogRequest&) override { return DialogResult::Ok; }
    Button msgBox(const QString&, const BoxStyle&, const QString&, HelpTopic) override { return Button::Yes; }
};
} // namespace

class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void pageTable_data();
    void pageTable();
    void menuAndButton();
    void rosterPages_data();
    void rosterPages();
    void pageRange_data();
    void pageRange();
    void copiesAreJobs();
    void cancelLeavesTheWindow();
    void dialogFailures_data();
    void dialogFailures();
    void restoredAfterPrinting();
    void previewShowsThePages();
    void printerSetup();
    void printerChoiceKeepsOneCopy_data();
    void printerChoiceKeepsOneCopy();
    void cellPrintNo();
    void cellPrintLayoutAndRestore();
    void cellPrintTexts_data();
    void cellPrintTexts();
    void rosterToPdf();
    void realDialogCopies_data();
    void realDialogCopies();
    void realPreviewDrawsThePages();
    void cellToPdf();
    void realPrinterSetup();
    void printToFileProposesTheNextFreeFile();
};

void TestPrinting::pageTable_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<QList<int>>("starts");
    QTest::newRow("25 by 20") << 25 << 20 << QList<int>{0, 20};
    QTest::newRow("exactly two") << 40 << 20 << QList<int>{0, 20};
    QTest::newRow("fits") << 5 << 20 << QList<int>{0};
    QTest::newRow("one row") << 1 << 20 << QList<int>{0};
    QTest::newRow("grid lower than a row") << 3 << 0 << QList<int>{0, 1, 2};
}

void TestPrinting::pageTable()
{
    QFETCH(int, rows);
    QFETCH(int, perPage);
    QFETCH(QList<int>, starts);
    const int count = PageCount(rows, perPage);
    QCOMPARE(count, starts.size());
    const std::vector<int> table = PageStarts(count, perPage);
    QCOMPARE(QList<int>(table.begin(), table.end()), starts);
}

void TestPrinting::menuAndButton()
{
    RosterFixture f(kToday);
    start(f, 3, 20);
    MainWindow* w = f.w.get();
    QStringList items;
    for (QAction* a : w->printMenu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(items, (QStringList{"printerSetupAction", "-", "printRosterAction", "printPreviewAction", "printRosterForDatesAction", "printCellAction",
                                 "printReportAction"}));
    QCOMPARE(w->printRosterAction->text(), QStringLiteral("&Print a Roster    (date-range as on screen)      Ctrl+P"));
    QCOMPARE(w->printPreviewAction->text(), QStringLiteral("Print Pre&view..."));
    QCOMPARE(w->printerSetupAction->text(), QStringLiteral("Printer &Setup..."));
    QCOMPARE(w->printCellAction->text(), QStringLiteral("Print &Contents of Current Cell"));
    for (QAction* a : {w->printerSetupAction, w->printRosterAction, w->printPreviewAction, w->printCellAction})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    // Ctrl+P is a caption only.
    QVERIFY(w->printRosterAction->shortcuts().isEmpty());
    QCOMPARE(w->PrintButton->toolTip(), QStringLiteral("Print a Roster"));
    QVERIFY(w->PrintButton->isEnabled());

    w->PrintButton->click();
    QCOMPARE(f.fake->printDialogs.size(), 1);
    QCOMPARE(f.fake->pages.size(), 1);
    w->printRosterAction->trigger();
    QCOMPARE(f.fake->printDialogs.size(), 2);
    QCOMPARE(f.fake->pages.size(), 2);
}

void TestPrinting::rosterPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pageRows");
    QTest::addColumn<QStringList>("firstRows");
    QTest::addColumn<QList<int>>("rowsShown");
    QTest::newRow("25 rows, 20 a page") << 25 << 20 << QStringList{"0", "20"} << QList<int>{20, 5};
    QTest::newRow("fits") << 5 << 20 << QStringList{"0"} << QList<int>{5};
    QTest::newRow("three pages") << 45 << 20 << QStringList{"0", "20", "40"} << QList<int>{20, 20, 5};
}

void TestPrinting::rosterPages()
{
    QFETCH(int, rows);
    QFETCH(int, pageRows);
    QFETCH(QStringList, firstRows);
    QFETCH(QList<int>, rowsShown);
    RosterFixture f(kToday);
    start(f, rows, pageRows);
    QList<PageSeen> seen;
    watchPages(f, seen);
    f.w->printRosterAction->trigger();

    QCOMPARE(f.fake->printDialogs.size(), 1);
    const PrintDialogRequest asked = f.fake->printDialogs[0];
    QCOMPARE(asked.flags, 4);
    QCOMPARE(asked.maxPage, int(firstRows.size()));
    QCOMPARE(asked.fromPage, 1);
    QCOMPARE(asked.toPage, int(firstRows.size()));
    QCOMPARE(f.fake->pages.size(), firstRows.size());
    QCOMPARE(f.fake->endDocs, 1);
    const int rowH = f.w->rosterGrid->rowHeight();
    for (int i = 0; i < seen.size(); ++i) {
        QCOMPARE(seen[i].firstRow, firstRows[i]);
        QCOMPARE(seen[i].visibleRows, rowsShown[i]);
        QVERIFY(!seen[i].maximised);
        QVERIFY(!seen[i].panelShown);
        QCOMPARE(seen[i].scrollBars, 0);
        QCOMPARE(seen[i].windowWidth, f.fake->screenW / 15);
    }
    // The last page's grid holds its rows and one twip more (to the pixel).
    QVERIFY2(std::abs(seen.last().gridHeight - (rowH * rowsShown.last() + 1)) < 15,
             qPrintable(QString::number(seen.last().gridHeight)));
}

void TestPrinting::pageRange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("firstRows");
    QTest::addColumn<QList<int>>("rowsShown");
    // 45 rows, 20 a page: pages start at rows 0, 20 and 40.
    QTest::newRow("middle page") << 2 << 2 << QStringList{"20"} << QList<int>{20};
    QTest::newRow("first two") << 1 << 2 << QStringList{"0", "20"} << QList<int>{20, 20};
    QTest::newRow("last two") << 2 << 3 << QStringList{"20", "40"} << QList<int>{20, 5};
    QTest::newRow("last only") << 3 << 3 << QStringList{"40"} << QList<int>{5};
}

void TestPrinting::pageRange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, firstRows);
    QFETCH(QList<int>, rowsShown);
    RosterFixture f(kToday);
    start(f, 45, 20);
    QList<PageSeen> seen;
    watchPages(f, seen);
    f.fake->printDialogAnswers.enqueue({DialogResult::Ok, from, to, 1});
    f.w->printRosterAction->trigger();
    QCOMPARE(seen.size(), firstRows.size());
    for (int i = 0; i < seen.size(); ++i) {
        QCOMPARE(seen[i].firstRow, firstRows[i]);
        QCOMPARE(seen[i].visibleRows, rowsShown[i]);
    }
}

void TestPrinting::copiesAreJobs()
{
    RosterFixture f(kToday);
    start(f, 25, 20);
    f.fake->printDialogAnswers.enqueue({DialogResult::Ok, 0, 0, 2});
    f.w->printRosterAction->trigger();
    QCOMPARE(f.fake->endDocs, 2);
    QCOMPARE(f.fake->docPages, (QList<int>{2, 4}));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(f.fake->pages[i + 2], f.fake->pages[i]);
    QVERIFY(f.fake->pages[0] != f.fake->pages[1]);
}

void TestPrinting::cancelLeavesTheWindow()
{
    RosterFixture f(kToday);
    start(f, 45, 20);
    f.w->rosterGrid->setFirstRow(QStringLiteral("7"));
    QCoreApplication::processEvents();
    const WindowState before = stateOf(f.w.get());
    QVERIFY(before.maximised);
    QCOMPARE(before.firstRow, QStringLiteral("7"));
    f.fake->printDialogAnswers.enqueue({DialogResult::Cancel});
    f.w->printRosterAction->trigger();
    QVERIFY(f.fake->pages.isEmpty());
    QCOMPARE(f.fake->endDocs, 0);
    QVERIFY(stateOf(f.w.get()) == before);
}

void TestPrinting::dialogFailures_data()
{
    QTest::addColumn<QList<int>>("answers");   // DialogResult values
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("boxes");
    QTest::newRow("fails once, shown again") << QList<int>{int(DialogResult::Failed), int(DialogResult::Ok)} << 2 << 2 << 0;
    QTest::newRow("fails twice") << QList<int>{int(DialogResult::Failed), int(DialogResult::Failed)} << 2 << 0 << 1;
    QTest::newRow("fails, then Cancel") << QList<int>{int(DialogResult::Failed), int(DialogResult::Cancel)} << 2 << 0 << 0;
}

void TestPrinting::dialogFailures()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, dialogs);
    QFETCH(int, pages);
    QFETCH(int, boxes);
    RosterFixture f(kToday);
    start(f, 25, 20);
    f.w->rosterGrid->setFirstRow(QStringLiteral("4"));
    const WindowState before = stateOf(f.w.get());
    for (int a : answers)
        f.fake->printDialogAnswers.enqueue({DialogResult(a)});
    f.w->printRosterAction->trigger();
    QCOMPARE(f.fake->printDialogs.size(), dialogs);
    QCOMPARE(f.fake->pages.size(), pages);
    QCOMPARE(f.fake->boxes.size(), boxes);
    if (boxes) {
        QCOMPARE(f.fake->boxes[0].style, BoxStyle(Icon::Stop));
        QCOMPARE(f.fake->boxes[0].title, QStringLiteral("PRINT A ROSTER..."));
    }
    QVERIFY(stateOf(f.w.get()) == before);
}

void TestPrinting::restoredAfterPrinting()
{
    RosterFixture f(kToday);
    start(f, 45, 20);
    f.w->rosterGrid->setFirstRow(QStringLiteral("12"));
    QCoreApplication::processEvents();
    const WindowState before = stateOf(f.w.get());
    f.fake->printDialogAnswers.enqueue({DialogResult::Ok, 0, 0, 2});
    f.w->printRosterAction->trigger();
    QCOMPARE(f.fake->pages.size(), 6);
    const WindowState after = stateOf(f.w.get());
    QVERIFY(after.maximised);
    QCOMPARE(after.firstRow, QStringLiteral("12"));
    QCOMPARE(after.gridHeight, before.gridHeight);
    QCOMPARE(after.scrollBars, 2);
    QVERIFY(after == before);
}

void TestPrinting::previewShowsThePages()
{
    RosterFixture f(kToday);
    start(f, 25, 20);
    f.w->rosterGrid->setFirstRow(QStringLiteral("3"));
    const WindowState before = stateOf(f.w.get());
    QList<PageSeen> seen;
    watchPages(f, seen);
    f.w->printPreviewAction->trigger();
    QCOMPARE(f.fake->previews, 1);
    QVERIFY(f.fake->printDialogs.isEmpty());
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].firstRow, QStringLiteral("0"));
    QCOMPARE(seen[1].firstRow, QStringLiteral("20"));
    QCOMPARE(seen[1].visibleRows, 5);
    QVERIFY(!seen[0].panelShown);
    // The preview window ends its own documents.
    QCOMPARE(f.fake->endDocs, 0);
    QVERIFY(stateOf(f.w.get()) == before);
}

void TestPrinting::printerSetup()
{
    RosterFixture f(kToday);
    start(f, 3, 20);
    const WindowState before = stateOf(f.w.get());
    f.w->printerSetupAction->trigger();
    QCOMPARE(f.fake->printerSetups, 1);
    QVERIFY(f.fake->pages.isEmpty());
    QVERIFY(f.fake->printDialogs.isEmpty());
    QVERIFY(stateOf(f.w.get()) == before);
}

void TestPrinting::printerChoiceKeepsOneCopy_data()
{
    QTest::addColumn<bool>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("wantFrom");
    QTest::addColumn<int>("wantTo");
    QTest::newRow("all pages, 2 copies") << false << 0 << 0 << 2 << 1 << 5;
    QTest::newRow("range 2 to 3") << true << 2 << 3 << 1 << 2 << 3;
    QTest::newRow("range beyond the last") << true << 4 << 9 << 3 << 4 << 5;
}

// What the real dialog leaves in the printer becomes the request; the printer prints once.
void TestPrinting::printerChoiceKeepsOneCopy()
{
    QFETCH(bool, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(int, wantFrom);
    QFETCH(int, wantTo);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPrintRange(range ? QPrinter::PageRange : QPrinter::AllPages);
    printer.setFromTo(from, to);
    printer.setCopyCount(copies);
    PrintDialogRequest request;
    request.maxPage = 5;
    request.toPage = 5;
    TakePrintChoice(printer, request);
    QCOMPARE(request.fromPage, wantFrom);
    QCOMPARE(request.toPage, wantTo);
    QCOMPARE(request.copies, copies);
    QCOMPARE(printer.copyCount(), 1);
    QCOMPARE(printer.printRange(), QPrinter::AllPages);
}

void TestPrinting::cellPrintNo()
{
    RosterFixture f(kToday);
    start(f, 3, 20);
    MainWindow* w = f.w.get();
    w->statusCaption->setText(QStringLiteral("something else"));
    const WindowState before = stateOf(w);
    const QRectF shape = twipsGeometry(w->statusPanel);
    w->printCellAction->trigger();   // unscripted: No, the default button
    QCOMPARE(f.fake->boxes.size(), 1);
    QCOMPARE(f.fake->boxes[0].text, QStringLiteral("PROCEED WITH PRINTING ?... "));
    QCOMPARE(f.fake->boxes[0].style, BoxStyle(Icon::Question, Buttons::YesNo, Button::No));
    QCOMPARE(f.fake->boxes[0].title, QStringLiteral("PRINT CURRENT CELL CONTENTS..."));
    QCOMPARE(f.fake->boxes[0].answer, Button::No);
    QVERIFY(f.fake->pages.isEmpty());
    QCOMPARE(f.fake->endDocs, 0);
    QCOMPARE(w->statusCaption->text(), QStringLiteral("Contents of Current Cell..."));
    QVERIFY(stateOf(w) == before);
    QCOMPARE(twipsGeometry(w->statusPanel), shape);
}

void TestPrinting::cellPrintLayoutAndRestore()
{
    RosterFixture f(kToday);
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"),
                               {{QStringLiteral("Ann"), Cells({{day(2026, 12, 14), QStringLiteral("Early shift")}})}}));
    QVERIFY(f.start());
    MainWindow* w = f.w.get();
    f.goTo(QStringLiteral("0"), 2);
    QTRY_COMPARE(w->contentsBox->text(), QStringLiteral("Early shift"));
    // A band that was hidden stays hidden, whatever its caption.
    w->monthBands[0]->hide();
    w->monthBands[3]->setText(QStringLiteral("March  2027"));
    bool bands[7];
    for (int i = 0; i < 7; ++i)
        bands[i] = w->monthBands[i]->isVisible();
    const QRectF shape = twipsGeometry(w->statusPanel), label1 = twipsGeometry(w->statusCaption),
                 label2 = twipsGeometry(w->dateLine), box = twipsGeometry(w->contentsBox);
    const double headerTop = w->headerGrid->topTwips();

    bool checked = false;
    f.fake->onPage = [&](QWidget* page) {
        QCOMPARE(page, w->centralWidget());
        const QRectF s = twipsGeometry(w->statusPanel), l6 = twipsGeometry(part<QLabel>(w, "printedCellText"));
        QCOMPARE(s, QRectF(40, headerTop, shape.width() - 3000, shape.height() * 7 + 80));
        QCOMPARE(l6, QRectF(240, headerTop + label1.height() + 30, box.width() - 3000, box.height() * 12));
        QCOMPARE(part<QLabel>(w, "printedCellText")->text(), QStringLiteral("Early shift"));
        QVERIFY(part<QLabel>(w, "printedCellText")->isVisible() && part<QLabel>(w, "printedCellText")->wordWrap());
        QCOMPARE(part<QLabel>(w, "printedCellText")->font().family(), QStringLiteral("Arial"));
        QCOMPARE(part<QLabel>(w, "printedCellText")->font().pointSizeF(), 10.8);
        QVERIFY(part<QLabel>(w, "printedCellText")->font().bold());
        QCOMPARE(twipsGeometry(w->statusCaption).left(), l6.left());
        QCOMPARE(twipsGeometry(w->statusCaption).top(), headerTop + 30);
        QCOMPARE(twipsGeometry(w->dateLine).left() + twipsGeometry(w->dateLine).width(), l6.left() + l6.width());
        QCOMPARE(twipsGeometry(w->dateLine).top(), headerTop + 30);
        QVERIFY(w->statusCaption->isVisible() && w->dateLine->isVisible() && w->statusPanel->isVisible());
        for (QWidget* x : std::initializer_list<QWidget*>{w->contentsBox, w->toolbarFrame, w->titleBox, w->dayScroll, w->headerGrid,
                                                          w->rosterGrid, part<QTextEdit>(w, "widthFeedback")})
            QVERIFY2(!x->isVisible(), qPrintable(x->objectName()));
        for (QLabel* band : w->monthBands)
            QVERIFY(!band->isVisible());
        QCOMPARE(w->rosterGrid->scrollBars(), 0);
        checked = true;
    };
    f.fake->setNextAnswer(Button::Yes);
    w->printCellAction->trigger();
    QVERIFY(checked);
    QCOMPARE(f.fake->pages.size(), 1);
    QCOMPARE(f.fake->endDocs, 1);

    QCOMPARE(twipsGeometry(w->statusPanel), shape);
    QCOMPARE(twipsGeometry(w->statusCaption), label1);
    QCOMPARE(twipsGeometry(w->dateLine), label2);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(w->monthBands[i]->isVisible(), bands[i]);
    for (QWidget* x : std::initializer_list<QWidget*>{w->contentsBox, w->statusCaption, w->dateLine, w->statusPanel, w->toolbarFrame, w->titleBox,
                                                      w->dayScroll, w->headerGrid, w->rosterGrid})
        QVERIFY2(x->isVisible(), qPrintable(x->objectName()));
    QVERIFY(!part<QLabel>(w, "printedCellText")->isVisible());
    QCOMPARE(w->rosterGrid->scrollBars(), 2);
    // The box lies over the captions again, as before the page; the page raised them over it.
    const QObjectList stacked = w->contentsBox->parentWidget()->children();
    QVERIFY(stacked.indexOf(w->contentsBox) > stacked.indexOf(w->statusCaption));
    QVERIFY(stacked.indexOf(w->contentsBox) > stacked.indexOf(w->dateLine));
}

void TestPrinting::cellPrintTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("empty cell") << QString() << false;
    QTest::newRow("one line") << QStringLiteral("N 8") << false;
    QTest::newRow("long text") << QStringLiteral("Night shift at the north ward, then the training day for the new "
                                                 "rostering rules and a meeting with the whole team about leave in the spring, the summer "
                                                 "and the weeks around the end of the year, with the cover each of "
                                                 "them needs")
                               << true;
}

void TestPrinting::cellPrintTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, wrapped);
    RosterFixture f(kToday);
    const QVariant cells = text.isEmpty() ? QVariant(QStringLiteral("~")) : QVariant(Cells({{day(2026, 12, 14), text}}));
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), cells}}));
    QVERIFY(f.start());
    MainWindow* w = f.w.get();
    f.goTo(QStringLiteral("0"), 2);
    QTRY_COMPARE(w->contentsBox->text(), text);
    int lines = 0;
    QString shown;
    QRect caption;
    f.fake->onPage = [&](QWidget*) {
        shown = part<QLabel>(w, "printedCellText")->text();
        caption = w->statusCaption->geometry();
        const int width = part<QLabel>(w, "printedCellText")->contentsRect().width();
        lines = part<QLabel>(w, "printedCellText")->heightForWidth(width) / part<QLabel>(w, "printedCellText")->fontMetrics().lineSpacing();
    };
    f.fake->setNextAnswer(Button::Yes);
    w->printCellAction->trigger();
    QCOMPARE(f.fake->pages.size(), 1);
    QCOMPARE(shown, text);
    if (wrapped)
        QVERIFY2(lines > 1, qPrintable(QString::number(lines)));
    else
        QVERIFY(lines <= 1);
    // The page shows the panel: something is drawn in its top left, where the caption is.
    const QImage page = f.fake->pages[0].convertToFormat(QImage::Format_RGB32);
    bool inked = false;
    for (int y = caption.top(); y < caption.bottom() && !inked; ++y)
        for (int x = caption.left(); x < caption.right() && !inked; ++x)
            inked = qGray(page.pixel(x, y)) < 100;
    QVERIFY(inked);
}

// The real printer layer: every page of the roster in the PDF file, the names as text.
void TestPrinting::rosterToPdf()
{
    RosterFixture f(kToday);
    start(f, 45, 20);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("roster.pdf"));
    DialoglessQtPlatform qt;
    qt.printer().setOutputFormat(QPrinter::PdfFormat);
    qt.printer().setOutputFileName(pdf);
    setPlatform(&qt);
    f.w->printRosterAction->trigger();
    setPlatform(&*f.fake);
    QCOMPARE(qt.documentPages(), 3);
    const QString text = PdfText(pdf);
    QCOMPARE(text.count(QLatin1Char('\f')), 3);
    const QStringList pages = text.split(QLatin1Char('\f'));
    for (int i = 0; i < 45; ++i) {
        const QString name = QStringLiteral("Person%1").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY2(pages[i / 20].contains(name), qPrintable(name));
    }
}


void TestPrinting::realDialogCopies_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("copies");
    QTest::newRow("OK, 2 copies") << true << 2;
    QTest::newRow("Cancel") << false << 3;
}

// Qt's own printer dialog: the copies chosen come back to the caller and the printer keeps one.
void TestPrinting::realDialogCopies()
{
    QFETCH(bool, accept);
    QFETCH(int, copies);
    QTemporaryDir dir;
    QtPlatform qt;
    qt.printer().setOutputFormat(QPrinter::PdfFormat);
    qt.printer().setOutputFileName(dir.filePath(QStringLiteral("chosen.pdf")));
    bool shown = false;
    whenShown<QPrintDialog>([&](QPrintDialog* d) {
        shown = true;
        if (auto* spin = d->findChild<QSpinBox*>(QStringLiteral("copies")))
            spin->setValue(copies);
        accept ? d->accept() : d->reject();
    });
    PrintDialogRequest request;
    request.flags = 4;
    request.maxPage = 3;
    request.fromPage = 1;
    request.toPage = 3;
    const DialogResult answer = qt.printDialog(request);
    QVERIFY(shown);
    QCOMPARE(answer, accept ? DialogResult::Ok : DialogResult::Cancel);
    QCOMPARE(qt.printer().copyCount(), 1);
    if (accept) {
        QCOMPARE(request.copies, copies);
        QCOMPARE(request.fromPage, 1);
        QCOMPARE(request.toPage, 3);
    }
}

// Qt's preview window asks for the roster's pages and the window is back as it was after.
void TestPrinting::realPreviewDrawsThePages()
{
    RosterFixture f(kToday);
    start(f, 25, 20);
    f.w->rosterGrid->setFirstRow(QStringLiteral("2"));
    const WindowState before = stateOf(f.w.get());
    QtPlatform qt;
    qt.printer().setCopyCount(3);
    int pagesDrawn = 0;
    bool backWhileOpen = false;
    QSize previewSize;
    int zoomMode = -1;
    whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog* d) {
        // The preview asks for its pages a moment after it shows, on a loaded machine later, and
        // lets events run while it draws them: wait for both pages and the window put back.
        (void)QTest::qWaitFor([&] { return qt.documentPages() >= 2 && stateOf(f.w.get()) == before; }, 20000);
        pagesDrawn = qt.documentPages();
        backWhileOpen = stateOf(f.w.get()) == before;
        previewSize = d->size();
        if (auto* pages = d->findChild<QPrintPreviewWidget*>())
            zoomMode = pages->zoomMode();
        d->reject();
    });
    setPlatform(&qt);
    f.w->printPreviewAction->trigger();
    setPlatform(&*f.fake);
    QCOMPARE(pagesDrawn, 2);
    // Open at two thirds of the screen, the page as wide as the window, the main window
    // already as it was behind it.
    const QRect screen = f.w->screen()->availableGeometry();
    QVERIFY2(previewSize.width() >= screen.width() * 2 / 3 && previewSize.height() >= screen.height() * 2 / 3,
             qPrintable(QStringLiteral("%1 x %2").arg(previewSize.width()).arg(previewSize.height())));
    QCOMPARE(zoomMode, int(QPrintPreviewWidget::FitToWidth));
    QVERIFY(backWhileOpen);
    QCOMPARE(qt.printer().copyCount(), 1);
    QVERIFY(stateOf(f.w.get()) == before);
}

// The cell's whole text is text in the PDF file, under the panel's caption.
void TestPrinting::cellToPdf()
{
    RosterFixture f(kToday);
    const QString text = QStringLiteral("Late shift then on call");
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), Cells({{day(2026, 12, 14), text}})}}));
    QVERIFY(f.start());
    f.goTo(QStringLiteral("0"), 2);
    QTRY_COMPARE(f.w->contentsBox->text(), text);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cell.pdf"));
    DialoglessQtPlatform qt;
    qt.printer().setOutputFormat(QPrinter::PdfFormat);
    qt.printer().setOutputFileName(pdf);
    setPlatform(&qt);
    f.w->printCellAction->trigger();
    setPlatform(&*f.fake);
    QCOMPARE(qt.documentPages(), 1);
    const QString printed = PdfText(pdf);
    QVERIFY2(printed.contains(QStringLiteral("Contents of Current Cell...")), qPrintable(printed));
    QVERIFY2(printed.contains(text), qPrintable(printed));
    QVERIFY(printed.indexOf(QStringLiteral("Contents of Current Cell...")) < printed.indexOf(text));
    // The roster is not on the page.
    QVERIFY(!printed.contains(QStringLiteral("Ann")));
}

// Printer setup is Qt's printer dialog without pages to choose: nothing is printed, and
// the printer prints one copy whatever was chosen.
void TestPrinting::realPrinterSetup()
{
    QTemporaryDir dir;
    QtPlatform qt;
    qt.printer().setOutputFormat(QPrinter::PdfFormat);
    qt.printer().setOutputFileName(dir.filePath(QStringLiteral("setup.pdf")));
    QString title;
    bool pageRange = true;
    whenShown<QPrintDialog>([&](QPrintDialog* d) {
        title = d->windowTitle();
        pageRange = d->testOption(QAbstractPrintDialog::PrintPageRange);
        if (auto* spin = d->findChild<QSpinBox*>(QStringLiteral("copies")))
            spin->setValue(4);
        d->accept();
    });
    qt.printerSetup();
    QCOMPARE(title, QStringLiteral("Printer Setup"));
    QVERIFY(!pageRange);
    QCOMPARE(qt.printer().copyCount(), 1);
    QCOMPARE(qt.documentPages(), 0);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("setup.pdf"))));
}

// Printing to a file proposes the next free QUARPRINTn.PDF in the roster's folder, one
// after the other, and a name the user typed is kept.
void TestPrinting::printToFileProposesTheNextFreeFile()
{
    RosterFixture f(kToday);
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("rosters")));
    f.writeConfig(f.makeRoster(QStringLiteral("rosters/A.MDB"), namedRows(3)));
    QVERIFY(f.start());
    const QDir folder(f.path(QStringLiteral("rosters")));
    QFile old(folder.filePath(QStringLiteral("QUARPRINT1.PDF")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();

    QtPlatform qt;
    qt.setPrintFolder(f.fake->printFolder());   // as start-up set it
    QStringList proposals;
    auto printOnce = [&](const QString& typed) {
        whenShown<QPrintDialog>([&](QPrintDialog* d) {
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("filename"));
            proposals << (name ? name->text() : QString());
            if (name && !typed.isEmpty())
                name->setText(typed);
            d->accept();
        });
        PrintDialogRequest request;
        if (qt.printDialog(request) != DialogResult::Ok)
            return false;
        qt.printText(QStringLiteral("a line"));
        qt.endDoc();
        return true;
    };
    if (qt.printer().outputFormat() != QPrinter::PdfFormat)
        QSKIP("this machine has a printer: the dialog prints to it by default");
    QVERIFY(printOnce(QString()));
    QVERIFY(printOnce(QString()));
    const QString own = f.path(QStringLiteral("mine.pdf"));
    QVERIFY(printOnce(own));
    QCOMPARE(proposals, (QStringList{folder.filePath(QStringLiteral("QUARPRINT2.PDF")),
                                     folder.filePath(QStringLiteral("QUARPRINT3.PDF")),
                                     folder.filePath(QStringLiteral("QUARPRINT4.PDF"))}));
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("QUARPRINT2.PDF"))).size() > 0);
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("QUARPRINT3.PDF"))).size() > 0);
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("QUARPRINT4.PDF"))));
    QVERIFY(QFileInfo(own).size() > 0);
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("QUARPRINT1.PDF"))));   // not the current folder
}

QTEST_MAIN(TestPrinting)
#include "test_printing.moc"
