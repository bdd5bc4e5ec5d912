// The roster's codes and staffing settings in their own tables: absent until first saved,
// each change one undo step that gives the file back as it was, a refused change leaving
// nothing behind; and the one-pass reader of a row's cells agreeing with FindDayText.

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <QTemporaryDir>
#include <QTest>

#include "store/CellString.h"
#include "store/Database.h"
#include "store/DayCells.h"
#include "store/DayNumber.h"
#include "store/RosterCodes.h"
#include "store/RosterDoc.h"
#include "store/RosterFile.h"

using namespace qv;

namespace {

// The tables as the file holds them, read through a connection of its own.
QStringList tableRows(const QString& path, const QString& select)
{
    QStringList out;
    auto db = Database::open(path);
    QSqlQuery q(db->sql());
    if (!q.exec(select))
        return {QStringLiteral("<none>")};
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// Two valid codes, each with a code, a description and a colour of '#' plus six lower-case hex
// digits; most tests save and compare against these.
const CellCodes kTwo{{QStringLiteral("D"), QStringLiteral("Day shift"), QStringLiteral("#2e7d32")},
                     {QStringLiteral("N"), QStringLiteral("Night shift"), QStringLiteral("#1565c0")}};

} // namespace

class TestRosterCodes : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int files = 0;
    QString fresh()
    {
        const QString path = dir.filePath(QStringLiteral("c%1.MDB").arg(++files));
        return CreateRosterTemplate(path) ? path : QString();
    }

private slots:
    void codesSavedUndoneAndRedone();
    void staffingSavedAndUndone();
    void checkRefusesUnusableCodes_data();
    void checkRefusesUnusableCodes();
    void refusedSaveLeavesNothing();
    void readsWhatAnotherProgramWrote();
    void scannerAgreesWithFindDayText_data();
    void scannerAgreesWithFindDayText();
};

void TestRosterCodes::codesSavedUndoneAndRedone()
{
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    // A new template has no Codes table: ReadCodes gives an empty list and the raw query fails.
    QVERIFY(ReadCodes(*db).empty());
    QCOMPARE(tableRows(path, QStringLiteral("SELECT * FROM Codes")), QStringList{QStringLiteral("<none>")});

    QVERIFY(SaveCodes(*doc, kTwo));
    QCOMPARE(doc->undoLabel(), QStringLiteral("Codes"));
    QCOMPARE(ReadCodes(*db), kTwo);
    QCOMPARE(tableRows(path, QStringLiteral("SELECT * FROM Codes ORDER BY rowid")),
             (QStringList{QStringLiteral("D|Day shift|#2e7d32"), QStringLiteral("N|Night shift|#1565c0")}));

    // Changes the first colour and adds H with no description, so this save both alters a code and
    // adds one.
    CellCodes three = kTwo;
    three[0].colour = QStringLiteral("#000000");
    three.push_back({QStringLiteral("H"), QString(), QStringLiteral("#f0e442")});
    QVERIFY(SaveCodes(*doc, three));
    QCOMPARE(ReadCodes(*db), three);

    // Each undo brings back the table as it was, and the first one takes it away again.
    QVERIFY(doc->undo());
    QCOMPARE(ReadCodes(*db), kTwo);
    QVERIFY(doc->undo());
    QCOMPARE(tableRows(path, QStringLiteral("SELECT * FROM Codes")), QStringList{QStringLiteral("<none>")});
    QVERIFY(doc->redo());
    QVERIFY(doc->redo());
    QCOMPARE(ReadCodes(*db), three);
}

