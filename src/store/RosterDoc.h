#pragma once
// The open roster's rows: the one owner of its Roster records and the only code that
// writes them. Every user action is one command: its writes go into one transaction,
// it is undone and redone as one step, and afterwards the document says what changed so
// the view can catch up from the records.

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "store/CellString.h"

namespace qv {

class Database;
class RecordTable;

// A null name is a record whose name holds no value (written by another program).
struct RosterRow {
    QString name;
    CellText cells;
    qint64 id = 0;   // the record's identity in the file; 0 for a row not stored
    // false while the cells are in the file alone: the document reads them when asked.
    bool cellsRead = true;
    quint32 lastUse = 0;  // when the document last asked for the cells, to choose what to let go
};
using RosterRows = std::vector<RosterRow>;
// The rows as they were at one moment; later edits never change a snapshot.
using RosterSnapshot = std::shared_ptr<const RosterRows>;


// What a command, an undo or a redo changed.
struct RosterChange {
    std::set<int> rows;         // rows whose record changed (or now holds another row)
    std::set<int> days;         // days whose cells changed in those rows
    bool names = false;         // names changed in those rows
    bool wholeRows = false;     // whole records changed: every day of those rows
    bool rowCount = false;      // rows were added or deleted
    bool tables = false;        // another table of the roster file (codes, staffing) changed
    // Where the change happened, for the cursor after an undo or redo: a row and a day,
    // day 0 for the name, -1 for the whole row.
    int focusRow = -1;
    int focusDay = -1;
    bool empty() const { return rows.empty() && !rowCount && !tables; }
};

class RosterDoc : public QObject {
    Q_OBJECT
public:
    // Reads the names and order of the Roster table's records; the cells of a row are read
    // when first asked for, and a bounded number of rows is kept decoded.
    static std::unique_ptr<RosterDoc> open(Database& db, QString* error = nullptr);
    ~RosterDoc() override;

    int rowCount() const { return int(rows->size()); }
    // The reference holds until the next call that can let rows go (cells(), dayTexts(),
    // snapshot() or the end of a command).
    const RosterRow& row(int i) const;
    QString name(int i) const { return valid(i) ? row(i).name : QString(); }
    QString cells(int i) const;
    // The record's cell string holds no value (to be repaired before use).
    bool cellsMissing(int i) const;
    // Texts of days first .. first + count - 1 of a row, read in one pass over the parts of
    // its cell string that can hold them (the row's scan index is kept until it changes).
    std::vector<std::optional<QString>> dayTexts(int i, int first, int count) const;
    // Every row with its cells, read in one statement where not held; the rows beyond the
    // cache's bound are let go again once the snapshot is.
    RosterSnapshot snapshot() const;
    // Bounds of the cache of decoded rows.
    static constexpr int kCachedRows = 2000;
    static constexpr qsizetype kCachedBytes = qsizetype(64) << 20;

    // Runs one command: body calls the operations below and returns false to abandon.
    // All its writes are one transaction; on a failure nothing of it stays on disk, the
    // rows are as before, changed() reports the rows to show again, and false comes
    // back with lastError() saying why (once). A command with a label is one undo step;
    // one whose mergeKey equals the last step's joins that step (keys typed into one cell).
    // A command run inside another joins it: its writes are part of the outer one.
    bool run(const QString& label, const std::function<bool()>& body, const QString& mergeKey = QString());
    bool inCommand() const { return running; }
    // Repairs made while loading: stored like a command, but not a step of the history.
    bool runUnrecorded(const std::function<bool()>& body);

    // Operations; only inside run(). Each returns false when the store refused it.
    bool setDayText(int row, int day, const QString& text, EmptyText rule = EmptyText::Trimmed);
    bool setName(int row, const QString& name);
    bool setCells(int row, const CellText& cells);
    bool addRow(const QString& name, const CellText& cells = QStringLiteral("~"));
    bool deleteRow(int row);
    bool copyRow(int from, int to);            // from's name and cell string over to's
    bool setRow(int row, const QString& name, const CellText& cells);
    bool exchangeRows(int a, int b);
    bool setDayInEveryRow(int day, const QString& text, EmptyText rule = EmptyText::Exact);
    // A change to another table of the roster file, part of the command's transaction and
    // of its undo step: write(db, true, &why) makes it, write(db, false, &why) takes it
    // back; each returns false when the store refused. The change reports `tables`, also
    // when the command fails, so readers of those tables read them again.
    using TableWrite = std::function<bool(Database& db, bool forward, QString* why)>;
    bool writeTable(TableWrite write);
    // Called by setName, inside its command, when a row's name changes: data kept under
    // the name in another table follows it through writeTable. False abandons the command.
    using RenameHook = std::function<bool(int row, const QString& was, const QString& now)>;
    void onRename(RenameHook hook) { renameHook = std::move(hook); }

