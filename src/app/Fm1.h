#pragma once
// The main window: its widgets, menus and view state. The handlers of each subsystem
// live in their own classes (view/, edit/, app/) and are given this window.

#include <QMainWindow>
#include <memory>

#include "app/core/Module1.h"
#include "store/Database.h"
#include "store/RosterDoc.h"
#include <functional>
#include "view/core/ViewState.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTextEdit;
class QToolButton;

namespace qv {

// Row commands, dispatched from the menu and the key table.
enum class RowCommand { Insert, Copy, Paste, MoveUp, MoveDown };

class DataGrid;
class FrmSplash;
class ViewLayout;
class GridExchange;
class HeaderRows;
class Navigation;
class BodyGridEvents;
class CellEditing;
class CellClipboard;
class RosterFiles;
class EditHistory;

class Fm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Fm1(Module1& m, QWidget* parent = nullptr);
    ~Fm1() override;

    Module1& m;                    // module-level state
    ViewState v;                   // the window of days, buffers, flags
    std::unique_ptr<RosterDoc> doc;  // the open roster's rows, through the cursor Dn2
    RosterChange lastChange;         // what the last command, undo or redo changed
    int helpContext = 0;           // context F1 opens

    // Widgets, named as the handlers know them.
    QWidget* central = nullptr;
    QFrame* Frame1 = nullptr;      // toolbar
    QToolButton *NewButton = nullptr, *OpenButton = nullptr, *SaveButton = nullptr;
    QToolButton *CopyButton = nullptr, *PasteButton = nullptr, *PrintButton = nullptr;
    QToolButton *day5Button = nullptr, *day7Button = nullptr, *HelpButton = nullptr;
    QLineEdit* Title = nullptr;
    QLabel* Mnth[7] = {};
    DataGrid* DBGrid1 = nullptr;   // date header
    DataGrid* DBGrid2 = nullptr;   // roster body
    QScrollBar* HScroll1 = nullptr;
    QFrame* Shape2 = nullptr;      // status panel
    QLabel* Label1 = nullptr;      // status caption
    QLabel* Label2 = nullptr;      // date line
    QLineEdit* Text2 = nullptr;    // contents box
    QPushButton *cmdOKtoFill = nullptr, *SplitFill = nullptr, *cmdCancelFill = nullptr;
    QFrame* Frame3 = nullptr;      // block-fill hint panel
    QLabel* Pic1[4] = {};          // red block markers
    QLabel* Pic2[4] = {};          // blue block markers
    QTextEdit* Text1 = nullptr;    // feedback box of the all-columns resize
    QFrame* Masker = nullptr;      // masks what lies right of the header grid

    // Menus and their items.
    QMenu *mnuFile = nullptr, *mnuEdit = nullptr, *mnuView = nullptr, *mnuFonts = nullptr;
    QMenu *mnuTools = nullptr, *mnuPrint = nullptr, *mnuHelp = nullptr;
    QAction *mnuNew = nullptr, *mnuOpen = nullptr, *mnuFileSave = nullptr, *mnuFileSaveAs = nullptr,
            *mnuFileExit = nullptr;
    QAction *mnuEditUndo = nullptr, *mnuEditRedo = nullptr;
    QAction *mnuEditInsertRow = nullptr, *mnuDeleteRow = nullptr, *mnuEditCopyRow = nullptr,
            *mnuEditPasteRow = nullptr, *mnuEditRowUp = nullptr, *mnuEditRowDown = nullptr,
            *mnuEditCopyCell = nullptr, *mnuEditPasteCell = nullptr, *mnuEditDeleteCell = nullptr,
            *mnuEditMarkPubHols = nullptr;
    QAction *mnu5DWeek = nullptr, *mnu7DWeek = nullptr, *mnuViewResize = nullptr,
            *mnuViewResizeNames = nullptr, *mnuViewJumpDate = nullptr, *mnuViewJumpToday = nullptr;
    QAction *mnuFontTitle = nullptr, *mnuFontRoster = nullptr;
    QAction *mnuToolsCount = nullptr, *mnuToolsAdd = nullptr;
    QAction *mnuPrintSetup = nullptr, *mnuPrintRoster = nullptr, *mnuPrintCellContents = nullptr,
            *mnuPrintReport = nullptr;
    QAction *mnuHelpContents = nullptr, *mnuHelpAbout = nullptr;

    // Handlers.
    std::unique_ptr<ViewLayout> layout;
    std::unique_ptr<GridExchange> exchange;
    std::unique_ptr<HeaderRows> headerRows;
    std::unique_ptr<Navigation> navigation;
    std::unique_ptr<CellEditing> editing;
    std::unique_ptr<CellClipboard> clipboard;
    std::unique_ptr<RosterFiles> files;
    std::unique_ptr<BodyGridEvents> bodyEvents;
    std::unique_ptr<EditHistory> history;

    // Public procedures of the main window.
    void Loadgrids();
    void CalcMaxCols();
    void WriteCurrDate();
    void DeleteCellContents();
    void DeleteRow(const QString& bookmark);
    void PositionOnToday();
    void MarkPubHols();

    // Stores an edit still open in the body grid before the window or the roster changes
    // under it (a reload, a roster switch, closing).
    void CommitOpenEdit();

    // The roster document of the open roster; its history starts empty.
    void AttachDoc(std::unique_ptr<RosterDoc> d);
    void DetachDoc();
    // Runs one command on the document; a failure is reported once and the window
    // shows what is stored.
    bool RunCommand(const QString& label, const std::function<bool()>& body, const QString& mergeKey = QString());

    // Shows a cell's text in the contents box without writing it anywhere: only what the
    // user changes in the box is written to the cell.
    void ShowInBox(const QString& text);

    // Commands dispatched from menus, toolbar and keys.
    void RunRowCommand(RowCommand command);
    void RunBlockFill();
    void SaveRosterAs();
    void HelpContents();
    void About();

    // The settings as the window holds them now, for WriteSettings.
    CurrentSettings currentSettings() const;

    // Applies the settings read at start-up (fonts with fallbacks, title, widths, week length).
    void applySettings(const StartupSettings& s);
    // Brings the 5/7-day toolbar pair and the menu check marks into step with WeekLength.
    void showWeekLength();

    bool splashShown() const;
    void closeSplash();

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
