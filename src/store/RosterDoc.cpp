/*
 * Keeps the open roster's rows in step with the Roster table's records and turns each user
 * operation into record writes. resume reads every record's name and identity into a fresh shared
 * row list, and cells are fetched later. Each operation checks usable(), stores through storeRow,
 * storeSplice, storeAppend or storeRemove, marks what changed through touch, and appends an Op to
 * log for the history. Inside a command a row's fields wait in unwritten until flush. edit and
 * keepAll save the rows as the command found them, so a failed command can put them back. mut
 * copies the list first whenever a snapshot still shares it.
 */
#include "store/RosterDoc.h"

#include <QVariant>
#include <algorithm>

#include "store/CellString.h"
#include "store/Database.h"
#include "store/RecordTable.h"
#include "store/RosterDocSteps.h"

namespace qv {

namespace {

// A null name becomes a null QVariant, so the record's field holds no value, just as resume reads
// such a field back as a null QString.
QVariant nameValue(const QString& name) { return name.isNull() ? QVariant() : QVariant(name); }

// The bytes go to the engine as they are, with no string between.
QVariant cellsValue(const CellText& cells) { return cells.isNull() ? QVariant() : QVariant::fromValue(cells); }


} // namespace

// The row list starts empty, so rowCount() and mut() work before the first resume.
RosterDoc::RosterDoc() : rows(std::make_shared<RosterRows>()) {}

RosterDoc::~RosterDoc() = default;

// Returns null when resume fails; errorOut then receives whatever reason resume gave.
std::unique_ptr<RosterDoc> RosterDoc::open(Database& database, QString* errorOut)
{
    std::unique_ptr<RosterDoc> doc(new RosterDoc());
    if (!doc->resume(database, errorOut))
        return nullptr;
    return doc;
}

// Rows, steps and done stay, so a later resume can judge whether the history still fits the file.
// While db is null, begin refuses commands and changedOutside and readAgain return false.
void RosterDoc::suspend()
{
    table.reset();
    db = nullptr;
}

bool RosterDoc::resume(Database& database, QString* errorOut)
{
    std::optional<RecordTable> opened = RecordTable::open(database, QStringLiteral("Roster"), errorOut);
    if (!opened)
        return false;
    auto read = std::make_shared<RosterRows>();
    const bool whole = opened->readHeads(1, [&](const RecordView& r, bool holdsCells) {
        const QVariant name = r.value(0);
        RosterRow row{name.isNull() ? QString() : name.toString(), CellText(), r.id()};
        // A record whose cells field holds no value is marked read with null cells. cellsMissing
        // then reports it and row() never tries to fetch it. All other rows are fetched later by
        // readCells.
        row.cellsRead = !holdsCells;  // no value: nothing to read
        read->push_back(std::move(row));
        return true;
    }, {0});
    // A partial read changes nothing in the document; the table's own error is passed on.
    if (!whole) {
        if (errorOut)
            *errorOut = opened->lastError();
        return false;
    }
    // With no history there is nothing to keep, so the comparison with the file is skipped.
    if (!steps.empty() && !sameRows(*opened, *read)) {
        // Someone else changed the file meanwhile: the steps no longer fit it.
        steps.clear();
        done = 0;
        emit historyChanged();
    }
    // The new state is taken up only after the whole read succeeded. Scan indexes are by row
    // position and the held counts describe the old list, so both start over.
    rows = std::move(read);
    scanIndex.clear();
    heldRows = 0;
    heldBytes = 0;
    table = std::make_unique<RecordTable>(std::move(*opened));
    db = &database;
    filePath = database.path();
    // This is the baseline changedOutside compares the database's data version against.
    seenVersion = database.dataVersion();
    return true;
}

bool RosterDoc::changedOutside() const
{
    // False while suspended or inside a command.
    return db && !running && db->dataVersion() != seenVersion;
}

bool RosterDoc::readAgain(QString* errorOut)
{
    if (!db || running)
        return false;
    // The old count is kept so rows that vanished are reported too. For example, 10 rows before
    // and 8 after reports rows 0 to 9.
    const int before = rowCount();
    // On a failure the rows and the cursor stay as they were.
    if (!resume(*db, errorOut))
        return false;
    RosterChange all;
    for (int i = 0; i < std::max(before, rowCount()); ++i)
        all.rows.insert(i);
    all.wholeRows = true;
    all.rowCount = true;
    all.tables = true;
    emit changed(all);
    return true;
}

// For example, snapshot() hands out rows, so use_count is 2; the first edit then copies the vector
// and the snapshot keeps the old rows.
RosterRows& RosterDoc::mut()
{
    // Copy on write: a snapshot handed out stays as it was.
    if (rows.use_count() > 1)
        rows = std::make_shared<RosterRows>(*rows);
    return *rows;
}

RosterRow& RosterDoc::edit(int i)
{
    // Reading first fetches unread cells, so the state saved in changedRows holds the real cells
    // and not an unread row.
    row(i);  // read before it changes
    RosterRows& r = mut();
    // try_emplace keeps only the first state of a row within the command. Once keepAll has saved
    // the whole list, single rows are no longer saved.
    if (running && !before)
        changedRows.try_emplace(i, r[size_t(i)]);
    return r[size_t(i)];
}

// Builds the list as the command found it from the current rows, putting each saved row back.
// Removals and appends must call this first, since they shift the indexes changedRows is keyed by.
void RosterDoc::keepAll()
{
    if (!running || before)
        return;
    auto found = std::make_shared<RosterRows>(*rows);
    for (auto& [i, old] : changedRows)
        (*found)[size_t(i)] = std::move(old);
    changedRows.clear();
    before = std::move(found);
}

// A positive day marks that day, 0 marks the name, and a negative day marks the whole row.
void RosterDoc::touch(int i, int day)
{
    change.rows.insert(i);
    if (day > 0)
        change.days.insert(day);
    else if (day == 0)
        change.names = true;
    else
        change.wholeRows = true;
    // Only the first touch of a command sets the focus; run can override it with focusOn.
    if (change.focusRow < 0) {
        change.focusRow = i;
        change.focusDay = day;
    }
}

bool RosterDoc::missingRow(int i) { return fail(QStringLiteral("Row %1 is not in the roster.").arg(i + 1)); }

bool RosterDoc::usable(int i)
{
    if (!running)
        return fail(QStringLiteral("No change is being made."));
    if (!valid(i))
        return missingRow(i);
    // A row whose record vanished from the file stays unread after readCells, and it is refused
    // here.
    if (!row(i).cellsRead)
        return fail(QStringLiteral("Row %1 could not be read from the roster file.").arg(i + 1));
    return true;
}

// Only the first reason is kept. An empty why stores a generic message only when none is held,
// which is how finish makes sure a failed command has a message.
bool RosterDoc::fail(const QString& why)
{
    if (error.isEmpty())
        error = why.isEmpty() ? QStringLiteral("The change was not stored.") : why;
    return false;
}

// ---------------------------------------------------------------------------------------
// Writes

bool RosterDoc::storeRow(int i, const RosterRow& r, bool name, bool cells)
{
    // Outside a command the fields are written at once. Inside one they are marked in unwritten
    // (bit 1 name, bit 2 cells). For example, setName and then setCells on row 3 gives
    // unwritten[3] == 3 and a single update.
    if (!valid(i))
        return missingRow(i);
    RosterRow& target = edit(i);
    if (name)
        target.name = r.name;
    if (cells) {
        target.cells = r.cells;
        forgetIndex(i);
    }
    if (!running)
        return writeRecord(i, name, cells);
    if (!holdFor(i))
        return false;
    unwritten[i] |= (name ? 1u : 0u) | (cells ? 2u : 0u);
    return true;
}

bool RosterDoc::holdFor(int i)
{
    // One row waits at a time: a command going from row to row writes each as it leaves
    // it, so the rows it replaced are let go as it goes, not all at its end.
    return unwritten.empty() || unwritten.begin()->first == i || flush();
}

bool RosterDoc::writeRecord(int i, bool name, bool cells)
{
    if (!valid(i))
        return missingRow(i);
    const RosterRow& r = row(i);
    RecordFields fields;
    // Field 0 of the record is the name and field 1 the cell string.
    if (name)
        fields.emplace_back(0, nameValue(r.name));
    if (cells)
        fields.emplace_back(1, cellsValue(r.cells));
    if (!table->update(r.id, fields)) {
        touch(i, -1);  // shown again as stored
        return fail(table->lastError());
    }
    return true;
}

bool RosterDoc::flush()
{
    std::map<int, unsigned> rowsToWrite;
    // Swapping empties unwritten before writing. The first failed write stops the loop; the fields
    // still waiting are dropped and left to the rollback.
    rowsToWrite.swap(unwritten);
    for (const auto& [i, fields] : rowsToWrite)
        if (!writeRecord(i, fields & 1u, fields & 2u))
            return false;
    return true;
}

bool RosterDoc::storeAppend(const RosterRow& r)
{
    // Pending writes go out before records are added, and keepAll runs before the list grows.
    if (!flush())
        return false;
    keepAll();
    qint64 id = 0;
    if (!table->insert({{0, nameValue(r.name)}, {1, cellsValue(r.cells)}}, &id))
        return fail(table->lastError());
    // A new record's identity is above every other, so it comes last in the file's order.
    mut().push_back({r.name, r.cells, id});
    // Clears any scan index still held at the position the new row takes.
    forgetIndex(rowCount() - 1);
    change.rowCount = true;
    touch(rowCount() - 1, -1);
    return true;
}

bool RosterDoc::storeRemove(int i)
{
    if (!flush())
        return false;
    if (!valid(i))
        return missingRow(i);
    // The record is removed before keepAll and the list change, so a refused delete leaves the
    // rows as they were.
    if (!table->remove(row(i).id))
        return fail(table->lastError());
    keepAll();
    RosterRows& r = mut();
    r.erase(r.begin() + i);
    // Keeps the scan indexes aligned with the rows after the erase.
    if (size_t(i) < scanIndex.size())
        scanIndex.erase(scanIndex.begin() + i);
    change.rowCount = true;
    // Every row from here on now holds what the next one held.
    for (int k = i; k <= rowCount(); ++k)
        touch(k, -1);
    return true;
}

// Records keep the order they were added in, so a row goes back into the middle by
// moving every later row one record down.
bool RosterDoc::storeInsert(int i, const RosterRow& r)
{
    const int n = rowCount();
    if (i < 0 || i > n)
        return missingRow(i);
    // For example, with n = 4 and i = 1: row 3 is appended as a new row 4; then row 3 takes row 2,
    // row 2 takes row 1, and row 1 takes r. When i == n, r is simply appended.
    if (!storeAppend(i == n ? r : row(n - 1)))
        return false;
    for (int k = n - 1; k > i; --k) {
        // A copy, since storeRow edits the list and may reallocate it.
        const RosterRow above = row(k - 1);
        if (!storeRow(k, above, true, true))
            return false;
        touch(k, -1);
    }
    if (i < n) {
        if (!storeRow(i, r, true, true))
            return false;
        touch(i, -1);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Operations

bool RosterDoc::setCells(int i, const CellText& cells)
{
    if (!usable(i))
        return false;
    Op op;
    op.kind = Op::Row;
    op.row = i;
    // The whole old row is kept so undo can restore it. op.now carries the current name, but only
    // the cells are stored.
    op.was = row(i);
    op.now = {row(i).name, cells};
    if (!storeRow(i, op.now, false, true))
        return false;
    touch(i, -1);
    if (log)
        log->push_back(std::move(op));
    return true;
}

bool RosterDoc::setDayText(int i, int day, const QString& text, EmptyText rule)
{
    if (!usable(i))
        return false;
    // A cell string holding no value is taken as a new row's "~".
    if (row(i).cells.isNull())
        return setCells(i, StoreDayText(QStringLiteral("~"), day, text, rule));
    CellTextSplice plan;
    QByteArray cut;
    // An unchanged day returns true with nothing stored or logged.
    if (!planDay(i, day, text, rule, &plan, &cut))
        return true;
    Op op;
    op.kind = Op::Splice;
    op.row = i;
    op.day = day;
    // pos, cut (the old bytes) and put (the new bytes) let apply splice the string in either
    // direction.
    op.pos = int(plan.pos);
    op.cut = std::move(cut);
    op.put = plan.insert;
    if (!storeSplice(i, plan))
        return false;
    touch(i, day);
    if (log)
        log->push_back(std::move(op));
    return true;
}

bool RosterDoc::planDay(int i, int day, const QString& text, EmptyText rule, CellTextSplice* plan,
                        QByteArray* cut) const
{
    const CellText& old = row(i).cells;
    *plan = PlanDayText(old, day, text, RemovesEntry(text, rule));
    // The old string's bytes in the range the plan replaces.
    const QByteArrayView removed = QByteArrayView(old.utf8()).sliced(plan->pos, plan->length);
    if (removed == plan->insert)
        return false;
    *cut = removed.toByteArray();
    return true;
}

bool RosterDoc::storeSplice(int i, const CellTextSplice& splice)
{
    if (!valid(i))
        return missingRow(i);
    // Outside a command, or when there is no string to splice in place, the new string goes
    // through storeRow.
    if (!running || row(i).cells.isNull())
        return storeRow(i, {QString(), ApplySplice(row(i).cells, splice)}, false, true);
    if (!holdFor(i))
        return false;
    // The row's string is copied once per command at most (it is shared with the rows the
    // command started from); later changes to it in the same command are made in place
    // when they fit, since a string grown in place keeps spare room for the rest of its life.
    CellText& cells = edit(i).cells;
    if (!ApplySpliceInPlace(cells, splice))
        cells = ApplySplice(cells, splice);
    forgetIndex(i);
    // Only the cells are marked pending; they are written later by flush.
    unwritten[i] |= 2u;
    return true;
}

bool RosterDoc::setName(int i, const QString& name)
{
    if (!usable(i))
        return false;
    // A null name becomes an empty string, so the record gets a value. An equal non-null name
    // stores nothing, but an empty name given to a null one is still written.
    const QString now = name.isNull() ? QString(QLatin1String("")) : name;
    if (now == row(i).name && !row(i).name.isNull())
        return true;
    Op op;
    op.kind = Op::Name;
    op.row = i;
    op.removed = row(i).name;
    op.inserted = now;
    const QString was = op.removed;
    if (!storeRow(i, {now, QString()}, true, false))
        return false;
    touch(i, 0);
    if (log)
        log->push_back(std::move(op));
    // The hook runs after the rename is stored and logged; its false is returned to the command's
    // body.
    return !renameHook || renameHook(i, was, now);
}

bool RosterDoc::addRow(const QString& name, const CellText& cells)
{
    if (!running)
        return fail(QStringLiteral("No change is being made."));
    Op op;
    op.kind = Op::Add;
    // Null inputs become an empty name and the cell string "~".
    op.now = {name.isNull() ? QString(QLatin1String("")) : name, cells.isNull() ? CellText(QStringLiteral("~")) : cells};
    // The index the appended row will take, since storeAppend adds at the end.
    op.row = rowCount();
    if (!storeAppend(op.now))
        return false;
    if (log)
        log->push_back(std::move(op));
    return true;
}

bool RosterDoc::deleteRow(int i)
{
    if (!usable(i))
        return false;
    Op op;
    op.kind = Op::Remove;
    op.row = i;
    // The whole row is kept so undo can put it back with storeInsert at the same index.
    op.was = row(i);
    if (!storeRemove(i))
        return false;
    if (log)
        log->push_back(std::move(op));
    return true;
}

bool RosterDoc::copyRow(int from, int to)
{
    // Both rows are checked before the no-op case, so a missing row is still refused when from
    // equals to.
    if (!usable(from) || !usable(to))
        return false;
    if (from == to)
        return true;
    // A copy, because setRow edits the list and the reference from row() may not survive it.
    const RosterRow r = row(from);
    return setRow(to, r.name, r.cells);
}

bool RosterDoc::setRow(int to, const QString& name, const CellText& cells)
{
    if (!usable(to))
        return false;
    Op op;
    op.kind = Op::Row;
    op.row = to;
    op.was = row(to);
    op.now = {name, cells};
    // Nullness is compared as well as contents, so a change from a value-less field to an empty
    // one is still stored.
    if (op.now.name == op.was.name && op.now.name.isNull() == op.was.name.isNull() && op.now.cells == op.was.cells &&
        op.now.cells.isNull() == op.was.cells.isNull())
        return true;
    if (!storeRow(to, op.now, true, true))
        return false;
    touch(to, -1);
    if (log)
        log->push_back(std::move(op));
    return true;
}

bool RosterDoc::exchangeRows(int a, int b)
{
    if (!usable(a) || !usable(b))
        return false;
    if (a == b)
        return true;
    Op op;
    op.kind = Op::Swap;
    op.row = a;
    op.other = b;
    // The swap is carried out by apply, the same code undo and redo use. A swap is its own
    // inverse, so the direction flag does not matter.
    if (!apply(op, true))
        return false;
    if (log)
        log->push_back(std::move(op));
    return true;
}

bool RosterDoc::setDayInEveryRow(int day, const QString& text, EmptyText rule)
{
    if (!running)
        return fail(QStringLiteral("No change is being made."));
    // One step for every row: per row where its string changed and the old text there,
    // the new texts (a replaced one, an added entry) held once.
    auto days = std::make_shared<DaySplices>();
    days->day = day;
    for (int i = 0; i < rowCount(); ++i) {
        // A row with no string goes through setDayText, which logs its own Row op.
        if (row(i).cells.isNull()) {
            if (!setDayText(i, day, text, rule))
                return false;
            continue;
        }
        CellTextSplice plan;
        QByteArray cut;
        // Rows that already hold the text are skipped and recorded nowhere.
        if (!planDay(i, day, text, rule, &plan, &cut))
            continue;
        if (!storeSplice(i, plan))
            return false;
        touch(i, day);
        days->add(i, int(plan.pos), cut, plan.insert);
    }
    // All spliced rows form one Days op. Its buffers are trimmed because the op lives on in the
    // history.
    if (log && !days->entries.empty()) {
        days->cuts.squeeze();
        days->entries.shrink_to_fit();
        Op op;
        op.kind = Op::Days;
        op.days = std::move(days);
        log->push_back(std::move(op));
    }
    return true;
}

bool RosterDoc::writeTable(TableWrite write)
{
    if (!running)
        return fail(QStringLiteral("No change is being made."));
    Op op;
    op.kind = Op::Table;
    // Shared, so copies of the op in steps run the same function. apply calls it forward now and
    // marks change.tables.
    op.table = std::make_shared<const TableWrite>(std::move(write));
    if (!apply(op, true))
        return false;
    if (log)
        log->push_back(std::move(op));
    return true;
}

} // namespace qv
