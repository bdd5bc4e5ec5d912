// The roster document: every operation undone byte for byte and redone, commands that
// fail or are killed half-way leave nothing of themselves on disk, snapshots stay put.

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

#include "store/CellString.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "support/RefuseWrites.h"
#include "support/StoredRecords.h"

using namespace qv;
using namespace qv::test;

Q_DECLARE_METATYPE(std::function<bool(qv::RosterDoc&)>)

namespace {

const int kDay = DayNumber(2026, 12, 14);

struct Rec {
    QVariant name;
    QVariant cells;
    bool operator==(const Rec& o) const
    {
        return name.isNull() == o.name.isNull() && name.toString() == o.name.toString() &&
               cells.isNull() == o.cells.isNull() && cells.toString() == o.cells.toString();
    }
};

// What the file holds, read through a connection of its own.
std::vector<Rec> onDisk(const QString& path)
{
    std::vector<Rec> out;
    auto db = Database::open(path);
    const auto dn = db ? RecordTable::open(*db, QStringLiteral("Roster")) : std::nullopt;
    if (!dn)
        return out;
    dn->read([&](const RecordView& r) {
        out.push_back({r.value(0), r.value(1)});
        return true;
    });
    db->close();
    return out;
}

QString describe(const std::vector<Rec>& recs)
{
    QStringList l;
    for (const Rec& r : recs)
        l << (r.name.isNull() ? QStringLiteral("<null>") : r.name.toString()) + QLatin1Char('|') +
                 (r.cells.isNull() ? QStringLiteral("<null>") : r.cells.toString());
    return l.join(QLatin1Char('\n'));
}

QString makeRoster(const QString& path, const std::vector<Rec>& rows)
{
    if (!CreateRosterTemplate(path))
        return {};
    auto db = Database::open(path);
    std::vector<std::pair<QVariant, QVariant>> records;
    for (const Rec& r : rows)
        records.emplace_back(r.name, r.cells);
    ReplaceRosterRecords(*db, records);
    db->close();
    return path;
}

// Entries deliberately out of day order, one without a terminator at the end: undo
// must give these bytes back, not a tidier string.
const QString kAnn = QStringLiteral("~%1D~%2H 7.5~%3N").arg(kDay + 2).arg(kDay).arg(kDay + 5);
const QString kBob = QStringLiteral("~%1 ~").arg(kDay + 1);

std::vector<Rec> threeRows()
{
    return {{QStringLiteral("Ann"), kAnn}, {QStringLiteral("Bob"), kBob}, {QStringLiteral("Cy"), QStringLiteral("~")}};
}

using Command = std::function<bool(RosterDoc&)>;

} // namespace

class TestRosterDoc : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int files = 0;
    QString fresh(const std::vector<Rec>& rows = threeRows())
    {
        return makeRoster(dir.filePath(QStringLiteral("r%1.MDB").arg(++files)), rows);
    }

private slots:
    void undoRedoExact_data();
    void undoRedoExact();
    void cellTextRules_data();
    void cellTextRules();
    void typingJoinsOneStep();
    void newCommandDropsRedo();
    void historyKeepsTheLimit();
    void nestedCommandsAreOneStep();
    void failedWriteRollsBackWholeCommand();
    void failedCommandGivesBackEveryRow_data();
    void failedCommandGivesBackEveryRow();
    void failedUndoKeepsTheStep();
    void snapshotIsNotChangedByLaterEdits();
    void killedMidCommandLeavesAllOrNothing();
    void dayTextsFollowEveryChange_data();
    void dayTextsFollowEveryChange();
    void dayTextsAfterFailedCommand();
    void eachRowWrittenOncePerCommand_data();
    void eachRowWrittenOncePerCommand();
    void nonAsciiTextsRoundTrip_data();
    void nonAsciiTextsRoundTrip();
    void rowsAreReadWhenAskedFor();
    void rowsLetGoAreReadAgainWhole();
    void unreadableRowIsRefused();
};

