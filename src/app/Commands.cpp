// The one table of what each menu item, toolbar button and window-wide key runs.
#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <functional>
#include <tuple>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "app/PlanningAids.h"
#include "app/RosterFiles.h"
#include "platform/StoreFailure.h"
#include "rules/CheckRulesWindow.h"
#include "fill/FillRosterDialog.h"
#include "rules/CoverDialog.h"
#include "rules/PeopleDialog.h"
#include "rules/WishDialog.h"
#include "view/core/WindowModel.h"
#include "rules/core/LiveRules.h"
#include "rules/core/RulesStore.h"
#include "store/DayNumber.h"
#include "app/RecentRosters.h"
#include "app/RosterBackups.h"
#include "edit/BlockCommands.h"
#include "edit/BlockSelection.h"
#include "count/MarkedCells.h"
#include "print/Printing.h"
#include "print/RosterPrintout.h"
#include "edit/CellClipboard.h"
#include "edit/CellEditing.h"
#include "edit/EditHistory.h"
#include "edit/Holidays.h"
#include "edit/ImportHolidaysDialog.h"
#include "export/ExportDialog.h"
#include "edit/RowCommands.h"
#include "view/FontsAndTitle.h"
#include "view/Sizing.h"
#include "view/WeekMode.h"
#include "platform/DataGrid.h"
#include "platform/KeyCodes.h"
#include "platform/QtPlatform.h"
#include "edit/CellWriter.h"
#include "view/core/RosterGridModel.h"
#include "view/Navigation.h"
#include "view/ViewLayout.h"
#include "platform/core/Platform.h"

