#pragma once
// The records of a roster file as a fresh read gives them, and writes made to them from
// outside the roster document (as another program would make them). Core alone.

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "store/Database.h"
#include "store/RecordTable.h"
#include "store/SettingsRecord.h"

namespace qv::test {

// The fields of the record at that place of a table's natural order; empty when none.
inline std::vector<QVariant> StoredRecord(Database& db, const QString& table, int index)
{
    const auto t = RecordTable::open(db, table);
    return t ? t->recordAt(index) : std::vector<QVariant>();
}

// One field of that record; a null QVariant when there is none.
inline QVariant StoredValue(Database& db, const QString& table, int index, int field)
{
    const std::vector<QVariant> r = StoredRecord(db, table, index);
    return field >= 0 && field < int(r.size()) ? r[size_t(field)] : QVariant();
}

// One field of the Settings record; a null QVariant when there is none.
inline QVariant StoredSetting(Database& db, SettingsField field)
{
    return StoredValue(db, QStringLiteral("Settings"), 0, PositionOf(field));
}

inline int StoredCount(Database& db, const QString& table)
{
    const auto t = RecordTable::open(db, table);
    return t ? t->recordCount() : -1;
}

// Writes fields of the record at that place; false (and why) when there is none or the
// store refused.
inline bool StoreFields(Database& db, const QString& table, int index, const RecordFields& fields,
                        QString* why = nullptr)
{
    auto t = RecordTable::open(db, table, why);
    std::vector<qint64> ids;
    if (!t || !t->ids(&ids) || index < 0 || index >= int(ids.size())) {
        if (why && t)
            *why = t->lastError();
        return false;
    }
    const bool ok = t->update(ids[size_t(index)], fields);
    if (!ok && why)
        *why = t->lastError();
    return ok;
}

// Writes fields of the Settings record by name.
inline bool StoreSettings(Database& db, const std::vector<std::pair<SettingsField, QVariant>>& values,
                          QString* why = nullptr)
{
    return StoreFields(db, QStringLiteral("Settings"), 0, SettingsFields(values), why);
}

// Replaces every record of the Roster table with these (name, cell string) in order, in
// one transaction; a null QVariant stores "no value".
inline bool ReplaceRosterRecords(Database& db, const std::vector<std::pair<QVariant, QVariant>>& rows)
{
    auto t = RecordTable::open(db, QStringLiteral("Roster"));
    std::vector<qint64> ids;
    if (!t || !t->ids(&ids))
        return false;
    Transaction tx(db);
    for (qint64 id : ids)
        if (!t->remove(id))
            return false;
    for (const auto& [name, cells] : rows)
        if (!t->insert({{0, name}, {1, cells}}))
            return false;
    return tx.commit();
}

} // namespace qv::test