void TestRosterDoc::undoRedoExact_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("label");
    auto add = [](const char* name, Command c) { QTest::newRow(name) << c << QString::fromLatin1(name); };
    add("replace a text in the middle", [](RosterDoc& d) { return d.setDayText(0, kDay, QStringLiteral("X")); });
    add("replace the unterminated last text",
        [](RosterDoc& d) { return d.setDayText(0, kDay + 5, QStringLiteral("Night")); });
    add("remove an entry", [](RosterDoc& d) { return d.setDayText(0, kDay + 2, QStringLiteral("  ")); });
    add("remove the unterminated entry", [](RosterDoc& d) { return d.setDayText(0, kDay + 5, QString()); });
    add("append an entry", [](RosterDoc& d) { return d.setDayText(2, kDay, QStringLiteral("P")); });
    add("name", [](RosterDoc& d) { return d.setName(1, QStringLiteral("Robert")); });
    add("name of no value", [](RosterDoc& d) { return d.setName(3, QStringLiteral("Dee")); });
    add("cells of no value", [](RosterDoc& d) { return d.setDayText(3, kDay, QStringLiteral("D")); });
    add("add a row", [](RosterDoc& d) { return d.addRow(QStringLiteral("Eve"), QStringLiteral("~")); });
    add("delete the first row", [](RosterDoc& d) { return d.deleteRow(0); });
    add("delete a middle row", [](RosterDoc& d) { return d.deleteRow(1); });
    add("delete the last row", [](RosterDoc& d) { return d.deleteRow(3); });
    add("copy a row over another", [](RosterDoc& d) { return d.copyRow(0, 2); });
    add("exchange rows", [](RosterDoc& d) { return d.exchangeRows(0, 3); });
    add("one day in every row", [](RosterDoc& d) { return d.setDayInEveryRow(kDay, QStringLiteral("P")); });
    add("empty day in every row", [](RosterDoc& d) { return d.setDayInEveryRow(kDay, QString()); });
    add("insert as the row commands do", [](RosterDoc& d) {
        // a new last record, every row from 1 on moved down, row 1 made blank
        bool ok = d.addRow(QString(), QStringLiteral("~"));
        for (int k = d.rowCount() - 1; ok && k > 1; --k)
            ok = d.copyRow(k - 1, k);
        return ok && d.setName(1, QString()) && d.setCells(1, QStringLiteral("~"));
    });
}

void TestRosterDoc::undoRedoExact()
{
    QFETCH(Command, command);
    QFETCH(QString, label);
    std::vector<Rec> rows = threeRows();
    rows.push_back({QVariant(), QVariant()});
    const QString path = fresh(rows);
    const std::vector<Rec> original = onDisk(path);

    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(doc);
    QSignalSpy changes(doc.get(), &RosterDoc::changed);
    QVERIFY(doc->run(label, [&] { return command(*doc); }));
    QCOMPARE(changes.size(), 1);
    const std::vector<Rec> after = onDisk(path);
    QVERIFY2(!(after == original), qPrintable(describe(after)));
    QCOMPARE(doc->undoLabel(), label);

    QVERIFY(doc->undo());
    QVERIFY2(onDisk(path) == original, qPrintable(describe(onDisk(path)) + "\n--- wanted\n" + describe(original)));
    QCOMPARE(doc->rowCount(), int(original.size()));
    for (int i = 0; i < doc->rowCount(); ++i)
        QCOMPARE(doc->cells(i), original[size_t(i)].cells.toString());
    QVERIFY(!doc->canUndo());
    QCOMPARE(doc->redoLabel(), label);

    QVERIFY(doc->redo());
    QVERIFY2(onDisk(path) == after, qPrintable(describe(onDisk(path))));
    QVERIFY(!doc->canRedo());
    QCOMPARE(changes.size(), 3);
}

// The two rules for an empty text on a day, and what a day without entry gets.
void TestRosterDoc::cellTextRules_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("trimmed");
    QTest::addColumn<QString>("cells");
    const QString d = QString::number(kDay), e = QString::number(kDay + 1);
    QTest::newRow("blank removes, trimmed") << kDay + 2 << " " << true << QStringLiteral("~%1H 7.5~%2N").arg(d).arg(kDay + 5);
    QTest::newRow("blank is a text, exact") << kDay + 2 << " " << false << QStringLiteral("~%1 ~%2H 7.5~%3N").arg(kDay + 2).arg(d).arg(kDay + 5);
    QTest::newRow("empty removes, exact") << kDay << "" << false << QStringLiteral("~%1D~%2N").arg(kDay + 2).arg(kDay + 5);
    QTest::newRow("blank on a day without entry is stored") << kDay + 1 << " " << true << kAnn + QStringLiteral("~%1 ~").arg(e);
}

void TestRosterDoc::cellTextRules()
{
    QFETCH(int, day);
    QFETCH(QString, text);
    QFETCH(bool, trimmed);
    QFETCH(QString, cells);
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(doc->run(QStringLiteral("t"), [&] {
        return doc->setDayText(0, day, text, trimmed ? EmptyText::Trimmed : EmptyText::Exact);
    }));
    QCOMPARE(doc->cells(0), cells);
    QCOMPARE(onDisk(path)[0].cells.toString(), cells);
}