namespace qv {

namespace {

// The rules model for a window that edits or reads it; a file whose rules cannot be read
// is said once, and nothing opens.
std::optional<rules::RulesModel> ReadRulesOrSay(Database& db)
{
    // ReadRules signals failure only through the error text, so a non-empty error decides the
    // outcome; the model it returned is then thrown away and the caller gets nothing to open.
    QString error;
    rules::RulesModel model = rules::ReadRules(db, &error);
    if (!error.isEmpty()) {
        ReportStoreFailure(error);
        return std::nullopt;
    }
    return model;
}

// The codes a fill, a need or a wish may name: those worked.
QStringList ShiftCodes(const rules::RulesModel& model)
{
    // Keeps the order of model.codes; absences and days off are left out, so an empty list means
    // no code has the kind Work.
    QStringList codes;
    for (const rules::CodeMeaning& c : model.codes)
        if (c.kind == rules::CodeKind::Work)
            codes << c.code;
    return codes;
}

// The first and last day of the month the window starts in: what the rules' windows propose.
std::pair<QDate, QDate> MonthShown(const RosterWindow& window)
{
    // firstDay() is a day number, turned into a date here; only its year and month are used after
    // this.
    const QDate shown = DateOfDayNumber(window.firstDay());
    const QDate first(shown.year(), shown.month(), 1);
    // Adding a month and stepping back one day gives the last day whatever the month's length: a
    // window starting on the 17th of a 30-day month yields the 1st and the 30th.
    return {first, first.addMonths(1).addDays(-1)};
}

} // namespace

void MainWindow::wireCommands()
{
    // Every helper is built before the table below. Its lambdas call them, and blockCommands must
    // exist there already because its buttons are read while the table is built.
    viewLayout = std::make_unique<ViewLayout>(*this);
    headerRows = std::make_unique<HeaderRows>(*this);
    cellWriter = std::make_unique<CellWriter>(*this);
    gridModel = std::make_unique<RosterGridModel>(rosterWindow);
    // Built before setMarks and setRules take its pointer; the grid model and the aids both read
    // marks from it.
    liveRules = std::make_unique<rules::LiveRules>(rosterWindow);
    gridModel->setMarks(liveRules.get());
    navigation = std::make_unique<Navigation>(*this);
    editing = std::make_unique<CellEditing>(*this);
    clipboard = std::make_unique<CellClipboard>(*this);
    files = std::make_unique<RosterFiles>(*this);
    recentRosters = std::make_unique<RecentRosters>(*this);
    backups = std::make_unique<RosterBackups>(*this);
    history = std::make_unique<EditHistory>(*this);
    rowCommands = std::make_unique<RowCommands>(*this);
    holidays = std::make_unique<Holidays>(*this);
    weekMode = std::make_unique<WeekMode>(*this);
    fontsAndTitle = std::make_unique<FontsAndTitle>(*this);
    blockSelection = std::make_unique<BlockSelection>(*this);
    blockCommands = std::make_unique<BlockCommands>(*this);
    counting = std::make_unique<MarkedCells>(*this);
    sizing = std::make_unique<Sizing>(*this);
    printing = std::make_unique<Printing>(*this);
    aids = std::make_unique<PlanningAids>(*this, codeColoursAction, staffingLineAction);
    aids->setRules(liveRules.get(), totalsAction);
    // Installed on the whole application so that eventFilter sees ShortcutOverride for every
    // widget, including editors inside the grids, and WindowActivate for this window.
    qApp->installEventFilter(this);
    // Restarted by each document change in AttachDoc. A burst of changes therefore checkpoints the
    // database log only once, 300 ms after the last of them.
    logPause = new QTimer(this);
    logPause->setSingleShot(true);
    logPause->setInterval(300);
    connect(logPause, &QTimer::timeout, this, [this] {
        // The timer can fire after the database has gone, so it checks first.
        if (m.RosterDb)
            m.RosterDb->checkpointLog();
    });
    // A screen reader reads the body as a table: rows headed by the names, columns by
    // their dates, each cell with its code's description and what its marks say.
    DataGrid::AccessibleTable readAs;
    // Column 0 holds the names, so a reader announces each row by its person.
    readAs.rowHeaderColumn = 0;
    readAs.columnTitle = [this](int col) {
        // dayOfColumn gives a positive day only for date columns; any other column gets an empty
        // title.
        const int day = rosterWindow.dayOfColumn(col);
        return day > 0 ? QLocale(QLocale::English).toString(DateOfDayNumber(day), QStringLiteral("dddd d MMMM yyyy"))
                       : QString();
    };
    readAs.cellDescription = [this](int row, int col) {
        QStringList parts;
        // The description is looked up from the text shown in the cell, not from the stored value.
        // A cell whose text matches no code adds nothing.
        if (const QString code = aids->CodeDescription(rosterGrid->shownText(row, col)); !code.isEmpty())
            parts << code;
        if (const QString note = rosterGrid->shownNote(row, col); !note.isEmpty())
            parts << note.split(u'\n');
        return parts.join(QStringLiteral("; "));
    };
    rosterGrid->setAccessibleTable(readAs);
    headerGrid->setAccessibleName(QStringLiteral("Dates"));
    headerGrid->setAccessibleDescription(QStringLiteral("The months, weekdays and day numbers over the roster"));
    rosterGrid->setAccessibleName(QStringLiteral("Roster"));
    // Each handler takes the grid events it owns.
    headerGrid->setHandler(sizing.get());
    for (DataGridHandler* h : std::initializer_list<DataGridHandler*>{
             cellWriter.get(), rowCommands.get(), navigation.get(), editing.get(), blockSelection.get(),
             sizing->bodyEvents()})
        rosterGrid->addHandler(h);
    headerGrid->setSource(headerRows.get());
    rosterGrid->setSource(gridModel.get());
    // One way back for every change of the roster: document, model, the rows repainted.
    connect(gridModel.get(), &RosterGridModel::rowsChanged, rosterGrid, &DataGrid::rowTextsChanged);
    connect(gridModel.get(), &RosterGridModel::reset, rosterGrid, [this] { rosterGrid->rowsChanged(); });
    // An empty row list stands for marks that may have moved anywhere, so the whole viewport is
    // repainted instead of chosen rows.
    connect(liveRules.get(), &rules::LiveRules::marksChanged, rosterGrid, [this](const QList<int>& rows) {
        if (rows.isEmpty())
            rosterGrid->viewport()->update();
        else
            rosterGrid->rowTextsChanged(rows);
    });
    // The status panel after the grid, which has placed its cursor by then.
    connect(gridModel.get(), &RosterGridModel::rowsChanged, this, [this](const QList<int>& rows) {
        // The status panel is refreshed only when the cursor's row is among those changed.
        if (rows.contains(rosterGrid->row()))
            navigation->ShowCellUnderCursor();
    });
    connect(gridModel.get(), &RosterGridModel::reset, this, [this] { navigation->ShowCellUnderCursor(); });

    // The one table: what each menu item (popups included), button, window-wide key and Ctrl
    // key of the body grid runs. Items whose commands are not built yet stay disabled.
    struct Entry {
        // Null for the block-fill buttons at the end of the table, which have no menu item.
        QAction* item;
        // Null when the command has no toolbar or panel button.
        QAbstractButton* button;
        QList<QKeySequence> windowKeys;   // wherever the focus is in the window
        int gridCtrlKey;                  // Ctrl + this key code in the body grid; 0 none
        // What the menu item and the button run, and the grid key too unless fromGrid is set.
        std::function<void()> run;
        std::function<void()> fromGrid;   // the grid key's own version, when it differs
    };
    // Builds Ctrl plus a key as one sequence.
    const auto ctrl = [](Qt::Key k) { return QKeySequence(Qt::CTRL | k); };
    // Listing an item here is the only place it gets its connection, keys and grid key, so a new
    // command needs a row in this table.
    const Entry table[] = {
        {newRosterAction, NewButton, {}, 0, [this] { files->NewRoster(); }, {}},
        {openRosterAction, OpenButton, {}, 0, [this] { files->OpenRoster(); }, {}},
        {saveRosterAction, SaveButton, {}, 0, [this] { files->SaveRoster(); }, {}},
        {saveRosterAsAction, nullptr, {}, 0, [this] { SaveRosterAs(); }, {}},
        {fileExportAction, nullptr, {}, 0, [this] { ExportRosterData(*this); }, {}},
        {restoreBackupAction, nullptr, {}, 0, [this] { backups->RestoreFromBackup(); }, {}},
        {exitAction, nullptr, {}, 'Q', [this] { close(); }, {}},
        {undoAction, nullptr, {ctrl(Qt::Key_Z)}, 0, [this] { history->Undo(); }, {}},
        {redoAction, nullptr, {ctrl(Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}, 0,
         [this] { history->Redo(); }, {}},
        {insertRowAction, nullptr, {}, VK_Insert, [this] { RunRowCommand(RowCommand::Insert); }, {}},
        {deleteRowAction, nullptr, {}, VK_Delete,
         [this] {
             // The menu version first returns the edit mode to rest; the grid key version below
             // skips that step and otherwise does the same. The bookmark is taken after the open
             // edit is committed. Only when addNewMode() is 0 is the row deleted, and rebind runs
             // either way.
             editMode.toRest();
             CommitOpenEdit();
             const QString current = rosterGrid->bookmark();
             if (rosterGrid->addNewMode() == 0)
                 DeleteRow(current);
             rosterGrid->rebind();
         },
         [this] {
             CommitOpenEdit();
             const QString current = rosterGrid->bookmark();
             if (rosterGrid->addNewMode() == 0)
                 DeleteRow(current);
             rosterGrid->rebind();
         }},
        {copyRowAction, nullptr, {}, 'R', [this] { RunRowCommand(RowCommand::Copy); }, {}},
        {pasteRowAction, nullptr, {}, 'V', [this] { RunRowCommand(RowCommand::Paste); }, {}},
        {moveRowUpAction, nullptr, {}, 'U', [this] { RunRowCommand(RowCommand::MoveUp); }, {}},
        {moveRowDownAction, nullptr, {}, 'D', [this] { RunRowCommand(RowCommand::MoveDown); }, {}},
        {copyCellAction, CopyButton, {}, 'C', [this] { clipboard->CopyCell(); }, {}},
        {pasteCellAction, PasteButton, {}, 0, [this] { clipboard->PasteCell(); }, {}},
        {deleteCellAction, nullptr, {}, 0, [this] { clipboard->DeleteCellContents(); }, {}},
        {markPublicHolidaysAction, nullptr, {}, 'M', [this] { editMode.toRest(); MarkPubHols(); },
         [this] { MarkPubHols(); }},
        {editImportHolidaysAction, nullptr, {}, 0,
         [this] { editMode.toRest(); ImportPublicHolidays(*this); }, {}},
        {fiveDayWeekAction, nullptr, {}, 0, [this] { weekMode->FiveDays(); }, {}},
        {sevenDayWeekAction, nullptr, {}, 0, [this] { weekMode->SevenDays(); }, {}},
        {titleFontAction, nullptr, {}, 0, [this] { fontsAndTitle->SetTitleFont(); }, {}},
        {rosterFontAction, nullptr, {}, 0, [this] { fontsAndTitle->SetRosterFont(); }, {}},
        {resizeDateColumnsAction, nullptr, {}, 0, [this] { sizing->ExplainResizeAll(); }, {}},
        {resizeNamesAction, nullptr, {}, 0, [this] { sizing->ExplainResizeNames(); }, {}},
        {jumpToDateAction, nullptr, {ctrl(Qt::Key_J)}, 0, [this] { navigation->JumpToDate(); }, {}},
        {jumpToTodayAction, nullptr, {ctrl(Qt::Key_T)}, 0, [this] { navigation->JumpToToday(); }, {}},
        {countCellsAction, nullptr, {}, 0, [this] { counting->CountMarkedCells(); }, {}},
        {addCellsAction, nullptr, {}, 0, [this] { counting->AddMarkedCells(); }, {}},
        {printerSetupAction, nullptr, {}, 0, [this] { printing->PrinterSetup(); }, {}},
        {printRosterAction, PrintButton, {}, 0, [this] { printing->PrintRoster(); }, {}},
        {printPreviewAction, nullptr, {}, 0, [this] { printing->PrintPreview(); }, {}},
        {printRosterForDatesAction, nullptr, {}, 0, [this] { PrintRosterForDates(*this); }, {}},
        {printCellAction, nullptr, {}, 0, [this] { printing->PrintCellContents(); }, {}},
        {printReportAction, nullptr, {}, 0, [this] { counting->PrintReportHowTo(); }, {}},
        {helpContentsAction, HelpButton, {}, 0, [this] { HelpContents(); }, {}},
        {aboutAction, nullptr, {}, 0, [this] { About(); }, {}},
        {fillBlockAction, nullptr, {}, 0, [this] { blockCommands->FillBlock(); }, {}},
        {copyBlockAction, nullptr, {}, 0, [this] { blockCommands->CopyBlock(); }, {}},
        {pasteAgainAction, nullptr, {}, 0, [this] { blockCommands->PasteAgain(); }, {}},
        {deleteBlockAction, nullptr, {}, 0, [this] { blockCommands->DeleteBlock(); }, {}},
        {cancelBlockAction, nullptr, {}, 0, [this] { blockSelection->HideRedFrame(); }, {}},
        {pasteBlockHereAction, nullptr, {}, 0, [this] { blockCommands->Paste(); }, {}},
        {codesAction, nullptr, {}, 0, [this] { aids->OpenCodes(); }, {}},
        {checkRulesAction, nullptr, {}, 0, [this] { OpenCheckRules(); }, {}},
        {peopleAction, nullptr, {}, 0, [this] { OpenPeople(false); }, {}},
        {personContractAction, nullptr, {}, 0, [this] { OpenPeople(true); }, {}},
        {coverAction, nullptr, {}, 0, [this] { OpenCover(); }, {}},
        {fillRosterAction, nullptr, {}, 0, [this] { OpenFill(false); }, {}},
        {wishAction, nullptr, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)}, 0, [this] { OpenWish(); }, {}},
        {fillRosterBlockAction, nullptr, {}, 0, [this] { OpenFill(true); }, {}},
        {codeColoursAction, nullptr, {}, 0, [this] { aids->ShowColours(codeColoursAction->isChecked()); }, {}},
        {staffingLineAction, nullptr, {}, 0, [this] { aids->ShowStaffing(staffingLineAction->isChecked()); }, {}},
        {totalsAction, nullptr, {}, 0, [this] { aids->ShowTotals(totalsAction->isChecked()); }, {}},
        {repeatPatternAction, nullptr, {}, 0, [this] { aids->RepeatPattern(); }, {}},
        {repeatBlockAction, nullptr, {}, 0, [this] { aids->RepeatPattern(); }, {}},
        {findAction, nullptr, {ctrl(Qt::Key_F)}, 0, [this] { aids->OpenFind(); }, {}},
        {findNextAction, nullptr, {QKeySequence(Qt::Key_F3)}, 0, [this] { aids->FindNext(); }, {}},
        {findPreviousAction, nullptr, {QKeySequence(Qt::SHIFT | Qt::Key_F3)}, 0, [this] { aids->FindPrevious(); }, {}},
        {nullptr, blockCommands->plainFillButton(), {}, 0, [this] { RunBlockFill(); }, {}},
        {nullptr, blockCommands->splitButton(), {}, 0, [this] { blockCommands->SplitFill(); }, {}},
        {nullptr, blockCommands->cancelButton(), {}, 0, [this] { blockCommands->CancelFill(); }, {}},
    };
    // Item and button of one entry run the same function, so the menu and toolbar cannot drift
    // apart.
    for (const Entry& e : table) {
        if (e.item)
            connect(e.item, &QAction::triggered, this, e.run);
        if (e.button)
            connect(e.button, &QAbstractButton::clicked, this, e.run);
        if (!e.windowKeys.isEmpty()) {
            // The window keys are set on the item. Every entry in the table that has window keys
            // also has an item.
            e.item->setShortcuts(e.windowKeys);
            e.item->setShortcutContext(Qt::WindowShortcut);
        }
        // gridCtrlKeys maps a key code to its command. For example, Ctrl+Q in the body grid closes
        // the window, and Ctrl+Delete there runs the delete row without the edit-mode reset. A
        // second entry with the same key would overwrite the first.
        if (e.gridCtrlKey)
            gridCtrlKeys[e.gridCtrlKey] = e.fromGrid ? e.fromGrid : e.run;
    }

