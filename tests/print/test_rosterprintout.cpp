// Print > Print Roster for Dates... through the real main window: the dates dialog and its
// keys, the printer dialog's range and copies, the orientation given back, and (through the
// real printer layer) a quarter of a small roster printed to a PDF file, read back as text.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "platform/QtPlatform.h"
#include "print/RosterDatesDialog.h"
#include "print/RosterPrintout.h"
#include "print/core/RosterPrintLayout.h"
#include "store/RosterCodes.h"
#include "support/WhenShown.h"
#include "support/PdfText.h"
#include "support/RosterFixture.h"
#include "view/WindowFit.h"
#include "view/core/NavigationMath.h"
#include "view/core/WindowModel.h"

using namespace qv;
using namespace qv::test;

namespace {
const QDate kToday(2026, 12, 16);
const QDate kFrom(2027, 1, 1), kTo(2027, 3, 31);
int day(int y, int m, int d) { return DayNumber(QDate(y, m, d)); }

const QStringList kNames{"Alice Armstrong", "Bob", "Carmen Delgado-Fitzwilliam", "Dan"};

// A small roster over the quarter: early shifts in January, nights in February, a holiday
// in March.
std::vector<Row> quarterRows(int extra = 0)
{
    std::vector<Row> rows;
    for (int i = 0; i < kNames.size(); ++i)
        rows.push_back({kNames[i], Cells({{day(2027, 1, 4 + i), QStringLiteral("D")},
                                          {day(2027, 2, 10 + i), QStringLiteral("N")},
                                          {day(2027, 3, 15), QStringLiteral("H 7.5")}})});
    for (int i = 0; i < extra; ++i)
        rows.push_back({QStringLiteral("Person%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("~")});
    return rows;
}

const CellCodes kCodes{{QStringLiteral("D"), QStringLiteral("Day shift"), QStringLiteral("#e69f00")},
                       {QStringLiteral("N"), QStringLiteral("Night shift"), QStringLiteral("#0072b2")},
                       {QStringLiteral("H"), QStringLiteral("Holiday"), QStringLiteral("#009e73")}};

void start(RosterFixture& f, int weekLength, int extraRows = 0, bool codes = false)
{
    f.writeConfig(f.makeRoster(QStringLiteral("Ward.MDB"), quarterRows(extraRows), weekLength));
    QVERIFY(f.start());
    // The size the window was shown at is laid out a moment later: the pages and dates
    // below are those of that layout, not of one about to change on a slow machine.
    const WindowFit* fit = f.w->findChild<WindowFit*>();
    QVERIFY(fit && QTest::qWaitFor([fit] { return fit->resting(); }));
    f.w->titleBox->setText(QStringLiteral("Ward B Nurses"));
    if (codes)
        QVERIFY(SaveCodes(*f.w->doc, kCodes));
}

// Opens Print > Print Roster for Dates... and hands its dialog, once up, to act; a dialog
// act leaves open is cancelled. False when no dialog came up.
bool withDates(MainWindow& w, const std::function<void(RosterDatesDialog&)>& act)
{
    return withDialog<RosterDatesDialog>(w.printRosterForDatesAction, [&](RosterDatesDialog& d) {
        // Keys go to the dialog once it is the active window, as a window manager makes it.
        d.activateWindow();
        if (QTest::qWaitFor([&d] { return d.isActiveWindow(); }))
            act(d);
    });
}

QString dateText(const QDate& d) { return ShortDateText(d, QLocale()); }
QDate shownDate(const QLineEdit* box) { return ParseUserDate(box->text(), QLocale()).value_or(QDate()); }

void setDates(RosterDatesDialog& d, const QDate& from, const QDate& to)
{
    d.fromBox->setText(dateText(from));
    d.toBox->setText(dateText(to));
}

// The quarter typed in, then Enter.
void chooseQuarter(RosterDatesDialog& d)
{
    setDates(d, kFrom, kTo);
    QTRY_VERIFY(d.isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The real printer layer, printing to a file, with the printer dialog answered OK as set up.
class DialoglessQtPlatform : public QtPlatform {
public:
    DialogResult printDialog(PrintDialogRequest& request) override
    {
        asked.append(request);
        return DialogResult::Ok;
    }
    Button msgBox(const QString&, const BoxStyle&, const QString&, HelpTopic) override { return Button::Yes; }
    QList<PrintDialogRequest> asked;
};


// How many pixels of a page hold exactly that colour.
int pixelsOf(const QImage& page, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            n += (page.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}
} // namespace

class TestRosterPrintout : public QObject {
    Q_OBJECT
private slots:
    void menuItem();
    void datesDialog_data();
    void datesDialog();
    void typedDates_data();
    void typedDates();
    void pageRangeAndCopies();
    void coloursAndLegend_data();
    void coloursAndLegend();
    void quarterToPdf_data();
    void quarterToPdf();
    void qtDialogs_data();
    void qtDialogs();
};

void TestRosterPrintout::menuItem()
{
    RosterFixture f(kToday);
    start(f, 5);
    MainWindow* w = f.w.get();
    const QList<QAction*> items = w->printMenu->actions();
    const int preview = int(items.indexOf(w->printPreviewAction));
    QVERIFY(preview >= 0);
    QCOMPARE(items.value(preview + 1), w->printRosterForDatesAction);
    QCOMPARE(w->printRosterForDatesAction->text(), QStringLiteral("Print Roster for &Dates..."));
    QVERIFY(w->printRosterForDatesAction->isEnabled());
}

void TestRosterPrintout::datesDialog_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("printDialogs");
    QTest::addColumn<int>("previews");
    QTest::newRow("Enter prints") << "Enter" << 1 << 0;
    QTest::newRow("Escape cancels") << "Escape" << 0 << 0;
    QTest::newRow("Cancel button") << "Cancel" << 0 << 0;
    QTest::newRow("Preview button") << "Preview" << 0 << 1;
}

// The dialog proposes the days on screen with the focus on From; Enter prints, Escape cancels.
void TestRosterPrintout::datesDialog()
{
    QFETCH(QString, how);
    QFETCH(int, printDialogs);
    QFETCH(int, previews);
    RosterFixture f(kToday);
    start(f, 5);
    const RosterWindow& rosterWindow = f.w->rosterWindow;
    QVERIFY(withDates(*f.w, [&](RosterDatesDialog& d) {
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.fromBox));
        QCOMPARE(DayNumber(shownDate(d.fromBox)), ColumnDay(rosterWindow.firstDay(), rosterWindow.narrow() ? 1 : 2, rosterWindow.narrow()));
        QCOMPARE(DayNumber(shownDate(d.toBox)),
                 ColumnDay(rosterWindow.firstDay(), IsSeparator(rosterWindow.lastColumn(), rosterWindow.narrow()) ? rosterWindow.lastColumn() - 1 : rosterWindow.lastColumn(), rosterWindow.narrow()));
        if (how == "Enter" || how == "Escape")
            QTest::keyClick(QApplication::focusWidget(), how == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
        else
            (how == "Cancel" ? d.cancelButton : d.previewButton)->click();
        QVERIFY(!d.isVisible());
    }));
    QCOMPARE(f.fake->printDialogs.size(), printDialogs);
    QCOMPARE(f.fake->previews, previews);
    // Printed or previewed: landscape proposed, every page painted once, the orientation given back.
    const bool printed = printDialogs + previews > 0;
    QCOMPARE(f.fake->orientationsProposed, printed ? QList<bool>{true} : QList<bool>{});
    QCOMPARE(f.fake->orientationsRestored, printed ? 1 : 0);
    QVERIFY(!f.fake->landscape);
    if (printed) {
        QVERIFY(!f.fake->pages.isEmpty());
        for (const QImage& page : f.fake->pages)
            QVERIFY(page.width() > page.height());
    }
    if (printDialogs)
        QCOMPARE(f.fake->printDialogs[0].maxPage, f.fake->pages.size());
}

void TestRosterPrintout::typedDates_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("refusal");   // the box's title; empty: printed
    QTest::newRow("typed with the month by name") << "10 Jan 2027" << "31 Jan 2027" << "";
    QTest::newRow("typed in the short form") << dateText(QDate(2027, 1, 10)) << dateText(QDate(2027, 2, 28)) << "";
    QTest::newRow("one day") << "10 Jan 2027" << "10 Jan 2027" << "";
    QTest::newRow("not a date") << "32 Jan 2027" << "31 Jan 2027" << "INVALID DATE...";
    QTest::newRow("before 1928") << "31 Dec 1927" << "31 Jan 2027" << "INVALID DATE...";
    QTest::newRow("to before from") << "10 Jan 2027" << "9 Jan 2027" << "WRONG DATES...";
}

// Dates typed over the proposal (Ctrl+A, the keys, Tab, the keys, Enter) are taken as typed,
// or refused with a box while the dialog stays: never changed into other dates.
void TestRosterPrintout::typedDates()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, refusal);
    RosterFixture f(kToday);
    start(f, 7);
    QString fromShown, toShown;
    QDate fromChosen, toChosen;
    bool stillOpen = false;
    QVERIFY(withDates(*f.w, [&](RosterDatesDialog& d) {
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.fromBox));
        QTest::keyClick(d.fromBox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.fromBox, from);
        QTest::keyClick(d.fromBox, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.toBox));
        QTest::keyClick(d.toBox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.toBox, to);
        fromShown = d.fromBox->text();
        toShown = d.toBox->text();
        QTest::keyClick(d.toBox, Qt::Key_Return);
        stillOpen = d.isVisible();
        fromChosen = d.from();
        toChosen = d.to();
    }));
    QCOMPARE(fromShown, from);
    QCOMPARE(toShown, to);
    QCOMPARE(stillOpen, !refusal.isEmpty());
    if (refusal.isEmpty()) {
        QVERIFY(f.fake->boxes.isEmpty());
        QCOMPARE(f.fake->printDialogs.size(), 1);
        QCOMPARE(fromChosen, *ParseUserDate(from, QLocale()));
        QCOMPARE(toChosen, *ParseUserDate(to, QLocale()));
    } else {
        QCOMPARE(f.fake->boxes.size(), 1);
        QCOMPARE(f.fake->boxes.first().title, refusal);
        QCOMPARE(f.fake->boxes.first().style, BoxStyle(Icon::Stop));
        QCOMPARE(f.fake->beeps, 1);
        QVERIFY(f.fake->printDialogs.isEmpty());
        QVERIFY(f.fake->pages.isEmpty());
    }
}