void TestRosterDoc::typingJoinsOneStep()
{
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    const QString key = QStringLiteral("cell 2 %1").arg(kDay);
    for (const char* t : {"H", "H ", "H 7", "H 7.5"})
        QVERIFY(doc->run(QStringLiteral("Typing"), [&] { return doc->setDayText(2, kDay, QString::fromLatin1(t)); }, key));
    // Another cell is a step of its own, and so is the same cell after an undo.
    QVERIFY(doc->run(QStringLiteral("Typing"), [&] { return doc->setDayText(1, kDay, QStringLiteral("D")); },
                     QStringLiteral("cell 1")));
    QVERIFY(doc->undo());
    QCOMPARE(onDisk(path)[1].cells.toString(), kBob);
    QCOMPARE(onDisk(path)[2].cells.toString(), QStringLiteral("~%1H 7.5~").arg(kDay));
    QVERIFY(doc->undo());
    QCOMPARE(onDisk(path)[2].cells.toString(), QStringLiteral("~"));
    QVERIFY(!doc->canUndo());
    QVERIFY(doc->redo());
    QVERIFY(doc->run(QStringLiteral("Typing"), [&] { return doc->setDayText(2, kDay, QStringLiteral("X")); }, key));
    QVERIFY(doc->undo());
    QCOMPARE(onDisk(path)[2].cells.toString(), QStringLiteral("~%1H 7.5~").arg(kDay));
}

void TestRosterDoc::newCommandDropsRedo()
{
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(doc->run(QStringLiteral("A"), [&] { return doc->setName(0, QStringLiteral("A")); }));
    QVERIFY(doc->run(QStringLiteral("B"), [&] { return doc->setName(0, QStringLiteral("B")); }));
    QVERIFY(doc->undo());
    QVERIFY(doc->canRedo());
    QVERIFY(doc->run(QStringLiteral("C"), [&] { return doc->setName(1, QStringLiteral("C")); }));
    QVERIFY(!doc->canRedo());
    QVERIFY(!doc->redo());
    QCOMPARE(doc->undoLabel(), QStringLiteral("C"));
    QVERIFY(doc->undo());
    QCOMPARE(doc->undoLabel(), QStringLiteral("A"));
    QCOMPARE(onDisk(path)[0].name.toString(), QStringLiteral("A"));
    // A command that changes nothing is no step.
    QVERIFY(doc->run(QStringLiteral("same"), [&] { return doc->setName(0, QStringLiteral("A")); }));
    QCOMPARE(doc->undoLabel(), QStringLiteral("A"));
}

// A fill stores its cells one by one, each as it would alone: together they are one step,
// and one refused write takes the others back with it.
void TestRosterDoc::nestedCommandsAreOneStep()
{
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(doc->run(QStringLiteral("Fill Block"), [&] {
        for (int d = 0; d < 3; ++d)
            if (!doc->run(QStringLiteral("Typing"), [&] { return doc->setDayText(2, kDay + d, QStringLiteral("D")); }))
                return false;
        return true;
    }));
    QCOMPARE(doc->undoLabel(), QStringLiteral("Fill Block"));
    QVERIFY(doc->undo());
    QVERIFY(!doc->canUndo());
    QCOMPARE(onDisk(path)[2].cells.toString(), QStringLiteral("~"));

    bool inner = true;
    QVERIFY(!doc->run(QStringLiteral("Fill Block"), [&] {
        doc->run(QStringLiteral("Typing"), [&] { return doc->setDayText(2, kDay, QStringLiteral("D")); });
        inner = doc->run(QStringLiteral("Typing"), [&] { return doc->setDayText(7, kDay, QStringLiteral("D")); });
        return true;
    }));
    QVERIFY(!inner);
    QCOMPARE(onDisk(path)[2].cells.toString(), QStringLiteral("~"));
    QCOMPARE(doc->cells(2), QStringLiteral("~"));
    QVERIFY(doc->canRedo());
}

void TestRosterDoc::historyKeepsTheLimit()
{
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    const int n = RosterDoc::kHistoryLimit + 5;
    for (int i = 0; i < n; ++i)
        QVERIFY(doc->run(QStringLiteral("step"), [&] { return doc->setDayText(2, kDay + i, QStringLiteral("x")); }));
    int undone = 0;
    while (doc->undo())
        ++undone;
    QCOMPARE(undone, RosterDoc::kHistoryLimit);
    // The oldest steps that fell off stay done.
    QString kept = QStringLiteral("~");
    for (int i = 0; i < n - RosterDoc::kHistoryLimit; ++i)
        kept = SetDayText(kept, kDay + i, QStringLiteral("x"));
    QCOMPARE(onDisk(path)[2].cells.toString(), kept);
}

