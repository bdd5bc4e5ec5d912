#pragma once
// The main window: its widgets, menus and view state. The handlers of each subsystem
// live in their own classes (view/, edit/, app/) and are given this window.

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "config/Session.h"
#include "store/Database.h"
#include "view/MainContext.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTextEdit;
class QToolButton;
class QTimer;

namespace qv {

class DataGrid;
class SplashWindow;
class CheckRulesWindow;
namespace rules { class LiveRules; }
class ViewLayout;
class HeaderRows;
class CellWriter;
class Navigation;
class CellEditing;
class CellClipboard;
class RowCommands;
class WeekMode;
class FontsAndTitle;
class Holidays;
class BlockSelection;
class BlockCommands;
class Sizing;
class RosterFiles;
class RecentRosters;
class RosterBackups;
class EditHistory;
class MarkedCells;
class Printing;
class PlanningAids;

class MainWindow : public QMainWindow, public MainContext {
    Q_OBJECT
public:
    explicit MainWindow(Session& m, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Widgets of the window's own, named as the handlers know them.
    QWidget* central = nullptr;
    QToolButton *NewButton = nullptr, *OpenButton = nullptr, *SaveButton = nullptr;
    QToolButton *CopyButton = nullptr, *PasteButton = nullptr, *PrintButton = nullptr;
    QToolButton *day5Button = nullptr, *day7Button = nullptr, *HelpButton = nullptr;

    // Menus and their items.
    QMenu *fileMenu = nullptr, *viewMenu = nullptr, *fontsMenu = nullptr;
    QMenu *toolsMenu = nullptr, *printMenu = nullptr, *helpMenu = nullptr;
    QAction *newRosterAction = nullptr, *openRosterAction = nullptr, *saveRosterAction = nullptr, *saveRosterAsAction = nullptr,
            *exitAction = nullptr;
    QAction *fileExportAction = nullptr, *editImportHolidaysAction = nullptr;
    QAction* restoreBackupAction = nullptr;
    QAction *insertRowAction = nullptr, *deleteRowAction = nullptr, *copyRowAction = nullptr,
            *pasteRowAction = nullptr, *moveRowUpAction = nullptr, *moveRowDownAction = nullptr,
            *copyCellAction = nullptr, *pasteCellAction = nullptr, *deleteCellAction = nullptr,
            *markPublicHolidaysAction = nullptr;
    QAction *fiveDayWeekAction = nullptr, *sevenDayWeekAction = nullptr, *resizeDateColumnsAction = nullptr,
            *resizeNamesAction = nullptr, *jumpToDateAction = nullptr, *jumpToTodayAction = nullptr;
    QAction *titleFontAction = nullptr, *rosterFontAction = nullptr;
    QAction *countCellsAction = nullptr, *addCellsAction = nullptr;
    QAction *printerSetupAction = nullptr, *printRosterAction = nullptr, *printPreviewAction = nullptr, *printRosterForDatesAction = nullptr,
            *printCellAction = nullptr, *printReportAction = nullptr;
    QAction *helpContentsAction = nullptr, *aboutAction = nullptr;
    // The block popups' items ("Paste Again " is the context's pasteAgainAction).
    QAction *fillBlockAction = nullptr, *copyBlockAction = nullptr, *deleteBlockAction = nullptr,
            *cancelBlockAction = nullptr;
    QAction *pasteBlockHereAction = nullptr, *cancelPasteAction = nullptr;
    // The planning aids: codes and their colours, the staffing line, Repeat Pattern, Find.
    QAction *codesAction = nullptr, *codeColoursAction = nullptr, *staffingLineAction = nullptr, *totalsAction = nullptr,
            *repeatPatternAction = nullptr, *repeatBlockAction = nullptr, *findAction = nullptr,
            *findNextAction = nullptr, *findPreviousAction = nullptr;

    // The handlers of the roster's part of the window; none of them sees another.
    std::unique_ptr<ViewLayout> viewLayout;
    std::unique_ptr<HeaderRows> headerRows;
    std::unique_ptr<CellWriter> cellWriter;
    std::unique_ptr<Navigation> navigation;
    std::unique_ptr<CellEditing> editing;
    std::unique_ptr<CellClipboard> clipboard;
    std::unique_ptr<EditHistory> history;
    std::unique_ptr<RowCommands> rowCommands;
    std::unique_ptr<Holidays> holidays;
    std::unique_ptr<WeekMode> weekMode;
    std::unique_ptr<FontsAndTitle> fontsAndTitle;
    std::unique_ptr<BlockSelection> blockSelection;
    std::unique_ptr<BlockCommands> blockCommands;
    std::unique_ptr<Sizing> sizing;

    // Handlers of the window's own.
    std::unique_ptr<RosterFiles> files;
    std::unique_ptr<RecentRosters> recentRosters;   // File menu, above Exit
    std::unique_ptr<RosterBackups> backups;
    std::unique_ptr<MarkedCells> counting;
    std::unique_ptr<Printing> printing;
    std::unique_ptr<PlanningAids> aids;
    // The open roster's rules and the marks they put on the rows shown.
    std::unique_ptr<rules::LiveRules> liveRules;
    QTimer* logPause = nullptr;
    QAction *checkRulesAction = nullptr, *peopleAction = nullptr, *personContractAction = nullptr,
            *coverAction = nullptr, *fillRosterAction = nullptr, *fillRosterBlockAction = nullptr,
            *wishAction = nullptr;
    QPointer<CheckRulesWindow> checkRules;    // the roster's log is folded into its file in a pause

    QMainWindow* mainWindow() override { return this; }
    bool splashShown() const override;
    void closeSplash() override;

    void DeleteRow(const QString& bookmark) override;
    void MarkPubHols() override;

    // The roster document of the open roster; its history starts empty.
    void AttachDoc(std::unique_ptr<RosterDoc> d);
    void DetachDoc();

    // Commands dispatched from menus, toolbar and keys.
    void RunRowCommand(RowCommand command) override;
    void RunCellCommand(CellCommand command) override;
    void RunBlockFill() override;
    void SaveRosterAs() override;
    void HelpContents();
    void About();
    // Tools > Check Rules...: one window, over the month on screen when it opens.
    void OpenCheckRules();
    // Tools > People... (the default contract chosen) and Edit > Person's Contract... (the
    // current row's person chosen): the contracts, stored as one command.
    void OpenPeople(bool currentPerson);
    // Tools > Cover...: the people each shift needs, stored as one command.
    void OpenCover();
    // Edit > Fill Roster... (the month on screen proposed) and the block popup's (the
    // block's row and days proposed).
    void OpenFill(bool fromBlock);
    // Edit > Wish...: the current row's person's wish for the current cell's day.
    void OpenWish();

    // The settings as the window holds them now, for WriteSettings.
    CurrentSettings currentSettings() const override;

    // Applies the settings read at start-up (fonts with fallbacks, title, widths, week length).
    void applySettings(const StartupSettings& s);
    // Brings the 5/7-day toolbar pair and the menu check marks into step with WeekLength.
    void showWeekLength() override;

    // When another copy of the program changed the open roster, the window shows its rows
    // as the file holds them now (checked each time the window becomes active).
    void FollowOutsideChanges();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Undo and Redo keys belong to the roster, also inside the contents box.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void buildMenus();
    void buildToolbar();
    void wireCommands();   // Commands.cpp: the one table of what each entry runs
};

} // namespace qv
