/*
 * Runs Mark Public Holidays. It first checks that the cursor sits on a day column, then commits
 * any open edit and asks through HolidayDialog for the text. That text is written into that day of
 * every row as one command. Session's PubHolText and PubHolConfirmed carry the proposal into the
 * dialog and the answer back out. The grid's top row and current bookmark are saved before the
 * change and set again after rebinding.
 */
#include "edit/Holidays.h"

#include <QMainWindow>

#include "edit/HolidayDialog.h"
#include "platform/DataGrid.h"
#include "store/RosterDoc.h"
#include "view/MainContext.h"
#include "view/core/WindowModel.h"

namespace qv {

// Longer text is cut to its first character plus "...", so "Xmas" gives "X...". Empty text gives
// "P", and a single character such as "H" is kept as it is.
QString Holidays::Proposal(const QString& s)
{
    if (s.size() > 1)
        return s.left(1) + QStringLiteral("...");
    if (s.isEmpty())
        return QStringLiteral("P");
    return s;
}

void Holidays::MarkPubHols()
{
    DataGrid* g = w.rosterGrid;
    w.editMode.toRest();
    const int c = g->col();
    // The window's column and the grid's column must both be past the names column (0), and the
    // grid's column must not be a week separator under the current narrow setting.
    if (w.rosterWindow.currentColumn() <= 0 || c <= 0 || IsSeparator(c, w.rosterWindow.narrow())) {
        platform().beep();
        platform().beep();
        platform().msgBox(QStringLiteral("USER ERROR...\r\rBEFORE you can Mark a Public Holiday...\r"
                                         "You must select a Date-Column and enter the \r"
                                         "character(s) that you wish to appear throughout\r"
                                         "the entire depth of that Column."),
                          Icon::Stop, QStringLiteral("MARK PUBLIC HOLIDAYS. ERROR..."));
        return;
    }
    // Saved now, before the commit and the dialog, so the view can be put back after the rebind
    // below.
    const QString first = g->firstRow();
    const QString current = g->bookmark();
    // A pending edit is stored before its column is marked.
    w.CommitOpenEdit();
    platform().beep();

    Session& m = w.m;
    m.PubHolConfirmed = false;
    m.PubHolText = Proposal(g->columnText(w.rosterWindow.currentColumn()));
    {
        HolidayDialog dialog(m, w.mainWindow());
        dialog.exec();
    }
    // Keys go back to the roster, also where no window manager hands the focus back.
    w.mainWindow()->activateWindow();
    g->setFocus();
    // A cancel, a closed dialog or a roster that is no longer open ends here with nothing changed.
    if (!m.PubHolConfirmed || !w.doc)
        return;

    const BusyPointer busy;
    // The day comes from the window's first day and the current column, not from the cell's text.
    const int day = ColumnDay(w.rosterWindow.firstDay(), w.rosterWindow.currentColumn(), w.rosterWindow.narrow());
    const std::optional<int> row = ParseBookmark(current);
    RosterDoc& doc = *w.doc;
    const QString text = m.PubHolText;
    // The row from the bookmark (0 if it does not parse) and the day go to focusOn inside the same
    // command. The text is written with EmptyText::Exact, where cell typing uses Trimmed.
    w.RunCommand(QStringLiteral("Mark Public Hols"), [&] {
        doc.focusOn(row.value_or(0), day);
        return doc.setDayInEveryRow(day, text, EmptyText::Exact);
    });
    // Rebinding reloads the grid; the saved top row and bookmark are set again only when they were
    // non-empty.
    g->rebind();
    if (!first.isEmpty())
        g->setFirstRow(first);
    if (!current.isEmpty())
        g->setBookmark(current);
}

} // namespace qv
