// No two items of one menu, nor two controls of one dialog, share an access key, and a
// label's access key reaches the field it names. Every dialog the menus open has a title, a
// default button and a name for each control a screen reader stops on; so has the window.

#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>
#include <QStyle>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "export/ExportDialog.h"
#include "support/AccessKeys.h"
#include "support/AccessibleNames.h"
#include "count/CountResultWindow.h"
#include "platform/PlatformDialogs.h"
#include "store/DayNumber.h"
#include "store/RosterCodes.h"
#include "store/RosterDoc.h"
#include "support/RosterFixture.h"
#include "support/RulesFixture.h"
#include "view/FindBox.h"

using namespace qv;
using namespace qv::test;

// Each slot builds its own widgets or RosterFixture and checks one part of keyboard and screen
// reader access; a QVERIFY2 collects every fault before failing, so one run reports them all.
class TestAccessKeys : public QObject {
    Q_OBJECT
private slots:
    void clashesAreFound();
    void menusShareNoKey();
    void dialogsShareNoKey();
    void windowControlsAreNamed();
    void windowAtLargeText();
    // Supplies the font scales that dialogsOfTheMenus runs at: 100, 150 and 200 percent of the
    // application font.
    void dialogsOfTheMenus_data();
    void dialogsOfTheMenus();
};

// The expected list shows how Clashes reports: one entry per shared letter, in lower case and
// ordered by letter, with the clashing texts joined by " / ". "&&" is a literal ampersand, so
// "Fish && &Chips" is keyed by c, and "No key", which has no marker, clashes with nothing.
void TestAccessKeys::clashesAreFound()
{
    QCOMPARE(Clashes({QStringLiteral("&Undo"), QStringLiteral("Move Row &Up"), QStringLiteral("Fish && &Chips"),
                      QStringLiteral("&Copy"), QStringLiteral("No key")}),
             (QStringList{QStringLiteral("c: Fish && &Chips / &Copy"), QStringLiteral("u: &Undo / Move Row &Up")}));
}

