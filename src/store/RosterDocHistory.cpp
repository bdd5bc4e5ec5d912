/*
 * Runs commands as database transactions and keeps their undo history. run calls begin, lets the
 * body's operations append Ops through log, then finish flushes pending writes, commits or rolls
 * back, restores the rows on failure, trims the cache and emits changed. A successful command's
 * ops become a Step, or join the last step when the merge key matches and the history is not
 * sealed. undo and redo replay a step's ops through apply, backwards or forwards, inside their own
 * begin/finish transaction. They move done only on success; steps before done are applied and the
 * rest can be redone.
 */
#include "store/RosterDoc.h"

#include "store/Database.h"
#include "store/RosterDocSteps.h"

// Commands, their steps and the history of undo and redo.

namespace qv {

// ---------------------------------------------------------------------------------------
// Commands and history

void RosterDoc::focusOn(int row, int day)
{
    focusRow = row;
    focusDay = day;
}

bool RosterDoc::begin()
{
    // error, change and focus are reset even when begin then refuses.
    error.clear();
    change = RosterChange();
    focusRow = focusDay = -1;
    if (running)
        return fail(QStringLiteral("A change is already being made."));
    if (!db || !table)
        return fail(QStringLiteral("The roster file is closed."));
    if (!db->beginTransaction())
        return fail(db->lastError());
    running = true;
    before.reset();
    changedRows.clear();
    return true;
}

bool RosterDoc::finish(bool ok, std::vector<Op>* ops)
{
    // Pending writes go into the transaction before it commits. unwritten is cleared on failure
    // too.
    if (ok)
        ok = flush();
    unwritten.clear();
    running = false;
    log = nullptr;
    if (ok && !db->commitTransaction())
        ok = fail(db->lastError());
    else if (!ok)
        db->rollbackTransaction();
    if (!ok) {
        fail(QString());
        // Nothing of it is stored: the rows are what the command found.
        const int grown = rowCount();
        // before is set once keepAll ran, and then the whole list is restored; otherwise only the
        // rows saved by edit are put back.
        if (before) {
            rows = std::move(before);
            scanIndex.clear();
        } else {
            RosterRows& r = mut();
            for (auto& [i, old] : changedRows) {
                r[size_t(i)] = std::move(old);
                forgetIndex(i);
            }
        }
        // Restoring from before can change the count, for example when an added row is taken away
        // again.
        if (grown != rowCount())
            change.rowCount = true;
        // Rows touched by the failed command show again as stored.
        change.wholeRows = true;
        // A failed command records no step.
        if (ops)
            ops->clear();
    }
    before.reset();
    changedRows.clear();
    // A command over every row leaves them all decoded: they are let go now, not in the paint
    // of the next typed cell.
    trimCache();
    // The member is cleared before emitting, so listeners see no leftover change in it.
    const RosterChange c = change;
    change = RosterChange();
    if (!c.empty())
        emit changed(c);
    return ok;
}

bool RosterDoc::run(const QString& label, const std::function<bool()>& body, const QString& mergeKey)
{
    // A nested command runs its body inside the outer one; its label and merge key are ignored.
    if (running)
        return body() && error.isEmpty();
    if (!begin())
        return false;
    std::vector<Op> ops;
    log = &ops;
    // A failure whose false the body ignored still abandons the command, because fail left an
    // error.
    const bool ok = body() && error.isEmpty();
    if (focusRow >= 0) {
        change.focusRow = focusRow;
        change.focusDay = focusDay;
    }
    // Read before finish, which resets change.
    const int atRow = change.focusRow, atDay = change.focusDay;
    if (!finish(ok, &ops))
        return false;
    // A command that changed nothing adds no step.
    if (ops.empty())
        return true;

    // A new command drops the steps that could have been redone.
    steps.resize(size_t(done));  // a new command drops what could be redone
    // For example, two keystrokes in one cell under the same key join one step, and a single undo
    // takes both back.
    if (!sealed && !mergeKey.isEmpty() && !steps.empty() && steps.back().mergeKey == mergeKey) {
        auto& into = steps.back().ops;
        into.insert(into.end(), std::make_move_iterator(ops.begin()), std::make_move_iterator(ops.end()));
    } else {
        steps.push_back({label, mergeKey, std::move(ops), atRow, atDay});
        // Past the limit the oldest step is dropped.
        if (int(steps.size()) > kHistoryLimit)
            steps.erase(steps.begin());
    }
    done = int(steps.size());
    // A command without a key seals the history, so the next keyed command starts a step of its
    // own.
    sealed = mergeKey.isEmpty();
    emit historyChanged();
    return true;
}

bool RosterDoc::runUnrecorded(const std::function<bool()>& body)
{
    // Unlike run, a call inside a running command fails here. log stays null, so operations record
    // no ops.
    if (!begin())
        return false;
    const bool ok = body() && error.isEmpty();
    return finish(ok, nullptr);
}

bool RosterDoc::apply(const Op& op, bool forward)
{
    switch (op.kind) {
    case Op::Splice: {
        const QByteArray& out = forward ? op.cut : op.put;
        const QByteArray& in = forward ? op.put : op.cut;
        // The string must still hold exactly the bytes this op left at pos; otherwise the splice
        // would land on different text.
        if (!valid(op.row) || !HoldsPart(row(op.row).cells, op.pos, out))
            return fail(QStringLiteral("Row %1 no longer holds what the change left there.").arg(op.row + 1));
        if (!storeSplice(op.row, {op.pos, out.size(), in}))
            return false;
        touch(op.row, op.day);
        return true;
    }
    case Op::Name:
        if (!storeRow(op.row, {forward ? op.inserted : op.removed, QString()}, true, false))
            return false;
        touch(op.row, 0);
        return true;
    case Op::Row:
        if (!storeRow(op.row, forward ? op.now : op.was, true, true))
            return false;
        touch(op.row, -1);
        return true;
    case Op::Add:
        // Undo removes the last row, since an added row always goes to the end.
        return forward ? storeAppend(op.now) : storeRemove(rowCount() - 1);
    case Op::Remove:
        return forward ? storeRemove(op.row) : storeInsert(op.row, op.was);
    // A swap does the same thing in both directions.
    case Op::Swap: {
        if (!valid(op.row) || !valid(op.other))
            return missingRow(valid(op.row) ? op.other : op.row);
        const RosterRow a = row(op.row), b = row(op.other);
        if (!storeRow(op.row, b, true, true) || !storeRow(op.other, a, true, true))
            return false;
        touch(op.row, -1);
        touch(op.other, -1);
        return true;
    }
    case Op::Days: {
        const DaySplices& d = *op.days;
        for (size_t k = 0; k < d.entries.size(); ++k) {
            const DaySplices::Entry& e = d.entries[k];
            const QByteArray cut = d.cutOf(k);
            // Each entry's inserted bytes are looked up in puts by index; its cut comes from
            // cutOf.
            const QByteArray& put = d.puts[size_t(e.put)];
            const QByteArray& out = forward ? cut : put;
            const QByteArray& in = forward ? put : cut;
            if (!valid(e.row) || !HoldsPart(row(e.row).cells, e.pos, out))
                return fail(QStringLiteral("Row %1 no longer holds what the change left there.").arg(e.row + 1));
            if (!storeSplice(e.row, {e.pos, out.size(), in}))
                return false;
            touch(e.row, d.day);
        }
        return true;
    }
    case Op::Table: {
        // Set before the call, so the tables are reported even when the write fails.
        change.tables = true;
        QString why;
        if (!(*op.table)(*db, forward, &why))
            return fail(why);
        return true;
    }
    }
    // Reached only for a kind the switch does not handle.
    return false;
}

bool RosterDoc::replay(Step& step, bool forward)
{
    if (!begin())
        return false;
    bool ok = true;
    if (forward) {
        for (const Op& op : step.ops)
            if (!(ok = apply(op, true)))
                break;
    } else {
        // Undo runs the ops in reverse, so a later op that changed a row is taken back before the
        // op that made that row.
        for (auto it = step.ops.rbegin(); it != step.ops.rend(); ++it)
            if (!(ok = apply(*it, false)))
                break;
    }
    // The cursor goes to the step's recorded focus only when the replay succeeded.
    if (ok && step.focusRow >= 0) {
        change.focusRow = step.focusRow;
        change.focusDay = step.focusDay;
    }
    return finish(ok, nullptr);
}

bool RosterDoc::canUndo() const { return done > 0; }
bool RosterDoc::canRedo() const { return done < int(steps.size()); }

QString RosterDoc::undoLabel() const { return canUndo() ? steps[size_t(done - 1)].label : QString(); }
QString RosterDoc::redoLabel() const { return canRedo() ? steps[size_t(done)].label : QString(); }

bool RosterDoc::undo()
{
    if (!canUndo())
        return false;
    // A later keyed command must not merge into a step the history has moved past.
    sealed = true;
    if (!replay(steps[size_t(done - 1)], false))
        return false;
    // done moves only after a successful replay; a failed undo leaves the step where it was.
    --done;
    emit historyChanged();
    return true;
}

bool RosterDoc::redo()
{
    if (!canRedo())
        return false;
    // As in undo, the next keyed command starts a new step.
    sealed = true;
    if (!replay(steps[size_t(done)], true))
        return false;
    ++done;
    emit historyChanged();
    return true;
}

} // namespace qv
