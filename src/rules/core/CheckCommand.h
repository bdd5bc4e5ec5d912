#pragma once
// quartivo check --from DATE --to DATE ROSTER: every broken hard rule of the roster over
// the range, one line each, then the score. Exit codes: 0 no hard rule broken, 3 one is,
// 2 a usage error, 1 a failure (each error one line on stderr).

#include <QStringList>

namespace qv {

constexpr int kRulesBroken = 3;

// The arguments after "check"; needs a QCoreApplication.
int RunCheckCommand(const QStringList& arguments);

} // namespace qv