// The engine refuses the last record's update: the rows before it, already written in the
// same command, go back too, and the failure is one error, not one per record.
void TestRosterDoc::failedWriteRollsBackWholeCommand()
{
    std::vector<Rec> rows;
    for (int i = 0; i < 50; ++i)
        rows.push_back({QStringLiteral("Row %1").arg(i), QStringLiteral("~")});
    const QString path = fresh(rows);
    QCOMPARE(test::RefuseRosterUpdates(path, QStringLiteral("OLD.rowid = (SELECT max(rowid) FROM Roster)")), QString());
    const std::vector<Rec> original = onDisk(path);

    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QSignalSpy changes(doc.get(), &RosterDoc::changed);
    QVERIFY(!doc->run(QStringLiteral("Mark"), [&] { return doc->setDayInEveryRow(kDay, QStringLiteral("P")); }));
    QVERIFY2(doc->lastError().contains(QLatin1String("refused by the test")), qPrintable(doc->lastError()));
    QVERIFY(onDisk(path) == original);
    for (int i = 0; i < doc->rowCount(); ++i)
        QCOMPARE(doc->cells(i), QStringLiteral("~"));
    QVERIFY(!doc->canUndo());
    // The view is told to show the rows again, as stored.
    QCOMPARE(changes.size(), 1);
    QVERIFY(changes[0][0].value<RosterChange>().rows.count(0));
    // The document goes on working: a command that avoids the refused record is stored.
    QVERIFY(doc->run(QStringLiteral("one"), [&] { return doc->setDayText(3, kDay, QStringLiteral("D")); }));
    QCOMPARE(onDisk(path)[3].cells.toString(), QStringLiteral("~%1D~").arg(kDay));
}

// A command that changes rows, adds or removes rows and then meets a refused write:
// the document holds the rows it found, in their order, as the file does.
void TestRosterDoc::failedCommandGivesBackEveryRow_data()
{
    QTest::addColumn<Command>("command");
    // The test refuses every update of the record added last (row 4 once Eve is added).
    QTest::newRow("rows changed, a row added, its update refused") << Command([](RosterDoc& d) {
        return d.setDayText(0, kDay, QStringLiteral("X")) && d.setName(2, QStringLiteral("Cyd")) &&
               d.addRow(QStringLiteral("Eve")) && d.setDayText(1, kDay, QStringLiteral("Y")) &&
               d.setDayText(4, kDay, QStringLiteral("Z"));
    });
    QTest::newRow("a row changed, another deleted, the last refused") << Command([](RosterDoc& d) {
        return d.setDayText(0, kDay, QStringLiteral("X")) && d.deleteRow(1) && d.setDayInEveryRow(kDay, QStringLiteral("P"));
    });
    QTest::newRow("rows exchanged, then a day in every row") << Command([](RosterDoc& d) {
        return d.exchangeRows(0, 2) && d.setDayInEveryRow(kDay, QStringLiteral("P"));
    });
}

void TestRosterDoc::failedCommandGivesBackEveryRow()
{
    QFETCH(Command, command);
    std::vector<Rec> rows = threeRows();
    rows.push_back({QStringLiteral("Dee"), QStringLiteral("~")});
    const QString path = fresh(rows);
    QCOMPARE(test::RefuseRosterUpdates(path, QStringLiteral("OLD.rowid = (SELECT max(rowid) FROM Roster)")), QString());
    const std::vector<Rec> original = onDisk(path);

    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(!doc->run(QStringLiteral("Mixed"), [&] { return command(*doc); }));
    QVERIFY2(onDisk(path) == original, qPrintable(describe(onDisk(path))));
    QCOMPARE(doc->rowCount(), int(original.size()));
    for (int i = 0; i < doc->rowCount(); ++i) {
        QCOMPARE(doc->name(i), original[size_t(i)].name.toString());
        QCOMPARE(doc->cells(i), original[size_t(i)].cells.toString());
    }
    QVERIFY(!doc->canUndo());
    // The rows keep their records: a later command reaches the right ones.
    QVERIFY(doc->run(QStringLiteral("one"), [&] { return doc->setDayText(1, kDay, QStringLiteral("D")); }));
    QCOMPARE(onDisk(path)[1].name.toString(), QStringLiteral("Bob"));
    QCOMPARE(FindDayText(onDisk(path)[1].cells.toString(), kDay), std::optional<QString>(QStringLiteral("D")));
}

void TestRosterDoc::failedUndoKeepsTheStep()
{
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(doc->run(QStringLiteral("Add"), [&] { return doc->addRow(QStringLiteral("Eve")); }));
    QVERIFY(doc->run(QStringLiteral("Name"), [&] { return doc->setName(0, QStringLiteral("Anne")); }));
    db->close();
    QVERIFY(!doc->undo());
    QVERIFY(!doc->lastError().isEmpty());
    QVERIFY(doc->canUndo());
    QCOMPARE(doc->undoLabel(), QStringLiteral("Name"));
    QCOMPARE(doc->name(0), QStringLiteral("Anne"));
}

