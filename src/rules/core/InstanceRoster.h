#pragma once
// A benchmark instance as a roster: what `rostering read` writes and `rostering run` fills.
// The roster's first day is Monday 4 January 2027; one row per staff member, named by
// their ID in the file's order; a code per shift type named by its ID, with its minutes
// and the codes that may not follow it; a contract per person over the instance's days;
// the cover as dated needs; the requests as wishes; each day off typed as "OFF".

#include <QString>
#include <QStringList>

#include "rules/core/BenchmarkInstance.h"
#include "rules/core/RulesModel.h"

namespace qv::rules {

// Monday 4 January 2027, the day number of an instance's day 0.
int InstanceFirstDay();

// The model an instance stands for (codes, contracts, cover, wishes).
RulesModel InstanceRules(const bench_format::Instance& instance);

// The rows: names and, per row, the text of each day of the horizon (empty, "OFF", or the
// solution's shift when one is given).
struct InstanceRows {
    QStringList names;
    std::vector<QStringList> days;
};
InstanceRows InstanceCells(const bench_format::Instance& instance, const bench_format::Solution* solution = nullptr);

// Writes a new roster file at path, a copy of the template, holding the instance (and the
// solution's shifts when given). False with *error; a file that fails is taken away.
bool WriteInstanceRoster(const QString& templatePath, const QString& path, const bench_format::Instance& instance,
                         const bench_format::Solution* solution, QString* error);

} // namespace qv::rules