void TestRosterCodes::staffingSavedAndUndone()
{
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    // With no Staffing table, ReadStaffing gives the default settings, whose code is "D".
    QCOMPARE(ReadStaffing(*db), StaffingSettings());
    QCOMPARE(ReadStaffing(*db).code, QStringLiteral("D"));

    StaffingSettings s;
    s.code = QStringLiteral("E");
    // Seven minimums; the zeros at both ends are stored as NULL, as the expected row
    // "E|<null>|3|3|3|3|2|<null>" shows.
    s.minimum = {0, 3, 3, 3, 3, 2, 0};
    QSignalSpy changed(doc.get(), &RosterDoc::changed);
    QVERIFY(SaveStaffing(*doc, s));
    QCOMPARE(changed.count(), 1);
    QVERIFY(changed.at(0).at(0).value<RosterChange>().tables);
    QCOMPARE(ReadStaffing(*db), s);
    QCOMPARE(tableRows(path, QStringLiteral("SELECT * FROM Staffing")),
             QStringList{QStringLiteral("E|<null>|3|3|3|3|2|<null>")});
    QCOMPARE(doc->undoLabel(), QStringLiteral("Staffing Line"));
    QVERIFY(doc->undo());
    QCOMPARE(tableRows(path, QStringLiteral("SELECT * FROM Staffing")), QStringList{QStringLiteral("<none>")});
}

void TestRosterCodes::checkRefusesUnusableCodes_data()
{
    QTest::addColumn<CellCodes>("codes");
    QTest::addColumn<bool>("usable");
    const QString green = QStringLiteral("#2e7d32");
    QTest::newRow("two codes") << kTwo << true;
    QTest::newRow("none") << CellCodes{} << true;
    // Refused: an empty code, a tilde, which separates entries in a cell string, a blank inside a
    // code, or the same code twice.
    QTest::newRow("empty code") << CellCodes{{QString(), QString(), green}} << false;
    QTest::newRow("tilde") << CellCodes{{QStringLiteral("D~"), QString(), green}} << false;
    QTest::newRow("blank") << CellCodes{{QStringLiteral("D N"), QString(), green}} << false;
    QTest::newRow("twice") << CellCodes{kTwo[0], kTwo[0]} << false;
    // Codes are compared with case, so "d" and "D" may both exist. A colour must be '#' and six
    // hex digits: no name, no five digits, no non-hex letter and no sign.
    QTest::newRow("codes differing in case") << CellCodes{{QStringLiteral("d"), QString(), green}, kTwo[0]} << true;
    QTest::newRow("colour name") << CellCodes{{QStringLiteral("D"), QString(), QStringLiteral("green")}} << false;
    QTest::newRow("short colour") << CellCodes{{QStringLiteral("D"), QString(), QStringLiteral("#2e7d3")}} << false;
    QTest::newRow("not hex") << CellCodes{{QStringLiteral("D"), QString(), QStringLiteral("#2e7g32")}} << false;
    QTest::newRow("sign in colour") << CellCodes{{QStringLiteral("D"), QString(), QStringLiteral("#+e7d32")}} << false;
}

void TestRosterCodes::checkRefusesUnusableCodes()
{
    QFETCH(CellCodes, codes);
    QFETCH(bool, usable);
    QCOMPARE(CheckCodes(codes).isEmpty(), usable);
    const QString path = fresh();
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    // A usable list, even an empty one, is saved and becomes one undo step; a refused list leaves
    // no step.
    QCOMPARE(SaveCodes(*doc, codes), usable);
    QCOMPARE(doc->canUndo(), usable);
}

void TestRosterCodes::refusedSaveLeavesNothing()
{
    const QString path = fresh();
    {
        // This scope closes the first connection and document before the trigger is added.
        auto db = Database::open(path);
        auto doc = RosterDoc::open(*db);
        QVERIFY(SaveCodes(*doc, kTwo));
    }
    // The engine refuses any new code from now on.
    {
        auto raw = Database::open(path);
        QSqlQuery q(raw->sql());
        // The trigger aborts only inserts of code H, so only part of the save is refused, yet the
        // whole save must fail.
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Codes WHEN NEW.Code = 'H' "
                                      "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")));
    }
    auto db = Database::open(path);
    auto doc = RosterDoc::open(*db);
    CellCodes three = kTwo;
    three.push_back({QStringLiteral("H"), QString(), QStringLiteral("#f0e442")});
    QSignalSpy changed(doc.get(), &RosterDoc::changed);
    QVERIFY(!SaveCodes(*doc, three));
    QVERIFY(doc->lastError().contains(QStringLiteral("refused by the test")));
    QVERIFY(!doc->canUndo());
    // The stored codes are still the two from the first save, so nothing of the refused save
    // stays.
    QCOMPARE(ReadCodes(*db), kTwo);
    // Readers of the codes hear of it, to show what is stored.
    QCOMPARE(changed.count(), 1);
    QVERIFY(changed.at(0).at(0).value<RosterChange>().tables);
}