// The printer dialog's page range and copies: each copy one document of the pages chosen.
void TestRosterPrintout::pageRangeAndCopies()
{
    RosterFixture f(kToday);
    start(f, 7, 60);
    f.fake->printDialogAnswers.enqueue({DialogResult::Ok, 2, 3, 2});
    QVERIFY(withDates(*f.w, chooseQuarter));
    QCOMPARE(f.fake->printDialogs.size(), 1);
    QVERIFY(f.fake->printDialogs[0].maxPage >= 4);   // two bands of two pages at least
    QCOMPARE(f.fake->docPages, (QList<int>{2, 4}));
    // The copies are the same pages.
    QCOMPARE(f.fake->pages[0], f.fake->pages[2]);
    QCOMPARE(f.fake->pages[1], f.fake->pages[3]);

    f.fake->printDialogAnswers.enqueue({DialogResult::Cancel, 0, 0, 1});
    QVERIFY(withDates(*f.w, chooseQuarter));
    QCOMPARE(f.fake->pages.size(), 4);
    QCOMPARE(f.fake->orientationsRestored, 2);
}

void TestRosterPrintout::coloursAndLegend_data()
{
    QTest::addColumn<bool>("codes");
    QTest::newRow("codes with colours") << true;
    QTest::newRow("no codes") << false;
}

