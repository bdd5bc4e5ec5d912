// The rules model in the roster file: saved, undone and redone as one step each, read back
// from disk; the Roster and Settings tables untouched so earlier versions read the file as
// before; the codes dialog keeping the codes' meaning; contracts and wishes following their
// row through row moves and renames.

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include "rules/core/RulesStore.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterCodes.h"
#include "store/RosterDoc.h"
#include "store/RosterFile.h"

using namespace qv;
using namespace qv::rules;

namespace {

// The day both wishes in wardModel fall on; rosterAndSettingsStayAsTheyWere adds a second wish on
// kFriday + 1, the day after.
const int kFriday = DayNumber(2027, 1, 8);

// Builds a model with codes of three kinds, two named contracts, a default contract, one weekday
// and one dated cover need, and two wishes. Comparing it after a round trip therefore checks that
// each of those parts is saved and read back.
RulesModel wardModel()
{
    RulesModel m;
    // Each CodeMeaning is code, minutes, start, end, kind, and the codes that may not follow it. D
    // has times from 8:00 to 16:00 and 0 minutes. N has 600 minutes, no times, and may not be
    // followed by D or E.
    m.codes = {{QStringLiteral("D"), 0, 8 * 60, 16 * 60, CodeKind::Work, {}},
               {QStringLiteral("N"), 600, std::nullopt, std::nullopt, CodeKind::Work,
                {QStringLiteral("D"), QStringLiteral("E")}},
               {QStringLiteral("H"), 450, std::nullopt, std::nullopt, CodeKind::Absence, {}},
               {QStringLiteral("OFF"), 0, std::nullopt, std::nullopt, CodeKind::DayOff, {}}};
    Contract ann;
    ann.mostDaysInRow = 5;
    ann.leastDaysInRow = 2;
    ann.leastDaysOffInRow = 2;
    // Minute limits are arrays indexed by Period, so one contract can limit a week and a month
    // separately.
    ann.mostMinutes[size_t(Period::Week)] = 40 * 60;
    ann.leastMinutes[size_t(Period::Month)] = 120 * 60;
    // Shift limits are keyed by code first and then by period, so N and D can each be limited over
    // different periods.
    ann.mostShifts[QStringLiteral("N")][size_t(Period::Month)] = 6;
    ann.mostShifts[QStringLiteral("D")][size_t(Period::Range)] = 14;
    ann.mostWeekendsPerMonth = 2;
    ann.mostWeekendsInRange = 3;
    m.contracts[QStringLiteral("Ann")] = ann;
    Contract bob;
    bob.mostDaysInRow = 3;
    m.contracts[QStringLiteral("Bob")] = bob;
    // The default contract sets only a range limit. A person without a contract of their own is
    // held to it, as eachChangeIsOneStep shows through contractOf.
    m.defaultContract.mostMinutes[size_t(Period::Range)] = 9000;
    // In a CoverNeed, the second field is the weekday and the third is a date. The first need is
    // for Mondays (weekday 1, date 0): 2 Ns at weight 100. The second has weekday 0 and a date, so
    // it is a dated need.
    m.cover = {{QStringLiteral("N"), 1, 0, 2, 100, 1},
               {QStringLiteral("N"), 0, DayNumber(2027, 12, 25), 1, 50, 3}};
    m.wishes = {{QStringLiteral("Ann"), kFriday, QStringLiteral("D"), false, 4},
                {QStringLiteral("Bob"), kFriday, QStringLiteral("N"), true, 10}};
    return m;
}

// Every table's definition and records, as text.
QStringList dump(const QString& path, const QStringList& tables)
{
    QStringList out;
    auto db = Database::open(path);
    // A file that cannot be opened gives one marker line, so the comparison fails rather than the
    // test stopping.
    if (!db)
        return {QStringLiteral("<cannot open>")};
    const QSqlDatabase sql = db->sql();
    for (const QString& t : tables) {
        QSqlQuery q(sql);
        q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"));
        q.addBindValue(t);
        out << (q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<no %1>").arg(t));
        QSqlQuery rows(sql);
        // The table name goes in by arg because SQL cannot bind a table name as a parameter.
        if (rows.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t)))
            while (rows.next()) {
                QStringList fields;
                for (int i = 0; i < rows.record().count(); ++i)
                    fields << (rows.value(i).isNull() ? QStringLiteral("<null>") : rows.value(i).toString());
                out << fields.join(u'|');
            }
    }
    db->close();
    return out;
}