    // Where an undo or redo of the running command puts the cursor (row, and day, 0 for
    // the name, -1 for the column the cursor is in); by default the first change.
    void focusOn(int row, int day);

    // The history of this roster's commands.
    bool canUndo() const;
    bool canRedo() const;
    QString undoLabel() const;
    QString redoLabel() const;
    bool undo();
    bool redo();
    // The next command starts a step of its own even with the same merge key.
    void sealLastStep() { sealed = true; }
    static constexpr int kHistoryLimit = 100;

    QString lastError() const { return error; }

    // Lets go of the roster file (to copy it) and takes it up again, keeping the history
    // when the records are still what this document holds.
    void suspend();
    bool resume(Database& db, QString* error = nullptr);
    QString path() const { return filePath; }
    // Another copy of the program committed to the file since the rows were read.
    bool changedOutside() const;
    // Reads the rows again from the file, as resume() does, and reports every row changed.
    bool readAgain(QString* error = nullptr);

signals:
    void changed(const qv::RosterChange& change);
    void historyChanged();

private:
    struct Op;
    struct Step;
    struct DaySplices;
    RosterDoc();
    bool valid(int i) const { return i >= 0 && i < rowCount(); }
    RosterRows& mut();
    // A row about to change inside a command: its old state is kept until the command ends.
    RosterRow& edit(int i);
    // Rows are about to be added or removed: the whole list as the command found it is kept.
    void keepAll();
    // The one change storing text for day makes to row i's cell string; false when none.
    bool planDay(int i, int day, const QString& text, EmptyText rule, CellTextSplice* plan, QByteArray* cut) const;
    bool begin();
    bool finish(bool ok, std::vector<Op>* ops);
    bool apply(const Op& op, bool forward);
    bool replay(Step& step, bool forward);
    bool fail(const QString& why);
    bool missingRow(int i);
    // An operation may run: inside a command, on a row of the roster.
    bool usable(int i);

    // Writes of records, with the rows kept in step; they record nothing. Inside a
    // command a row's new fields wait in the rows and are written once, however many
    // operations in a row changed them: when the command changes another row, before
    // anything moves records, and at the end.
    bool storeRow(int i, const RosterRow& r, bool name, bool cells);
    bool writeRecord(int i, bool name, bool cells);
    bool storeSplice(int i, const CellTextSplice& splice);
    bool flush();
    bool holdFor(int i);
    bool storeAppend(const RosterRow& r);
    bool storeRemove(int i);
    bool storeInsert(int i, const RosterRow& r);
    void touch(int i, int day);
    // A row's cell string changed or moved: its scan index is built again when next read.
    void forgetIndex(int i) const;
    // Reads the cells of row i where they are in the file alone, with those of the rows
    // after it that are not held either (the rows on screen come in one statement).
    void readCells(int i) const;
    // Lets the least recently used rows go when the cache is over its bound; only where no
    // reference into the rows can be held.
    void trimCache() const;
    // The rows held are what the file holds (heads: its names, order and which cells hold a value).
    bool sameRows(const RecordTable& file, const RosterRows& heads) const;

    std::unique_ptr<RecordTable> table;   // the Roster table
    std::shared_ptr<RosterRows> rows;
    // What the running command found: the rows it changed, or all rows once it adds or removes one.
    std::map<int, RosterRow> changedRows;
    std::shared_ptr<RosterRows> before;
    mutable std::vector<std::unique_ptr<DayScanIndex>> scanIndex;  // by row, built when read
    mutable quint32 useClock = 0;
    mutable int heldRows = 0;          // rows whose cells were read from the file (about)
    mutable qsizetype heldBytes = 0;   // and their bytes
    std::map<int, unsigned> unwritten;   // row -> fields changed but not yet written (1 name, 2 cells)
    std::vector<Step> steps;
    int done = 0;                  // steps applied; the rest can be redone
    bool sealed = true;
    bool running = false;
    std::vector<Op>* log = nullptr;
    RosterChange change;
    int focusRow = -1, focusDay = -1;  // set by focusOn for the running command
    QString error;
    RenameHook renameHook;
    Database* db = nullptr;
    QString filePath;
    qint64 seenVersion = 0;        // the file's data version when the rows were read
};

} // namespace qv

Q_DECLARE_METATYPE(qv::RosterChange)
