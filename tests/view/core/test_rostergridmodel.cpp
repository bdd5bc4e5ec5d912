// The grid model: what the grid shows, read from the roster document for the rows asked,
// and the document's changes turned into the rows to show again.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "store/Database.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "store/RosterFile.h"
#include "view/core/RosterGridModel.h"
#include "view/core/RosterWindow.h"
#include "support/StoredRecords.h"

using namespace qv;
using namespace qv::test;

namespace {
// The day every row's text is keyed on; each layout below starts the day before it, so in weeks it
// falls in column 2 and kMonday + 7 in column 10.
const int kMonday = DayNumber(2026, 12, 14);

// Builds a roster file at path from the template and stores one record per (name, day text) pair,
// in the given order; returns null when the template cannot be created, which open() turns into a
// failed QVERIFY.
std::unique_ptr<Database> makeRoster(const QString& path, const QList<QPair<QString, QString>>& rows)
{
    // Without the template there is nothing to open, so Database::open is never reached.
    if (!CreateRosterTemplate(path))
        return nullptr;
    auto db = Database::open(path);
    // ReplaceRosterRecords takes QVariant pairs, so each QString pair is wrapped first.
    std::vector<std::pair<QVariant, QVariant>> records;
    for (const auto& r : rows)
        records.emplace_back(r.first, r.second);
    ReplaceRosterRecords(*db, records);
    return db;
}

// The window of days laid out anew, as the main window does after a scroll or a resize.
void layOut(RosterWindow& window, int firstDay, int lastColumn, bool narrow)
{
    // The settings come first and finishLayout last; the tests count on the model reading its rows
    // again when finishLayout runs, and on cellText already following a changed first day before
    // that.
    window.setFirstDay(firstDay);
    window.setLastColumn(lastColumn);
    window.setNarrow(narrow);
    window.finishLayout();
}
} // namespace

// Each test, and each data row, gets a fresh file and document from init and loses both in
// cleanup; files numbers the files so no test opens one an earlier test wrote.
class TestRosterGridModel : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int files = 0;
    std::unique_ptr<Database> db;
    // Opened over *db, so it has to be released before db is.
    std::unique_ptr<RosterDoc> doc;

    void open()
    {
        // Each record lists a day number and its text between tildes: Ann has D on kMonday and "H
        // 7.5" on the Sunday after, Bob N on the next Monday; the tests expect exactly these texts
        // back, one per day.
        db = makeRoster(dir.filePath(QStringLiteral("r%1.MDB").arg(++files)),
                        {{QStringLiteral("Ann"), QStringLiteral("~%1D~%2H 7.5~").arg(kMonday).arg(kMonday + 6)},
                         {QStringLiteral("Bob"), QStringLiteral("~%1N~").arg(kMonday + 7)}});
        // A failure here returns from open only, leaving doc unset.
        QVERIFY(db);
        doc = RosterDoc::open(*db);
        QVERIFY(doc);
    }