// The names are sorted, so two calls compare equal whatever order SQLite keeps the tables in.
QStringList tableNames(const QString& path)
{
    QStringList out;
    auto db = Database::open(path);
    QSqlQuery q(db->sql());
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

class TestRulesStore : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Counts the files handed out, so each call to fresh gets its own path.
    int files = 0;
    QString fresh()
    {
        // The first call gives r1.MDB, the second r2.MDB, and so on. Each slot therefore starts
        // from an untouched template.
        const QString path = dir.filePath(QStringLiteral("r%1.MDB").arg(++files));
        // When the template cannot be created, the path is empty and the slot's Database::open is
        // expected to fail.
        return CreateRosterTemplate(path) ? path : QString();
    }

private slots:
    void savedUndoneRedoneAndReadBack();
    void rosterAndSettingsStayAsTheyWere();
    void eachChangeIsOneStep();
    void codesDialogKeepsTheMeaning();
    void staffingLineIsTheCoverUntilOneIsSaved();
    void contractsAndWishesFollowTheirRow();
};

void TestRulesStore::savedUndoneRedoneAndReadBack()
{
    const QString path = fresh();
    const QStringList before = tableNames(path);
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    QString error;
    // A new template has no rules, and reading it is expected to report no error.
    QVERIFY(ReadRules(*db, &error).empty());
    QVERIFY(error.isEmpty());

    const RulesModel m = wardModel();
    // One save is one undo step, labelled "Rules".
    QVERIFY(SaveRules(*doc, m));
    QCOMPARE(doc->undoLabel(), QStringLiteral("Rules"));
    QCOMPARE(ReadRules(*db), m);
    {
        // A second connection reads the same model, which shows the rules were written to the
        // file.
        auto other = Database::open(path);
        QCOMPARE(ReadRules(*other), m);
    }
    QVERIFY(doc->undo());
    QVERIFY(ReadRules(*db).empty());
    // Undo is expected to take away any table the save added, not only the records.
    QCOMPARE(tableNames(path), before);
    QVERIFY(doc->redo());
    QCOMPARE(ReadRules(*db), m);

    // A model that cannot be saved changes nothing.
    RulesModel bad = m;
    // A duplicated code makes CheckRules report a fault. SaveRules must then refuse: the model on
    // disk and the undo label stay as they were.
    bad.codes.push_back(bad.codes.front());
    QVERIFY(!CheckRules(bad).isEmpty());
    QVERIFY(!SaveRules(*doc, bad));
    QCOMPARE(ReadRules(*db), m);
    QCOMPARE(doc->undoLabel(), QStringLiteral("Rules"));
}

void TestRulesStore::rosterAndSettingsStayAsTheyWere()
{
    const QString path = fresh();
    {
        auto db = Database::open(path);
        auto doc = RosterDoc::open(*db);
        // run groups the name and the cell into a single step labelled "Type".
        QVERIFY(doc->run(QStringLiteral("Type"), [&] {
            return doc->setName(0, QStringLiteral("Ann")) && doc->setDayText(0, kFriday, QStringLiteral("D"));
        }));
        db->close();
    }
    // The two tables an earlier version reads; they must come out of the rules save byte for byte
    // the same.
    const QStringList tables{QStringLiteral("Roster"), QStringLiteral("Settings")};
    const QStringList before = dump(path, tables);
    {
        auto db = Database::open(path);
        auto doc = RosterDoc::open(*db);
        QVERIFY(SaveRules(*doc, wardModel()));
        // SetWish takes the person, day and code that pick the wish, then the wish to store there.
        // std::nullopt removes it, as eachChangeIsOneStep shows.
        QVERIFY(SetWish(*doc, QStringLiteral("Ann"), kFriday + 1, QStringLiteral("N"),
                        Wish{QStringLiteral("Ann"), kFriday + 1, QStringLiteral("N"), true, 2}));
        db->close();
    }
    QCOMPARE(dump(path, tables), before);
    // Opened as an earlier version opens it: the two tables and their records.
    auto db = Database::open(path);
    QVERIFY(db);
    auto doc = RosterDoc::open(*db);
    QCOMPARE(doc->rowCount(), 1);
    QCOMPARE(doc->name(0), QStringLiteral("Ann"));
}

