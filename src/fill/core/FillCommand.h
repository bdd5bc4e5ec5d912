#pragma once
// quartivo fill --from DATE --to DATE [--row NAME ...] [--seconds N] ROSTER: fills the
// range's empty cells as Fill Roster does, without a window, and prints the score before
// and after. Exit codes: 0 done, 2 a usage error, 1 a failure (one line on stderr each),
// among them a fill that no roster keeping every rule can give.

#include <QStringList>

namespace qv {

// The arguments after "fill"; needs a QCoreApplication.
int RunFillCommand(const QStringList& arguments);

} // namespace qv