void TestAccessKeys::menusShareNoKey()
{
    // A roster with one person, Ann, whose cells hold only "~"; the window is started on it so
    // that all its menus exist.
    RosterFixture f;
    f.writeConfig(f.makeRoster(QStringLiteral("r.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    QStringList found;
    QStringList bar;
    // The menu bar titles form their own group, separate from the items inside each menu.
    for (const QAction* a : f.w->menuBar()->actions())
        bar << a->text();
    found << Clashes(bar);
    const QList<QMenu*> menus = f.w->findChildren<QMenu*>();
    // Guards against a vacuous pass: if the menus were not found as children of the window, the
    // loop below would find no clashes.
    QVERIFY(menus.size() >= 8);
    for (const QMenu* m : menus) {
        // MenuClashes checks one menu's items among themselves; each clash is prefixed with the
        // menu title so the failure message says where it is.
        for (const QString& c : MenuClashes(m))
            found << m->title() + QStringLiteral(": ") + c;
        // Each item is reached by its own letter, the block's popup too.
        for (const QAction* a : m->actions())
            if (!a->isSeparator() && a->isVisible() && !a->text().isEmpty() && AccessKeyOf(a->text()).isNull())
                found << m->title() + QStringLiteral(": no key: ") + a->text();
    }
    // Every clash and every item without a key is reported together in one message.
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void TestAccessKeys::dialogsShareNoKey()
{
    // Both dialogs are built but never run. They are declared after their parent, so they are
    // destroyed before it and the parent has nothing left to delete.
    QWidget parent;
    FindBox find(&parent);
    ExportDialog exportDialog(ExportSetup{}, &parent);
    QStringList found;
    // The Find box and the export dialog are checked separately, each dialog's clashes prefixed by
    // its own window title.
    for (const QWidget* d : std::initializer_list<const QWidget*>{&find, &exportDialog})
        for (const QString& c : DialogClashes(d))
            found << d->windowTitle() + QStringLiteral(": ") + c;
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));

    // Alt+D in Find goes to the text to find.
    find.show();
    // The window must be active before a key click, or Alt+D would go to another window.
    QVERIFY(QTest::qWaitForWindowActive(&find));
    // Focus is put on the findNext button first, so focus landing in the text box can only come
    // from the Alt+D shortcut.
    find.findChild<QPushButton*>(QStringLiteral("findNext"))->setFocus();
    QTest::keyClick(&find, Qt::Key_D, Qt::AltModifier);
    // Polled rather than compared once, because the focus change may arrive through the event loop
    // after keyClick returns.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(find.textBox()));
}

namespace {

// The day Ann's "D" cell is put on, so the staffing line and the code legend have a counted day to
// describe.
const int kWed = DayNumber(2026, 12, 16);   // the fixture's today

// Labels whose access key leads nowhere: Alt+letter does nothing, or types the letter.
QStringList deadLabels(const QWidget* dialog)
{
    // A label counts when it is visible within the dialog, its text carries an access key, and it
    // has no buddy set.
    QStringList out;
    for (const QLabel* l : dialog->findChildren<QLabel*>())
        if (l->isVisibleTo(dialog) && !AccessKeyOf(l->text()).isNull() && !l->buddy())
            out << l->text();
    return out;
}

// What a keyboard or screen reader user misses in one window.
QStringList faultsOf(QWidget* window)
{
    // Gathers every fault as a line of text instead of failing at the first one, so the callers
    // can prefix each fault with the window's name.
    QStringList faults;
    const QString title = window->windowTitle();
    if (title.trimmed().isEmpty())
        faults << QStringLiteral("no title");
    // Only dialogs need a default button; the main window is checked without that rule.
    if (qobject_cast<QDialog*>(window)) {
        bool hasDefault = false;
        // A default button that is hidden does not count, since Enter could not reach anything the
        // user sees.
        for (const QPushButton* b : window->findChildren<QPushButton*>())
            hasDefault = hasDefault || (b->isDefault() && b->isVisible());
        if (!hasDefault)
            faults << QStringLiteral("no default button");
    }
    for (const QString& c : DialogClashes(window))
        faults << QStringLiteral("shared key ") + c;
    for (const QString& l : deadLabels(window))
        faults << QStringLiteral("label without a field: ") + l;
    for (const QString& u : UnnamedControls(window))
        faults << QStringLiteral("no name: ") + u;
    // Nothing cut off, with large text too: each label and button has the room its text needs.
    QCoreApplication::processEvents();
    for (const QWidget* part : window->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(part);
        const auto* button = qobject_cast<const QAbstractButton*>(part);
        // Only labels and buttons are measured. Hidden parts are skipped, and so are word-wrapped
        // labels, which grow downward instead of being cut.
        if ((!label && !button) || !part->isVisibleTo(window) || (label && label->wordWrap()))
            continue;
        // The band of a month whose days run on past the window's edge is cut with them.
        if (part->objectName().startsWith(QStringLiteral("monthBands")))
            continue;
        // Every '&' is dropped so that the mnemonic marker is not counted in the measured width.
        QString text = (label ? label->text() : button->text()).remove(u'&');
        // Dot leaders run on until the room ends, by design.
        text = text.trimmed();
        // Strips trailing " ." pairs one at a time: "Total . . ." becomes "Total . .", then "Total
        // .", then "Total".
        while (text.endsWith(QStringLiteral(" .")))
            text = text.chopped(2).trimmed();
        // Multi-line and rich-text labels are skipped, because a single-line width measure says
        // nothing about how they fit.
        if (text.isEmpty() || text.contains(u'\n') || (label && label->textFormat() == Qt::RichText))
            continue;
        const QFontMetrics fm(part->font());
        const bool marked = qobject_cast<const QCheckBox*>(part) || qobject_cast<const QRadioButton*>(part);
        // Check boxes and radio buttons draw their indicator and its spacing before the text, so
        // that width is added to the text's need.
        const int mark = marked ? part->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                                      part->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing)
                                : 0;
        // A label's room excludes its frame and margins; a button's room is its whole rectangle.
        const QRect room = label ? label->contentsRect() : part->rect();
        // Allows one pixel of slack on the width. On the height, only the font's ascent has to
        // fit, not its full line height.
        if (fm.horizontalAdvance(text) + mark > room.width() + 1 || fm.ascent() > room.height())
            faults << QStringLiteral("cut off: \"%1\" in %2x%3").arg(text.simplified()).arg(room.width()).arg(room.height());
    }
    // A field shows the whole text it was opened with (a date, a number, a name).
    for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        // Empty and hidden fields are skipped, and so are the line edits inside spin boxes.
        if (!edit->isVisibleTo(window) || edit->text().isEmpty() || qobject_cast<const QAbstractSpinBox*>(edit->parentWidget()))
            continue;
        // A field counts as cut off when its text needs more than its contents width less 6
        // pixels.
        if (QFontMetrics(edit->font()).horizontalAdvance(edit->text()) > edit->contentsRect().width() - 6)
            faults << QStringLiteral("cut off: field \"%1\" in %2").arg(edit->text()).arg(edit->contentsRect().width());
    }
    // A list shows its items' whole texts.
    for (const QListWidget* list : window->findChildren<QListWidget*>()) {
        if (!list->isVisibleTo(window))
            continue;
        for (int i = 0; i < list->count(); ++i)
            if (QFontMetrics(list->font()).horizontalAdvance(list->item(i)->text()) + 4 > list->viewport()->width())
                faults << QStringLiteral("cut off: list item \"%1\"").arg(list->item(i)->text());
    }
    // When the QUARTIVO_SHOTS environment variable names a folder, each checked window is saved
    // there as a picture named after its objectName.
    if (const QString shots = qEnvironmentVariable("QUARTIVO_SHOTS"); !shots.isEmpty())
        window->grab().save(shots + u'/' + window->objectName() + QStringLiteral(".png"));
    return faults;
}

} // namespace