// Coded cells take their code's colour and every page's foot its legend; without codes neither.
void TestRosterPrintout::coloursAndLegend()
{
    QFETCH(bool, codes);
    RosterFixture f(kToday);
    start(f, 7, 0, codes);
    QVERIFY(withDates(*f.w, chooseQuarter));
    const QList<QImage>& pages = f.fake->pages;
    QVERIFY(pages.size() >= 2);
    const QRgb day = 0xe69f00, night = 0x0072b2;
    for (int i = 0; i < pages.size(); ++i) {
        const QImage& page = pages[i];
        // The legend's swatch alone, low on the page.
        const QImage foot = page.copy(0, page.height() * 3 / 4, page.width(), page.height() / 4);
        QCOMPARE(pixelsOf(foot, day) > 0, codes);
        QCOMPARE(pixelsOf(foot, night) > 0, codes);
    }
    // The January day shifts on the first band's page, the February nights on a page with
    // more of their colour than a legend's swatch.
    if (codes) {
        const int legendOnly = pixelsOf(pages.last(), day);
        QVERIFY(pixelsOf(pages.first(), day) > legendOnly + 4 * 60);
        int nights = 0;
        for (const QImage& page : pages)
            nights = std::max(nights, pixelsOf(page, night));
        QVERIFY(nights > pixelsOf(pages.last(), night));
    }
}

