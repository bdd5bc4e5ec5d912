/*
 * Builds the main window from code and shuts it down in a fixed order. The constructor installs a
 * splash progress callback. It then creates the central widgets, the menu bar with two hidden
 * pop-up block menus, and a toolbar placed by hand, before wireCommands connects them. The
 * pointers it fills are how other code reaches those widgets and actions. showWeekLength keeps the
 * 5/7-day checks and toolbar pair in step with the session's WeekLength. On close, the open edit
 * is stored and a backup is taken before buffers are cleared and the document is detached. The
 * destructor then unhooks the grids' handlers.
 */
#include "app/MainWindow.h"
#include "rules/core/LiveRules.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>

#include "app/SplashWindow.h"
#include "app/PlanningAids.h"
#include "app/RosterFiles.h"
#include "app/RecentRosters.h"
#include "app/RosterBackups.h"
#include "count/MarkedCells.h"
#include "print/Printing.h"
#include "edit/CellClipboard.h"
#include "edit/CellEditing.h"
#include "edit/EditHistory.h"
#include "edit/Holidays.h"
#include "edit/BlockCommands.h"
#include "edit/BlockSelection.h"
#include "edit/RowCommands.h"
#include "view/FontsAndTitle.h"
#include "view/Sizing.h"
#include "view/WeekMode.h"
#include "edit/CellWriter.h"
#include "view/core/RosterGridModel.h"
#include "view/Navigation.h"
#include "view/ViewLayout.h"
#include "view/WindowFit.h"
#include "app/ToolbarIcons.h"
#include "app/ApplicationIcon.h"
#include "platform/DataGrid.h"
#include "platform/Twips.h"