void TestAccessKeys::windowControlsAreNamed()
{
    RosterFixture f;
    // Ann has a "D" on kWed. The code's meaning and colour are saved in an inner block, so the
    // document and its connection are closed before the window opens the same file.
    const QString file = f.makeRoster(QStringLiteral("r.MDB"), {{QStringLiteral("Ann"), Cells({{kWed, "D"}})}});
    {
        auto db = Database::open(file);
        auto doc = RosterDoc::open(*db);
        QVERIFY(SaveCodes(*doc, {{QStringLiteral("D"), QStringLiteral("Day shift"), QStringLiteral("#2e7d32")}}));
    }
    f.writeConfig(file);
    QVERIFY(f.start());
    // Every part the window can show: the staffing line, the code colours and the totals.
    for (QAction* a : {f.w->staffingLineAction, f.w->codeColoursAction, f.w->totalsAction})
        if (!a->isChecked())
            a->trigger();
    // UnnamedControls lists the controls of the whole window that have no accessible name.
    const QStringList unnamed = UnnamedControls(f.w.get());
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));

    // The parts the window paints itself say what they show.
    const auto said = [&](const char* name, QAccessible::Text t) {
        QWidget* part = f.w->findChild<QWidget*>(QString::fromLatin1(name));
        return part ? QAccessible::queryAccessibleInterface(part)->text(t) : QStringLiteral("(none)");
    };
    QCOMPARE(said("staffingLine", QAccessible::Name), QStringLiteral("Staffing line"));
    // Each day on screen, in words: the code "D" is counted, so Ann's D on Wednesday counts 1.
    QVERIFY2(said("staffingLine", QAccessible::Description).contains(QStringLiteral("Wed 16 Dec: 1")),
             qPrintable(said("staffingLine", QAccessible::Description)));
    QCOMPARE(said("codeLegend", QAccessible::Name), QStringLiteral("Code colours"));
    QVERIFY2(said("codeLegend", QAccessible::Description).contains(QStringLiteral("D: Day")),
             qPrintable(said("codeLegend", QAccessible::Description)));
    QCOMPARE(said("statusPanel", QAccessible::Name), QStringLiteral("Current cell"));
    QCOMPARE(said("headerGrid", QAccessible::Name), QStringLiteral("Dates"));
    QVERIFY(!said("headerGrid", QAccessible::Description).isEmpty());
}

