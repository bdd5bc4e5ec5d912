#pragma once
// What the main window's handlers share: the roster document, the window state, the edit
// mode, the widgets several of them show, and the commands of the window's one table that
// the grid's keys reach. No handler sees another: they answer the signals of the document,
// the window state and the mode. The window provides it.

#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "config/Session.h"
#include "store/RosterDoc.h"
#include "view/core/EditMode.h"
#include "view/core/RosterWindow.h"
#include "view/core/ViewState.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPoint;
class QScrollBar;

namespace qv {

class DataGrid;
class RosterGridModel;

// Row and cell commands the body grid's keys reach, run by the window's one table.
enum class RowCommand { Insert, Copy, Paste, MoveUp, MoveDown };
enum class CellCommand { Paste, Delete };

class MainContext {
public:
    // Made and destroyed with the window, where every handler's type is known.
    explicit MainContext(Session& module);
    virtual ~MainContext();
    MainContext(const MainContext&) = delete;
    MainContext& operator=(const MainContext&) = delete;

    Session& m;                      // module-level state
    RosterWindow rosterWindow;       // the window of days and the current cell
    EditMode editMode;               // what the window is in the middle of
    ViewState v;                     // the date header's texts and the copy buffers
    std::unique_ptr<RosterDoc> doc;  // the open roster's rows
    std::unique_ptr<RosterGridModel> gridModel;  // what the body grid shows, read from doc
    RosterChange lastChange;         // what the last command, undo or redo changed
    HelpTopic helpTopic = HelpTopic::Contents;   // the topic F1 opens
    int belowGrid = 0;               // twips of lines shown under the body grid (staffing, legend)

    // The roster's part of the window.
    QFrame* toolbarFrame = nullptr;        // toolbar
    QLineEdit* titleBox = nullptr;
    QLabel* monthBands[7] = {};
    DataGrid* headerGrid = nullptr;     // date header
    DataGrid* rosterGrid = nullptr;     // roster body
    QScrollBar* dayScroll = nullptr;
    QFrame* statusPanel = nullptr;        // status panel
    QLabel* statusCaption = nullptr;        // status caption
    QLabel* dateLine = nullptr;        // date line
    QLineEdit* contentsBox = nullptr;      // contents box
    QFrame* headerMask = nullptr;        // masks what lies right of the header grid
    QAction *undoAction = nullptr, *redoAction = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* blockMenu = nullptr;   // pops up over a chosen block
    QMenu* pasteBlockMenu = nullptr;     // pops up where a copied block is to go
    QAction* pasteAgainAction = nullptr;  // "Paste Again "

    // The all-date-columns resize drag: started by a press with Ctrl or Alt alone, tracked by
    // the moves and ended by the release over either grid. The sizing handler sets these;
    // while they are unset such a press is an ordinary one.
    struct ResizeAllHooks {
        std::function<void(double x)> start;
        std::function<void(double x, double y)> track;
        std::function<void()> end;
    } resizeAll;

    // The window itself: shown, placed, titled, closed.
    virtual QMainWindow* mainWindow() = 0;

    // The splash window's progress bar, while a splash is shown: value of max, or hidden
    // with value < 0. False when no splash is shown.
    std::function<bool(int value, int max)> splashProgress;
    virtual bool splashShown() const = 0;
    virtual void closeSplash() = 0;

    // Rows of the open roster; none without one.
    int rowCount() const { return doc ? doc->rowCount() : 0; }
    // Stores an edit still open in the body grid before the window or the roster changes
    // under it (a reload, a roster switch, closing).
    void CommitOpenEdit();
    // Shows a cell's text in the contents box without writing it anywhere: only what the
    // user changes in the box is written to the cell.
    void ShowInBox(const QString& text);
    // Runs one command on the document; a failure is reported once and the window
    // shows what is stored.
    bool RunCommand(const QString& label, const std::function<bool()>& body, const QString& mergeKey = QString());
    // Pops a menu up at a point and runs the item chosen, if any.
    void PopUp(QMenu* menu, const QPoint& globalPos);

    virtual void DeleteRow(const QString& bookmark) = 0;
    virtual void MarkPubHols() = 0;

    // The body grid's Ctrl keys and what each runs (filled from the window's one table).
    std::map<int, std::function<void()>> gridCtrlKeys;

    // The settings as the window holds them now, for WriteSettings.
    virtual CurrentSettings currentSettings() const = 0;
    // The 5/7-day toolbar pair and the menu check marks follow WeekLength.
    virtual void showWeekLength() = 0;

    // Commands the key table reaches.
    virtual void RunRowCommand(RowCommand command) = 0;
    virtual void RunCellCommand(CellCommand command) = 0;
    virtual void RunBlockFill() = 0;
    virtual void SaveRosterAs() = 0;
};

} // namespace qv
