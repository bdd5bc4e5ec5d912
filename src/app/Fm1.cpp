/*
 * Builds the main window from code and shuts it down in a fixed order. The constructor installs a
 * splash progress callback. It then creates the central widgets, the menu bar with two hidden
 * pop-up block menus, and a toolbar placed by hand, before wireCommands connects them. The widget
 * and action pointers it fills are public fields of the window that other code reaches through it.
 * showWeekLength keeps the 5/7-day menu checks and toolbar pair in step with the module's
 * WeekLength. closeEvent stores any open edit, empties two buffers, closes the other top-level
 * windows and then detaches the roster document.
 */
#include "app/Fm1.h"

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

#include "app/BodyGridEvents.h"
#include "app/HeaderGridEvents.h"
#include "app/FrmSplash.h"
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

Fm1::Fm1(Module1& module, QWidget* parent) : QMainWindow(parent), MainContext(module)
{
    // The progress callback stored in splashProgress returns false when no splash exists or it is
    // hidden, so a caller can tell that the report went nowhere. A negative value hides the
    // splash's progress display. Any other value shows it through setProgress(0, max, value), so a
    // call with (30, 120) becomes setProgress(0, 120, 30).
    splashProgress = [](int value, int max) {
        FrmSplash* s = FrmSplash::Instance();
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
    setObjectName(QStringLiteral("Fm1"));
    setWindowTitle(appTitle());
    QApplication::setWindowIcon(ApplicationIcon());
    // The order matters where a step uses an earlier result. buildToolbar parents its frame to the
    // central widget that buildWidgets creates, and wireCommands runs last so every widget and
    // action already exists.
    buildWidgets();
    buildMenus();
    buildToolbar();
    wireCommands();
    // Made last, after every widget exists; the pointer is not kept here, so nothing in this file
    // reaches the object again.
    new WindowFit(*this, this);
}

// No explicit teardown: the handlers held in unique_ptr members go with the compiler-made
// destructor, and the widgets go with the window as Qt children.
Fm1::~Fm1() = default;

// The module is held by reference, so it has to outlive the window.
MainContext::MainContext(Module1& module) : m(module) {}
MainContext::~MainContext() = default;

void Fm1::buildWidgets()
{
    // Every widget below is a child of central, so it is deleted with the window. No layout is
    // installed here, so positions are set by other code.
    central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    Title = new QLineEdit(central);
    Title->setObjectName(QStringLiteral("Title"));
    // Capped at 50 characters and read-only, so the title cannot be typed into here.
    Title->setMaxLength(50);
    Title->setAlignment(Qt::AlignCenter);
    Title->setFrame(false);
    Title->setReadOnly(true);

    // Seven bands, all hidden at first; captions read Month1 to Month7 while object names run
    // Mnth0 to Mnth6 with the array index. The raise pass that follows starts at 1 because each
    // raise puts a band above all earlier ones, which leaves band 6 on top.
    for (int i = 0; i < 7; ++i) {
        Mnth[i] = new QLabel(QStringLiteral("Month%1").arg(i + 1), central);
        Mnth[i]->setObjectName(QStringLiteral("Mnth%1").arg(i));
        Mnth[i]->setAutoFillBackground(true);
        Mnth[i]->setFrameShape(QFrame::Box);
        Mnth[i]->setIndent(4);
        Mnth[i]->hide();
    }
    // A later band covers the right-hand part of an earlier one.
    for (int i = 1; i < 7; ++i)
        Mnth[i]->raise();

    // Header grid: no record selectors, no updates or new rows, no current-cell mark, scroll-bar
    // mode 0, and hidden until other code shows it.
    DBGrid1 = new DataGrid(central);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setRecordSelectors(false);
    DBGrid1->setAllowUpdate(false);
    DBGrid1->setAllowAddNew(false);
    DBGrid1->setShowCurrentCell(false);
    DBGrid1->setWholeLetters(true);
    DBGrid1->setScrollBars(0);
    DBGrid1->setScrollBarSpace(true);
    DBGrid1->hide();

    // Body grid: unlike the header it keeps record selectors and uses scroll-bar mode 2; it also
    // starts hidden.
    DBGrid2 = new DataGrid(central);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setRecordSelectors(true);
    DBGrid2->setScrollBars(2);
    DBGrid2->hide();

    // 550 positions, 0 to 549, starting at 100.
    HScroll1 = new QScrollBar(Qt::Horizontal, central);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setRange(0, 549);
    HScroll1->setValue(100);

    Shape2 = new QFrame(central);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameShape(QFrame::Box);
    Shape2->setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("Contents of current cell..."), central);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAutoFillBackground(true);
    Label2 = new QLabel(QStringLiteral(" "), central);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Centred bold Arial at 10.8 points; drag is enabled so its text can be dragged out of the
    // box.
    Text2 = new QLineEdit(central);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setAlignment(Qt::AlignCenter);
    // The same font object is later given to Label6, so the printed-cell label matches the
    // contents box.
    QFont boxFont(QStringLiteral("Arial"));
    boxFont.setPointSizeF(10.8);
    boxFont.setBold(true);
    Text2->setFont(boxFont);
    Text2->setDragEnabled(true);

    // Only a printed cell shows it, in place of the contents box.
    Label6 = new QLabel(central);
    // Word wrap with top-left alignment lets long text flow down from the corner of the frame.
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setFrameShape(QFrame::Box);
    Label6->setWordWrap(true);
    Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label6->setFont(boxFont);
    Label6->setAutoFillBackground(true);
    Label6->hide();

    cmdOKtoFill = new QPushButton(QStringLiteral("OK... Fill Block"), central);
    cmdOKtoFill->setObjectName(QStringLiteral("cmdOKtoFill"));
    cmdOKtoFill->setToolTip(QStringLiteral("Fills each cell in the red block with ALL the text seen here."));
    SplitFill = new QPushButton(QStringLiteral("OK ...Split-Fill"), central);
    SplitFill->setObjectName(QStringLiteral("SplitFill"));
    SplitFill->setToolTip(QStringLiteral("Fills by Splitting the text across the Red Block  - One letter per cell."));
    cmdCancelFill = new QPushButton(QStringLiteral("Cancel Fill"), central);
    cmdCancelFill->setObjectName(QStringLiteral("cmdCancelFill"));
    cmdCancelFill->setToolTip(QStringLiteral("Cancels the Fill."));
    // All three start hidden with auto-default off, so none of them acts as a default button.
    for (QPushButton* b : {cmdOKtoFill, SplitFill, cmdCancelFill}) {
        b->setAutoDefault(false);
        b->hide();
    }

    // The hint shown under the red block while a fill is open.
    Frame3 = new QFrame(central);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setFrameShape(QFrame::NoFrame);
    // The spacing inside the hint string is kept as written. With word wrap on, where its lines
    // break depends on the label's width.
    Label7 = new QLabel(QStringLiteral(" Into the red box   below, enter the  text you wish to   paste into ALL      these cells."),
                        Frame3);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setWordWrap(true);
    Label7->setFrameShape(QFrame::Box);
    // Red text on pale yellow with a black border; hiding Frame3 also hides Label7, because Label7
    // is its child.
    Label7->setStyleSheet(QStringLiteral("color: red; background: rgb(255,255,192); border: 1px solid black;"));
    Frame3->hide();
    // Four red and four blue marker labels, coloured only by style sheet and hidden until used.
    for (int i = 0; i < 4; ++i) {
        Pic1[i] = new QLabel(central);
        Pic1[i]->setObjectName(QStringLiteral("Pic1_%1").arg(i));
        Pic1[i]->setStyleSheet(QStringLiteral("background: red;"));
        Pic1[i]->hide();
        Pic2[i] = new QLabel(central);
        Pic2[i]->setObjectName(QStringLiteral("Pic2_%1").arg(i));
        Pic2[i]->setStyleSheet(QStringLiteral("background: blue;"));
        Pic2[i]->hide();
    }

    // Disabled, so it shows text but takes no input. It is pale yellow like the fill hint and
    // hidden at start.
    Text1 = new QTextEdit(central);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEnabled(false);
    Text1->setStyleSheet(QStringLiteral("background: rgb(255,255,192);"));
    Text1->hide();

    // Fills its own background so it covers what lies beneath it; its size and place are set
    // elsewhere.
    Masker = new QFrame(central);
    Masker->setObjectName(QStringLiteral("Masker"));
    Masker->setAutoFillBackground(true);
}