    // The two week buttons share a spot; the one in front is the other week length.
    for (QToolButton* b : {day5Button, day7Button})
        connect(b, &QToolButton::clicked, this, [this] { weekMode->Toggle(); });

    // F1 opens help at the window's context, wherever the focus is.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // Without this context the shortcut would fire only while the main window itself has focus.
    f1->setContext(Qt::WindowShortcut);
    // helpTopic is read when F1 is pressed, so the last context set, such as Contents by
    // HelpContents, is the one shown.
    connect(f1, &QShortcut::activated, this, [this] { platform().showHelp(helpTopic); });

    // Any scrollbar movement, by mouse or by code, goes through Navigation.
    connect(dayScroll, &QScrollBar::valueChanged, this, [this] { navigation->ScrollChange(); });
}

void MainWindow::AttachDoc(std::unique_ptr<RosterDoc> d)
{
    // The old document is released first, so the models, rules and check window never see two
    // documents at once.
    DetachDoc();
    doc = std::move(d);
    // Contracts and wishes are kept under the person's name: a renamed row takes them along.
    rules::FollowRenames(*doc);
    // Each change is kept as lastChange and restarts the checkpoint pause.
    connect(doc.get(), &RosterDoc::changed, this, [this](const RosterChange& c) {
        lastChange = c;
        logPause->start();
    });
    // The grid model and the live rules are handed the new document before the aids are told it
    // opened.
    gridModel->setDocument(doc.get());
    liveRules->setRoster(doc.get(), m.RosterDb.get());
    connect(doc.get(), &RosterDoc::historyChanged, this, [this] { history->UpdateActions(); });
    connect(doc.get(), &RosterDoc::changed, aids.get(), &PlanningAids::DocumentChanged);
    // Undo and Redo are set from the new document's history right away, not only at its first
    // change.
    history->UpdateActions();
    aids->RosterOpened();
    // The check window exists only once it has been opened; if it has, it follows the new roster.
    if (checkRules)
        checkRules->setRoster(doc.get(), m.RosterDb.get());
}

