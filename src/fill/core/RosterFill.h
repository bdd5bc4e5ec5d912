#pragma once
// The fill of a roster range: the chosen rows' empty cells between two days get work
// codes, as one command ("Fill Roster") in one transaction at the end. Typed cells,
// absences, days off and everything outside the range stay as they are; the cells just
// outside the range are read so that rules run across its edges.

#include "fill/core/FillSolver.h"
#include "rules/core/RosterScore.h"

#include <vector>

namespace qv { class RosterDoc; }

namespace fill {

struct RosterRange {
  int firstDay = 0;          // day numbers
  int lastDay = 0;
  std::vector<int> rows;     // roster rows; empty: every row
};

// The range as the solver's problem.
struct RosterProblem {
  Problem problem;
  std::vector<int> rows;       // the roster row of each person
  std::vector<int> shiftCode;  // the model's code index of each shift type
  int firstDay = 0;
};
RosterProblem BuildRosterProblem(const qv::rules::RulesModel &model, const qv::rules::RuleGrid &grid,
                                 const RosterRange &range);

struct RosterFillOutcome {
  Result result;
  qv::rules::RosterScore before, after;   // over the range, every row
  QStringList shortCover;                 // why each short day stays short
  QStringList refused;                    // rules the fill would break that the solver does not model
  bool written = false;
  QString error;                          // the store's refusal
};

// A fill in three steps, for a window that searches on a thread of its own: the roster
// is read (PrepareFill) and written (FinishFill) where the document lives; only solve()
// on the job's problem runs elsewhere.
struct FillJob {
  RosterRange range;
  qv::rules::RuleGrid grid;
  qv::rules::RosterScore before;
  RosterProblem problem;
};
FillJob PrepareFill(const qv::RosterDoc &doc, const qv::rules::RulesModel &model, const RosterRange &range);
// Writes the solver's result unless it is empty (cancelled, impossible) or would break a
// rule that held before.
RosterFillOutcome FinishFill(qv::RosterDoc &doc, const qv::rules::RulesModel &model, FillJob &job,
                             const Result &result);

// Fills the range and writes it unless cancelled, impossible or refused.
RosterFillOutcome FillRoster(qv::RosterDoc &doc, const qv::rules::RulesModel &model, const RosterRange &range,
                             const Options &options, Control *control = nullptr,
                             const std::function<void(const Progress &)> &progress = {});

} // namespace fill
