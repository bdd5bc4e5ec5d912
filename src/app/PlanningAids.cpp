/*
 * Drives the aids drawn around the roster grid: code colours in the cells, a staffing line and a
 * code legend under the grid, a totals column beside the names, and the Codes, Repeat Pattern and
 * Find commands. ReadTables loads the roster's codes and staffing settings. ShowLines then decides
 * which lines appear and how much room they take below the grid, and PlaceLines puts them there in
 * twips. The staffing line draws nothing of its own: it calls back for counts and cover, which
 * come from caches that are rebuilt when the window's days change and updated in DocumentChanged.
 * The colours, staffing and totals switches are kept in per-user settings, and every change to the
 * roster goes through w.RunCommand.
 */
#include "app/PlanningAids.h"
#include "rules/core/LiveRules.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QSettings>

#include "app/CodesDialog.h"
#include "edit/RepeatPatternDialog.h"
#include "edit/core/RepeatPattern.h"
#include "platform/DataGrid.h"
#include "platform/StoreFailure.h"
#include "platform/Twips.h"
#include "rules/core/RulesStore.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "view/FindBox.h"
#include "view/MainContext.h"
#include "view/PlanningLines.h"
#include "view/core/RosterGridModel.h"
#include "view/core/WindowModel.h"

namespace qv {

namespace {

// Per user, not per roster: one person's eyes, not the roster's data.
QSettings userSettings() { return QSettings(QStringLiteral("Quartivo"), QStringLiteral("Quartivo")); }
// Keys of the three on/off choices in the per-user settings. When nothing is stored, colours read
// as on and the staffing line and totals as off.
const QString kColoursKey = QStringLiteral("view/codeColours");
const QString kStaffingKey = QStringLiteral("view/staffingLine");
const QString kTotalsKey = QStringLiteral("view/totals");

// Gives -1 when the bookmark does not parse, no roster is open, or the index falls outside
// 0..rowCount()-1. With 12 rows, a bookmark parsing to 12 gives -1.
int RosterRowAt(const MainContext& w, const QString& bookmark)
{
    const std::optional<int> r = ParseBookmark(bookmark);
    return r && w.doc && *r >= 0 && *r < w.doc->rowCount() ? *r : -1;
}

} // namespace

// The staffing line and legend are created hidden beside the grid, so only ShowLines makes them
// appear.
PlanningAids::PlanningAids(MainContext& w, QAction* colours, QAction* staffingAction)
    : w(w), coloursItem(colours), staffingItem(staffingAction)
{
    QWidget* parent = w.rosterGrid->parentWidget();
    staffingLine = new StaffingLine(w, parent);
    staffingLine->hide();
    // The staffing line holds no data: counts, cover and shortage are asked of this object for
    // each day it draws.
    staffingLine->countOf = [this](int day) { return StaffCount(day); };
    staffingLine->coverOf = [this](int day, QString* text, QString* note, bool* isShort) {
        return CoverOf(day, text, note, isShort);
    };
    // A day is short when its count is below that weekday's minimum in the staffing settings.
    staffingLine->shortOf = [this](int day, int n) {
        return BelowMinimum(n, WeekdayOfDayNumber(day), staffSettings.minimum);
    };
    connect(staffingLine->codeBox(), &QLineEdit::editingFinished, this, &PlanningAids::SaveStaffingCode);
    legend = new CodeLegend(parent);
    legend->hide();

    // The stored choices are read only here, and the menu check marks are set from them so menu
    // and state start in step.
    const QSettings s = userSettings();
    coloursOn = s.value(kColoursKey, true).toBool();
    staffingOn = s.value(kStaffingKey, false).toBool();
    coloursItem->setChecked(coloursOn);
    staffingItem->setChecked(staffingOn);

    // Returning false leaves the grid's own colours: the names column, colours switched off, or
    // text that matches no code.
    w.rosterGrid->setCellColours([this](int col, const QString& text, QColor* background, QColor* textColour) {
        if (!coloursOn || col <= 0)
            return false;
        const CodeColour* c = lookup.colours(text);
        if (!c)
            return false;
        *background = QColor::fromRgb(QRgb(c->background));
        *textColour = QColor::fromRgb(QRgb(c->text));
        return true;
    });
    // Watching both grid and viewport lets eventFilter re-place the lines when the grid moves and
    // repaint the staffing line when the cells are repainted.
    w.rosterGrid->installEventFilter(this);
    w.rosterGrid->viewport()->installEventFilter(this);
}

PlanningAids::~PlanningAids() = default;

// Codes and settings fall back to empty defaults first, so with no roster database the lookup,
// legend and code box show none. The count cache is marked stale because the code or its case rule
// may have changed.
void PlanningAids::ReadTables()
{
    rosterCodes.clear();
    staffSettings = StaffingSettings();
    if (w.m.RosterDb) {
        rosterCodes = ReadCodes(*w.m.RosterDb);
        staffSettings = ReadStaffing(*w.m.RosterDb);
    }
    lookup = CodeLookup(rosterCodes);
    legend->setCodes(rosterCodes);
    // A box that already shows the stored code is left untouched.
    if (staffingLine->codeBox()->text() != staffSettings.code)
        staffingLine->codeBox()->setText(staffSettings.code);
    countsValid = false;
}

void PlanningAids::RosterOpened()
{
    ReadTables();
    ShowLines();
}

// A change to the tables rereads everything and repaints every cell, since colours may differ.
// Otherwise a valid count cache is brought up to date from the change instead of being rebuilt.
// Cover follows every change.
void PlanningAids::DocumentChanged(const RosterChange& change)
{
    if (change.tables) {
        ReadTables();
        ShowLines();
        w.rosterGrid->viewport()->update();
    } else if (countsValid && w.doc) {
        counts.update(*w.doc, change);
    }
    if (w.doc)
        cover.update(*w.doc, change);
    if (staffingOn)
        staffingLine->update();
}

// Each shown line takes one row height plus a 10-twip gap. A row height of 240 with both lines
// shown gives 500. The legend needs both the colours switch and at least one code.
void PlanningAids::ShowLines()
{
    const bool showLegend = coloursOn && !rosterCodes.empty();
    staffingLine->setVisible(staffingOn);
    legend->setVisible(showLegend);
    const int line = w.rosterGrid->rowHeight();
    const int below = (staffingOn ? line + 10 : 0) + (showLegend ? line + 10 : 0);
    if (below != w.belowGrid) {
        w.belowGrid = below;
        // The grid gives up whole rows for the lines, as when its row height changes; also
        // while the window is still being laid out at start-up, or what lies under the grid
        // would be pushed off its bottom.
        if (w.rosterGrid->heightTwips() > 0)
            w.rosterWindow.request(WindowRequest::BodyHeight);
    }
    PlaceLines();
}

// Stacks the lines from 10 twips under the grid's bottom, the staffing line first, each as wide as
// the grid and one row high.
void PlanningAids::PlaceLines()
{
    const DataGrid* g = w.rosterGrid;
    const int line = g->rowHeight();
    double top = g->topTwips() + g->heightTwips() + 10;
    if (staffingLine->isVisible()) {
        setTwipsGeometry(staffingLine, g->leftTwips(), top, g->widthTwips(), line);
        staffingLine->placeBox();
        top += line + 10;
    }
    if (legend->isVisible())
        setTwipsGeometry(legend, g->leftTwips(), top, g->widthTwips(), line);
}

// The base answer is returned, so the grid and viewport still receive every event.
bool PlanningAids::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == w.rosterGrid && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        PlaceLines();
    else if (watched == w.rosterGrid->viewport() && event->type() == QEvent::Paint && staffingOn)
        staffingLine->update();  // the window may have moved to other days or columns
    return QObject::eventFilter(watched, event);
}

