// File > Export... through the real dialog on a started window: the file a user gets for
// each choice, the refusals of bad dates, Cancel in the middle leaving no file, help.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/MainWindow.h"
#include "export/ExportDialog.h"
#include "platform/HelpWindow.h"
#include "rules/core/RulesStore.h"
#include "support/WhenShown.h"
#include "support/RosterFixture.h"
#include "view/core/NavigationMath.h"
#include "view/core/WindowModel.h"

using namespace qv;
using namespace qv::test;

namespace {

// Converts a calendar date to the day number that cell strings use, through the QDate form of
// DayNumber.
int day(int y, int m, int d) { return DayNumber(QDate(y, m, d)); }

std::vector<Row> threeRows()
{
    // Ann's "H 4" of 2 March counts in the 2026 totals but not in a December export. Bob's "H 8"
    // of 1 January 2027 falls outside every range used. Cy's "~" holds no cells.
    return {{QStringLiteral("Ann"), Cells({{day(2026, 12, 1), QStringLiteral("D")},
                                          {day(2026, 12, 24), QStringLiteral("H 7.5")},
                                          {day(2026, 3, 2), QStringLiteral("H 4")}})},
            {QStringLiteral("Bob"), Cells({{day(2026, 12, 31), QStringLiteral("@home")},
                                          {day(2027, 1, 1), QStringLiteral("H 8")}})},
            {QStringLiteral("Cy"), QStringLiteral("~")}};
}

// Dates are typed in the locale's short form, the same form the date boxes parse.
QString dateText(const QDate& d) { return ShortDateText(d, QLocale()); }

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so it never equals expected bytes that hold
    // something.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens File > Export... and hands the dialog to act once it is up; whatever act leaves
// open is closed afterwards.
bool withDialog(MainWindow& w, const std::function<void(ExportDialog&)>& act)
{
    // The generic helper triggers the File > Export... action and waits for the ExportDialog.
    return qv::test::withDialog<ExportDialog>(w.fileExportAction, act);
}

void setRange(ExportDialog& d, const QDate& from, const QDate& to)
{
    // Only the text changes here. The dates are checked when Export is clicked, as refusals shows.
    d.fromBox->setText(dateText(from));
    d.toBox->setText(dateText(to));
}

} // namespace