void TestRosterDoc::snapshotIsNotChangedByLaterEdits()
{
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    const RosterSnapshot snap = doc->snapshot();
    QVERIFY(doc->run(QStringLiteral("x"), [&] {
        return doc->setDayText(0, kDay, QStringLiteral("X")) && doc->deleteRow(2) && doc->setName(1, QStringLiteral("B"));
    }));
    QCOMPARE(int(snap->size()), 3);
    QCOMPARE((*snap)[0].cells, kAnn);
    QCOMPARE((*snap)[1].name, QStringLiteral("Bob"));
    QCOMPARE(doc->rowCount(), 2);
    // A snapshot shares the texts: no row was copied for it.
    const RosterSnapshot again = doc->snapshot();
    QVERIFY((*again)[1].cells.constData() == (*snap)[1].cells.constData());
}

namespace {
// Rows long enough for the document to keep a scan index of each: one in day order, one
// with an earlier key for a window day far down, one short, one of no value.
std::vector<Rec> longRows()
{
    QString inOrder = QStringLiteral("~"), outOfOrder = QStringLiteral("~");
    for (int d = kDay - 1500; d < kDay + 400; ++d) {
        inOrder += QString::number(d) + QLatin1String(d % 2 ? "D" : "H 7.5") + QLatin1Char('~');
        outOfOrder += QString::number(d + (d % 5 == 0 ? 3 : 0)) + QLatin1String("N") + QLatin1Char('~');
    }
    return {{QStringLiteral("Ann"), inOrder}, {QStringLiteral("Bob"), outOfOrder}, {QStringLiteral("Cy"), kBob},
            {QStringLiteral("Dee"), QVariant()}};
}

// Every row's texts as the document gives them, against a plain scan of its cell string,
// for windows at the start, middle and end of the rows; empty when they agree.
QString dayTextsDisagree(const RosterDoc& doc)
{
    for (int i = 0; i < doc.rowCount(); ++i) {
        for (const int first : {kDay - 1500, kDay - 700, kDay - 10, kDay + 380}) {
            const auto got = doc.dayTexts(i, first, 40);
            const auto want = doc.cellsMissing(i) ? std::vector<std::optional<QString>>(40)
                                                  : FindDayTexts(doc.cells(i), first, 40);
            if (got != want)
                return QStringLiteral("row %1, window from day %2").arg(i).arg(first);
        }
    }
    return {};
}
} // namespace

// The document keeps an index of each long row to read a window quickly: after every kind
// of change, its undo and its redo, what it reads is what a plain scan of the row reads.
void TestRosterDoc::dayTextsFollowEveryChange_data()
{
    QTest::addColumn<Command>("command");
    auto add = [](const char* name, Command c) { QTest::newRow(name) << c; };
    add("a text in the window", [](RosterDoc& d) { return d.setDayText(0, kDay, QStringLiteral("X")); });
    add("an earlier key for a late day",
        [](RosterDoc& d) { return d.setCells(0, QStringLiteral("~%1Q").arg(kDay + 385) + d.cells(0)); });
    add("an entry removed", [](RosterDoc& d) { return d.setDayText(1, kDay - 5, QString()); });
    add("an entry appended", [](RosterDoc& d) { return d.setDayText(0, kDay + 390, QStringLiteral("P")); });
    add("cells of no value written", [](RosterDoc& d) { return d.setDayText(3, kDay, QStringLiteral("D")); });
    add("a row added", [](RosterDoc& d) { return d.addRow(QStringLiteral("Eve"), d.cells(1)); });
    add("the first row deleted", [](RosterDoc& d) { return d.deleteRow(0); });
    add("a row copied over another", [](RosterDoc& d) { return d.copyRow(1, 0); });
    add("rows exchanged", [](RosterDoc& d) { return d.exchangeRows(0, 1); });
    add("a day in every row", [](RosterDoc& d) { return d.setDayInEveryRow(kDay - 10, QStringLiteral("P")); });
    add("a row inserted", [](RosterDoc& d) {
        bool ok = d.addRow(QString(), QStringLiteral("~"));
        for (int k = d.rowCount() - 1; ok && k > 1; --k)
            ok = d.copyRow(k - 1, k);
        return ok && d.setCells(1, QStringLiteral("~"));
    });
}

void TestRosterDoc::dayTextsFollowEveryChange()
{
    QFETCH(Command, command);
    const QString path = fresh(longRows());
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(doc);
    // Read first, so that a stale index would be there to be wrongly used.
    QCOMPARE(dayTextsDisagree(*doc), QString());
    QVERIFY(doc->run(QStringLiteral("x"), [&] { return command(*doc); }));
    QCOMPARE(dayTextsDisagree(*doc), QString());
    QVERIFY(doc->undo());
    QCOMPARE(dayTextsDisagree(*doc), QString());
    QVERIFY(doc->redo());
    QCOMPARE(dayTextsDisagree(*doc), QString());
}