void TestRulesStore::eachChangeIsOneStep()
{
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    const RulesModel m = wardModel();
    // Each of these five saves is expected to be its own undo step.
    QVERIFY(SaveCodeMeanings(*doc, m.codes));
    QVERIFY(SaveContract(*doc, QStringLiteral("Ann"), m.contracts.at(QStringLiteral("Ann"))));
    QVERIFY(SaveDefaultContract(*doc, m.defaultContract));
    QVERIFY(SaveCover(*doc, m.cover));
    const Wish wish{QStringLiteral("Ann"), kFriday, QStringLiteral("D"), false, 4};
    QVERIFY(SetWish(*doc, wish.person, wish.day, wish.code, wish));
    // A second wish for the same person, day and code is expected to be refused, leaving the first
    // one stored.
    QVERIFY(!SetWish(*doc, wish.person, wish.day, wish.code, Wish{wish.person, wish.day, wish.code, false, 11}));

    RulesModel expected = m;
    // Only Ann's contract was saved, so Bob has none here.
    expected.contracts.erase(QStringLiteral("Bob"));
    expected.wishes = {wish};
    QCOMPARE(ReadRules(*db), expected);

    // Undo walks the steps newest first, so the labels are in the reverse order of the saves
    // above.
    const QStringList labels{QStringLiteral("Wish"), QStringLiteral("Cover"), QStringLiteral("Default Contract"),
                             QStringLiteral("Contract"), QStringLiteral("Codes")};
    for (const QString& label : labels) {
        QCOMPARE(doc->undoLabel(), label);
        QVERIFY(doc->undo());
    }
    QVERIFY(ReadRules(*db).empty());
    // One redo per undone step restores all five.
    for (int i = 0; i < labels.size(); ++i)
        QVERIFY(doc->redo());
    QCOMPARE(ReadRules(*db), expected);

    QVERIFY(SetWish(*doc, wish.person, wish.day, wish.code, std::nullopt));
    QVERIFY(ReadRules(*db).wishes.empty());
    // Removing Ann's contract makes contractOf fall back to the default contract.
    QVERIFY(SaveContract(*doc, QStringLiteral("Ann"), std::nullopt));
    QCOMPARE(ReadRules(*db).contractOf(QStringLiteral("Ann")), m.defaultContract);
}

void TestRulesStore::codesDialogKeepsTheMeaning()
{
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    const RulesModel m = wardModel();
    QVERIFY(SaveCodeMeanings(*doc, m.codes));
    // Codes given a meaning are codes of the dialog too.
    CellCodes codes = ReadCodes(*db);
    QCOMPARE(codes.size(), m.codes.size());
    codes[0].colour = QStringLiteral("#ff0000");
    codes[0].description = QStringLiteral("Day");
    // Index 2 is H in wardModel's order.
    codes.erase(codes.begin() + 2);  // H
    // P is added to the dialog's codes without any meaning.
    codes.push_back({QStringLiteral("P"), QStringLiteral("Public holiday"), QStringLiteral("#00ff00")});
    QVERIFY(SaveCodes(*doc, codes));
    QCOMPARE(ReadCodes(*db), codes);
    std::vector<CodeMeaning> kept = m.codes;
    kept.erase(kept.begin() + 2);
    // Editing colour and description leaves the meanings of D, N and OFF unchanged, and removing H
    // drops its meaning. P gains no meaning, so the result is wardModel's codes without H.
    QCOMPARE(ReadRules(*db).codes, kept);
}

void TestRulesStore::staffingLineIsTheCoverUntilOneIsSaved()
{
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    StaffingSettings s;
    s.code = QStringLiteral("N");
    // minimum is indexed by weekday, with 0 for Sunday and 1 for Monday.
    s.minimum[1] = 2;  // Monday
    s.minimum[0] = 1;  // Sunday
    QVERIFY(SaveStaffing(*doc, s));
    // While N means nothing, no cell is an N the cover could count: no cover.
    QVERIFY(ReadRules(*db).cover.empty());
    QVERIFY(SaveCodeMeanings(*doc, wardModel().codes));
    // Once N means a shift, staffing index 0 (Sunday) becomes weekday 7 and index 1 (Monday)
    // becomes weekday 1, each with weight 100.
    const Cover fromStaffing{{QStringLiteral("N"), 7, 0, 1, 100, 1}, {QStringLiteral("N"), 1, 0, 2, 100, 1}};
    QCOMPARE(ReadRules(*db).cover, fromStaffing);
    const Cover own{{QStringLiteral("D"), 3, 0, 4, 100, 1}};
    // A saved cover replaces the one taken from the staffing line.
    QVERIFY(SaveCover(*doc, own));
    QCOMPARE(ReadRules(*db).cover, own);
}