void MainWindow::DetachDoc()
{
    // Everything holding the document is given null before doc.reset() destroys it, so none is
    // left pointing at a deleted document.
    if (checkRules)
        checkRules->setRoster(nullptr, nullptr);
    gridModel->setDocument(nullptr);
    liveRules->setRoster(nullptr, nullptr);
    doc.reset();
    // A fresh empty change, so no record of the old document's last change remains.
    lastChange = RosterChange();
    history->UpdateActions();
}


bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const auto* widget = qobject_cast<QWidget*>(watched);
    // Only ShortcutOverride events from widgets inside this window are looked at; other windows
    // keep their own keys.
    if (event->type() == QEvent::ShortcutOverride && widget && widget->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The pressed keys are compared with every sequence on Undo and Redo, including
        // Ctrl+Shift+Z. Returning true keeps a line editor from claiming the key for its own undo.
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* a : {undoAction, redoAction})
            for (const QKeySequence& s : a->shortcuts())
                if (s == pressed)
                    return true;  // not the widget's own undo: the window's shortcut runs
    }
    // Each time the window is activated, it checks whether the file was changed from outside.
    if (event->type() == QEvent::WindowActivate && watched == this)
        FollowOutsideChanges();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::FollowOutsideChanges()
{
    // Nothing is done without a document or when nothing changed outside it.
    if (!doc || !doc->changedOutside())
        return;
    // The open cell edit goes into the document before it is read again.
    CommitOpenEdit();
    QString why;
    // On failure the reason is reported; nothing else is undone here.
    if (!doc->readAgain(&why))
        ReportStoreFailure(why);
}



