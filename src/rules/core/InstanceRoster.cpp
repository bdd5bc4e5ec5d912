/*
 * Turns a benchmark instance, and optionally a published solution, into a roster file.
 * InstanceRules maps shift types, staff, cover and requests onto the rules model, and
 * InstanceCells builds each staff member's day texts. WriteInstanceRoster copies a template,
 * clears its rows, writes these rows and saves the rules inside one document command. Instance day
 * d becomes day number InstanceFirstDay() + d everywhere, so cover, wishes and cells line up.
 */
#include "rules/core/InstanceRoster.h"

#include <QFile>

#include "rules/core/RulesStore.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"

namespace qv::rules {

namespace {
const QString kDayOff = QStringLiteral("OFF");
}

int InstanceFirstDay() { return DayNumber(2027, 1, 4); }

RulesModel InstanceRules(const bench_format::Instance& instance)
{
    RulesModel m;
    const int first = InstanceFirstDay();
    // If a shift is already named "OFF", that code is used and no separate day-off code is added,
    // so "OFF" cells still map to a single code.
    bool offTaken = false;
    for (const bench_format::ShiftType& s : instance.shifts) {
        CodeMeaning c;
        c.code = s.id;
        c.minutes = s.minutes;
        c.notFollowedBy = s.notFollowedBy;
        offTaken = offTaken || s.id == kDayOff;
        m.codes.push_back(std::move(c));
    }
    if (!offTaken)
        m.codes.push_back(CodeMeaning{kDayOff, 0, std::nullopt, std::nullopt, CodeKind::DayOff, {}});
    for (const bench_format::Staff& s : instance.staff) {
        Contract c;
        // The instance's limits hold over the whole horizon, so they fill each contract's Range
        // period slot.
        c.mostMinutes[size_t(Period::Range)] = s.maxTotalMinutes;
        c.leastMinutes[size_t(Period::Range)] = s.minTotalMinutes;
        for (auto it = s.maxShifts.cbegin(); it != s.maxShifts.cend(); ++it)
            c.mostShifts[it.key()][size_t(Period::Range)] = it.value();
        c.mostDaysInRow = s.maxConsecutiveShifts;
        c.leastDaysInRow = s.minConsecutiveShifts;
        c.leastDaysOffInRow = s.minConsecutiveDaysOff;
        c.mostWeekendsInRange = s.maxWeekends;
        m.contracts[s.id] = std::move(c);
    }
    for (const bench_format::Cover& c : instance.cover)
        m.cover.push_back(CoverNeed{c.shiftId, 0, first + c.day, c.requirement, c.underWeight, c.overWeight});
    for (const bench_format::Request& r : instance.onRequests)
        m.wishes.push_back(Wish{r.staffId, first + r.day, r.shiftId, true, r.weight});
    for (const bench_format::Request& r : instance.offRequests)
        m.wishes.push_back(Wish{r.staffId, first + r.day, r.shiftId, false, r.weight});
    return m;
}

InstanceRows InstanceCells(const bench_format::Instance& instance, const bench_format::Solution* solution)
{
    InstanceRows out;
    for (const bench_format::Staff& s : instance.staff) {
        out.names << s.id;
        QStringList days;
        for (int d = 0; d < instance.horizon; ++d)
            days << QString();
        // Days off outside 0 .. horizon - 1 are skipped, so the list is never indexed past its
        // end.
        for (int d : instance.daysOff.value(s.id))
            if (d >= 0 && d < instance.horizon)
                days[d] = kDayOff;
        // A solution's shift replaces a day off on the same day; an empty or missing entry leaves
        // the day as it was.
        if (solution)
            for (int d = 0; d < instance.horizon; ++d) {
                const QStringList shifts = solution->days.value(s.id);
                if (d < shifts.size() && !shifts[d].isEmpty())
                    days[d] = shifts[d];
            }
        out.days.push_back(std::move(days));
    }
    return out;
}

bool WriteInstanceRoster(const QString& templatePath, const QString& path, const bench_format::Instance& instance,
                         const bench_format::Solution* solution, QString* error)
{
    // A failure after the copy removes the new file, so no half-written roster stays at path.
    const auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        QFile::remove(path);
        return false;
    };
    if (QFile::exists(path))
        return failed(QStringLiteral("%1 is there already.").arg(path));
    if (!QFile::copy(templatePath, path)) {
        if (error)
            *error = QStringLiteral("the template %1 cannot be copied to %2.").arg(templatePath, path);
        return false;
    }
    // The owner write bit is added so the copy can be written to even when the template is
    // read-only.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QString why;
    {
        std::unique_ptr<Database> db = Database::open(path, &why);
        if (!db)
            return failed(why);
        std::unique_ptr<RosterDoc> doc = RosterDoc::open(*db, &why);
        if (!doc)
            return failed(why);
        const RulesModel rules = InstanceRules(instance);
        const InstanceRows rows = InstanceCells(instance, solution);
        const int first = InstanceFirstDay();
        // Deleting the rows, adding the new ones and saving the rules all run as one named
        // command, and a false return from the lambda makes run return false.
        const bool ok = doc->run(QStringLiteral("Read Instance"), [&] {
            // Rows are deleted from the last one, so the index of each remaining row stays valid.
            while (doc->rowCount() > 0)
                if (!doc->deleteRow(doc->rowCount() - 1))
                    return false;
            for (int r = 0; r < rows.names.size(); ++r) {
                // The cells text is "~" followed by one item per filled day: the day number, the
                // code, then "~".
                QString cells = QStringLiteral("~");
                const QStringList& days = rows.days[size_t(r)];
                for (int d = 0; d < days.size(); ++d)
                    if (!days[d].isEmpty())
                        cells += QString::number(first + d) + days[d] + u'~';
                if (!doc->addRow(rows.names[r], cells))
                    return false;
            }
            return SaveRules(*doc, rules);
        });
        if (!ok)
            return failed(doc->lastError().isEmpty() ? CheckRules(rules) : doc->lastError());
        // The document is released before the database is closed.
        doc.reset();
        db->close();
    }
    return true;
}

} // namespace qv::rules