// The cache spans the days of the window's first through last columns. It is rebuilt only when
// that span, the staffing code or its case rule differs. A lastColumn below 1 counts as column 1,
// so the span holds at least that column's day.
int PlanningAids::StaffCount(int day)
{
    if (!w.doc)
        return 0;
    const int first = ColumnDay(w.rosterWindow.firstDay(), 1, w.rosterWindow.narrow());
    const int last = ColumnDay(w.rosterWindow.firstDay(), std::max(1, w.rosterWindow.lastColumn()), w.rosterWindow.narrow());
    const int n = last - first + 1;
    const Qt::CaseSensitivity cs = CodeCase(rosterCodes, staffSettings.code);
    if (!countsValid || counts.firstDay() != first || counts.dayCount() != n || counts.code() != staffSettings.code
        || counts.codeCase() != cs) {
        counts.reset(*w.doc, first, n, staffSettings.code, cs);
        countsValid = true;
    }
    return counts.count(day);
}

// Empty when the text matches no code or the match lies outside the codes list.
QString PlanningAids::CodeDescription(const QString& text) const
{
    const int i = lookup.match(text);
    return i >= 0 && size_t(i) < rosterCodes.size() ? rosterCodes[size_t(i)].description : QString();
}

// Until this is called liveRules is null, so CoverOf returns false and PlaceTotals reserves
// nothing. When the rules change, the cover cache is dropped and the totals width is measured
// again.
void PlanningAids::setRules(const rules::LiveRules* live, QAction* totals)
{
    liveRules = live;
    totalsItem = totals;
    totalsOn = userSettings().value(kTotalsKey, false).toBool();
    totalsItem->setChecked(totalsOn);
    connect(live, &rules::LiveRules::rulesChanged, this, [this] {
        cover.invalidate();
        if (staffingOn)
            staffingLine->update();
        PlaceTotals();
    });
}