namespace qv {

MainWindow::MainWindow(Session& module, QWidget* parent) : QMainWindow(parent), MainContext(module)
{
    // The callback returns false when no splash exists or it is hidden, so callers can tell the
    // report was dropped. A negative value hides the progress display. Otherwise it calls
    // setProgress(0, max, value); for example, (45, 90) becomes setProgress(0, 90, 45).
    splashProgress = [](int value, int max) {
        SplashWindow* s = SplashWindow::Instance();
        if (!s || !s->isVisible())
            return false;
        if (value < 0) {
            s->showProgress(false);
        } else {
            s->setProgress(0, max, value);
            s->showProgress(true);
        }
        return true;
    };
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(appTitle());
    QApplication::setWindowIcon(ApplicationIcon());
    // buildToolbar parents its frame to central, which buildWidgets creates, and wireCommands runs
    // after every widget and action exists.
    buildWidgets();
    buildMenus();
    buildToolbar();
    wireCommands();
    // Made last, once the widgets exist; the pointer is not kept in this file.
    new WindowFit(*this, this);
}

MainWindow::~MainWindow()
{
    // The handlers go before the grids, which are the window's children.
    if (rosterGrid)
        rosterGrid->setHandler(nullptr);
    if (headerGrid)
        headerGrid->setHandler(nullptr);
}

// The session is held by reference and must outlive the window.
MainContext::MainContext(Session& module) : m(module) {}
MainContext::~MainContext() = default;

void MainWindow::buildWidgets()
{
    // All widgets below are children of central and have no layout manager, so their positions are
    // set by other code.
    central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    titleBox = new QLineEdit(central);
    titleBox->setObjectName(QStringLiteral("titleBox"));
    // At most 50 characters and read-only. The accessible name gives screen readers a label for a
    // box that shows no caption of its own.
    titleBox->setMaxLength(50);
    titleBox->setAlignment(Qt::AlignCenter);
    titleBox->setFrame(false);
    titleBox->setReadOnly(true);
    titleBox->setAccessibleName(QStringLiteral("Roster title"));

    // Seven hidden bands whose captions run Month1 to Month7 while object names use the 0-based
    // index. The raise pass that follows begins at 1 because each raise lifts a band over all
    // earlier ones, leaving band 6 on top.
    for (int i = 0; i < 7; ++i) {
        monthBands[i] = new QLabel(QStringLiteral("Month%1").arg(i + 1), central);
        monthBands[i]->setObjectName(QStringLiteral("monthBands%1").arg(i));
        monthBands[i]->setAutoFillBackground(true);
        monthBands[i]->setFrameShape(QFrame::Box);
        monthBands[i]->setIndent(4);
        monthBands[i]->hide();
    }
    // A later band covers the right-hand part of an earlier one.
    for (int i = 1; i < 7; ++i)
        monthBands[i]->raise();

    // Header grid: read-only with no record selectors, no new rows, no current-cell mark and
    // scroll-bar mode 0; hidden until other code shows it.
    headerGrid = new DataGrid(central);
    headerGrid->setObjectName(QStringLiteral("headerGrid"));
    headerGrid->setRecordSelectors(false);
    headerGrid->setAllowUpdate(false);
    headerGrid->setAllowAddNew(false);
    headerGrid->setShowCurrentCell(false);
    headerGrid->setWholeLetters(true);
    headerGrid->setScrollBars(0);
    headerGrid->setScrollBarSpace(true);
    headerGrid->hide();

    // Body grid: record selectors on and scroll-bar mode 2, in contrast to the header; also hidden
    // at start.
    rosterGrid = new DataGrid(central);
    rosterGrid->setObjectName(QStringLiteral("rosterGrid"));
    rosterGrid->setRecordSelectors(true);
    rosterGrid->setScrollBars(2);
    rosterGrid->hide();

    // 550 positions, 0 to 549, starting at 100.
    dayScroll = new QScrollBar(Qt::Horizontal, central);
    dayScroll->setObjectName(QStringLiteral("dayScroll"));
    dayScroll->setRange(0, 549);
    dayScroll->setValue(100);
    dayScroll->setAccessibleName(QStringLiteral("Days"));

    statusPanel = new QFrame(central);
    statusPanel->setObjectName(QStringLiteral("statusPanel"));
    statusPanel->setFrameShape(QFrame::Box);
    statusPanel->setAutoFillBackground(true);
    statusPanel->setAccessibleName(QStringLiteral("Current cell"));
    // The description tells assistive tools that this panel carries both the current cell's day
    // and its text.
    statusPanel->setAccessibleDescription(QStringLiteral("The current cell's day and its whole text"));

    statusCaption = new QLabel(QStringLiteral("Contents of current cell..."), central);
    statusCaption->setObjectName(QStringLiteral("statusCaption"));
    statusCaption->setAutoFillBackground(true);
    dateLine = new QLabel(QStringLiteral(" "), central);
    dateLine->setObjectName(QStringLiteral("dateLine"));
    dateLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Centred, bold Arial at 10.8 points, with drag enabled so its text can be dragged out.
    contentsBox = new QLineEdit(central);
    contentsBox->setObjectName(QStringLiteral("contentsBox"));
    contentsBox->setAlignment(Qt::AlignCenter);
    QFont boxFont(QStringLiteral("Arial"));
    boxFont.setPointSizeF(10.8);
    boxFont.setBold(true);
    contentsBox->setFont(boxFont);
    contentsBox->setDragEnabled(true);
    contentsBox->setAccessibleName(QStringLiteral("Contents of current cell"));

    // Paints its own background so it hides what lies beneath; its geometry comes from other code.
    headerMask = new QFrame(central);
    headerMask->setObjectName(QStringLiteral("headerMask"));
    headerMask->setAutoFillBackground(true);
}

namespace {
// Adds an action with a Latin-1 object name and an enabled flag that defaults to true. Key names
// in captions are only padded text, because no shortcut is set here.
QAction* item(QMenu* menu, const char* name, const QString& caption, bool enabled = true)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(enabled);
    return a;
}
} // namespace

