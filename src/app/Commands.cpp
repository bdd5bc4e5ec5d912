// The one table of what each menu item, toolbar button and window-wide key runs.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/BodyGridEvents.h"
#include "app/Fm1.h"
#include "app/FrmSplash.h"
#include "app/RosterFiles.h"
#include "edit/CellClipboard.h"
#include "edit/CellEditing.h"
#include "edit/EditHistory.h"
#include "platform/DataGrid.h"
#include "platform/QtPlatform.h"
#include "view/GridExchange.h"
#include "view/Navigation.h"
#include "view/ViewLayout.h"

namespace qv {

void Fm1::wireCommands()
{
    viewLayout = std::make_unique<ViewLayout>(*this);
    headerRows = std::make_unique<HeaderRows>(*this);
    exchange = std::make_unique<GridExchange>(*this);
    navigation = std::make_unique<Navigation>(*this);
    editing = std::make_unique<CellEditing>(*this);
    clipboard = std::make_unique<CellClipboard>(*this);
    files = std::make_unique<RosterFiles>(*this);
    bodyEvents = std::make_unique<BodyGridEvents>(*this);
    history = std::make_unique<EditHistory>(*this);
    qApp->installEventFilter(this);
    DBGrid1->setHandler(headerRows.get());
    DBGrid2->setHandler(bodyEvents.get());

    // Menu items and toolbar buttons. Items whose commands are not built yet stay disabled.
    const std::pair<QAction*, std::function<void()>> actions[] = {
        {mnuNew, [this] { files->NewRoster(); }},
        {mnuOpen, [this] { files->OpenRoster(); }},
        {mnuFileSave, [this] { files->SaveRoster(); }},
        {mnuFileSaveAs, [this] { SaveRosterAs(); }},
        {mnuFileExit, [this] { close(); }},
        {mnuEditUndo, [this] { history->Undo(); }},
        {mnuEditRedo, [this] { history->Redo(); }},
        {mnuEditInsertRow, [this] { RunRowCommand(RowCommand::Insert); }},
        {mnuDeleteRow, [this] { DeleteRow(DBGrid2->bookmark()); }},
        {mnuEditCopyRow, [this] { RunRowCommand(RowCommand::Copy); }},
        {mnuEditPasteRow, [this] { RunRowCommand(RowCommand::Paste); }},
        {mnuEditRowUp, [this] { RunRowCommand(RowCommand::MoveUp); }},
        {mnuEditRowDown, [this] { RunRowCommand(RowCommand::MoveDown); }},
        {mnuEditCopyCell, [this] { clipboard->CopyCell(); }},
        {mnuEditPasteCell, [this] { clipboard->PasteCell(); }},
        {mnuEditDeleteCell, [this] { DeleteCellContents(); }},
        {mnuEditMarkPubHols, [this] { viewLayout->ResetStatusLine(); MarkPubHols(); }},
        {mnuViewJumpDate, [this] { navigation->JumpToDate(); }},
        {mnuViewJumpToday, [this] { navigation->JumpToToday(); }},
        {mnuHelpContents, [this] { HelpContents(); }},
        {mnuHelpAbout, [this] { About(); }},
    };
    for (const auto& [action, run] : actions)
        connect(action, &QAction::triggered, this, run);

    const std::pair<QToolButton*, std::function<void()>> buttons[] = {
        {NewButton, [this] { files->NewRoster(); }},
        {OpenButton, [this] { files->OpenRoster(); }},
        {SaveButton, [this] { files->SaveRoster(); }},
        {CopyButton, [this] { clipboard->CopyCell(); }},
        {PasteButton, [this] { clipboard->PasteCell(); }},
        {HelpButton, [this] { HelpContents(); }},
    };
    for (const auto& [button, run] : buttons)
        connect(button, &QToolButton::clicked, this, run);

    // F1 opens help at the window's context, wherever the focus is.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, [this] { platform().showHelp(helpContext); });

    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { navigation->ScrollChange(); });
}

void Fm1::AttachDoc(std::unique_ptr<RosterDoc> d)
{
    DetachDoc();
    doc = std::move(d);
    connect(doc.get(), &RosterDoc::changed, this, [this](const RosterChange& c) {
        lastChange = c;
        viewLayout->SyncCells(c);
    });
    connect(doc.get(), &RosterDoc::historyChanged, this, [this] { history->UpdateActions(); });
    history->UpdateActions();
}

void Fm1::DetachDoc()
{
    doc.reset();
    lastChange = RosterChange();
    history->UpdateActions();
}


bool Fm1::eventFilter(QObject* watched, QEvent* event)
{
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::ShortcutOverride && widget && widget->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* a : {mnuEditUndo, mnuEditRedo})
            for (const QKeySequence& s : a->shortcuts())
                if (s == pressed)
                    return true;  // not the widget's own undo: the window's shortcut runs
    }
    return QMainWindow::eventFilter(watched, event);
}



void Fm1::SaveRosterAs() { files->SaveRosterAs(); }

// Row commands, holiday marking and the block fill come with their own handlers; until
// then their entries stay disabled and their keys do nothing.
void Fm1::DeleteRow(const QString&) {}
void Fm1::MarkPubHols() {}
void Fm1::RunRowCommand(RowCommand) {}
void Fm1::RunBlockFill() {}

void Fm1::HelpContents()
{
    helpContext = 0;
    platform().showHelp(0);
}

void Fm1::About() { FrmSplash::ShowAbout(this); }

CurrentSettings Fm1::currentSettings() const
{
    CurrentSettings s;
    s.weekLength = m.WeekLength;
    s.title = m.RosterTitle;
    s.dayWidth = m.DayWidth;
    s.namesWidth = m.NamesWidth;
    s.rosterFont = DBGrid1->fontSpec();
    s.titleFont = SpecFromFont(Title->font());
    return s;
}

void Fm1::applySettings(const StartupSettings& s)
{
    DBGrid1->setFontSpec(s.grid1Font);
    DBGrid2->setFontSpec(s.grid2Font);
    for (int i = 0; i < 7; ++i)
        Mnth[i]->setFont(FontFromSpec(s.monthFonts[i]));
    Title->setFont(FontFromSpec(s.titleFont));
    Title->setText(s.title);
    showWeekLength();
}

} // namespace qv
