#pragma once
// quartivo check --from DATE --to DATE ROSTER: every broken hard rule of the roster over
// the range, one line each, then the score. Exit codes: 0 no hard rule broken, 3 one is,
// 2 a usage error, 1 a failure (each error one line on stderr).

#include <QDate>
#include <QStringList>

class QCommandLineOption;
class QCommandLineParser;

namespace qv {

constexpr int kRulesBroken = 3;

// The arguments after "check"; needs a QCoreApplication.
int RunCheckCommand(const QStringList& arguments);

// The --from and --to dates of a command over a range of days (verb names the command in the
// message): an empty text when both are given, valid, within the roster's range and in order.
QString ReadDateRange(const QCommandLineParser& parser, const QCommandLineOption& from,
                      const QCommandLineOption& to, const QString& verb, QDate* first, QDate* last);

} // namespace qv