// A command refused half-way: the rows go back to what they were, and so does what is read.
void TestRosterDoc::dayTextsAfterFailedCommand()
{
    const QString path = fresh(longRows());
    QCOMPARE(test::RefuseRosterUpdates(path, QStringLiteral("OLD.rowid = (SELECT max(rowid) FROM Roster)")), QString());
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(doc);
    QCOMPARE(dayTextsDisagree(*doc), QString());
    const auto before = doc->dayTexts(0, kDay - 10, 20);
    QVERIFY(!doc->run(QStringLiteral("Mark"), [&] {
        return doc->setCells(0, QStringLiteral("~%1Z~").arg(kDay - 10)) && doc->setDayInEveryRow(kDay, QStringLiteral("P"));
    }));
    QCOMPARE(dayTextsDisagree(*doc), QString());
    QVERIFY(doc->dayTexts(0, kDay - 10, 20) == before);
}

namespace {
// Runs SQL on the roster file through a connection of its own; returns the first column of
// the last row the statements give, or the engine's error.
QString rawSql(const QString& file, const QStringList& statements)
{
    const QString name = QStringLiteral("qv_test_raw");
    QString out;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        raw.setDatabaseName(file);
        if (!raw.open())
            out = raw.lastError().text();
        for (const QString& sql : statements) {
            QSqlQuery q(raw);
            if (!q.exec(sql)) {
                out = q.lastError().text();
                break;
            }
            while (q.next())
                out = q.value(0).toString();
        }
        raw.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}
} // namespace

// A command that changes a row many times over (a year's holidays row by row, a block
// filled, a row inserted at the top) writes that record once, and so do its undo and its
// redo; what they leave on disk is what the rows say.
void TestRosterDoc::eachRowWrittenOncePerCommand_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("writes");
    QTest::newRow("twelve days in each row, row by row") << Command([](RosterDoc& d) {
        for (int r = 0; r < d.rowCount(); ++r)
            for (int k = 0; k < 12; ++k)
                if (!d.setDayText(r, kDay + 7 * k, QStringLiteral("P"), EmptyText::Exact))
                    return false;
        return true;
    }) << 3;
    QTest::newRow("one day in every row, then back to the first") << Command([](RosterDoc& d) {
        return d.setDayInEveryRow(kDay, QStringLiteral("P")) && d.setDayText(0, kDay + 1, QStringLiteral("X"));
    }) << 4;
    QTest::newRow("one row's name and many days") << Command([](RosterDoc& d) {
        bool ok = d.setName(1, QStringLiteral("Bobby"));
        for (int k = 0; ok && k < 10; ++k)
            ok = d.setDayText(1, kDay + k, QStringLiteral("D"));
        return ok;
    }) << 1;
    QTest::newRow("days set, then a row added and more days") << Command([](RosterDoc& d) {
        return d.setDayInEveryRow(kDay, QStringLiteral("P")) && d.setDayText(0, kDay + 1, QStringLiteral("X")) &&
               d.addRow(QStringLiteral("Eve")) && d.setDayInEveryRow(kDay + 2, QStringLiteral("Q"));
    }) << 8;
    QTest::newRow("a row inserted at the top") << Command([](RosterDoc& d) {
        bool ok = d.addRow(QString(), QStringLiteral("~"));
        for (int k = d.rowCount() - 1; ok && k > 0; --k)
            ok = d.copyRow(k - 1, k);
        return ok && d.setName(0, QString()) && d.setCells(0, QStringLiteral("~"));
    }) << 4;   // the three rows moved down into the new last record, and row 0
}

void TestRosterDoc::eachRowWrittenOncePerCommand()
{
    QFETCH(Command, command);
    QFETCH(int, writes);
    const QString path = fresh();
    const std::vector<Rec> original = onDisk(path);
    QCOMPARE(rawSql(path, {QStringLiteral("CREATE TABLE Writes (Id INTEGER)"),
                           QStringLiteral("CREATE TRIGGER counted AFTER UPDATE ON Roster "
                                          "BEGIN INSERT INTO Writes VALUES (OLD.rowid); END")}),
             QString());
    const auto writesSoFar = [&] {
        return rawSql(path, {QStringLiteral("SELECT count(*) FROM Writes"), QStringLiteral("DELETE FROM Writes")}).toInt();
    };
    const auto docRows = [](const RosterDoc& d) {
        std::vector<Rec> out;
        for (int i = 0; i < d.rowCount(); ++i)
            out.push_back({d.row(i).name.isNull() ? QVariant() : QVariant(d.row(i).name),
                           d.cellsMissing(i) ? QVariant() : QVariant(d.cells(i))});
        return out;
    };

    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(doc);
    QVERIFY(doc->run(QStringLiteral("x"), [&] { return command(*doc); }));
    QCOMPARE(writesSoFar(), writes);
    QVERIFY2(onDisk(path) == docRows(*doc), qPrintable(describe(onDisk(path))));
    const std::vector<Rec> after = onDisk(path);

    QVERIFY(doc->undo());
    QVERIFY2(onDisk(path) == original, qPrintable(describe(onDisk(path))));
    QVERIFY(writesSoFar() <= writes);
    QVERIFY(doc->redo());
    QVERIFY2(onDisk(path) == after, qPrintable(describe(onDisk(path))));
    QCOMPARE(writesSoFar(), writes);
}

