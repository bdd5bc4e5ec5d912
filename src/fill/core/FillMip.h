#pragma once
// The fill's problem as a MIP for CBC: one binary per free cell and shift type,
// the hard rules as constraints, unmet cover and wishes in the objective.
// Fixed cells are constants, so a neighbourhood is solved by fixing the rest.

#include "fill/core/FillProblem.h"

namespace fill {

class Control;

struct MipResult {
  bool found = false;        // a roster that keeps every hard rule
  bool optimal = false;
  bool infeasible = false;   // proved that none exists
  Assignment roster;
  double objective = 0;
};

struct MipOptions {
  unsigned ignoredRules = 0;   // bits (1 << int(Rule)) of rules left out, to find which one makes a row impossible
  // CBC's cut generators: they pay on neighbourhoods that free everyone over a few days,
  // and cost more than they gain on a few people's whole rows.
  bool cuts = true;
};

MipResult solveMip(const Problem &problem, const Assignment *start, double seconds,
                   const Control *control, const MipOptions &options = {});

} // namespace fill