void TestRosterCodes::readsWhatAnotherProgramWrote()
{
    const QString path = fresh();
    {
        auto raw = Database::open(path);
        QSqlQuery q(raw->sql());
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE Codes (Code TEXT PRIMARY KEY, Description TEXT, Colour TEXT)")));
        // Written straight into the file: an upper-case colour, an X coloured with the name "red",
        // and N with no description.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Codes VALUES ('D', 'Day', '#2E7D32'), ('X', NULL, 'red'), "
                                      "('N', NULL, '#1565c0')")));
    }
    auto db = Database::open(path);
    const CellCodes read = ReadCodes(*db);
    // X is dropped for its unusable colour, D and N stay in table order, and D's colour comes back
    // in lower case.
    QCOMPARE(read.size(), size_t(2));
    QCOMPARE(read[0], (CellCode{QStringLiteral("D"), QStringLiteral("Day"), QStringLiteral("#2e7d32")}));
    QCOMPARE(read[1].code, QStringLiteral("N"));
}

void TestRosterCodes::scannerAgreesWithFindDayText_data()
{
    QTest::addColumn<QString>("cells");
    const int d = DayNumber(2026, 12, 14);
    // Keys are five-digit day numbers near 14 December 2026. The rows cover entries out of order,
    // a repeated day, a text starting with digits, empty and blank texts, a missing leading tilde
    // and a four-digit key outside the window.
    QTest::newRow("out of order") << QStringLiteral("~%1D~%2H 7.5~%3N").arg(d + 2).arg(d).arg(d + 5);
    QTest::newRow("a day twice: the first wins") << QStringLiteral("~%1A~%2B~%1C~").arg(d).arg(d + 1);
    QTest::newRow("text beginning with digits") << QStringLiteral("~%1%2~").arg(d).arg(d + 3);
    QTest::newRow("empty text and blank") << QStringLiteral("~%1~%2 ~").arg(d).arg(d + 1);
    QTest::newRow("no leading tilde") << QStringLiteral("%1X~%2Y~").arg(d).arg(d + 1);
    QTest::newRow("four-digit key") << QStringLiteral("~9999X~%1Y").arg(d);
}

void TestRosterCodes::scannerAgreesWithFindDayText()
{
    QFETCH(QString, cells);
    // The window runs from 1 December 2026 to 31 January 2027, so every key from d to d + 5 falls
    // inside it and 9999 does not.
    const int first = DayNumber(2026, 12, 1), last = DayNumber(2027, 1, 31);
    std::map<int, QString> scanned;
    DayCellScanner scanner;
    scanner.scan(cells, first, last, [&](int day, QStringView text) {
        // emplace keeps the first text given for a day, so a later report of the same day is
        // ignored.
        scanned.emplace(day, text.toString());
        return true;
    });
    for (int day = first; day <= last; ++day) {
        const std::optional<QString> one = FindDayText(cells, day);
        // A day is reported exactly when FindDayText finds a text for it, and then with the same
        // text.
        QCOMPARE(scanned.count(day) == 1, one.has_value());
        if (one)
            QCOMPARE(scanned[day], *one);
    }
}

QTEST_GUILESS_MAIN(TestRosterCodes)
#include "test_rostercodes.moc"