private slots:
    void init() { open(); }
    void cleanup()
    {
        // The document was opened over the database, so it goes first.
        doc.reset();
        db.reset();
    }

    void weeksShowNamesSeparatorsAndDays_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("day");
        // Weeks: column 1 a separator, 2..8 Monday..Sunday, 9 the next separator.
        QTest::newRow("name") << false << 0 << 0 << "Ann" << 0;
        // A separator shows a single blank and stands for no day.
        QTest::newRow("separator") << false << 0 << 1 << " " << 0;
        QTest::newRow("monday") << false << 0 << 2 << "D" << kMonday;
        // A day with no entry comes back as a null string, not an empty one.
        QTest::newRow("empty tuesday") << false << 0 << 3 << QString() << kMonday + 1;
        QTest::newRow("sunday") << false << 0 << 8 << "H 7.5" << kMonday + 6;
        QTest::newRow("second separator") << false << 1 << 9 << " " << 0;
        QTest::newRow("next monday") << false << 1 << 10 << "N" << kMonday + 7;
        // lastColumn is 16, so column 17 has neither text nor a day.
        QTest::newRow("past the last column") << false << 1 << 17 << QString() << 0;
        // Only rows 0 and 1 exist: the text is null while the column still maps to its day, as
        // dayOfColumn does not depend on rows.
        QTest::newRow("past the last row") << false << 2 << 2 << QString() << kMonday;
        // Narrow: column k is the day after the first day k - 1 times.
        QTest::newRow("narrow first day") << true << 0 << 1 << "D" << kMonday;
        QTest::newRow("narrow seventh day") << true << 0 << 7 << "H 7.5" << kMonday + 6;
        QTest::newRow("narrow eighth day") << true << 1 << 8 << "N" << kMonday + 7;
    }
    void weeksShowNamesSeparatorsAndDays()
    {
        QFETCH(bool, narrow);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(int, day);
        RosterWindow window;
        RosterGridModel model(window);
        model.setDocument(doc.get());
        layOut(window, kMonday - 1, 16, narrow);  // the Sunday before, as the window starts
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.cellText(row, col), text);
        // QCOMPARE counts a null and an empty string as equal, so null-ness is checked on its own.
        QCOMPARE(model.cellText(row, col).isNull(), text.isNull());
        // The row in one piece says the same.
        int count = 0;
        // rowCells hands out the whole row with its length in count, and null for a row that does
        // not exist.
        const QString* cells = model.rowCells(row, &count);
        QCOMPARE(cells != nullptr, row < model.rowCount());
        if (cells)
            QCOMPARE(col < count ? cells[col] : QString(), text);
        QCOMPARE(window.dayOfColumn(col), day);
        // Only a column that stands for a day and lies within lastColumn maps back: names and
        // separators give 0, and column 17 lies outside.
        if (day != 0 && col <= 16)
            QCOMPARE(window.columnOfDay(day), col);
    }

    void editsOfTheDocumentShowAtOnce()
    {
        RosterWindow window;
        RosterGridModel model(window);
        model.setDocument(doc.get());
        layOut(window, kMonday - 1, 16, false);
        QCOMPARE(model.cellText(1, 3), QString());   // read, so a stale copy would show
        // A one-cell edit must report just its row through rowsChanged and leave reset for changes
        // that shift rows.
        QSignalSpy rows(&model, &RosterGridModel::rowsChanged);
        QSignalSpy reset(&model, &RosterGridModel::reset);

        QVERIFY(doc->run(QStringLiteral("Typing"), [&] { return doc->setDayText(1, kMonday + 1, QStringLiteral("E")); }));
        QCOMPARE(model.cellText(1, 3), QStringLiteral("E"));
        QCOMPARE(rows.count(), 1);
        // The signal carries the changed row indices, here only Bob's row.
        QCOMPARE(rows.at(0).at(0).value<QList<int>>(), QList<int>{1});
        QCOMPARE(reset.count(), 0);

        QVERIFY(doc->undo());
        // Undo is a document change like any other, so the cell shows empty again without a new
        // layout.
        QCOMPARE(model.cellText(1, 3), QString());

        // Rows added or deleted: every index after them may be another row.
        QVERIFY(doc->run(QStringLiteral("Delete Row"), [&] { return doc->deleteRow(0); }));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.cellText(0, 0), QStringLiteral("Bob"));
        // Bob is now row 0 and keeps his text in column 10.
        QCOMPARE(model.cellText(0, 10), QStringLiteral("N"));
    }

    void theSameWindowAgainShowsEditsAndAMovedOneItsDays()
    {
        RosterWindow window;
        RosterGridModel model(window);
        model.setDocument(doc.get());
        layOut(window, kMonday - 1, 16, false);
        // Has the model read row 1 before the edit, so a kept old copy would be caught.
        QCOMPARE(model.cellText(1, 3), QString());
        QSignalSpy reset(&model, &RosterGridModel::reset);
        layOut(window, kMonday - 1, 16, false);
        QCOMPARE(reset.count(), 1);  // every layout has the grid read its rows again
        QVERIFY(doc->run(QStringLiteral("Typing"), [&] { return doc->setDayText(1, kMonday + 1, QStringLiteral("E")); }));
        // The edit falls between two equal layouts; the re-read after finishLayout must show it.
        layOut(window, kMonday - 1, 16, false);
        QCOMPARE(model.cellText(1, 3), QStringLiteral("E"));
        int count = 0;
        const QString* cells = model.rowCells(1, &count);
        QVERIFY(cells);
        // The row holds columns 0 through lastColumn, 16 + 1 = 17 cells.
        QCOMPARE(count, 17);
        QCOMPARE(cells[3], QStringLiteral("E"));
        // A week on: its Monday is column 2, also read before the layout is done.
        window.setFirstDay(kMonday + 6);
        // From kMonday + 6, a Sunday, the next Monday kMonday + 7 moves to column 2, and cellText
        // already shows Bob's N there before finishLayout.
        QCOMPARE(model.cellText(1, 2), QStringLiteral("N"));
        window.finishLayout();
        QCOMPARE(model.rowCells(1, &count)[2], QStringLiteral("N"));
        // Leaves the document as init made it.
        QVERIFY(doc->undo());
    }

    void aDocumentGoneShowsNoRows()
    {
        RosterWindow window;
        RosterGridModel model(window);
        model.setDocument(doc.get());
        layOut(window, kMonday - 1, 16, false);
        QCOMPARE(model.cellText(0, 0), QStringLiteral("Ann"));
        // The model holds only a pointer to the document; once the document is destroyed it must
        // show no rows instead of reading from it.
        doc.reset();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.cellText(0, 0), QString());
    }
};

// QTEST_GUILESS_MAIN gives a QCoreApplication, so objects and signals work while no widgets are
// made.
QTEST_GUILESS_MAIN(TestRosterGridModel)
#include "test_rostergridmodel.moc"