void PlanningAids::ShowTotals(bool on)
{
    totalsOn = on;
    userSettings().setValue(kTotalsKey, on);
    PlaceTotals();
}

// The width is the widest totals text in the grid's font plus 12 pixels, in twips, and 0 when the
// text is empty. A relayout is asked for only when the width changed, and only once the grid has
// height and a roster is open.
void PlanningAids::PlaceTotals()
{
    // Room for the widest totals the roster's codes can give; none without codes that mean
    // something.
    const QString widest = totalsOn && liveRules ? liveRules->widestTotals() : QString();
    const int twips = widest.isEmpty()
                          ? 0
                          : int(std::lround(toTwips(w.rosterGrid->fontMetrics().horizontalAdvance(widest) + 12, w.rosterGrid)));
    w.rosterGrid->setAside(0, twips);
    if (twips == w.rosterWindow.totalsWidth())
        return;
    w.rosterWindow.setTotalsWidth(twips);
    // The names column grows or shrinks: the window is laid out again at the same days.
    if (w.rosterGrid->heightTwips() > 0 && w.doc) {
        w.rosterWindow.request(WindowRequest::Columns);
        w.rosterWindow.request(WindowRequest::Rebuild);
    }
}

// False means nothing to show: no roster, no rules, or no cover. The text lists the short codes
// with their negative gap, then the over codes with a plus. Gaps of -1 for A and +2 for B give
// "A-1 B+2" with isShort true. The note is empty without gaps, and "Cover met" when DescribeGaps
// reports nothing unmet.
bool PlanningAids::CoverOf(int day, QString* text, QString* note, bool* isShort)
{
    if (!w.doc || !liveRules || liveRules->model().cover.empty())
        return false;
    const int first = ColumnDay(w.rosterWindow.firstDay(), 1, w.rosterWindow.narrow());
    const int last = ColumnDay(w.rosterWindow.firstDay(), std::max(1, w.rosterWindow.lastColumn()), w.rosterWindow.narrow());
    if (!cover.holds(first, last - first + 1))
        cover.reset(*w.doc, liveRules->model(), first, last - first + 1);
    const std::vector<rules::CoverGap> gaps = cover.gapsOn(day);
    QStringList shortCodes, overCodes;
    for (const rules::CoverGap& g : gaps) {
        if (g.gap() < 0)
            shortCodes << g.code + QString::number(g.gap());
        else if (g.gap() > 0)
            overCodes << g.code + u'+' + QString::number(g.gap());
    }
    *text = (shortCodes + overCodes).join(u' ');
    *isShort = !shortCodes.isEmpty();
    const QString unmet = rules::DescribeGaps(gaps);
    *note = gaps.empty() ? QString() : unmet.isEmpty() ? QStringLiteral("Cover met") : unmet;
    return true;
}

