/*
 * Turns edits of the rules model into undoable commands on the roster document, and writes a whole
 * model into a file outside any document. Each public save first checks its values with
 * CheckRules, then hands runOnTables a writer that brings the named tables to the new state.
 * runOnTables snapshots those tables whole before the first forward run, and undo drops and
 * rebuilds them from that snapshot. The writers create tables and columns on demand and replace
 * records wholesale, except that a single contract or wish replaces only its own rows.
 * FollowRenames hooks the document's renames so contracts and wishes follow a person's name.
 */
#include "rules/core/RulesStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <memory>

#include "store/Database.h"
#include "store/RosterCodes.h"
#include "store/RosterDoc.h"

#include "rules/core/RulesTables.h"

namespace qv::rules {

using namespace stored;

namespace {

// A whole table as it stood, to put back on undo: absent, or its definition and records.
struct TableState {
    QString table;
    QString definition;  // empty: the table was absent
    // Column names in table order; every record holds its values in this order.
    QStringList columns;
    // Records in rowid order, so a restore reinserts them in the same order.
    std::vector<QVariantList> records;
};

// Reads the table's CREATE statement from sqlite_master; without one the table is absent and the
// state keeps only its name.
TableState readState(const QSqlDatabase& sql, const QString& table)
{
    TableState s;
    s.table = table;
    QSqlQuery q(sql);
    q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
    q.addBindValue(table);
    if (!q.exec() || !q.next())
        return s;
    s.definition = q.value(0).toString();
    s.columns = columnsOf(sql, table);
    QSqlQuery all(sql);
    all.setForwardOnly(true);
    if (all.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)))
        while (all.next()) {
            QVariantList r;
            for (int i = 0; i < s.columns.size(); ++i)
                r << all.value(i);
            s.records.push_back(std::move(r));
        }
    return s;
}

// Drops the table and, unless it was absent, recreates it from its stored CREATE statement and
// reinserts every record. Stops at the first failing statement with why set.
bool restoreState(const QSqlDatabase& sql, const TableState& s, QString* why)
{
    if (!exec(sql, QStringLiteral("DROP TABLE IF EXISTS %1").arg(s.table), why))
        return false;
    if (s.definition.isEmpty())
        return true;
    if (!exec(sql, s.definition, why))
        return false;
    QStringList marks;
    for (int i = 0; i < s.columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(sql);
    // Positional VALUES works because each record was read with every column in table order, and
    // the stored CREATE statement rebuilds those columns in that order.
    q.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(s.table, marks.join(QLatin1Char(','))));
    for (const QVariantList& r : s.records) {
        for (int i = 0; i < r.size(); ++i)
            q.bindValue(i, r[i]);
        if (!exec(q, why))
            return false;
    }
    return true;
}

using TablesWrite = std::function<bool(const QSqlDatabase& sql, QString* why)>;

// One command that changes some of the rules tables; its undo puts them back whole.
bool runOnTables(RosterDoc& doc, const QString& label, const QStringList& tables, TablesWrite write)
{
    // Shared by every run of the command, so the snapshot taken on the first forward run survives
    // to the undo and to later redos.
    auto states = std::make_shared<std::vector<TableState>>();
    const auto body = [&doc, tables, states, write] {
        return doc.writeTable([tables, states, write](Database& db, bool forward, QString* why) {
            const QSqlDatabase sql = db.sql();
            // Going back puts every snapshot back in turn; a table the command created is simply
            // dropped, since its snapshot has no definition.
            if (!forward) {
                for (const TableState& s : *states)
                    if (!restoreState(sql, s, why))
                        return false;
                return true;
            }
            // Only the first forward run takes the snapshot; on a redo the tables stand as the
            // undo left them, which is the same state.
            if (states->empty())
                for (const QString& t : tables)
                    states->push_back(readState(sql, t));
            return write(sql, why);
        });
    };
    // A null label runs the write directly inside whatever command is already running, as
    // FollowRenames needs; otherwise doc.run makes it a command under that label.
    if (label.isNull())
        return body();
    return doc.run(label, body);
}