namespace {
// The child: one command setting a day in every row, killed by itself half-way through.
int markUntilKilled(const QString& path)
{
    auto db = Database::open(path);
    auto doc = db ? RosterDoc::open(*db) : nullptr;
    if (!doc)
        return 2;
    doc->run(QStringLiteral("Mark"), [&] {
        for (int i = 0; i < doc->rowCount(); ++i) {
            if (!doc->setDayText(i, kDay, QStringLiteral("P"), EmptyText::Exact))
                return false;
            if (i == doc->rowCount() / 2)
                ::kill(::getpid(), SIGKILL);
        }
        return true;
    });
    return 3;
}
} // namespace

void TestRosterDoc::killedMidCommandLeavesAllOrNothing()
{
    std::vector<Rec> rows;
    for (int i = 0; i < 500; ++i)
        rows.push_back({QStringLiteral("Row %1").arg(i), QStringLiteral("~%1D~").arg(kDay - 1)});
    const QString path = fresh(rows);
    const std::vector<Rec> original = onDisk(path);

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--mark-until-killed"), path});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    auto db = Database::open(path);
    QVERIFY(db);
    QSqlQuery q(db->sql());
    QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
    q.finish();
    db->close();
    QVERIFY(onDisk(path) == original);
}

// Texts beyond ASCII (two-byte, and four-byte ones that are two UTF-16 units) go to the
// file as their UTF-8 bytes, come back exactly through undo, redo and a new reading, and
// a day next to them is still found.
void TestRosterDoc::nonAsciiTextsRoundTrip_data()
{
    QTest::addColumn<QString>("before");   // row 0's cell string in the file
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");    // row 0's cell string once the text is stored
    const QString d = QString::number(kDay), e = QString::number(kDay + 1);
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString u = QString::fromUtf8("\xC3\x9C");
    QTest::newRow("two-byte text on a new day")
        << QStringLiteral("~%1D~").arg(d) << kDay + 1 << u << QStringLiteral("~%1D~%2%3~").arg(d, e, u);
    QTest::newRow("emoji over an ASCII text")
        << QStringLiteral("~%1D~%2N~").arg(d, e) << kDay << smile << QStringLiteral("~%1%3~%2N~").arg(d, e, smile);
    QTest::newRow("ASCII over a text with both")
        << QStringLiteral("~%1%3x%4~%2N~").arg(d, e, u, smile) << kDay << QStringLiteral("E")
        << QStringLiteral("~%1E~%2N~").arg(d, e);
    QTest::newRow("text after a non-ASCII one removed")
        << QStringLiteral("~%1%3~%2%4~").arg(d, e, u, smile) << kDay + 1 << QString()
        << QStringLiteral("~%1%2~").arg(d, u);
}

void TestRosterDoc::nonAsciiTextsRoundTrip()
{
    QFETCH(QString, before);
    QFETCH(int, day);
    QFETCH(QString, text);
    QFETCH(QString, after);
    const QString path = fresh({{QStringLiteral("Ann"), before}, {QStringLiteral("Bob"), kBob}});
    const auto storedBytes = [&] {
        auto db = Database::open(path);
        QSqlQuery q(db->sql());
        QByteArray bytes;
        if (q.exec(QStringLiteral("SELECT CAST(Cells AS BLOB) FROM Roster ORDER BY Id")) && q.next())
            bytes = q.value(0).toByteArray();
        q.finish();
        db->close();
        return bytes;
    };
    QCOMPARE(storedBytes(), before.toUtf8());

    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(doc);
    QCOMPARE(doc->cells(0), before);
    QVERIFY(doc->run(QStringLiteral("t"), [&] { return doc->setDayText(0, day, text); }));
    // Every form of row 0 the document can give: whole, each day, after undo, redo and reading again.
    const auto check = [&](const QString& want) {
        QCOMPARE(doc->cells(0), want);
        QCOMPARE(storedBytes(), want.toUtf8());
        const auto days = doc->dayTexts(0, kDay - 1, 4);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(days[size_t(k)], FindDayText(want, kDay - 1 + k));
        QCOMPARE((*doc->snapshot())[0].cells.toString(), want);
    };
    const std::pair<std::function<bool()>, QString> steps[] = {
        {[] { return true; }, after},
        {[&] { return doc->undo(); }, before},
        {[&] { return doc->redo(); }, after},
        {[&] { return doc->readAgain(); }, after},
        {[&] { return doc->undo(); }, before},
    };
    for (const auto& [step, want] : steps) {
        QVERIFY(step());
        check(want);
        if (QTest::currentTestFailed())
            return;
    }
}