// Every cell is repainted, since the colours each cell gets depend on this switch; the legend's
// visibility follows it as well.
void PlanningAids::ShowColours(bool on)
{
    coloursOn = on;
    userSettings().setValue(kColoursKey, on);
    ShowLines();
    w.rosterGrid->viewport()->update();
}

void PlanningAids::ShowStaffing(bool on)
{
    staffingOn = on;
    userSettings().setValue(kStaffingKey, on);
    ShowLines();
}

// The trimmed code is stored as one "Staffing Line" command, and not at all without a roster or
// when it is unchanged.
void PlanningAids::SaveStaffingCode()
{
    const QString code = staffingLine->codeBox()->text().trimmed();
    if (!w.doc || code == staffSettings.code)
        return;
    StaffingSettings s = staffSettings;
    s.code = code;
    w.RunCommand(QStringLiteral("Staffing Line"), [&] { return SaveStaffing(*w.doc, s); });
}

// The open cell edit is committed first, so the proposals and the saved codes see it. The dialog
// deletes itself on close, and closing it hands focus back to the grid.
void PlanningAids::OpenCodes()
{
    if (!w.doc)
        return;
    w.CommitOpenEdit();
    // A roster without codes yet is offered its most frequent first words.
    const bool none = rosterCodes.empty();
    auto propose = [this] { return w.doc ? ProposeCodes(*w.doc->snapshot()) : CellCodes(); };
    QString error;
    const std::vector<rules::CodeMeaning> meanings =
        w.m.RosterDb ? rules::ReadRules(*w.m.RosterDb, &error).codes : std::vector<rules::CodeMeaning>{};
    auto* dialog = new CodesDialog(none ? propose() : rosterCodes, meanings, staffSettings, propose, w.mainWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, &PlanningAids::BackToRoster);
    // Returns true without a command when nothing changed. Codes and meanings are saved only if
    // either changed, and staffing only if it differs; any failing save makes the command fail,
    // through the && chain.
    dialog->save = [this, meanings](const CellCodes& codes, const std::vector<rules::CodeMeaning>& meant,
                                    const StaffingSettings& s) {
        const bool codesChanged = codes != rosterCodes || meant != meanings;
        if (!codesChanged && s == staffSettings)
            return true;
        // The meanings first: their undo puts the whole Codes table back, so that a code
        // removed here comes back with its meaning.
        return w.RunCommand(QStringLiteral("Codes"), [&] {
            return (!codesChanged || (rules::SaveCodeMeanings(*w.doc, meant) && SaveCodes(*w.doc, codes))) &&
                   (s == staffSettings || SaveStaffing(*w.doc, s));
        });
    };
    dialog->open();
}