// These forwarders let the table and other helpers reach helper commands through MainWindow.
void MainWindow::SaveRosterAs() { files->SaveRosterAs(); }

void MainWindow::DeleteRow(const QString& bookmark) { rowCommands->DeleteRow(bookmark); }
void MainWindow::MarkPubHols() { holidays->MarkPubHols(); }

void MainWindow::RunRowCommand(RowCommand command)
{
    switch (command) {
    // One case per RowCommand value, each going to the matching RowCommands method.
    case RowCommand::Insert: rowCommands->InsertRow(); break;
    case RowCommand::Copy: rowCommands->CopyRow(); break;
    case RowCommand::Paste: rowCommands->PasteRow(); break;
    case RowCommand::MoveUp: rowCommands->MoveRowUp(); break;
    case RowCommand::MoveDown: rowCommands->MoveRowDown(); break;
    }
}

void MainWindow::RunCellCommand(CellCommand command)
{
    switch (command) {
    // Only Paste and Delete go through here; copying a cell is bound directly in the table.
    case CellCommand::Paste: clipboard->PasteCell(); break;
    case CellCommand::Delete: clipboard->DeleteCellContents(); break;
    }
}

void MainWindow::RunBlockFill() { blockCommands->PlainFill(); }

void MainWindow::HelpContents()
{
    // Stored so that a later F1 also opens the contents.
    helpTopic = HelpTopic::Contents;
    platform().showHelp(HelpTopic::Contents);
}

