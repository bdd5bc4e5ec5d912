/*
 * Reads and writes the Codes and Staffing tables through Qt SQL on the Database's connection. Both
 * readers treat a missing table as the empty or proposed state. Saving goes through saveTable,
 * which runs one document command. On its first forward run that command reads the table's prior
 * state, then writes the new one. Going back, it writes the saved prior state, and a nullopt state
 * drops the table. writeCodes replaces the three known columns and copies any other columns across
 * by code through a temporary table.
 */
#include "store/RosterCodes.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <memory>

#include "store/Database.h"
#include "store/RosterDoc.h"

namespace qv {

namespace {

const QString kCodes = QStringLiteral("Codes");
const QString kStaffing = QStringLiteral("Staffing");

bool hasTable(const QSqlDatabase& sql, const QString& table)
{
    QSqlQuery q(sql);
    // The name is matched case-insensitively; a failed query also answers false.
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

bool exec(QSqlQuery& q, QString* why)
{
    if (q.exec())
        return true;
    if (why)
        *why = q.lastError().text();
    return false;
}

bool exec(const QSqlDatabase& sql, const QString& statement, QString* why)
{
    QSqlQuery q(sql);
    q.prepare(statement);
    return exec(q, why);
}

// The table as one state: absent, or holding these codes.
bool writeCodes(Database& db, const std::optional<CellCodes>& codes, QString* why)
{
    const QSqlDatabase sql = db.sql();
    if (!codes)
        return exec(sql, QStringLiteral("DROP TABLE IF EXISTS Codes"), why);
    if (!exec(sql,
              QStringLiteral("CREATE TABLE IF NOT EXISTS Codes (Code TEXT PRIMARY KEY, Description TEXT, "
                             "Colour TEXT)"),
              why))
        return false;
    // Columns beyond these three hold what a code means (its hours, its kind): a code
    // that stays keeps them.
    QStringList kept;
    const QSqlRecord fields = sql.record(QStringLiteral("Codes"));
    for (int i = 0; i < fields.count(); ++i)
        if (!QStringList{QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Colour")}.contains(
                fields.fieldName(i), Qt::CaseInsensitive))
            kept << fields.fieldName(i);
    if (!kept.isEmpty() &&
        (!exec(sql, QStringLiteral("DROP TABLE IF EXISTS temp.CodesKept"), why) ||
         !exec(sql, QStringLiteral("CREATE TEMP TABLE CodesKept AS SELECT * FROM Codes"), why)))
        return false;
    if (!exec(sql, QStringLiteral("DELETE FROM Codes"), why))
        return false;
    QSqlQuery q(sql);
    q.prepare(QStringLiteral("INSERT INTO Codes (Code, Description, Colour) VALUES (?, ?, ?)"));
    // Rows go in list order with increasing rowids, and ReadCodes reads by rowid, so the order is
    // kept.
    for (const CellCode& c : *codes) {
        q.bindValue(0, c.code);
        q.bindValue(1, c.description);
        q.bindValue(2, c.colour);
        if (!exec(q, why))
            return false;
    }
    if (kept.isEmpty())
        return true;
    QStringList sets;
    for (const QString& column : kept)
        sets << QStringLiteral("\"%1\" = (SELECT k.\"%1\" FROM temp.CodesKept k WHERE k.Code = Codes.Code)").arg(column);
    return exec(sql, QStringLiteral("UPDATE Codes SET %1").arg(sets.join(QStringLiteral(", "))), why) &&
           exec(sql, QStringLiteral("DROP TABLE temp.CodesKept"), why);
}

bool writeStaffing(Database& db, const std::optional<StaffingSettings>& s, QString* why)
{
    const QSqlDatabase sql = db.sql();
    if (!s)
        return exec(sql, QStringLiteral("DROP TABLE IF EXISTS Staffing"), why);
    if (!exec(sql,
              QStringLiteral("CREATE TABLE IF NOT EXISTS Staffing (Code TEXT, Minimum1 INTEGER, Minimum2 INTEGER, "
                             "Minimum3 INTEGER, Minimum4 INTEGER, Minimum5 INTEGER, Minimum6 INTEGER, "
                             "Minimum7 INTEGER)"),
              why) ||
        !exec(sql, QStringLiteral("DELETE FROM Staffing"), why))
        return false;
    QSqlQuery q(sql);
    q.prepare(QStringLiteral("INSERT INTO Staffing VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    q.bindValue(0, s->code);
    for (int i = 0; i < 7; ++i)
        q.bindValue(i + 1, s->minimum[size_t(i)] > 0 ? QVariant(s->minimum[size_t(i)]) : QVariant());
    return exec(q, why);
}

// One command that brings a table to `after`; undo brings back what the table held (or
// its absence), read inside the command's own transaction.
template <class State, class Read, class Write>
bool saveTable(RosterDoc& doc, const QString& label, const QString& table, State after, Read read, Write write)
{
    // The lambda below is copied by value, so its state is kept behind shared pointers that every
    // copy and run share.
    auto was = std::make_shared<std::optional<State>>();
    auto known = std::make_shared<bool>(false);
    return doc.run(label, [&] {
        return doc.writeTable([=](Database& db, bool forward, QString* why) {
            // Only the first forward run reads the prior state. A redo keeps it and undo restores
            // it, and a table absent before stays nullopt, which write turns into a drop.
            if (forward && !*known) {
                if (hasTable(db.sql(), table))
                    *was = read(db);
                *known = true;
            }
            return write(db, forward ? std::optional<State>(after) : *was, why);
        });
    });
}

} // namespace

std::optional<unsigned> ParseColour(const QString& text)
{
    // The check on each character is needed because toUInt alone is not limited to the six hex
    // digits; "#1A2b3C" gives 0x1a2b3c.
    if (text.size() != 7 || text.at(0) != u'#')
        return std::nullopt;
    bool ok = false;
    const unsigned v = text.mid(1).toUInt(&ok, 16);
    for (QChar c : QStringView(text).mid(1))
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return std::nullopt;
    return ok ? std::optional<unsigned>(v) : std::nullopt;
}

QString ColourText(unsigned rgb)
{
    // Keeps the low 24 bits and pads to six lowercase digits; 0xff gives "#0000ff".
    return QStringLiteral("#%1").arg(rgb & 0xffffffu, 6, 16, QLatin1Char('0'));
}

QString CheckCodes(const CellCodes& codes)
{
    // Reports only the first problem in list order, numbering codes from 1.
    for (size_t i = 0; i < codes.size(); ++i) {
        const CellCode& c = codes[i];
        if (c.code.isEmpty())
            return QStringLiteral("Code %1 is empty.").arg(i + 1);
        if (c.code.contains(u'~') || c.code.contains(u' '))
            return QStringLiteral("The code \"%1\" holds a blank or a \"~\".").arg(c.code);
        if (!ParseColour(c.colour))
            return QStringLiteral("The colour of \"%1\" is not of the form #rrggbb.").arg(c.code);
        // Each code is compared with the ones before it, case-sensitively, so "d" and "D" may both
        // stay.
        for (size_t j = 0; j < i; ++j)
            if (codes[j].code == c.code)
                return QStringLiteral("The code \"%1\" is there twice.").arg(c.code);
    }
    return QString();
}

CellCodes ReadCodes(Database& db, QString* error)
{
    CellCodes out;
    const QSqlDatabase sql = db.sql();
    // A missing table gives no codes and leaves *error untouched.
    if (!hasTable(sql, kCodes))
        return out;
    QSqlQuery q(sql);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT Code, Description, Colour FROM Codes ORDER BY rowid"))) {
        if (error)
            *error = q.lastError().text();
        return out;
    }
    while (q.next()) {
        // The colour is lowercased, so "#FF0000" reads as "#ff0000".
        CellCode c{q.value(0).toString(), q.value(1).toString(), q.value(2).toString().toLower()};
        // A row another program left unusable is passed over rather than refusing the rest.
        if (!c.code.isEmpty() && ParseColour(c.colour))
            out.push_back(std::move(c));
    }
    return out;
}

StaffingSettings ReadStaffing(Database& db, QString* error)
{
    StaffingSettings s;
    const QSqlDatabase sql = db.sql();
    if (!hasTable(sql, kStaffing))
        return s;
    QSqlQuery q(sql);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT Code, Minimum1, Minimum2, Minimum3, Minimum4, Minimum5, Minimum6, Minimum7 "
                               "FROM Staffing ORDER BY rowid LIMIT 1"))) {
        if (error)
            *error = q.lastError().text();
        return s;
    }
    // Only the first row counts. A null code keeps the default "D", and a null or negative minimum
    // reads as 0.
    if (q.next()) {
        if (!q.value(0).isNull())
            s.code = q.value(0).toString();
        for (int i = 0; i < 7; ++i)
            s.minimum[size_t(i)] = std::max(0, q.value(i + 1).toInt());
    }
    return s;
}

bool SaveCodes(RosterDoc& doc, const CellCodes& codes)
{
    // A refused list never reaches the document, so no command or undo step is made.
    if (!CheckCodes(codes).isEmpty())
        return false;
    return saveTable(doc, QStringLiteral("Codes"), kCodes, codes, [](Database& db) { return ReadCodes(db); },
                     writeCodes);
}

bool SaveStaffing(RosterDoc& doc, const StaffingSettings& settings)
{
    // No check runs here; every setting is written as given.
    return saveTable(doc, QStringLiteral("Staffing Line"), kStaffing, settings,
                     [](Database& db) { return ReadStaffing(db); }, writeStaffing);
}

} // namespace qv
