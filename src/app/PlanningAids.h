#pragma once
// The planning aids of the main window: the roster's codes (Tools > Codes...) and their
// colours in the grid (View > Code Colours, kept per user) with a legend under the grid,
// the staffing line (View > Staffing Line), Repeat Pattern for the chosen block, and Find.
// The rules live in the core; this wires them to the window.

#include <QObject>
#include <QPointer>
#include <memory>

#include "count/core/Staffing.h"
#include "rules/core/CoverCounts.h"
#include "store/RosterCodes.h"
#include "view/core/CodeColours.h"

class QAction;

namespace qv {

class MainContext;
class StaffingLine;
class CodeLegend;
class FindBox;
struct RosterChange;
namespace rules { class LiveRules; }

class PlanningAids : public QObject {
    Q_OBJECT
public:
    PlanningAids(MainContext& w, QAction* coloursItem, QAction* staffingItem);
    ~PlanningAids() override;

    // A roster's document was attached: its codes and staffing settings are read.
    void RosterOpened();
    // After every command, undo and redo.
    void DocumentChanged(const RosterChange& change);

    void OpenCodes();
    void ShowColours(bool on);
    void ShowStaffing(bool on);
    void RepeatPattern();
    void OpenFind();
    void FindNext() { Find(false); }
    void FindPrevious() { Find(true); }

    const CellCodes& codes() const { return rosterCodes; }
    // The description of the code a cell's text begins with; empty for none.
    QString CodeDescription(const QString& text) const;
    const StaffingSettings& staffing() const { return staffSettings; }
    // The staffing line's count of a day on screen.
    int StaffCount(int day);
    // The rules whose cover the staffing line shows, when the roster has one.
    // View > Totals: each person's totals right of their name.
    void setRules(const rules::LiveRules* live, QAction* totalsItem);
    void ShowTotals(bool on);

protected:
    // The lines follow the body grid wherever it is placed, and repaint with it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadTables();
    void ShowLines();
    void PlaceLines();
    void Find(bool backwards);
    void SaveStaffingCode();
    void BackToRoster();
    MainContext& w;
    QAction* coloursItem;
    QAction* staffingItem;
    CellCodes rosterCodes;
    CodeLookup lookup;
    StaffingSettings staffSettings;
    StaffingCounts counts;
    bool CoverOf(int day, QString* text, QString* note, bool* isShort);
    void PlaceTotals();
    const rules::LiveRules* liveRules = nullptr;
    QAction* totalsItem = nullptr;
    bool totalsOn = false;
    rules::CoverCounts cover;
    bool countsValid = false;
    bool coloursOn = true;
    bool staffingOn = false;
    StaffingLine* staffingLine;
    CodeLegend* legend;
    QPointer<FindBox> findBox;
};

} // namespace qv