void TestAccessKeys::windowAtLargeText()
{
    // Doubles the application font's point size. The scope guard puts back the normal font on
    // every exit, including an early return from a failing QVERIFY.
    const QFont normal = QApplication::font();
    QFont large = normal;
    large.setPointSizeF(normal.pointSizeF() * 2);
    QApplication::setFont(large);
    const auto restore = qScopeGuard([&] { QApplication::setFont(normal); });
    RosterFixture f;
    f.writeConfig(f.makeRoster(QStringLiteral("r.MDB"), {{QStringLiteral("Ann"), Cells({{kWed, "D"}})}}));
    QVERIFY(f.start());
    // A fixed window size, so that whether a text fits depends only on the doubled font.
    f.w->resize(1280, 800);
    QCoreApplication::processEvents();
    const QStringList faults = faultsOf(f.w.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestAccessKeys::dialogsOfTheMenus_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("150 %") << 1.5;
    QTest::newRow("200 %") << 2.0;
}

void TestAccessKeys::dialogsOfTheMenus()
{
    // The point size is scaled by this row's factor. The guard restores the normal font after the
    // row, so the rows do not compound.
    QFETCH(double, scale);
    const QFont normal = QApplication::font();
    QFont large = normal;
    large.setPointSizeF(normal.pointSizeF() * scale);
    QApplication::setFont(large);
    const auto restore = qScopeGuard([&] { QApplication::setFont(normal); });
    RosterFixture f;
    const QString file = f.makeRoster(QStringLiteral("r.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")},
                                                               {QStringLiteral("Bob"), QStringLiteral("~")}});
    // Two codes with values 480 and 600 are written into the roster, so that the dialogs showing
    // codes and rules have content.
    rules::RulesModel rules;
    rules.codes = {rules::CodeMeaning{QStringLiteral("D"), 480}, rules::CodeMeaning{QStringLiteral("N"), 600}};
    QVERIFY(WriteRulesTo(file, rules));
    f.writeConfig(file);
    QVERIFY(f.start());
    MainWindow& w = *f.w;
    // A calendar file holding one all-day event on 25 December, for the holiday import dialog to
    // read.
    QFile holidays(f.path(QStringLiteral("hols.ics")));
    QVERIFY(holidays.open(QIODevice::WriteOnly));
    holidays.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:a\r\n"
                   "DTSTART;VALUE=DATE:20261225\r\nSUMMARY:Christmas Day\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    holidays.close();

    // Moves the cursor to the cell of row "0" on the column of the third day shown (firstDay + 2).
    const auto onADay = [&] { f.goTo(QStringLiteral("0"), w.rosterWindow.columnOfDay(w.rosterWindow.firstDay() + 2)); };
    // Selects a block of two days by extending the selection one column to the right with
    // Shift+Right.
    const auto onABlock = [&] {
        onADay();
        QTest::keyClick(w.rosterGrid, Qt::Key_Right, Qt::ShiftModifier);
    };
    // Queues the calendar's path as the next answer of the fake file dialog, so the import item
    // gets a file without any prompt.
    const auto onAFile = [&] { f.fake->fileAnswers.enqueue(holidays.fileName()); };
    // Each menu item paired with what must happen first for it to open its dialog: a selected
    // cell, a selected block, or a queued file answer.
    const std::pair<QAction*, std::function<void()>> items[] = {
        {w.fileExportAction, onADay},     {w.personContractAction, onADay},     {w.wishAction, onADay},
        {w.markPublicHolidaysAction, onADay}, {w.editImportHolidaysAction, onAFile}, {w.repeatBlockAction, onABlock},
        {w.fillRosterAction, onADay},     {w.findAction, onADay},               {w.countCellsAction, onADay},
        {w.codesAction, onADay},          {w.checkRulesAction, onADay},         {w.peopleAction, onADay},
        {w.coverAction, onADay},          {w.printRosterForDatesAction, onADay},
    };
    QStringList found;
    for (const auto& [item, before] : items) {
        before();
        // The item's label for messages: its first two words with the '&' markers removed.
        const QString name = item->text().section(u' ', 0, 1, QString::SectionSkipEmpty).remove(u'&');
        // The top-level widgets open before the item is triggered, so a window the item opens can
        // be told apart from them.
        const QWidgetList shown = QApplication::topLevelWidgets();
        QWidget* opened = nullptr;
        QStringList faults;
        // A modal dialog is looked at while it runs; a window, once the item has returned.
        auto* look = new QTimer;
        look->setInterval(10);
        QObject::connect(look, &QTimer::timeout, look, [&, look] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d->isVisible()) {
                look->stop();
                opened = d;
                faults = faultsOf(d);
                d->reject();
            }
        });
        look->start();
        item->trigger();
        // Lets a window that is not modal appear before the top-level widgets are looked at again.
        QCoreApplication::processEvents();
        delete look;
        // When no modal dialog was caught, the item opened a window: any visible top-level widget
        // that is new, is not the main window and is not a menu.
        if (!opened)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && !shown.contains(top) && top != f.w.get() && !qobject_cast<QMenu*>(top)) {
                    opened = top;
                    faults = faultsOf(top);
                    top->close();
                }
        if (!opened)
            found << name + QStringLiteral(": opened nothing; ") + f.fake->boxTexts().join(u' ');
        for (const QString& fault : std::as_const(faults))
            found << name + QStringLiteral(": ") + fault;
    }

    // The windows the platform and the count show by themselves.
    MsgBoxDialog box(QStringLiteral("Delete this row?"), {Icon::Question, Buttons::YesNo, Button::No},
                     QStringLiteral("Delete Row"), HelpTopic::None, &w);
    InputBoxDialog input(QStringLiteral("Width of the names column:"), QStringLiteral("Resize"), QStringLiteral("10"),
                         HelpTopic::None, &w);
    CountResultWindow result(&w);
    // faultsOf reports an empty title, so one is set on the count window before the check.
    result.setWindowTitle(QStringLiteral("Count"));
    for (QWidget* window : std::initializer_list<QWidget*>{&box, &input, &result}) {
        window->show();
        for (const QString& fault : faultsOf(window))
            found << window->windowTitle() + QStringLiteral(": ") + fault;
        window->close();
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

QTEST_MAIN(TestAccessKeys)
#include "test_accesskeys.moc"