void MainWindow::About() { SplashWindow::ShowAbout(this); }

void MainWindow::OpenPeople(bool currentPerson)
{
    // People, cover, fill and wish all need both an open roster and its database, and return
    // silently otherwise.
    if (!doc || !m.RosterDb)
        return;
    // Committing first lets a name just typed into a row appear in the people list.
    CommitOpenEdit();
    const std::optional<rules::RulesModel> read = ReadRulesOrSay(*m.RosterDb);
    if (!read)
        return;
    const rules::RulesModel& model = *read;
    // Distinct non-empty names in row order. Rows "Ann", "", "Ben", "Ann" give Ann, Ben.
    QStringList people;
    for (int i = 0; i < doc->rowCount(); ++i)
        if (!doc->name(i).isEmpty() && !people.contains(doc->name(i)))
            people << doc->name(i);
    const QStringList codes = ShiftCodes(model);
    auto* dialog = new PeopleDialog(people, model.contracts, model.defaultContract, codes, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (currentPerson) {
        // If the bookmark does not parse to a row, the dialog opens with no person chosen.
        const std::optional<int> row = ParseBookmark(rosterGrid->bookmark());
        if (row)
            dialog->choosePerson(doc->name(*row));
    }
    // The model is copied into the callback, so the comparison is against what the dialog was
    // opened with. Unchanged contracts return true without running a command, so no empty step
    // enters the history. Otherwise RunCommand's result is returned to the dialog.
    dialog->save = [this, model](const std::map<QString, rules::Contract>& own, const rules::Contract& byDefault) {
        if (own == model.contracts && byDefault == model.defaultContract)
            return true;
        return RunCommand(QStringLiteral("People"), [&] { return rules::SaveContracts(*doc, own, byDefault); });
    };
    dialog->open();
}

void MainWindow::OpenCover()
{
    if (!doc || !m.RosterDb)
        return;
    CommitOpenEdit();
    const std::optional<rules::RulesModel> read = ReadRulesOrSay(*m.RosterDb);
    if (!read)
        return;
    const rules::RulesModel& model = *read;
    const QStringList codes = ShiftCodes(model);
    auto* dialog = new CoverDialog(codes, model.cover, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Same pattern as People: an unchanged cover closes the dialog without a command.
    dialog->save = [this, model](const rules::Cover& cover) {
        if (cover == model.cover)
            return true;
        return RunCommand(QStringLiteral("Cover"), [&] { return rules::SaveCover(*doc, cover); });
    };
    dialog->open();
}

void MainWindow::OpenFill(bool fromBlock)
{
    if (!doc || !m.RosterDb)
        return;
    CommitOpenEdit();
    const std::optional<rules::RulesModel> read = ReadRulesOrSay(*m.RosterDb);
    if (!read)
        return;
    const rules::RulesModel& model = *read;
    // The dialog is refused before any proposal is built when no code has the kind Work.
    if (ShiftCodes(model).isEmpty()) {
        platform().msgBox(QStringLiteral("No code is a shift yet: give codes the kind Shift in Tools > Codes... first."),
                          Icon::Exclamation, QStringLiteral("Fill Roster"));
        return;
    }
    FillRosterDialog::Proposal p;
    // The proposed range is the whole month the window starts in.
    std::tie(p.first, p.last) = MonthShown(rosterWindow);
    // A bookmark past the last document row is ignored, so currentRow keeps its default.
    if (const std::optional<int> row = ParseBookmark(rosterGrid->bookmark()); row && *row < doc->rowCount())
        p.currentRow = *row;
    const ColumnBlock& block = rosterWindow.chosenBlock();
    // firstCol greater than 0 is taken as a block being chosen; column 0 is the names.
    if (block.firstCol > 0) {
        const std::optional<int> row = ParseBookmark(rosterGrid->rowBookmark(block.row));
        int first = -1, last = -1;
        // lastCol is clamped to the last grid column. Only date columns count, and first and last
        // are the lowest and highest day numbers found: columns 3 to 6 holding days 100 to 103
        // give 100 and 103.
        for (int k = block.firstCol; k <= std::min(block.lastCol, rosterGrid->columnCount() - 1); ++k)
            if (rosterWindow.isDayColumn(k)) {
                const int day = rosterWindow.dayOfColumn(k);
                first = first < 0 ? day : std::min(first, day);
                last = std::max(last, day);
            }
        // The block counts only if its row is a document row and at least one date column was
        // found.
        if (row && *row < doc->rowCount() && first > 0) {
            p.blockChosen = true;
            p.blockRow = *row;
            // Only a fill started from the block replaces the month with the block's days.
            if (fromBlock) {
                p.first = DateOfDayNumber(first);
                p.last = DateOfDayNumber(last);
            }
        }
    }
    // Asking for a block fill without a usable block falls back to the month proposal.
    p.fromBlock = fromBlock && p.blockChosen;
    auto* dialog = new FillRosterDialog(*doc, model, p, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MainWindow::OpenWish()
{
    if (!doc || !m.RosterDb)
        return;
    CommitOpenEdit();
    const std::optional<int> row = ParseBookmark(rosterGrid->bookmark());
    const int col = rosterWindow.currentColumn();
    // The position is checked before the rules are read, so a wrong cursor is reported without
    // touching the database.
    if (!row || *row >= doc->rowCount() || doc->name(*row).isEmpty() || !rosterWindow.isDayColumn(col)) {
        platform().msgBox(QStringLiteral("First go to a day in the row of a person with a name, then choose Wish..."),
                          Icon::Information, QStringLiteral("Wish"));
        return;
    }
    const std::optional<rules::RulesModel> read = ReadRulesOrSay(*m.RosterDb);
    if (!read)
        return;
    const rules::RulesModel& model = *read;
    const QStringList codes = ShiftCodes(model);
    if (codes.isEmpty()) {
        platform().msgBox(QStringLiteral("No code is a shift yet: give codes the kind Shift in Tools > Codes... first."),
                          Icon::Exclamation, QStringLiteral("Wish"));
        return;
    }
    const QString person = doc->name(*row);
    const int day = rosterWindow.dayOfColumn(col);
    // Only the wishes already recorded for this person on this day are passed to the dialog.
    rules::Wishes today;
    for (const rules::Wish& w : model.wishes)
        if (w.person == person && w.day == day)
            today.push_back(w);
    auto* dialog = new WishDialog(person, day, codes, today, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Person and day are captured by value, so the command writes to the cell chosen when the
    // dialog opened even if the cursor moves meanwhile.
    connect(dialog, &QDialog::accepted, this, [this, dialog, person, day] {
        RunCommand(QStringLiteral("Wish"), [&] { return rules::SetWish(*doc, person, day, dialog->code(), dialog->wish()); });
    });
    dialog->open();
}

void MainWindow::OpenCheckRules()
{
    CommitOpenEdit();
    // The window is created once and reused, so cellChosen is connected only once.
    if (!checkRules) {
        checkRules = new CheckRulesWindow(this);
        connect(checkRules, &CheckRulesWindow::cellChosen, &rosterWindow, &RosterWindow::requestFocus);
    }
    // Each opening proposes the month currently shown, then attaches the current roster, which may
    // be none.
    const auto [first, last] = MonthShown(rosterWindow);
    checkRules->proposeRange(first, last);
    checkRules->setRoster(doc.get(), m.RosterDb.get());
    // Raising and activating brings an already open window to the front.
    checkRules->show();
    checkRules->raise();
    checkRules->activateWindow();
}

CurrentSettings MainWindow::currentSettings() const
{
    CurrentSettings s;
    s.weekLength = m.WeekLength;
    s.title = m.RosterTitle;
    s.dayWidth = m.DayWidth;
    s.namesWidth = m.NamesWidth;
    // The roster font is taken from the header grid's spec.
    s.rosterFont = headerGrid->fontSpec();
    s.titleFont = SpecFromFont(titleBox->font());
    return s;
}

void MainWindow::applySettings(const StartupSettings& s)
{
    headerGrid->setFontSpec(s.grid1Font);
    rosterGrid->setFontSpec(s.grid2Font);
    // Exactly seven month bands, each given its own font from the settings.
    for (int i = 0; i < 7; ++i)
        monthBands[i]->setFont(FontFromSpec(s.monthFonts[i]));
    titleBox->setFont(FontFromSpec(s.titleFont));
    titleBox->setText(s.title);
    // Refreshes the week-length display after the settings are applied.
    showWeekLength();
}

} // namespace qv