// The pattern is the chosen block's cells in one roster row, one per day column, with empty text
// for blank cells. Hidden, narrow (below 60) and separator columns are skipped.
void PlanningAids::RepeatPattern()
{
    const ColumnBlock& block = w.rosterWindow.chosenBlock();
    DataGrid* g = w.rosterGrid;
    const int row = RosterRowAt(w, g->rowBookmark(block.row));
    std::vector<std::pair<int, QString>> cells;
    if (row >= 0 && block.firstCol > 0) {
        const int lastCol = std::min(block.lastCol, g->columnCount() - 1);
        for (int k = block.firstCol; k <= lastCol; ++k) {
            // As Copy Block: only columns that hold a day cell are part of the pattern.
            if (!g->columnVisible(k) || g->columnWidth(k) < 60 || IsSeparator(k, w.rosterWindow.narrow()))
                continue;
            const int day = w.rosterWindow.dayOfColumn(k);
            cells.emplace_back(day, w.doc->dayTexts(row, day, 1).front().value_or(QString()));
        }
    }
    if (cells.empty()) {
        platform().msgBox(QStringLiteral("First choose the pattern: drag the mouse over its days in one row, "
                                         "then choose Repeat Pattern."),
                          Icon::Information, QStringLiteral("Repeat Pattern"));
        return;
    }
    w.CommitOpenEdit();
    // The dialog is given the pattern's length in days from PatternSpan, and offers a default end
    // one year after its last day.
    const auto [first, last] = PatternSpan(cells.front().first, cells.back().first, w.m.WeekLength);
    auto* dialog = new RepeatPatternDialog(last - first + 1, DateOfDayNumber(last).addYears(1), w.mainWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The row is checked again on accept, since the roster may have changed while the dialog was
    // open. A five-day week repeats the pattern on weekdays only.
    connect(dialog, &QDialog::accepted, this, [this, dialog, row, cells, first, last] {
        RepeatRequest r;
        r.row = row;
        r.cells = cells;
        r.firstDay = first;
        r.lastDay = last;
        r.untilDay = DayNumber(dialog->until());
        r.keepFilled = dialog->keepFilled();
        r.weekdaysOnly = w.m.WeekLength == 5;
        if (!w.doc || row >= w.doc->rowCount())
            return;
        w.RunCommand(QStringLiteral("Repeat Pattern"), [&] { return qv::RepeatPattern(*w.doc, r); });
        BackToRoster();
    });
    dialog->open();
}

void PlanningAids::BackToRoster()
{
    // Also where no window manager hands the keys back when a dialog closes.
    w.mainWindow()->activateWindow();
    w.rosterGrid->setFocus();
}

// The find box is made once and kept; each opening selects its text so that typing replaces it.
void PlanningAids::OpenFind()
{
    if (!findBox) {
        findBox = new FindBox(w.mainWindow());
        findBox->find = [this](bool backwards) { Find(backwards); };
    }
    findBox->show();
    findBox->raise();
    findBox->activateWindow();
    findBox->textBox()->setFocus();
    findBox->textBox()->selectAll();
}

// With empty text the box is opened instead of searching. Without a current row, the search starts
// past the end it moves away from: rowCount going backwards, -1 going forwards.
void PlanningAids::Find(bool backwards)
{
    if (!findBox || findBox->textBox()->text().isEmpty()) {
        OpenFind();
        return;
    }
    if (!w.doc)
        return;
    DataGrid* g = w.rosterGrid;
    FindRequest r = findBox->request(backwards);
    r.firstDay = FindFirstDay();
    r.lastDay = FindLastDay();
    const int row = RosterRowAt(w, g->bookmark());
    r.fromRow = row >= 0 ? row : (backwards ? w.doc->rowCount() : -1);
    if (r.what == FindWhat::CellText) {
        const int col = g->col();
        if (col > 0 && !IsSeparator(col, w.rosterWindow.narrow())) {
            r.fromDay = w.rosterWindow.dayOfColumn(col);
        } else {
            // From the names column: the window's first day is the first looked at.
            r.fromDay = ColumnDay(w.rosterWindow.firstDay(), 1, w.rosterWindow.narrow()) - (backwards ? 0 : 1);
            r.fromRow = backwards ? -1 : w.doc->rowCount();
        }
    }
    findBox->setNote(QString());
    std::optional<FindHit> hit = qv::FindNext(*w.doc->snapshot(), r);
    if (!hit) {
        // Round from the other end, as far as where it started.
        FindRequest again = r;
        if (r.what == FindWhat::CellText) {
            // Cells are searched day by day, each day from the top row down.
            again.fromDay = backwards ? r.lastDay + 1 : r.firstDay - 1;
            again.fromRow = backwards ? -1 : w.doc->rowCount();
        } else {
            again.fromRow = backwards ? w.doc->rowCount() : -1;
        }
        hit = qv::FindNext(*w.doc->snapshot(), again);
        if (!hit) {
            platform().msgBox(QStringLiteral("Nothing was found."), Icon::Information, QStringLiteral("Find"));
            return;
        }
        findBox->setNote(backwards ? QStringLiteral("Search started again from the bottom")
                                   : QStringLiteral("Search started again from the top"));
    }
    // The hit is shown by asking the roster window to focus that row and day.
    w.rosterWindow.requestFocus(hit->row, hit->day);
}

} // namespace qv