void TestRosterPrintout::quarterToPdf_data()
{
    QTest::addColumn<int>("weekLength");
    QTest::addColumn<int>("extraRows");
    QTest::addColumn<bool>("codes");
    QTest::newRow("7-day week with codes") << 7 << 0 << true;
    QTest::newRow("5-day week, no codes") << 5 << 0 << false;
    QTest::newRow("7-day week, rows over several pages") << 7 << 70 << false;
}

// The quarter on paper: landscape pages, the title, the dates and "Page n of m" on each, every
// name once on each page band, the months in order, the texts as text with their fonts.
void TestRosterPrintout::quarterToPdf()
{
    QFETCH(int, weekLength);
    QFETCH(int, extraRows);
    QFETCH(bool, codes);
    RosterFixture f(kToday);
    start(f, weekLength, extraRows, codes);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("quarter.pdf"));
    DialoglessQtPlatform qt;
    qt.printer().setOutputFormat(QPrinter::PdfFormat);
    qt.printer().setOutputFileName(pdf);
    qt.printer().setPageOrientation(QPageLayout::Portrait);
    setPlatform(&qt);
    const bool shown = withDates(*f.w, chooseQuarter);
    setPlatform(&*f.fake);
    QVERIFY(shown);
    QCOMPARE(qt.printer().pageLayout().orientation(), QPageLayout::Portrait);   // given back
    QCOMPARE(qt.asked.size(), 1);

    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    QVERIFY2(fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() > 2, qPrintable(fonts));

    const QString text = PdfText(pdf);
    // The weekday headers are whole names or whole abbreviations, never "Mond" or "Tues".
    QStringList forms;
    for (int wd = 1; wd <= 7; ++wd)
        for (const QString& form : WeekdayForms(wd))
            forms << form;
    const QRegularExpression weekdayWord(QStringLiteral("\\b(?:Su|Mo|Tu|We|Th|Fr|Sa)[a-z]*\\b"));
    int headers = 0;
    for (auto it = weekdayWord.globalMatch(text); it.hasNext(); ++headers) {
        const QString word = it.next().captured();
        QVERIFY2(forms.contains(word), qPrintable(word));
    }
    QVERIFY(headers >= 7);
    QStringList pages = text.split(QLatin1Char('\f'));
    pages.removeLast();   // after the last form feed
    const int n = int(pages.size());
    QCOMPARE(n, qt.asked[0].maxPage);
    QVERIFY(n >= 2);
    QStringList names = kNames;
    for (int i = 0; i < extraRows; ++i)
        names << QStringLiteral("Person%1").arg(i, 2, 10, QLatin1Char('0'));
    // A band's first page carries the first name.
    int bands = 0;
    for (const QString& page : pages)
        bands += page.contains(names.first());
    QVERIFY(bands >= 2);
    QCOMPARE(n % bands, 0);
    for (int i = 0; i < n; ++i) {
        const QString& page = pages[i];
        QVERIFY2(page.contains(QStringLiteral("Ward B Nurses")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("1 January 2027 to 31 March 2027")));
        QVERIFY2(page.contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(n)), qPrintable(page));
        QCOMPARE(page.contains(QStringLiteral("Night shift")), codes);
    }
    for (const QString& name : names) {
        int on = 0;
        for (const QString& page : pages)
            on += page.contains(QRegularExpression(QStringLiteral("(^|\\s)") + QRegularExpression::escape(name) + QStringLiteral("\\s")));
        QVERIFY2(on == bands, qPrintable(name + QStringLiteral(" on %1 pages").arg(on)));
    }
    // The month captions of the first and the last band (the dates in the header have a day).
    auto caption = [](const QString& month) { return QRegularExpression(QStringLiteral("(?<![0-9] )") + month + QStringLiteral(" +2027")); };
    QVERIFY(pages.first().contains(caption(QStringLiteral("January"))));
    QVERIFY(!pages.first().contains(caption(QStringLiteral("March"))));
    QVERIFY(pages.last().contains(caption(QStringLiteral("March"))));
    QVERIFY(!pages.last().contains(caption(QStringLiteral("January"))));
}