class TestExportDialog : public QObject {
    Q_OBJECT
private slots:
    void exportsEachKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("codesWithHours");
        // Only Ann's D of 1 December and H 7.5 of the 24th and Bob's "@home" of the 31st fall in
        // December. "@home" gets the ' guard.
        QTest::newRow("cells, December")
            << "cellsCsv"
            << QByteArray("\xEF\xBB\xBFName,Date,Weekday,Text\r\nAnn,2026-12-01,Tuesday,D\r\n"
                          "Ann,2026-12-24,Thursday,H 7.5\r\nBob,2026-12-31,Thursday,'@home\r\n")
            << false;
        // Ann's two H cells in 2026 give 7.5 + 4 = 11.5. Bob's H is in 2027 and Cy has none, so
        // both show 0.
        QTest::newRow("totals of H over 2026")
            << "totalsCsv"
            << QByteArray("\xEF\xBB\xBFName,Flag,From,To,Cells,Total\r\nAnn,H,2026-01-01,2026-12-31,2,11.5\r\n"
                          "Bob,H,2026-01-01,2026-12-31,0,0\r\nCy,H,2026-01-01,2026-12-31,0,0\r\n")
            << false;
        // Ann's 19.5 hours are 8 for her D (480 minutes) plus 7.5 and 4 for her two H cells. The D
        // and H columns count her cells of each code. "@home" is no code, so Bob's figures are all
        // 0.
        QTest::newRow("totals of H over 2026, with hours per person")
            << "totalsCsv"
            << QByteArray("\xEF\xBB\xBFName,Flag,From,To,Cells,Total,Hours,D,H\r\n"
                          "Ann,H,2026-01-01,2026-12-31,2,11.5,19.5,1,2\r\n"
                          "Bob,H,2026-01-01,2026-12-31,0,0,0,0,0\r\nCy,H,2026-01-01,2026-12-31,0,0,0,0,0\r\n")
            << true;
    }
    void exportsEachKind()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, expected);
        QFETCH(bool, codesWithHours);
        RosterFixture f;
        const QString roster = f.makeRoster(QStringLiteral("WARD.MDB"), threeRows());
        if (codesWithHours) {
            // The codes are written into the roster before the window starts, and closing the
            // database leaves the file to the application.
            auto db = Database::open(roster);
            rules::RulesModel m;
            m.codes = {{QStringLiteral("D"), 480, std::nullopt, std::nullopt, rules::CodeKind::Work, {}},
                       {QStringLiteral("H"), 450, std::nullopt, std::nullopt, rules::CodeKind::Absence, {}}};
            QVERIFY(rules::WriteRules(*db, m));
            db->close();
        }
        f.writeConfig(roster);
        QVERIFY(f.start());
        const QString out = f.path(QStringLiteral("out.csv"));
        // The fake platform answers the next save dialog with this path.
        f.fake->fileAnswers.enqueue(out);
        bool accepted = false;
        QVERIFY(withDialog(*f.w, [&](ExportDialog& d) {
            // kind is the object name of the radio button to click.
            d.findChild<QRadioButton*>(kind)->click();
            if (kind == QLatin1String("totalsCsv")) {
                QVERIFY(d.flagBox->isEnabled());
                d.flagBox->setText(QStringLiteral("H"));
                setRange(d, QDate(2026, 1, 1), QDate(2026, 12, 31));
            } else {
                // The flag box is enabled only for the totals.
                QVERIFY(!d.flagBox->isEnabled());
                setRange(d, QDate(2026, 12, 1), QDate(2026, 12, 31));
            }
            d.exportButton->click();
            // The result is read inside act, before the helper closes whatever is still open.
            accepted = d.result() == QDialog::Accepted;
        }));
        QVERIFY(accepted);
        QCOMPARE(readFile(out), expected);
        // The save dialog proposed the roster's name with the format's extension.
        QCOMPARE(f.fake->fileDialogs.size(), 1);
        // The roster WARD.MDB gives the proposed name WARD.csv.
        QCOMPARE(f.fake->fileDialogs.first().initialName, QStringLiteral("WARD.csv"));
        QCOMPARE(f.fake->fileDialogs.first().filters.value(0), QStringLiteral("CSV files (*.csv)"));
        QVERIFY(f.fake->fileDialogs.first().save);
        // The closing note tells of the quote put before "@home".
        QCOMPARE(f.fake->boxes.size(), 1);
        QCOMPARE(f.fake->boxes.first().title, QStringLiteral("EXPORT..."));
        // Only the cells export writes cell texts, so only its closing note mentions the formula
        // guard put before "@home".
        QCOMPARE(f.fake->boxes.first().text.contains(QStringLiteral("formulas")), kind == QLatin1String("cellsCsv"));
    }

    void currentRowCalendar()
    {
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("WARD.MDB"), threeRows()));
        QVERIFY(f.start());
        f.goTo(QStringLiteral("0"), 2);
        const QString out = f.path(QStringLiteral("ann.ics"));
        f.fake->fileAnswers.enqueue(out);
        QVERIFY(withDialog(*f.w, [&](ExportDialog& d) {
            d.calendar->click();
            QVERIFY(!d.separatorBox->isEnabled());
            d.currentRow->click();
            setRange(d, QDate(2026, 1, 1), QDate(2026, 12, 31));
            d.exportButton->click();
        }));
        QCOMPARE(f.fake->fileDialogs.value(0).defaultExt, QStringLiteral("ics"));
        QCOMPARE(f.fake->fileDialogs.value(0).filters.value(0), QStringLiteral("Calendar files (*.ics)"));
        // Only Ann's row is written: three events for her three cells and none of Bob's.
        const QByteArray ics = readFile(out);
        QCOMPARE(ics.count("BEGIN:VEVENT"), 3);
        QVERIFY(ics.contains("SUMMARY:H 7.5\r\n"));
        // The all-day event of 24 December ends on the 25th, and its summary has no name because
        // one row was exported.
        QVERIFY(ics.contains("DTSTART;VALUE=DATE:20261224\r\nDTEND;VALUE=DATE:20261225\r\n"));
        QVERIFY(!ics.contains("home"));
    }

    void proposesTheDaysOnScreen()
    {
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("WARD.MDB"), threeRows()));
        QVERIFY(f.start());
        QVERIFY(withDialog(*f.w, [&](ExportDialog& d) {
            // The boxes come pre-filled with the dates parsed here, before anything is typed.
            const int from = DayNumber(*ParseUserDate(d.fromBox->text(), QLocale()));
            const int to = DayNumber(*ParseUserDate(d.toBox->text(), QLocale()));
            // The window's first date column and its last one.
            QCOMPARE(from, ColumnDay(f.w->rosterWindow.firstDay(), f.w->rosterWindow.narrow() ? 1 : 2, f.w->rosterWindow.narrow()));
            QVERIFY(to > from);
            QCOMPARE(to, ColumnDay(f.w->rosterWindow.firstDay(), IsSeparator(f.w->rosterWindow.lastColumn(), f.w->rosterWindow.narrow()) ? f.w->rosterWindow.lastColumn() - 1 : f.w->rosterWindow.lastColumn(),
                                   f.w->rosterWindow.narrow()));
        }));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("title");
        QTest::newRow("not a date") << "32-13-2026" << dateText(QDate(2026, 12, 31)) << "INVALID DATE...";
        // The dates are refused even though the text is a valid date, because 1927-12-31 and
        // 2098-01-02 are out of the accepted span.
        QTest::newRow("before 1928") << dateText(QDate(1927, 12, 31)) << dateText(QDate(2026, 12, 31)) << "INVALID DATE...";
        QTest::newRow("to after 2098") << dateText(QDate(2026, 1, 1)) << dateText(QDate(2098, 1, 2)) << "INVALID DATE...";
        QTest::newRow("to before from") << dateText(QDate(2026, 2, 1)) << dateText(QDate(2026, 1, 31)) << "WRONG DATES...";
    }
    void refusals()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, title);
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("WARD.MDB"), threeRows()));
        QVERIFY(f.start());
        bool stillOpen = false;
        QVERIFY(withDialog(*f.w, [&](ExportDialog& d) {
            d.fromBox->setText(from);
            d.toBox->setText(to);
            d.exportButton->click();
            stillOpen = d.isVisible();
        }));
        // After a refusal the dialog stays open, shows one stop box and opens no save dialog.
        QVERIFY(stillOpen);
        QCOMPARE(f.fake->boxes.size(), 1);
        QCOMPARE(f.fake->boxes.first().title, title);
        QCOMPARE(f.fake->boxes.first().style, BoxStyle(Icon::Stop));
        QVERIFY(f.fake->fileDialogs.isEmpty());
    }

    void totalsNeedAFlag()
    {
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("WARD.MDB"), threeRows()));
        QVERIFY(f.start());
        QVERIFY(withDialog(*f.w, [&](ExportDialog& d) {
            d.totalsCsv->click();
            // A flag made only of blanks counts as no flag.
            d.flagBox->setText(QStringLiteral("  "));
            d.exportButton->click();
        }));
        QCOMPARE(f.fake->boxes.value(0).title, QStringLiteral("NO FLAG..."));
        QVERIFY(f.fake->fileDialogs.isEmpty());
    }

    void cancelledLeavesNoFile()
    {
        // Rows enough for the export to take several slices of time.
        std::vector<Row> rows;
        QString cells = QStringLiteral("~");
        // About twenty years of daily D cells for each of 300 people make an export long enough to
        // stop partway.
        for (int d = day(2000, 1, 1); d < day(2020, 1, 1); ++d)
            cells += QString::number(d) + QStringLiteral("D~");
        for (int i = 0; i < 300; ++i)
            rows.push_back({QStringLiteral("P%1").arg(i), cells});
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("BIG.MDB"), rows));
        QVERIFY(f.start());
        const QString out = f.path(QStringLiteral("big.csv"));
        f.fake->fileAnswers.enqueue(out);
        bool stayedOpen = false;
        bool barBefore = true, barWhileRunning = false, barAfter = true;
        QVERIFY(withDialog(*f.w, [&](ExportDialog& d) {
            setRange(d, QDate(2000, 1, 1), QDate(2019, 12, 31));
            barBefore = d.progress->isVisible();
            // Escape, as soon as the export lets events in.
            QTimer::singleShot(0, &d, [&] {
                QVERIFY(d.running());
                barWhileRunning = d.progress->isVisible();
                QTest::keyClick(&d, Qt::Key_Escape);
            });
            d.exportButton->click();
            // Read after click() returns: the dialog must still be open with the export stopped.
            stayedOpen = d.isVisible() && !d.running();
            barAfter = d.progress->isVisible();
        }));
        QVERIFY(stayedOpen);
        // The bar shows only while the export runs.
        QVERIFY(!barBefore);
        QVERIFY(barWhileRunning);
        QVERIFY(!barAfter);
        QVERIFY(!QFile::exists(out));
        // No work file named after big.csv may remain, hidden or not.
        QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("big.csv*")}, QDir::Files | QDir::Hidden), QStringList());
        // A cancel shows no message box.
        QVERIFY(f.fake->boxes.isEmpty());
    }

    // A name with another format's extension is asked about: No asks for the name again,
    // proposing the format's own extension; Yes writes under the name given.
    void anotherFormatsNameIsAsked_data()
    {
        QTest::addColumn<Button>("answer");
        QTest::addColumn<QString>("written");
        QTest::newRow("No: named again") << Button::No << "rota.xlsx";
        QTest::newRow("Yes: as named") << Button::Yes << "rota.csv";
    }
    void anotherFormatsNameIsAsked()
    {
        QFETCH(Button, answer);
        QFETCH(QString, written);
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("WARD.MDB"), threeRows()));
        QVERIFY(f.start());
        // The second answer is used only when No asks for the name again.
        f.fake->fileAnswers.enqueue(f.path(QStringLiteral("rota.csv")));
        f.fake->fileAnswers.enqueue(f.path(QStringLiteral("rota.xlsx")));
        f.fake->setNextAnswer(answer);
        QVERIFY(withDialog(*f.w, [&](ExportDialog& d) {
            d.spreadsheet->click();
            d.exportButton->click();
        }));
        // Two boxes: the question about the extension and the closing note.
        QCOMPARE(f.fake->boxes.size(), 2);
        const FakePlatform::Box& asked = f.fake->boxes.first();
        QVERIFY2(asked.text.contains(QStringLiteral("ends in .csv")) && asked.text.contains(QStringLiteral("(.xlsx)")),
                 qPrintable(asked.text));
        // The question has Yes and No buttons, with No as the default.
        QCOMPARE(asked.style, BoxStyle(Icon::Exclamation, Buttons::YesNo, Button::No));
        const FileDialogRequest& first = f.fake->fileDialogs.value(0);
        QCOMPARE(first.defaultExt, QStringLiteral("xlsx"));
        QCOMPARE(first.filters.value(0), QStringLiteral("Spreadsheets (*.xlsx)"));
        QCOMPARE(f.fake->fileDialogs.size(), answer == Button::No ? 2 : 1);
        if (answer == Button::No)
            QCOMPARE(f.fake->fileDialogs.value(1).initialName, QStringLiteral("rota.xlsx"));
        // Whatever the name, the file is a spreadsheet (a zip archive), and only it was written.
        QVERIFY(readFile(f.path(written)).startsWith("PK"));
        // Only one rota file exists. Under Yes the queued rota.xlsx is never written.
        QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("rota.*")}, QDir::Files), QStringList{written});
    }

    // The format, the dates, the rows and the folder come back the next time the dialog
    // opens for the roster, whether it was closed by an export or by Cancel.
    void remembersChoicesForTheRoster()
    {
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("WARD.MDB"), threeRows()));
        QVERIFY(f.start());
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("out")));
        f.fake->fileAnswers.enqueue(f.path(QStringLiteral("out/ward.ics")));
        QVERIFY(withDialog(*f.w, [&](ExportDialog& d) {
            d.calendar->click();
            d.currentRow->click();
            setRange(d, QDate(2026, 3, 1), QDate(2026, 12, 31));
            d.exportButton->click();
        }));
        QVERIFY(QFile::exists(f.path(QStringLiteral("out/ward.ics"))));
        QString from, to;
        QVERIFY(withDialog(*f.w, [&](ExportDialog& d) {
            QVERIFY(d.calendar->isChecked());
            QVERIFY(d.currentRow->isChecked());
            from = d.fromBox->text();
            to = d.toBox->text();
            // Changed, then cancelled: kept all the same.
            d.totalsCsv->click();
            d.separatorBox->setCurrentIndex(1);
            d.flagBox->setText(QStringLiteral("H"));
            d.allRows->click();
            d.cancelButton->click();
        }));
        QCOMPARE(from, dateText(QDate(2026, 3, 1)));
        QCOMPARE(to, dateText(QDate(2026, 12, 31)));
        // An empty answer to the save dialog; only the folder it opened in is checked afterwards.
        f.fake->fileAnswers.enqueue(QString());
        QVERIFY(withDialog(*f.w, [&](ExportDialog& d) {
            QVERIFY(d.totalsCsv->isChecked());
            QCOMPARE(d.separatorBox->currentData().toString(), QStringLiteral(";"));
            QCOMPARE(d.flagBox->text(), QStringLiteral("H"));
            QVERIFY(d.allRows->isChecked());
            d.exportButton->click();
        }));
        // The save dialog opens where the last export went.
        QCOMPARE(f.fake->fileDialogs.size(), 2);
        // The third save dialog opens in the out folder where the first export went. The first had
        // no folder yet.
        QCOMPARE(QFileInfo(f.fake->fileDialogs.last().folder).canonicalFilePath(),
                 QFileInfo(f.path(QStringLiteral("out"))).canonicalFilePath());
        QVERIFY(f.fake->fileDialogs.first().folder.isEmpty());
    }

    void helpKey()
    {
        RosterFixture f;
        f.writeConfig(f.makeRoster(QStringLiteral("WARD.MDB"), threeRows()));
        QVERIFY(f.start());
        QVERIFY(withDialog(*f.w, [&](ExportDialog& d) {
            d.activateWindow();
            // Waiting for the dialog to become active makes the F1 key reach it.
            QVERIFY(QTest::qWaitFor([&d] { return d.isActiveWindow(); }));
            QTest::keyClick(d.fromBox, Qt::Key_F1);
            d.findChild<QPushButton*>(QStringLiteral("helpButton"))->click();
        }));
        // F1 in a date box and the Help button each show the Export topic once.
        QCOMPARE(f.fake->helpShown, QList<HelpTopic>({HelpTopic::Export, HelpTopic::Export}));
        QCOMPARE(HelpPageFor(HelpTopic::Export), QStringLiteral("export.html"));
        // The page must exist among the application's resources.
        QVERIFY(QFile::exists(QStringLiteral(":/help/export.html")));
    }
};

// QTEST_MAIN makes a full application, which the window and dialogs need.
QTEST_MAIN(TestExportDialog)
#include "test_exportdialog.moc"