void MainWindow::buildMenus()
{
    // menuBar() creates the window's bar on first use, so all menus below land on it.
    QMenuBar* bar = menuBar();

    fileMenu = bar->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    newRosterAction = item(fileMenu, "newRosterAction", QStringLiteral("&New Roster...                            Ctrl+N"));
    openRosterAction = item(fileMenu, "openRosterAction", QStringLiteral("&Open Roster...                          Ctrl+O"));
    fileMenu->addSeparator();
    saveRosterAction = item(fileMenu, "saveRosterAction", QStringLiteral("&Save Roster                             Ctrl+S"));
    saveRosterAsAction = item(fileMenu, "saveRosterAsAction",
                         QStringLiteral("Save Roster &As...                    Shift+Ctrl+S"));
    restoreBackupAction = item(fileMenu, "restoreBackupAction", QStringLiteral("&Restore from Backup..."));
    fileMenu->addSeparator();
    fileExportAction = item(fileMenu, "fileExportAction", QStringLiteral("&Export..."));
    fileMenu->addSeparator();
    exitAction = item(fileMenu, "exitAction",
                       QStringLiteral("E&xit                                               Ctrl+Q"));

    editMenu = bar->addMenu(QStringLiteral("&Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    // Undo and Redo start disabled, before any roster document or history exists.
    undoAction = item(editMenu, "undoAction", QStringLiteral("&Undo"), false);
    redoAction = item(editMenu, "redoAction", QStringLiteral("&Redo"), false);
    editMenu->addSeparator();
    insertRowAction = item(editMenu, "insertRowAction", QStringLiteral("&Insert Row                      Ctrl+Ins"));
    deleteRowAction = item(editMenu, "deleteRowAction", QStringLiteral("D&elete Row                   Ctrl+Del"));
    copyRowAction = item(editMenu, "copyRowAction", QStringLiteral("Cop&y Row                      Ctrl+R"));
    pasteRowAction = item(editMenu, "pasteRowAction", QStringLiteral("&Paste Row                     Ctrl+V"));
    moveRowUpAction = item(editMenu, "moveRowUpAction", QStringLiteral("&Move Row Up              Ctrl+U"));
    moveRowDownAction = item(editMenu, "moveRowDownAction", QStringLiteral("Move Row &Down         Ctrl+D"));
    personContractAction = item(editMenu, "personContractAction", QStringLiteral("Per&son's Contract..."));
    wishAction = item(editMenu, "wishAction", QStringLiteral("&Wish..."));
    editMenu->addSeparator();
    copyCellAction = item(editMenu, "copyCellAction", QStringLiteral("&Copy Cell                       Ctrl+C"));
    pasteCellAction = item(editMenu, "pasteCellAction", QStringLiteral("P&aste Cell                      Shift+Ins"));
    deleteCellAction = item(editMenu, "deleteCellAction", QStringLiteral("De&lete Cell                     Del"));
    editMenu->addSeparator();
    markPublicHolidaysAction = item(editMenu, "markPublicHolidaysAction", QStringLiteral("Mark Public &Hols         Ctrl+M"));
    editImportHolidaysAction =
        item(editMenu, "editImportHolidaysAction", QStringLiteral("Import Pu&blic Holidays..."));
    repeatPatternAction = item(editMenu, "repeatPatternAction", QStringLiteral("Repeat Pa&ttern..."));
    fillRosterAction = item(editMenu, "fillRosterAction", QStringLiteral("Fill R&oster..."));
    editMenu->addSeparator();
    findAction = item(editMenu, "findAction", QStringLiteral("&Find..."));
    findNextAction = item(editMenu, "findNextAction", QStringLiteral("Find &Next"));
    findPreviousAction = item(editMenu, "findPreviousAction", QStringLiteral("Find Pre&vious"));

    viewMenu = bar->addMenu(QStringLiteral("&View"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    // The two week items are checkable without an action group; showWeekLength keeps exactly one
    // checked.
    fiveDayWeekAction = item(viewMenu, "fiveDayWeekAction", QStringLiteral("&5 Day Week"));
    sevenDayWeekAction = item(viewMenu, "sevenDayWeekAction", QStringLiteral("&7 Day Week"));
    fiveDayWeekAction->setCheckable(true);
    sevenDayWeekAction->setCheckable(true);
    viewMenu->addSeparator();
    resizeDateColumnsAction = item(viewMenu, "resizeDateColumnsAction", QStringLiteral("&Resize ALL Date Columns..."));
    resizeNamesAction = item(viewMenu, "resizeNamesAction", QStringLiteral("Resize &NAMES Column..."));
    viewMenu->addSeparator();
    jumpToDateAction = item(viewMenu, "jumpToDateAction", QStringLiteral("&Jump to a Date"));
    jumpToTodayAction = item(viewMenu, "jumpToTodayAction", QStringLiteral("Jump to &Today "));
    viewMenu->addSeparator();
    // Code Colours, Staffing Line and Totals are independent checkable toggles whose state other
    // code sets.
    codeColoursAction = item(viewMenu, "codeColoursAction", QStringLiteral("Code &Colours"));
    codeColoursAction->setCheckable(true);
    staffingLineAction = item(viewMenu, "staffingLineAction", QStringLiteral("&Staffing Line"));
    staffingLineAction->setCheckable(true);
    totalsAction = item(viewMenu, "totalsAction", QStringLiteral("T&otals"));
    totalsAction->setCheckable(true);

    fontsMenu = bar->addMenu(QStringLiteral("F&onts"));
    fontsMenu->setObjectName(QStringLiteral("fontsMenu"));
    titleFontAction = item(fontsMenu, "titleFontAction", QStringLiteral("Set &Title Font..."));
    rosterFontAction = item(fontsMenu, "rosterFontAction", QStringLiteral("Set &Roster Font..."));

    toolsMenu = bar->addMenu(QStringLiteral("&Tools"));
    toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    countCellsAction = item(toolsMenu, "countCellsAction", QStringLiteral("&Count Marked Cells"));
    addCellsAction = item(toolsMenu, "addCellsAction", QStringLiteral("&Add Marked Cells"));
    toolsMenu->addSeparator();
    codesAction = item(toolsMenu, "codesAction", QStringLiteral("C&odes..."));
    checkRulesAction = item(toolsMenu, "checkRulesAction", QStringLiteral("Check &Rules..."));
    peopleAction = item(toolsMenu, "peopleAction", QStringLiteral("&People..."));
    coverAction = item(toolsMenu, "coverAction", QStringLiteral("Co&ver..."));

    printMenu = bar->addMenu(QStringLiteral("&Print"));
    printMenu->setObjectName(QStringLiteral("printMenu"));
    printerSetupAction = item(printMenu, "printerSetupAction", QStringLiteral("Printer &Setup..."));
    printMenu->addSeparator();
    printRosterAction = item(printMenu, "printRosterAction",
                          QStringLiteral("&Print a Roster    (date-range as on screen)      Ctrl+P"));
    printPreviewAction = item(printMenu, "printPreviewAction", QStringLiteral("Print Pre&view..."));
    printRosterForDatesAction = item(printMenu, "printRosterForDatesAction", QStringLiteral("Print Roster for &Dates..."));
    printCellAction = item(printMenu, "printCellAction", QStringLiteral("Print &Contents of Current Cell"));
    printReportAction = item(printMenu, "printReportAction", QStringLiteral("Print a Row &Report (How to)"));

    helpMenu = bar->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    helpContentsAction = item(helpMenu, "helpContentsAction", QStringLiteral("&Contents..."));
    aboutAction = item(helpMenu, "aboutAction", QStringLiteral("&About..."));

    // Hidden menus that pop up over the body grid for blocks.
    blockMenu = new QMenu(QStringLiteral("&Edit Block"), this);
    // Both block menus are parented to the window and so deleted with it, but neither is put on
    // the menu bar.
    blockMenu->setObjectName(QStringLiteral("blockMenu"));
    fillBlockAction = item(blockMenu, "fillBlockAction", QStringLiteral("&Fill Block"));
    copyBlockAction = item(blockMenu, "copyBlockAction", QStringLiteral("&Copy Block"));
    // Paste Again starts disabled.
    pasteAgainAction = item(blockMenu, "pasteAgainAction", QStringLiteral("Paste &Again "), false);
    deleteBlockAction = item(blockMenu, "deleteBlockAction", QStringLiteral("&Delete Block"));
    fillRosterBlockAction = item(blockMenu, "fillRosterBlockAction", QStringLiteral("Fill &Roster..."));
    repeatBlockAction = item(blockMenu, "repeatBlockAction", QStringLiteral("Repeat &Pattern..."));
    blockMenu->addSeparator();
    cancelBlockAction = item(blockMenu, "cancelBlockAction", QStringLiteral("Ca&ncel"));

    pasteBlockMenu = new QMenu(QStringLiteral("PasteOK"), this);
    pasteBlockMenu->setObjectName(QStringLiteral("pasteBlockMenu"));
    pasteBlockHereAction = item(pasteBlockMenu, "pasteBlockHereAction", QStringLiteral("&Paste"));
    cancelPasteAction = item(pasteBlockMenu, "cancelPasteAction", QStringLiteral("&Cancel"));
}

namespace {
// One toolbar button: icon by name through ToolbarIcon at 22 by 22 pixels, flat until hovered,
// with the given tooltip and enabled flag.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& icon, const QString& tip,
                        bool enabled = true)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(ToolbarIcon(icon));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    // The accessible name is the tooltip trimmed, so "Save " becomes "Save".
    b->setAccessibleName(tip.trimmed());
    b->setAutoRaise(true);
    b->setEnabled(enabled);
    return b;
}
} // namespace

void MainWindow::buildToolbar()
{
    // A plain frame inside central, not a QToolBar, so its buttons are placed by hand in twips.
    toolbarFrame = new QFrame(central);
    toolbarFrame->setObjectName(QStringLiteral("toolbarFrame"));
    toolbarFrame->setFrameShape(QFrame::StyledPanel);
    toolbarFrame->setAccessibleName(QStringLiteral("Toolbar"));
    NewButton = toolButton(toolbarFrame, "newButton", QStringLiteral("new"), QStringLiteral("New Roster"));
    OpenButton = toolButton(toolbarFrame, "openButton", QStringLiteral("open"), QStringLiteral("Open a Roster"));
    SaveButton = toolButton(toolbarFrame, "saveButton", QStringLiteral("save"), QStringLiteral("Save "));
    CopyButton = toolButton(toolbarFrame, "copyButton", QStringLiteral("copy"), QStringLiteral("Copy a Cell"));
    PasteButton = toolButton(toolbarFrame, "pasteButton", QStringLiteral("paste"), QStringLiteral("Paste a Cell"));
    PrintButton = toolButton(toolbarFrame, "printButton", QStringLiteral("print"), QStringLiteral("Print a Roster"));
    day5Button = toolButton(toolbarFrame, "day5Button", QStringLiteral("day5"), QStringLiteral("5 or 7 Day Week"));
    day7Button = toolButton(toolbarFrame, "day7Button", QStringLiteral("day7"), QStringLiteral("5 or 7 Day Week"));
    HelpButton = toolButton(toolbarFrame, "helpButton", QStringLiteral("help"), QStringLiteral("Help"));

    // Twips: buttons 420 wide; a gap after Save and after Paste; 5/7 share one spot.
    const int w = 420, gap = 150;
    // Trace: New 60, Open 480, Save 900, Copy 1470, Paste 1890, Print 2460, both week buttons
    // 3030, and Help 3600.
    int x = 60;
    for (QToolButton* b : {NewButton, OpenButton, SaveButton}) {
        setTwipsGeometry(b, x, 30, w, w);
        x += w;
    }
    x += gap;
    for (QToolButton* b : {CopyButton, PasteButton}) {
        setTwipsGeometry(b, x, 30, w, w);
        x += w;
    }
    x += gap;
    setTwipsGeometry(PrintButton, x, 30, w, w);
    // Gaps of 150 also follow Print and the 5/7 pair.
    x += w + gap;
    setTwipsGeometry(day5Button, x, 30, w, w);
    // Both week buttons share one spot; which is on top is set by showWeekLength.
    setTwipsGeometry(day7Button, x, 30, w, w);
    x += w + gap;
    setTwipsGeometry(HelpButton, x, 30, w, w);
    // The frame ends 60 past Help: 3600 + 420 + 60 = 4080 wide. It is 480 high, which leaves 30
    // above and below the buttons.
    setTwipsGeometry(toolbarFrame, 0, 0, x + w + 60, w + 60);
}

void MainWindow::showWeekLength()
{
    // Any WeekLength other than 5 is treated as a 7-day week.
    const bool five = m.WeekLength == 5;
    // The toolbar button named for the length not in use is then raised over the other. With
    // WeekLength 7, for example, day5 covers day7.
    fiveDayWeekAction->setChecked(five);
    sevenDayWeekAction->setChecked(!five);
    (five ? day7Button : day5Button)->raise();
    (five ? day5Button : day7Button)->lower();
    HelpButton->raise();
}

bool MainWindow::splashShown() const
{
    // Instance can be null, so both null and hidden read as not shown.
    const SplashWindow* s = SplashWindow::Instance();
    return s && s->isVisible();
}

void MainWindow::closeSplash() { SplashWindow::CloseSplash(); }

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Nothing is pending once an open edit is stored: every cell is already on disk and the
    // settings were written when they changed.
    CommitOpenEdit();
    // Taken after CommitOpenEdit, so the backup includes that edit, and before DetachDoc, while
    // the roster is still attached.
    backups->BackUpAtClose();
    // The buffers are emptied only after the commit and the backup have run.
    v.dayHeader.reset(0, 0);
    v.copiedBlock.reset(0, 0);
    closeSplash();
    // Closes every other visible top-level window, skipping this one, which is already closing.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible())
            w->close();
    }
    // Detached last, once nothing else still works on the roster.
    DetachDoc();
    // Always accepted; no confirmation is asked here.
    event->accept();
}

} // namespace qv
