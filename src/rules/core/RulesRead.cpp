/*
 * Rebuilds a RulesModel from the roster file's rules tables, one table after another: code
 * meanings from Codes, limits from Contracts and ContractShifts, cover needs from Cover and wishes
 * from Wishes. Every read goes through select, so a missing table leaves its part of the model
 * empty. A failed query records its message and the remaining tables are still read. Codes are
 * read first because the fallback cover built from the staffing settings depends on which codes
 * already have a meaning.
 */
#include "rules/core/RulesStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "rules/core/RulesTables.h"
#include "store/Database.h"
#include "store/RosterCodes.h"

namespace qv::rules {

using namespace stored;

RulesModel ReadRules(Database& db, QString* error)
{
    RulesModel m;
    const QSqlDatabase sql = db.sql();
    bool present = false;
    if (hasTable(sql, QStringLiteral("Codes"))) {
        const QStringList have = columnsOf(sql, QStringLiteral("Codes"));
        bool all = true;
        // The meaning columns are added only when meanings are first written, so a Codes table
        // lacking any of them holds no meanings and is skipped.
        for (const QString& c : kMeaningColumns)
            all = all && have.contains(c, Qt::CaseInsensitive);
        QSqlQuery q(sql);
        // Only rows with at least one meaning column set are read; codes that exist only for the
        // Codes dialog are left out.
        if (all &&
            select(sql, QStringLiteral("Codes"),
                   QStringLiteral("SELECT Code, Minutes, StartTime, EndTime, Kind, NotFollowedBy FROM Codes "
                                  "WHERE Minutes IS NOT NULL OR StartTime IS NOT NULL OR EndTime IS NOT NULL OR "
                                  "Kind IS NOT NULL ORDER BY rowid"),
                   &q, error, &present))
            while (q.next()) {
                CodeMeaning c;
                c.code = q.value(0).toString();
                c.minutes = std::max(0, q.value(1).toInt());
                c.start = optionalInt(q.value(2));
                c.end = optionalInt(q.value(3));
                const int kind = q.value(4).toInt();
                // NULL or any value other than 1 or 2 reads as Work.
                c.kind = kind == 1 ? CodeKind::Absence : kind == 2 ? CodeKind::DayOff : CodeKind::Work;
                // The codes are stored space-separated: "N  L" yields N and L, and an empty string
                // yields no codes.
                c.notFollowedBy = q.value(5).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (!c.code.isEmpty())
                    m.codes.push_back(std::move(c));
            }
    }
    {
        QSqlQuery q(sql);
        QStringList cols{QStringLiteral("Person")};
        for (const LimitColumn& c : kLimitColumns)
            cols << QLatin1String(c.name);
        if (select(sql, QStringLiteral("Contracts"),
                   QStringLiteral("SELECT %1 FROM Contracts ORDER BY rowid").arg(cols.join(QLatin1Char(','))), &q,
                   error, &present))
            while (q.next()) {
                const QString person = q.value(0).toString();
                // The empty Person is the default contract, and operator[] creates a person's
                // contract on first sight. With a repeated Person the later row overwrites the
                // earlier one, since every limit is assigned.
                Contract& c = person.isEmpty() ? m.defaultContract : m.contracts[person];
                for (size_t i = 0; i < std::size(kLimitColumns); ++i)
                    limitOf(c, kLimitColumns[i]) = optionalInt(q.value(int(i) + 1));
            }
        QSqlQuery s(sql);
        if (select(sql, QStringLiteral("ContractShifts"),
                   QStringLiteral("SELECT Person, Code, MostWeek, MostMonth, MostRange FROM ContractShifts "
                                  "ORDER BY rowid"),
                   &s, error, &present))
            while (s.next()) {
                const QString person = s.value(0).toString();
                Contract& c = person.isEmpty() ? m.defaultContract : m.contracts[person];
                PeriodLimits& l = c.mostShifts[s.value(1).toString()];
                for (int p = 0; p < kPeriods; ++p)
                    l[size_t(p)] = optionalInt(s.value(p + 2));
            }
    }
    {
        QSqlQuery q(sql);
        if (select(sql, QStringLiteral("Cover"),
                   QStringLiteral("SELECT Code, Weekday, Day, Requirement, UnderWeight, OverWeight FROM Cover "
                                  "ORDER BY rowid"),
                   &q, error, &present)) {
            while (q.next()) {
                CoverNeed n;
                n.code = q.value(0).toString();
                // A NULL Weekday or Day reads as 0, which writeCover stores back as NULL.
                n.weekday = q.value(1).toInt();
                n.day = q.value(2).toInt();
                n.requirement = q.value(3).toInt();
                // Missing weights read as 100 for falling short and 1 for going over.
                n.underWeight = q.value(4).isNull() ? 100 : q.value(4).toInt();
                n.overWeight = q.value(5).isNull() ? 1 : q.value(5).toInt();
                m.cover.push_back(std::move(n));
            }
            // Before a cover was saved, the staffing line's minimums are the cover of their
            // code, once that code has a meaning (a cover counts the cells of codes that have).
            if (!present) {
                const StaffingSettings staffing = ReadStaffing(db);
                if (hasTable(sql, QStringLiteral("Staffing")) && m.codeIndex(staffing.code) >= 0)
                    for (int sunday0 = 0; sunday0 < 7; ++sunday0)
                        if (staffing.minimum[size_t(sunday0)] > 0) {
                            CoverNeed n;
                            n.code = staffing.code;
                            // sunday0 counts from Sunday at 0, while weekday runs Monday 1 to
                            // Sunday 7: sunday0 3 stays 3, and sunday0 0 becomes 7.
                            n.weekday = sunday0 == 0 ? 7 : sunday0;
                            n.requirement = staffing.minimum[size_t(sunday0)];
                            m.cover.push_back(std::move(n));
                        }
            }
        }
    }
    {
        QSqlQuery q(sql);
        if (select(sql, QStringLiteral("Wishes"),
                   QStringLiteral("SELECT Person, Day, Code, Wanted, Weight FROM Wishes ORDER BY rowid"), &q, error,
                   &present))
            while (q.next())
                m.wishes.push_back(Wish{q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(),
                                        q.value(3).toInt() != 0, q.value(4).toInt()});
    }
    return m;
}

} // namespace qv::rules