// ---------------------------------------------------------------------------------------
// Writers: each brings its table(s) to the model's state.


bool writeCodeMeanings(const QSqlDatabase& sql, const std::vector<CodeMeaning>& codes, QString* why)
{
    // Every code's meaning is cleared first, so a code missing from the list loses its meaning but
    // keeps its row, description and colour.
    if (!exec(sql,
              QStringLiteral("CREATE TABLE IF NOT EXISTS Codes (Code TEXT PRIMARY KEY, Description TEXT, "
                             "Colour TEXT)"),
              why) ||
        !ensureColumns(sql, QStringLiteral("Codes"), kMeaningColumns, why) ||
        !exec(sql,
              QStringLiteral("UPDATE Codes SET Minutes = NULL, StartTime = NULL, EndTime = NULL, Kind = NULL, "
                             "NotFollowedBy = NULL"),
              why))
        return false;
    QSqlQuery add(sql), set(sql), seen(sql);
    seen.prepare(QStringLiteral("SELECT 1 FROM Codes WHERE Code = ?"));
    // A code given a meaning is also a code of the Codes dialog, painted white.
    add.prepare(QStringLiteral("INSERT INTO Codes (Code, Description, Colour) VALUES (?, '', '#ffffff')"));
    set.prepare(QStringLiteral("UPDATE Codes SET Minutes = ?, StartTime = ?, EndTime = ?, Kind = ?, "
                               "NotFollowedBy = ? WHERE Code = ?"));
    // A code listed twice is updated twice, so its last entry wins.
    for (const CodeMeaning& c : codes) {
        seen.bindValue(0, c.code);
        if (!exec(seen, why))
            return false;
        const bool known = seen.next();
        // Releases the SELECT's result so the same prepared query can run again for the next code.
        seen.finish();
        if (!known) {
            add.bindValue(0, c.code);
            if (!exec(add, why))
                return false;
        }
        // Zero minutes are stored as NULL, which ReadRules reads back as 0.
        set.bindValue(0, c.minutes > 0 ? QVariant(c.minutes) : QVariant());
        set.bindValue(1, optionalValue(c.start));
        set.bindValue(2, optionalValue(c.end));
        // Kind is always written, so every listed code passes ReadRules' WHERE clause even with no
        // minutes or times.
        set.bindValue(3, int(c.kind));
        // An empty list is stored as an empty string, not NULL.
        set.bindValue(4, c.notFollowedBy.join(QLatin1Char(' ')));
        set.bindValue(5, c.code);
        if (!exec(set, why))
            return false;
    }
    return true;
}

// Person is the primary key of Contracts, giving one row per person. ContractShifts has no key and
// takes one row per person and code.
bool createContracts(const QSqlDatabase& sql, QString* why)
{
    QStringList cols{QStringLiteral("Person TEXT PRIMARY KEY")};
    for (const LimitColumn& c : kLimitColumns)
        cols << QStringLiteral("%1 INTEGER").arg(QLatin1String(c.name));
    return exec(sql, QStringLiteral("CREATE TABLE IF NOT EXISTS Contracts (%1)").arg(cols.join(QStringLiteral(", "))),
                why) &&
           exec(sql,
                QStringLiteral("CREATE TABLE IF NOT EXISTS ContractShifts (Person TEXT, Code TEXT, MostWeek INTEGER, "
                               "MostMonth INTEGER, MostRange INTEGER)"),
                why);
}