namespace {
// Adds one action to the menu with a Latin-1 object name and an enabled flag that defaults to
// true. Key names in the captions are only text padded with spaces, because this helper sets no
// shortcut.
QAction* item(QMenu* menu, const char* name, const QString& caption, bool enabled = true)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(enabled);
    return a;
}
} // namespace

void Fm1::buildMenus()
{
    // menuBar() creates the bar on its first call, so every menu below goes onto the window's own
    // bar.
    QMenuBar* bar = menuBar();

    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuNew = item(mnuFile, "mnuNew", QStringLiteral("&New Roster...                            Ctrl+N"));
    mnuOpen = item(mnuFile, "mnuOpen", QStringLiteral("&Open Roster...                          Ctrl+O"));
    mnuFile->addSeparator();
    mnuFileSave = item(mnuFile, "mnuFileSave", QStringLiteral("&Save Roster                             Ctrl+S"));
    mnuFileSaveAs = item(mnuFile, "mnuFileSaveAs",
                         QStringLiteral("Save Roster &As...                    Shift+Ctrl+S"));
    restoreBackupAction = item(mnuFile, "restoreBackupAction", QStringLiteral("&Restore from Backup..."));
    mnuFile->addSeparator();
    fileExportAction = item(mnuFile, "fileExportAction", QStringLiteral("&Export..."));
    mnuFile->addSeparator();
    mnuFileExit = item(mnuFile, "mnuFileExit",
                       QStringLiteral("E&xit                                               Ctrl+Q"));

    mnuEdit = bar->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    // Undo and Redo start disabled, since no roster document, and so no history, exists yet when
    // the window is built.
    mnuEditUndo = item(mnuEdit, "mnuEditUndo", QStringLiteral("&Undo"), false);
    mnuEditRedo = item(mnuEdit, "mnuEditRedo", QStringLiteral("&Redo"), false);
    mnuEdit->addSeparator();
    mnuEditInsertRow = item(mnuEdit, "mnuEditInsertRow", QStringLiteral("&Insert Row                      Ctrl+Ins"));
    mnuDeleteRow = item(mnuEdit, "mnuDeleteRow", QStringLiteral("D&elete Row                   Ctrl+Del"));
    mnuEditCopyRow = item(mnuEdit, "mnuEditCopyRow", QStringLiteral("Copy &Row                      Ctrl+R"));
    mnuEditPasteRow = item(mnuEdit, "mnuEditPasteRow", QStringLiteral("&Paste Row                     Ctrl+V"));
    mnuEditRowUp = item(mnuEdit, "mnuEditRowUp", QStringLiteral("Move Row &Up              Ctrl+U"));
    mnuEditRowDown = item(mnuEdit, "mnuEditRowDown", QStringLiteral("Move Row &Down         Ctrl+D"));
    mnuEdit->addSeparator();
    mnuEditCopyCell = item(mnuEdit, "mnuEditCopyCell", QStringLiteral("&Copy Cell                       Ctrl+C"));
    mnuEditPasteCell = item(mnuEdit, "mnuEditPasteCell", QStringLiteral("P&aste Cell                      Shift+Ins"));
    mnuEditDeleteCell = item(mnuEdit, "mnuEditDeleteCell", QStringLiteral("De&lete Cell                     Del"));
    mnuEdit->addSeparator();
    mnuEditMarkPubHols = item(mnuEdit, "mnuEditMarkPubHols", QStringLiteral("&Mark Public Hols         Ctrl+M"));
    editImportHolidaysAction =
        item(mnuEdit, "editImportHolidaysAction", QStringLiteral("&Import Public Holidays..."));
    mnuEditRepeat = item(mnuEdit, "mnuEditRepeat", QStringLiteral("Repeat Pa&ttern..."));
    mnuEdit->addSeparator();
    mnuEditFind = item(mnuEdit, "mnuEditFind", QStringLiteral("&Find..."));
    mnuEditFindNext = item(mnuEdit, "mnuEditFindNext", QStringLiteral("Find &Next"));
    mnuEditFindPrevious = item(mnuEdit, "mnuEditFindPrevious", QStringLiteral("Find Pre&vious"));

    mnuView = bar->addMenu(QStringLiteral("&View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    // Checkable but not in an action group; showWeekLength sets both checks so that exactly one is
    // on.
    mnu5DWeek = item(mnuView, "mnu5DWeek", QStringLiteral("&5 Day Week"));
    mnu7DWeek = item(mnuView, "mnu7DWeek", QStringLiteral("&7 Day Week"));
    mnu5DWeek->setCheckable(true);
    mnu7DWeek->setCheckable(true);
    mnuView->addSeparator();
    mnuViewResize = item(mnuView, "mnuViewResize", QStringLiteral("&Resize ALL Date Columns..."));
    mnuViewResizeNames = item(mnuView, "mnuViewResizeNames", QStringLiteral("Resize &NAMES Column..."));
    mnuView->addSeparator();
    mnuViewJumpDate = item(mnuView, "mnuViewJumpDate", QStringLiteral("&Jump to a Date"));
    mnuViewJumpToday = item(mnuView, "mnuViewJumpToday", QStringLiteral("Jump to &Today "));
    mnuView->addSeparator();
    // Code Colours and Staffing Line are plain checkable toggles whose state is set by other code.
    mnuViewCodeColours = item(mnuView, "mnuViewCodeColours", QStringLiteral("Code &Colours"));
    mnuViewCodeColours->setCheckable(true);
    mnuViewStaffing = item(mnuView, "mnuViewStaffing", QStringLiteral("&Staffing Line"));
    mnuViewStaffing->setCheckable(true);

    mnuFonts = bar->addMenu(QStringLiteral("F&onts"));
    mnuFonts->setObjectName(QStringLiteral("mnuFonts"));
    mnuFontTitle = item(mnuFonts, "mnuFontTitle", QStringLiteral("Set &Title Font..."));
    mnuFontRoster = item(mnuFonts, "mnuFontRoster", QStringLiteral("Set &Roster Font..."));

    mnuTools = bar->addMenu(QStringLiteral("&Tools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    mnuToolsCount = item(mnuTools, "mnuToolsCount", QStringLiteral("&Count Marked Cells"));
    mnuToolsAdd = item(mnuTools, "mnuToolsAdd", QStringLiteral("&Add Marked Cells"));
    mnuTools->addSeparator();
    mnuToolsCodes = item(mnuTools, "mnuToolsCodes", QStringLiteral("C&odes..."));

    mnuPrint = bar->addMenu(QStringLiteral("&Print"));
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrintSetup = item(mnuPrint, "mnuPrintSetup", QStringLiteral("Printer &Setup..."));
    mnuPrint->addSeparator();
    mnuPrintRoster = item(mnuPrint, "mnuPrintRoster",
                          QStringLiteral("&Print a Roster    (date-range as on screen)      Ctrl+P"));
    mnuPrintPreview = item(mnuPrint, "mnuPrintPreview", QStringLiteral("Print Pre&view..."));
    mnuPrintCellContents = item(mnuPrint, "mnuPrintCellContents", QStringLiteral("Print &Contents of Current Cell"));
    mnuPrintReport = item(mnuPrint, "mnuPrintReport", QStringLiteral("Print a Row Report (How to)"));

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpContents = item(mnuHelp, "mnuHelpContents", QStringLiteral("&Contents..."));
    mnuHelpAbout = item(mnuHelp, "mnuHelpAbout", QStringLiteral("&About..."));

    // Hidden menus that pop up over the body grid for blocks.
    mnuEditBlock = new QMenu(QStringLiteral("&Edit Block"), this);
    // Both pop-up menus are parented to the window, so they are deleted with it, but neither is
    // added to the menu bar.
    mnuEditBlock->setObjectName(QStringLiteral("mnuEditBlock"));
    mnuFillBlock = item(mnuEditBlock, "mnuFillBlock", QStringLiteral("Fill Block"));
    mnuCopyBlock = item(mnuEditBlock, "mnuCopyBlock", QStringLiteral("Copy Block"));
    mnuPasteBlock = item(mnuEditBlock, "mnuPasteBlock", QStringLiteral("Paste Again "), false);
    mnuDelBlock = item(mnuEditBlock, "mnuDelBlock", QStringLiteral("Delete Block"));
    mnuRepeatBlock = item(mnuEditBlock, "mnuRepeatBlock", QStringLiteral("Repeat Pattern..."));
    mnuEditBlock->addSeparator();
    mnuEditBlockCancel = item(mnuEditBlock, "mnuEditBlockCancel", QStringLiteral("Cancel"));

    mnuPasteOK = new QMenu(QStringLiteral("PasteOK"), this);
    mnuPasteOK->setObjectName(QStringLiteral("mnuPasteOK"));
    mnuPasteIT = item(mnuPasteOK, "mnuPasteIT", QStringLiteral("Paste"));
    mnuCanPaste = item(mnuPasteOK, "mnuCanPaste", QStringLiteral("Cancel"));
}

namespace {
// Builds one toolbar button. The icon is looked up by name through ToolbarIcon and drawn at 22 by
// 22 pixels. The button stays flat until hovered (auto-raise) and takes the given tooltip and
// enabled flag.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& icon, const QString& tip,
                        bool enabled = true)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(ToolbarIcon(icon));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setEnabled(enabled);
    return b;
}
} // namespace

void Fm1::buildToolbar()
{
    // A plain frame inside central rather than a QToolBar, so its buttons are placed by hand in
    // twips.
    Frame1 = new QFrame(central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    NewButton = toolButton(Frame1, "NewButton", QStringLiteral("new"), QStringLiteral("New Roster"));
    OpenButton = toolButton(Frame1, "OpenButton", QStringLiteral("open"), QStringLiteral("Open a Roster"));
    SaveButton = toolButton(Frame1, "SaveButton", QStringLiteral("save"), QStringLiteral("Save "));
    CopyButton = toolButton(Frame1, "CopyButton", QStringLiteral("copy"), QStringLiteral("Copy a Cell"));
    PasteButton = toolButton(Frame1, "PasteButton", QStringLiteral("paste"), QStringLiteral("Paste a Cell"));
    PrintButton = toolButton(Frame1, "PrintButton", QStringLiteral("print"), QStringLiteral("Print a Roster"));
    day5Button = toolButton(Frame1, "day5Button", QStringLiteral("day5"), QStringLiteral("5 or 7 Day Week"));
    day7Button = toolButton(Frame1, "day7Button", QStringLiteral("day7"), QStringLiteral("5 or 7 Day Week"));
    HelpButton = toolButton(Frame1, "HelpButton", QStringLiteral("help"), QStringLiteral("Help"));

    // Twips: buttons 420 wide; a gap after Save and after Paste; 5/7 share one spot.
    const int w = 420, gap = 150;
    // Trace: New, Open and Save land at 60, 480 and 900, and Copy and Paste at 1470 and 1890.
    // Print lands at 2460, both week buttons at 3030, and Help at 3600.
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
    // A gap of 150 also follows Print and, further on, the 5/7 pair.
    x += w + gap;
    setTwipsGeometry(day5Button, x, 30, w, w);
    // Both week buttons take the same spot; showWeekLength decides which one is on top.
    setTwipsGeometry(day7Button, x, 30, w, w);
    x += w + gap;
    setTwipsGeometry(HelpButton, x, 30, w, w);
    // The frame reaches 60 past the last button: 3600 + 420 + 60 = 4080 wide. It is 480 high,
    // which leaves 30 above and below the 420-high buttons that start at 30.
    setTwipsGeometry(Frame1, 0, 0, x + w + 60, w + 60);
}

void Fm1::showWeekLength()
{
    // Any WeekLength other than 5 is shown as a 7-day week.
    const bool five = m.WeekLength == 5;
    // Besides the checks, the button named for the length not in use is raised over the other.
    // With WeekLength 5, for example, day7 covers day5.
    mnu5DWeek->setChecked(five);
    mnu7DWeek->setChecked(!five);
    (five ? day7Button : day5Button)->raise();
    (five ? day5Button : day7Button)->lower();
    HelpButton->raise();
}

bool Fm1::splashShown() const
{
    // Instance may be null once the splash is gone, so both null and hidden count as not shown.
    const FrmSplash* s = FrmSplash::Instance();
    return s && s->isVisible();
}

void Fm1::closeSplash() { FrmSplash::CloseSplash(); }

void Fm1::closeEvent(QCloseEvent* event)
{
    // Nothing is pending once an open edit is stored: every cell is already on disk and the
    // settings were written when they changed.
    CommitOpenEdit();
    // The buffers are emptied to 0 by 0 only after the edit is stored, so the commit still sees
    // them as they were.
    v.DayHead.reset(0, 0);
    v.BlockBuf.reset(0, 0);
    closeSplash();
    // Every other visible top-level window is closed; this one is skipped because it is already
    // closing.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible())
            w->close();
    }
    // Detached last, after the edit is stored and the other windows are closed, so none of them is
    // left working on a detached roster.
    DetachDoc();
    // The close is always accepted; nothing here asks the user to confirm.
    event->accept();
}

} // namespace qv