void TestRulesStore::contractsAndWishesFollowTheirRow()
{
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    // From here on, renames are expected to carry contracts and wishes to the new name.
    FollowRenames(*doc);
    // The rows are Ann, Bob and a nameless row. Row 0 exists in the template, so it is renamed
    // rather than added.
    QVERIFY(doc->run(QStringLiteral("Rows"), [&] {
        return doc->setName(0, QStringLiteral("Ann")) && doc->addRow(QStringLiteral("Bob")) &&
               doc->addRow(QString(QLatin1String("")));
    }));
    const RulesModel m = wardModel();
    QVERIFY(SaveRules(*doc, m));
    const Contract& ann = m.contracts.at(QStringLiteral("Ann"));
    const Contract& bob = m.contracts.at(QStringLiteral("Bob"));
    // The contract is looked up by the row's current name, so it follows whatever name the row
    // holds.
    const auto contractOfRow = [&](int row) { return ReadRules(*db).contractOf(doc->name(row)); };
    const auto wishesOf = [&](const QString& person) {
        int n = 0;
        for (const Wish& w : ReadRules(*db).wishes)
            n += w.person == person ? 1 : 0;
        return n;
    };

    // Move Row: the names go with the cells, and so do the contracts.
    QVERIFY(doc->run(QStringLiteral("Move Row Down"), [&] { return doc->exchangeRows(0, 1); }));
    QCOMPARE(contractOfRow(0), bob);
    QCOMPARE(contractOfRow(1), ann);
    QCOMPARE(contractOfRow(2), m.defaultContract);

    // A rename takes the contract and the wishes along, and its undo brings them back.
    QVERIFY(doc->run(QStringLiteral("Name"), [&] { return doc->setName(1, QStringLiteral("Anna")); }));
    QCOMPARE(contractOfRow(1), ann);
    QCOMPARE(ReadRules(*db).contracts.count(QStringLiteral("Ann")), size_t(0));
    QCOMPARE(wishesOf(QStringLiteral("Anna")), 1);
    QCOMPARE(wishesOf(QStringLiteral("Ann")), 0);
    QVERIFY(doc->undo());
    QCOMPARE(doc->name(1), QStringLiteral("Ann"));
    QCOMPARE(ReadRules(*db).contracts.count(QStringLiteral("Anna")), size_t(0));
    QCOMPARE(contractOfRow(1), ann);
    QCOMPARE(wishesOf(QStringLiteral("Ann")), 1);

    // Copy Row then Paste Row over the nameless row: the copy is the same person; renaming
    // the copy leaves the original its contract and wishes.
    QVERIFY(doc->run(QStringLiteral("Paste Row"), [&] { return doc->setRow(2, doc->name(1), doc->row(1).cells); }));
    QCOMPARE(contractOfRow(2), ann);
    // Renaming the copy to Cy gives Cy a copy of Ann's contract and wish, while Ann keeps hers.
    QVERIFY(doc->run(QStringLiteral("Name"), [&] { return doc->setName(2, QStringLiteral("Cy")); }));
    QCOMPARE(contractOfRow(1), ann);
    QCOMPARE(contractOfRow(2), ann);
    QCOMPARE(wishesOf(QStringLiteral("Ann")), 1);
    QCOMPARE(wishesOf(QStringLiteral("Cy")), 1);

    // Insert Row: a new row is nameless and held to the default contract.
    QVERIFY(doc->run(QStringLiteral("Insert Row"), [&] {
        if (!doc->addRow(QString(QLatin1String(""))))
            return false;
        for (int i = doc->rowCount() - 1; i > 0; --i)
            if (!doc->copyRow(i - 1, i))
                return false;
        return doc->setRow(0, QString(QLatin1String("")), QStringLiteral("~"));
    }));
    QCOMPARE(contractOfRow(0), m.defaultContract);
    QCOMPARE(contractOfRow(1), bob);
    QCOMPARE(contractOfRow(2), ann);
    // Delete Row: the others keep theirs.
    QVERIFY(doc->run(QStringLiteral("Delete Row"), [&] { return doc->deleteRow(1); }));
    QCOMPARE(contractOfRow(1), ann);
    QCOMPARE(contractOfRow(2), ann);
}

// The test needs no windows, so it runs without a GUI.
QTEST_GUILESS_MAIN(TestRulesStore)
#include "test_rulesstore.moc"
