#pragma once
// The main window: its widgets, menus and view state. The handlers of each subsystem
// live in their own classes (view/, edit/, app/) and are given this window.

#include <QMainWindow>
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
class ViewLayout;
class HeaderRows;
class Navigation;
class CellEditing;
class CellClipboard;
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
    QMenu *mnuFile = nullptr, *mnuView = nullptr, *mnuFonts = nullptr;
    QMenu *mnuTools = nullptr, *mnuPrint = nullptr, *mnuHelp = nullptr;
    QAction *mnuNew = nullptr, *mnuOpen = nullptr, *mnuFileSave = nullptr, *mnuFileSaveAs = nullptr,
            *mnuFileExit = nullptr;
    QAction *fileExportAction = nullptr, *editImportHolidaysAction = nullptr;
    QAction* restoreBackupAction = nullptr;
    QAction *mnuEditInsertRow = nullptr, *mnuDeleteRow = nullptr, *mnuEditCopyRow = nullptr,
            *mnuEditPasteRow = nullptr, *mnuEditRowUp = nullptr, *mnuEditRowDown = nullptr,
            *mnuEditCopyCell = nullptr, *mnuEditPasteCell = nullptr, *mnuEditDeleteCell = nullptr,
            *mnuEditMarkPubHols = nullptr;
    QAction *mnu5DWeek = nullptr, *mnu7DWeek = nullptr, *mnuViewResize = nullptr,
            *mnuViewResizeNames = nullptr, *mnuViewJumpDate = nullptr, *mnuViewJumpToday = nullptr;
    QAction *mnuFontTitle = nullptr, *mnuFontRoster = nullptr;
    QAction *mnuToolsCount = nullptr, *mnuToolsAdd = nullptr;
    QAction *mnuPrintSetup = nullptr, *mnuPrintRoster = nullptr, *mnuPrintPreview = nullptr, *mnuPrintRosterDates = nullptr,
            *mnuPrintCellContents = nullptr, *mnuPrintReport = nullptr;
    QAction *mnuHelpContents = nullptr, *mnuHelpAbout = nullptr;
    // The block popups' items ("Paste Again " is the context's mnuPasteBlock).
    QAction *mnuFillBlock = nullptr, *mnuCopyBlock = nullptr, *mnuDelBlock = nullptr,
            *mnuEditBlockCancel = nullptr;
    QAction *mnuPasteIT = nullptr, *mnuCanPaste = nullptr;
    // The planning aids: codes and their colours, the staffing line, Repeat Pattern, Find.
    QAction *mnuToolsCodes = nullptr, *mnuViewCodeColours = nullptr, *mnuViewStaffing = nullptr,
            *mnuEditRepeat = nullptr, *mnuRepeatBlock = nullptr, *mnuEditFind = nullptr,
            *mnuEditFindNext = nullptr, *mnuEditFindPrevious = nullptr;
    QLabel* fillHintText = nullptr;      // the hint inside fillHint

    // Handlers of the window's own.
    std::unique_ptr<RosterFiles> files;
    std::unique_ptr<RecentRosters> recentRosters;   // File menu, above Exit
    std::unique_ptr<RosterBackups> backups;
    std::unique_ptr<MarkedCells> counting;
    std::unique_ptr<Printing> printing;
    std::unique_ptr<PlanningAids> aids;
    QTimer* logPause = nullptr;    // the roster's log is folded into its file in a pause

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
    void RunBlockFill() override;
    void SaveRosterAs() override;
    void HelpContents();
    void About();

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