bool writeContract(const QSqlDatabase& sql, const QString& person, const std::optional<Contract>& contract,
                   QString* why)
{
    if (!createContracts(sql, why))
        return false;
    // Both tables lose the person's rows first, so saving replaces the contract and a nullopt
    // contract removes it.
    for (const char* table : {"Contracts", "ContractShifts"}) {
        QSqlQuery del(sql);
        del.prepare(QStringLiteral("DELETE FROM %1 WHERE Person = ?").arg(QLatin1String(table)));
        del.addBindValue(person);
        if (!exec(del, why))
            return false;
    }
    if (!contract)
        return true;
    QStringList names{QStringLiteral("Person")}, marks{QStringLiteral("?")};
    for (const LimitColumn& c : kLimitColumns) {
        names << QLatin1String(c.name);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(sql);
    q.prepare(QStringLiteral("INSERT INTO Contracts (%1) VALUES (%2)")
                  .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    q.bindValue(0, person);
    // A copy is needed because limitOf hands out a writable reference into a non-const Contract.
    Contract c = *contract;
    for (size_t i = 0; i < std::size(kLimitColumns); ++i)
        q.bindValue(int(i) + 1, optionalValue(limitOf(c, kLimitColumns[i])));
    if (!exec(q, why))
        return false;
    QSqlQuery s(sql);
    s.prepare(QStringLiteral("INSERT INTO ContractShifts VALUES (?, ?, ?, ?, ?)"));
    for (const auto& [code, limits] : c.mostShifts) {
        s.bindValue(0, person);
        s.bindValue(1, code);
        for (int p = 0; p < kPeriods; ++p)
            s.bindValue(p + 2, optionalValue(limits[size_t(p)]));
        if (!exec(s, why))
            return false;
    }
    return true;
}

bool writeAllContracts(const QSqlDatabase& sql, const RulesModel& m, QString* why)
{
    if (!createContracts(sql, why) || !exec(sql, QStringLiteral("DELETE FROM Contracts"), why) ||
        !exec(sql, QStringLiteral("DELETE FROM ContractShifts"), why))
        return false;
    // A default equal to an empty Contract stores no row, so ReadRules leaves the model's
    // defaultContract untouched.
    if (m.defaultContract != Contract{} && !writeContract(sql, QString(QLatin1String("")), m.defaultContract, why))
        return false;
    for (const auto& [person, c] : m.contracts)
        if (!person.isEmpty() && !writeContract(sql, person, c, why))
            return false;
    return true;
}

bool writeCover(const QSqlDatabase& sql, const Cover& cover, QString* why)
{
    if (!exec(sql,
              QStringLiteral("CREATE TABLE IF NOT EXISTS Cover (Code TEXT, Weekday INTEGER, Day INTEGER, "
                             "Requirement INTEGER, UnderWeight INTEGER, OverWeight INTEGER)"),
              why) ||
        !exec(sql, QStringLiteral("DELETE FROM Cover"), why))
        return false;
    QSqlQuery q(sql);
    q.prepare(QStringLiteral("INSERT INTO Cover VALUES (?, ?, ?, ?, ?, ?)"));
    for (const CoverNeed& n : cover) {
        q.bindValue(0, n.code);
        // A weekday or day of 0 is stored as NULL; ReadRules reads NULL back as 0.
        q.bindValue(1, n.weekday ? QVariant(n.weekday) : QVariant());
        q.bindValue(2, n.day ? QVariant(n.day) : QVariant());
        q.bindValue(3, n.requirement);
        q.bindValue(4, n.underWeight);
        q.bindValue(5, n.overWeight);
        if (!exec(q, why))
            return false;
    }
    return true;
}

bool createWishes(const QSqlDatabase& sql, QString* why)
{
    return exec(sql,
                QStringLiteral("CREATE TABLE IF NOT EXISTS Wishes (Person TEXT, Day INTEGER, Code TEXT, "
                               "Wanted INTEGER, Weight INTEGER)"),
                why);
}

// Binds in the column order of Wishes, so q must be prepared with five placeholders in that order.
bool insertWish(QSqlQuery& q, const Wish& w, QString* why)
{
    q.bindValue(0, w.person);
    q.bindValue(1, w.day);
    q.bindValue(2, w.code);
    q.bindValue(3, w.wanted ? 1 : 0);
    q.bindValue(4, w.weight);
    return exec(q, why);
}

bool writeWishes(const QSqlDatabase& sql, const Wishes& wishes, QString* why)
{
    if (!createWishes(sql, why) || !exec(sql, QStringLiteral("DELETE FROM Wishes"), why))
        return false;
    QSqlQuery q(sql);
    q.prepare(QStringLiteral("INSERT INTO Wishes VALUES (?, ?, ?, ?, ?)"));
    for (const Wish& w : wishes)
        if (!insertWish(q, w, why))
            return false;
    return true;
}

bool writeAll(const QSqlDatabase& sql, const RulesModel& m, QString* why)
{
    // Tables are written in this order, and the first failure stops the rest.
    return writeCodeMeanings(sql, m.codes, why) && writeAllContracts(sql, m, why) && writeCover(sql, m.cover, why) &&
           writeWishes(sql, m.wishes, why);
}

} // namespace

bool SaveCodeMeanings(RosterDoc& doc, const std::vector<CodeMeaning>& codes)
{
    RulesModel m;
    m.codes = codes;
    // The codes are checked alone in an otherwise empty model. Any message from CheckRules refuses
    // the save before the document is touched.
    if (!CheckRules(m).isEmpty())
        return false;
    return runOnTables(doc, QStringLiteral("Codes"), {QStringLiteral("Codes")},
                       [codes](const QSqlDatabase& sql, QString* why) { return writeCodeMeanings(sql, codes, why); });
}

bool SaveContract(RosterDoc& doc, const QString& person, const std::optional<Contract>& contract)
{
    // A removal needs no check; a contract is checked as the default of an empty model.
    if (contract) {
        RulesModel m;
        m.defaultContract = *contract;
        if (!CheckRules(m).isEmpty())
            return false;
    }
    // A null name becomes an empty one, the default's key. A null QString can bind as SQL NULL,
    // which Person = ? never matches.
    const QString key = person.isNull() ? QString(QLatin1String("")) : person;
    // Empty and null names both save the default contract, and the command is labelled as such.
    return runOnTables(doc, person.isEmpty() ? QStringLiteral("Default Contract") : QStringLiteral("Contract"),
                       {QStringLiteral("Contracts"), QStringLiteral("ContractShifts")},
                       [key, contract](const QSqlDatabase& sql, QString* why) {
                           return writeContract(sql, key, contract, why);
                       });
}

bool SaveDefaultContract(RosterDoc& doc, const Contract& contract)
{
    return SaveContract(doc, QString(QLatin1String("")), contract);
}

bool SaveContracts(RosterDoc& doc, const std::map<QString, Contract>& contracts, const Contract& defaultContract)
{
    RulesModel m;
    m.contracts = contracts;
    m.defaultContract = defaultContract;
    if (!CheckRules(m).isEmpty())
        return false;
    return runOnTables(doc, QStringLiteral("People"), {QStringLiteral("Contracts"), QStringLiteral("ContractShifts")},
                       [m](const QSqlDatabase& sql, QString* why) { return writeAllContracts(sql, m, why); });
}

bool SaveCover(RosterDoc& doc, const Cover& cover)
{
    RulesModel m;
    m.cover = cover;
    if (!CheckRules(m).isEmpty())
        return false;
    return runOnTables(doc, QStringLiteral("Cover"), {QStringLiteral("Cover")},
                       [cover](const QSqlDatabase& sql, QString* why) { return writeCover(sql, cover, why); });
}

bool SetWish(RosterDoc& doc, const QString& person, int day, const QString& code, const std::optional<Wish>& wish)
{
    // A wish is refused unless its weight is 1 to 10 and it carries the same person, day and code
    // as the key; a weight of 0 or 11 returns false at once.
    if (wish && (wish->weight < 1 || wish->weight > 10 || wish->person != person || wish->day != day ||
                 wish->code != code))
        return false;
    return runOnTables(doc, QStringLiteral("Wish"), {QStringLiteral("Wishes")},
                       [person, day, code, wish](const QSqlDatabase& sql, QString* why) {
                           if (!createWishes(sql, why))
                               return false;
                           // Any wish under the same person, day and code is deleted first, so
                           // each key holds at most the one wish set here.
                           QSqlQuery del(sql);
                           del.prepare(QStringLiteral("DELETE FROM Wishes WHERE Person = ? AND Day = ? AND Code = ?"));
                           del.addBindValue(person);
                           del.addBindValue(day);
                           del.addBindValue(code);
                           if (!exec(del, why))
                               return false;
                           if (!wish)
                               return true;
                           QSqlQuery q(sql);
                           q.prepare(QStringLiteral("INSERT INTO Wishes VALUES (?, ?, ?, ?, ?)"));
                           return insertWish(q, *wish, why);
                       });
}

bool SaveRules(RosterDoc& doc, const RulesModel& model)
{
    if (!CheckRules(model).isEmpty())
        return false;
    // All five rules tables are snapshotted, so one undo restores the whole model.
    return runOnTables(doc, QStringLiteral("Rules"), kTables,
                       [model](const QSqlDatabase& sql, QString* why) { return writeAll(sql, model, why); });
}

bool WriteRules(Database& db, const RulesModel& model, QString* error)
{
    const QString why = CheckRules(model);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // Every table is written under this one transaction, committed only when all writes succeeded.
    Transaction t(db);
    QString fault;
    if (!writeAll(db.sql(), model, &fault) || !t.commit()) {
        if (error)
            *error = fault.isEmpty() ? db.lastError() : fault;
        return false;
    }
    return true;
}

void FollowRenames(RosterDoc& doc)
{
    doc.onRename([&doc](int row, const QString& was, const QString& now) {
        // A nameless row is held to the default contract, which no name takes along.
        if (was.isEmpty() || now.isEmpty() || was == now)
            return true;
        bool stillBorne = false;
        // If another row still bears the old name, it keeps its records. With two rows named Ann,
        // renaming one to Cara copies Ann's contract and wishes to Cara instead of moving them.
        for (int i = 0; i < doc.rowCount() && !stillBorne; ++i)
            stillBorne = i != row && doc.name(i) == was;
        const QStringList tables{QStringLiteral("Contracts"), QStringLiteral("ContractShifts"),
                                 QStringLiteral("Wishes")};
        // The null label runs this inside the rename's own command, so undoing the rename also
        // restores these tables.
        return runOnTables(doc, QString(), tables, [was, now, stillBorne, tables](const QSqlDatabase& sql,
                                                                                  QString* why) {
            for (const QString& t : tables) {
                if (!hasTable(sql, t))
                    continue;
                QSqlQuery has(sql);
                has.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE Person = ?").arg(t));
                has.addBindValue(was);
                if (!exec(has, why))
                    return false;
                // A table with nothing under the old name is left alone, keeping whatever the new
                // name already has there.
                if (!has.next())
                    continue;
                has.finish();
                QSqlQuery q(sql);
                // Rows already under the new name are removed first, so it ends up with exactly
                // the old name's records and the Contracts primary key cannot clash.
                q.prepare(QStringLiteral("DELETE FROM %1 WHERE Person = ?").arg(t));
                q.addBindValue(now);
                if (!exec(q, why))
                    return false;
                QStringList rest = columnsOf(sql, t);
                // Every other column is copied as it is, and Person takes the new name.
                rest.removeAll(QStringLiteral("Person"));
                const QString cols = rest.join(QLatin1Char(','));
                if (stillBorne)
                    q.prepare(QStringLiteral("INSERT INTO %1 (Person,%2) SELECT ?,%2 FROM %1 WHERE Person = ?")
                                  .arg(t, cols));
                else
                    q.prepare(QStringLiteral("UPDATE %1 SET Person = ? WHERE Person = ?").arg(t));
                q.addBindValue(now);
                q.addBindValue(was);
                if (!exec(q, why))
                    return false;
            }
            return true;
        });
    });
}

} // namespace qv::rules