namespace {
// Records of another program's making on the same file: its own connection.
bool removeRecordAt(const QString& path, int index)
{
    auto db = Database::open(path);
    auto t = db ? RecordTable::open(*db, QStringLiteral("Roster")) : std::nullopt;
    std::vector<qint64> ids;
    return t && t->ids(&ids) && index < int(ids.size()) && t->remove(ids[size_t(index)]);
}

bool storeCellsAt(const QString& path, int index, const QString& cells)
{
    auto db = Database::open(path);
    return db && StoreFields(*db, QStringLiteral("Roster"), index, {{1, cells}});
}
} // namespace

// The rows' cells are read from the file when first asked for: a row not yet shown shows
// what another copy of the program wrote to it, and a row of no value is known as such.
void TestRosterDoc::rowsAreReadWhenAskedFor()
{
    std::vector<Rec> rows = threeRows();
    rows.push_back({QStringLiteral("Dee"), QVariant()});
    const QString path = fresh(rows);
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(doc);
    QCOMPARE(doc->rowCount(), 4);
    QCOMPARE(doc->name(3), QStringLiteral("Dee"));
    QVERIFY(doc->cellsMissing(3));
    QVERIFY(!doc->cellsMissing(0));

    const QString elsewhere = QStringLiteral("~%1E~").arg(kDay);
    QVERIFY(storeCellsAt(path, 1, elsewhere));
    QCOMPARE(doc->dayTexts(1, kDay, 1).front(), std::optional<QString>(QStringLiteral("E")));
    QCOMPARE(doc->cells(0), kAnn);
    const RosterSnapshot all = doc->snapshot();
    QCOMPARE((*all)[1].cells, elsewhere);
    QCOMPARE((*all)[2].cells, QStringLiteral("~"));
    QVERIFY((*all)[3].cells.isNull());
}

// More rows than the cache keeps: rows let go are read again whole, so a command on one of
// them keeps its other days, and its undo gives the record back byte for byte.
void TestRosterDoc::rowsLetGoAreReadAgainWhole()
{
    const int n = RosterDoc::kCachedRows + 300;
    std::vector<Rec> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({QStringLiteral("P%1").arg(i), QStringLiteral("~%1R%2~%3x~").arg(kDay).arg(i).arg(kDay + 1)});
    const QString path = fresh(rows);
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(doc);
    for (int i = 0; i < n; ++i)
        QCOMPARE(doc->cells(i), rows[size_t(i)].cells.toString());
    // The first row, least recently used, was let go: it is read from the file again.
    rows[0].cells = QStringLiteral("~%1R0~%2y~").arg(kDay).arg(kDay + 1);
    QVERIFY(storeCellsAt(path, 0, rows[0].cells.toString()));
    QCOMPARE(doc->cells(0), rows[0].cells.toString());

    QVERIFY(doc->run(QStringLiteral("x"), [&] { return doc->setDayText(0, kDay, QStringLiteral("new")); }));
    std::vector<Rec> want = rows;
    want[0].cells = QStringLiteral("~%1new~%2y~").arg(kDay).arg(kDay + 1);
    QCOMPARE(describe(onDisk(path)), describe(want));
    for (int i = 1; i < n; i += 97) {
        const std::vector<std::optional<QString>> texts = doc->dayTexts(i, kDay, 2);
        QCOMPARE(texts[0], std::optional<QString>(QStringLiteral("R%1").arg(i)));
        QCOMPARE(texts[1], std::optional<QString>(QStringLiteral("x")));
    }
    QVERIFY(doc->undo());
    QCOMPARE(describe(onDisk(path)), describe(rows));
}

// A record another copy of the program deleted cannot be read: a command on its row is
// refused, never stored over it as an empty row.
void TestRosterDoc::unreadableRowIsRefused()
{
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QVERIFY(doc);
    QVERIFY(removeRecordAt(path, 1));
    QVERIFY(!doc->run(QStringLiteral("x"), [&] { return doc->setDayText(1, kDay, QStringLiteral("X")); }));
    QVERIFY(!doc->lastError().isEmpty());
    const std::vector<Rec> want = {threeRows()[0], threeRows()[2]};
    QCOMPARE(describe(onDisk(path)), describe(want));
    QVERIFY(doc->readAgain());
    QCOMPARE(doc->rowCount(), 2);
    QCOMPARE(doc->name(1), QStringLiteral("Cy"));
}


int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--mark-until-killed") == 0)
        return markUntilKilled(QString::fromLocal8Bit(argv[2]));
    TestRosterDoc test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_rosterdoc.moc"