void TestRosterPrintout::qtDialogs_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("Qt's printer dialog") << false;
    QTest::newRow("Qt's preview window") << true;
}

// Qt's own printer dialog and preview window open on landscape pages (the preview showing
// them all); the printer's portrait comes back afterwards.
void TestRosterPrintout::qtDialogs()
{
    QFETCH(bool, preview);
    RosterFixture f(kToday);
    start(f, 7);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chosen.pdf"));
    QtPlatform qt;
    qt.printer().setOutputFormat(QPrinter::PdfFormat);
    qt.printer().setOutputFileName(pdf);
    qt.printer().setPageOrientation(QPageLayout::Portrait);
    bool landscapeShown = false;
    int previewPages = 0;
    if (preview) {
        whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog* d) {
            if (auto* pages = d->findChild<QPrintPreviewWidget*>()) {
                landscapeShown = pages->orientation() == QPageLayout::Landscape;
                previewPages = pages->pageCount();
            }
            d->reject();
        });
    } else {
        whenShown<QPrintDialog>([&](QPrintDialog* d) {
            landscapeShown = d->printer()->pageLayout().orientation() == QPageLayout::Landscape;
            d->accept();
        });
    }
    setPlatform(&qt);
    const bool shown = withDates(*f.w, [&](RosterDatesDialog& d) {
        setDates(d, kFrom, kTo);
        if (preview)
            d.previewButton->click();
        else
            QTest::keyClick(d.toBox, Qt::Key_Enter);
    });
    setPlatform(&*f.fake);
    QVERIFY(shown);
    QVERIFY(landscapeShown);
    QCOMPARE(qt.printer().pageLayout().orientation(), QPageLayout::Portrait);
    if (preview) {
        QVERIFY(previewPages >= 2);
        QVERIFY(!QFileInfo::exists(pdf));
    } else {
        const QString text = PdfText(pdf);
        QVERIFY(text.count(QLatin1Char('\f')) >= 2);
        for (const QString& name : kNames)
            QVERIFY(text.contains(name));
    }
}

QTEST_MAIN(TestRosterPrintout)
#include "test_rosterprintout.moc"
