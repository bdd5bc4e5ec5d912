// The Qt platform layer: message box styles, box texts, file names, fonts, the printer,
// the pointer, and the help window with its topics.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QMainWindow>
#include <QPointer>
#include <QWindow>
#include <QFontDialog>
#include <QFontInfo>
#include <QTimer>
#include <QtTest>

#include "platform/HelpWindow.h"
#include "platform/PlatformDialogs.h"
#include "platform/QtPlatform.h"
#include "support/PdfText.h"

using namespace qv;
using namespace qv::test;

// Registering these types as metatypes lets QTest data columns hold them and lets QFETCH read them
// back, because QTest keeps row values in QVariants.
Q_DECLARE_METATYPE(qv::Icon)
Q_DECLARE_METATYPE(qv::Button)
Q_DECLARE_METATYPE(qv::BoxStyle)
Q_DECLARE_METATYPE(qv::HelpTopic)

namespace {

// Collects the target of each href attribute in document order, dropping everything from a '#'
// onward, and keeps duplicates. For example, href="add.html#top" gives "add.html". A pure anchor
// such as href="#top" gives nothing, because the pattern needs at least one character before the
// '#'.
QStringList linksOf(const QString& html)
{
    QStringList out;
    // The expression is static, so it is built once and shared by every call.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)"));
    for (auto it = href.globalMatch(html); it.hasNext();)
        out.append(it.next().captured(1));
    return out;
}

// The visible top-level window of a type: the box or dialog a modal call is waiting on.
template <typename T>
T* visibleTop()
{
    // Returns the first visible top-level widget that casts to T, or nullptr if there is none.
    // Hidden top-level widgets of the same type are skipped. If two are visible, which one is
    // returned depends on the order Qt lists them in.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Returns the whole file as UTF-8 text, or an empty string if it cannot be opened. A page that is
// not there therefore yields no links instead of an error.
QString readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

// Each private slot is a QtTest case. A slot ending in _data fills the rows for the slot of the
// same name, and QTest calls cleanup after each test function.
class TestQtPlatform : public QObject {
    Q_OBJECT

private slots:
    // Deleting any open help window here keeps one test's help topic, history and visibility from
    // carrying into the next.
    void cleanup();

    void msgBoxLayout_data();
    void msgBoxLayout();
    void showableText_data();
    void showableText();
    void withDefaultExtension_data();
    void withDefaultExtension();
    void patternFilterFindsBothCases();
    void fontSpecRoundTrip_data();
    void fontSpecRoundTrip();

    void msgBoxShowsStyle();
    void msgBoxHelpKeepsBoxOpen();
    void msgBoxEscape_data();
    void msgBoxEscape();
    void msgBoxRunsOverMainWindow();
    void inputBoxAnswers();
    void fontDialogShowsTheFontInUse_data();
    void fontDialogShowsTheFontInUse();
    void fileDialogNames_data();
    void fileDialogNames();
    void fileDialogWantsAnExistingFolder();

    void helpOpensAtContext_data();
    void helpOpensAtContext();
    void helpTopicsAreDistinct();
    void helpLinksResolveAndReachEveryTopic();
    void helpContentsAndBack();
    void helpClosesFromTheKeyboard_data();
    void helpClosesFromTheKeyboard();

    void printerPaginates();
    void windowPageKeepsItsTexts();
    void noPrinterPrintsToAPdfFile();
    void pointerKeepsOneOverride();
    void clipboardIsPlainText();
    void popupMenuOnlyChooses_data();
    void popupMenuOnlyChooses();
    void helpFromAModalDialogComesToTheFront();
    void fileDialogOffersItsFiltersInItsFolder();
};

// A save dialog asked with filters and a folder shows them, the first filter chosen, and a
// name typed without extension gets the default one, in that folder.
void TestQtPlatform::fileDialogOffersItsFiltersInItsFolder()
{
    // The folder is made inside a temporary directory, so the dialog has to open somewhere other
    // than the current folder to pass.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("exports")));
    const QString folder = dir.filePath(QStringLiteral("exports"));
    QStringList filters;
    QString selected, shownFolder;
    // fileDialog below blocks in a modal loop. A zero-delay timer fires inside that loop once the
    // dialog is up, and this is the only point where the dialog can be inspected. The references
    // captured here stay valid because fileDialog returns only after this lambda accepts.
    QTimer::singleShot(0, this, [&] {
        QFileDialog* dialog = visibleTop<QFileDialog>();
        // A failed QVERIFY in a lambda records the failure and returns from the lambda only, not
        // from the test function.
        QVERIFY(dialog);
        filters = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        shownFolder = dialog->directory().absolutePath();
        // "week" has no extension, so the result checked below shows the default "xlsx" being
        // added: week becomes week.xlsx in the chosen folder.
        dialog->selectFile(QStringLiteral("week"));
        static_cast<QDialog*>(dialog)->accept();
    });
    QtPlatform qt;
    // The request's fields are given in order: save mode, title, default extension, a flag and the
    // initial name. Filters and folder are set afterwards as members.
    FileDialogRequest request{true, QStringLiteral("Export to..."), QStringLiteral("xlsx"), AskBeforeReplacing,
                              QStringLiteral("WARD.xlsx")};
    request.filters = {QStringLiteral("Spreadsheets (*.xlsx)"), QStringLiteral("All files (*)")};
    request.folder = folder;
    const QString chosen = qt.fileDialog(request);
    // The dialog has to show the filters unchanged and in their order, with the first one
    // preselected.
    QCOMPARE(filters, request.filters);
    QCOMPARE(selected, request.filters.first());
    QCOMPARE(shownFolder, QDir(folder).absolutePath());
    // The chosen path comes back with native separators, so the expected path is built the same
    // way.
    QCOMPARE(chosen, QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("week.xlsx"))));
}

// Help asked from a modal dialog over a maximised window lies over the dialog, takes the
// keys and closes from them while the dialog stays.
void TestQtPlatform::helpFromAModalDialogComesToTheFront()
{
    QMainWindow main;
    // A maximised main window is the case where a new help window could end up hidden behind it.
    main.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // The dialog is parented to the main window. Its exec below runs the modal loop in which the
    // timer fires.
    QDialog dialog(&main);
    bool overDialog = false, active = false, closed = false, dialogStayed = false;
    QTimer::singleShot(0, this, [&] {
        // Help is requested only once the modal dialog is active, as when a user presses a help
        // key inside it.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        ShowHelpWindow(HelpTopic::Count);
        // The QPointer becomes null if closing deletes the help window, so the checks below never
        // touch a freed object.
        QPointer<HelpWindow> help = HelpWindowInstance();
        QVERIFY(help);
        // A help window whose transient parent is the dialog's window is kept above the dialog by
        // the window system. Both native handles must exist for this to hold.
        overDialog = help->windowHandle() && help->windowHandle()->transientParent() == dialog.windowHandle();
        active = QTest::qWaitForWindowActive(help);
        help->browser()->setFocus();
        (void)QTest::qWaitFor([&help] { return help->browser()->hasFocus(); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Either deletion or hiding counts as closed.
        closed = QTest::qWaitFor([&help] { return !help || !help->isVisible(); });
        dialogStayed = dialog.isVisible();
        // Rejecting ends exec. The results are checked after exec returns, because a QVERIFY here
        // could not stop the test function.
        dialog.reject();
    });
    dialog.exec();
    QVERIFY(overDialog);
    QVERIFY(active);
    QVERIFY(closed);
    QVERIFY(dialogStayed);
}

void TestQtPlatform::cleanup()
{
    // Deleting through the pointer that HelpWindowInstance returns removes the single shared
    // window.
    if (HelpWindow* w = HelpWindowInstance())
        delete w;
}

void TestQtPlatform::helpClosesFromTheKeyboard_data()
{
    // Keys and modifiers are stored as plain ints and cast back when the key is sent, so no extra
    // metatype is needed.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
}

void TestQtPlatform::helpClosesFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ShowHelpWindow(HelpTopic::Count);
    QPointer<HelpWindow> help = HelpWindowInstance();
    QVERIFY(help);
    // Key events reach a window only once it is active, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(help));
    // The text has the focus, as after a click into it.
    help->browser()->setFocus();
    // QTRY_VERIFY keeps the event loop running while it polls, up to its default timeout.
    QTRY_VERIFY(help->browser()->hasFocus());
    // The key is sent to the widget that actually has focus, the same route a real key press
    // takes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(!help || !help->isVisible());
}

void TestQtPlatform::msgBoxLayout_data()
{
    // Each row gives the style passed to LayoutOf and the expected result: the icon, the buttons
    // in display order, the default's index in that list, and the answer Escape gives. An escape
    // value of None means Escape does not answer.
    QTest::addColumn<BoxStyle>("style");
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<QList<Button>>("buttons");
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<Button>("escape");

    using B = Button;
    // A style with only an icon gives a single OK button, which is both the default and the Escape
    // answer.
    QTest::newRow("stop, OK") << BoxStyle(Icon::Stop) << Icon::Stop << QList<B>{B::Ok} << 0 << B::Ok;
    QTest::newRow("question, Yes/No") << BoxStyle(Icon::Question, Buttons::YesNo) << Icon::Question
                                      << QList<B>{B::Yes, B::No} << 0 << B::None;
    // The third style argument names the default button, and its place in the button list is the
    // index: No is at position 1.
    QTest::newRow("No default") << BoxStyle(Icon::Question, Buttons::YesNo, B::No) << Icon::Question
                                << QList<B>{B::Yes, B::No} << 1 << B::None;
    QTest::newRow("information, OK") << BoxStyle(Icon::Information) << Icon::Information << QList<B>{B::Ok} << 0
                                     << B::Ok;
    QTest::newRow("plain OK") << BoxStyle() << Icon::None << QList<B>{B::Ok} << 0 << B::Ok;
    QTest::newRow("plain Yes/No") << BoxStyle(Icon::None, Buttons::YesNo) << Icon::None << QList<B>{B::Yes, B::No}
                                  << 0 << B::None;
    // Escape answers Cancel wherever Cancel is on the box, answers OK when OK is the only button,
    // and does not answer Yes/No or Abort/Retry/Ignore.
    QTest::newRow("OK/Cancel") << BoxStyle(Icon::None, Buttons::OkCancel) << Icon::None
                               << QList<B>{B::Ok, B::Cancel} << 0 << B::Cancel;
    QTest::newRow("abort/retry/ignore") << BoxStyle(Icon::None, Buttons::AbortRetryIgnore) << Icon::None
                                        << QList<B>{B::Abort, B::Retry, B::Ignore} << 0 << B::None;
    QTest::newRow("third default") << BoxStyle(Icon::Exclamation, Buttons::YesNoCancel, B::Cancel)
                                   << Icon::Exclamation << QList<B>{B::Yes, B::No, B::Cancel} << 2 << B::Cancel;
    QTest::newRow("retry/cancel, Cancel default") << BoxStyle(Icon::None, Buttons::RetryCancel, B::Cancel)
                                                  << Icon::None << QList<B>{B::Retry, B::Cancel} << 1 << B::Cancel;
    // A default button that is not on the box falls back to index 0.
    QTest::newRow("default not on the box") << BoxStyle(Icon::None, Buttons::YesNo, B::Cancel) << Icon::None
                                            << QList<B>{B::Yes, B::No} << 0 << B::None;
}

void TestQtPlatform::msgBoxLayout()
{
    QFETCH(BoxStyle, style);
    QFETCH(Icon, icon);
    QFETCH(QList<Button>, buttons);
    QFETCH(int, defaultIndex);
    QFETCH(Button, escape);

    // LayoutOf computes the layout from the style alone, without building a widget, so these rows
    // need no window.
    const MsgBoxLayout l = LayoutOf(style);
    QCOMPARE(l.icon, icon);
    QCOMPARE(l.buttons, buttons);
    QCOMPARE(l.defaultIndex, defaultIndex);
    QCOMPARE(l.escapeAnswer, escape);
}

void TestQtPlatform::showableText_data()
{
    // Each row pairs a raw text with what the box should show. A lone CR and a CR LF pair each
    // become one LF.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("single CR") << "ERROR...\rInvalid" << "ERROR...\nInvalid";
    QTest::newRow("two CRs make an empty line") << "ERROR...\r\rInvalid" << "ERROR...\n\nInvalid";
    QTest::newRow("CR LF is one break") << "a\r\nb" << "a\nb";
    // Traced: the CR LF pair gives one break and the lone CR that follows gives another, so
    // "a\r\n\rb" becomes "a\n\nb".
    QTest::newRow("CR LF then CR") << "a\r\n\rb" << "a\n\nb";
    QTest::newRow("LF kept") << "a\nb" << "a\nb";
    // Hyphens and digits pass through untouched; only line breaks are rewritten.
    QTest::newRow("no breaks") << "Range is 1-1-1928 to 1-1-2098" << "Range is 1-1-1928 to 1-1-2098";
}

void TestQtPlatform::showableText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ShowableText(text), shown);
}

void TestQtPlatform::withDefaultExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("result");
    // The default extension is added only when the last path part has none.
    QTest::newRow("no extension") << "/home/u/week" << "MDB" << "/home/u/week.MDB";
    QTest::newRow("has extension") << "/home/u/week.mdb" << "MDB" << "/home/u/week.mdb";
    // Any existing extension is kept, even one that differs from the default.
    QTest::newRow("other extension kept") << "/home/u/week.bak" << "MDB" << "/home/u/week.bak";
    // A trailing dot counts as no extension, and that dot is reused: "week." becomes "week.MDB",
    // not "week..MDB".
    QTest::newRow("trailing dot") << "/home/u/week." << "MDB" << "/home/u/week.MDB";
    // A dot in a folder name does not count as an extension of the file.
    QTest::newRow("dot only in folder") << "/home/u/v1.2/week" << "MDB" << "/home/u/v1.2/week.MDB";
    // A backslash also separates folders, so the dot in "r.old" is ignored.
    QTest::newRow("backslash folder") << "C:\\r.old\\week" << "MDB" << "C:\\r.old\\week.MDB";
    QTest::newRow("bare name") << "week" << "MDB" << "week.MDB";
    // An empty default leaves the name as typed, and an empty name (a cancelled dialog) stays
    // empty.
    QTest::newRow("no default") << "/home/u/week" << "" << "/home/u/week";
    QTest::newRow("cancelled") << "" << "MDB" << "";
}

void TestQtPlatform::withDefaultExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, ext);
    QFETCH(QString, result);
    QCOMPARE(WithDefaultExtension(typed, ext), result);
}

void TestQtPlatform::patternFilterFindsBothCases()
{
    // A wildcard initial name is turned into filter strings. The last of them must be an all-files
    // filter ending in "(*)".
    const QStringList filters = FileNameFilters(QStringLiteral("*.MDB"));
    QVERIFY(filters.size() >= 2);
    const QString first = filters.first();
    // Takes the text between the first '(' and the first ')' of the first filter and splits it on
    // spaces, giving the list of wildcard patterns that filter uses.
    const QStringList patterns =
        first.mid(first.indexOf('(') + 1, first.indexOf(')') - first.indexOf('(') - 1).split(' ');
    QVERIFY(QDir::match(patterns, QStringLiteral("week.MDB")));
    QVERIFY(QDir::match(patterns, QStringLiteral("week.mdb")));
    QVERIFY(!QDir::match(patterns, QStringLiteral("week.txt")));
    QVERIFY(filters.last().contains(QLatin1String("(*)")));
    // A plain initial name is a file name, not a filter.
    QCOMPARE(FileNameFilters(QStringLiteral("week.MDB")).size(), 1);
}

void TestQtPlatform::fontSpecRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    // Fractional sizes such as 7.8 check that the point size survives as a real number rather than
    // being rounded.
    QTest::newRow("roster default") << "Arial" << 7.8 << true << false;
    QTest::newRow("title default") << "Arial" << 16.0 << true << false;
    QTest::newRow("italic not bold") << "DejaVu Serif" << 10.2 << false << true;
    QTest::newRow("plain") << "DejaVu Sans" << 9.0 << false << false;
}

void TestQtPlatform::fontSpecRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(double, size);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    const FontSpec fontSpec{name, size, bold, italic};

    // The QFont has to carry the exact requested family and size.
    const QFont f = FontFromSpec(fontSpec);
    QCOMPARE(f.family(), name);
    QCOMPARE(f.pointSizeF(), size);
    QCOMPARE(f.bold(), bold);
    QCOMPARE(f.italic(), italic);
    // Turning the font back into a spec must give an equal spec, which compares name, size, bold
    // and italic together.
    QCOMPARE(SpecFromFont(f), fontSpec);
}

void TestQtPlatform::msgBoxShowsStyle()
{
    // The message contains lone CRs, which should show as a blank line. The brace style makes No
    // the default. An empty title and HelpTopic::None should give the fixed default title and no
    // help button.
    MsgBoxDialog box(QStringLiteral("Do you wish to Delete this CELL's Contents ?\r\rSecond"),
                     {Icon::Question, Buttons::YesNo, Button::No}, QString(), HelpTopic::None);
    QCOMPARE(box.windowTitle(), QStringLiteral("Quartivo"));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("messageText"))->text(),
             QStringLiteral("Do you wish to Delete this CELL's Contents ?\n\nSecond"));
    QVERIFY(box.button(Button::Yes));
    QVERIFY(box.button(Button::No));
    QVERIFY(!box.button(Button::Ok));
    // Only the named default is marked default, even though Yes comes first.
    QVERIFY(box.button(Button::No)->isDefault());
    QVERIFY(!box.button(Button::Yes)->isDefault());
    QVERIFY(!box.helpButton());

    // Enter answers the default button.
    box.show();
    // Return activates the default button, so the answer is No.
    QTest::keyClick(&box, Qt::Key_Return);
    // result() holds the chosen Button as an int, which is cast back here.
    QCOMPARE(Button(box.result()), Button::No);
    QVERIFY(!box.isVisible());

    // A non-empty title replaces the default one, and a topic other than None adds a help button.
    MsgBoxDialog withContext(QStringLiteral("x"), Icon::Information, QStringLiteral("RESIZING COLUMNS..."),
                             HelpTopic::Resizing);
    QVERIFY(withContext.helpButton());
    QCOMPARE(withContext.windowTitle(), QStringLiteral("RESIZING COLUMNS..."));
}

void TestQtPlatform::msgBoxHelpKeepsBoxOpen()
{
    MsgBoxDialog box(QStringLiteral("DO YOU WANT TO..."), {Icon::Question, Buttons::YesNo},
                     QStringLiteral("PRINT A ROW REPORT ?"), HelpTopic::RowReport);
    box.show();
    QVERIFY(box.helpButton());
    // Clicking help opens the help window at the box's topic while the box stays open, so the user
    // can read and then answer.
    box.helpButton()->click();
    QVERIFY(box.isVisible());
    QVERIFY(HelpWindowInstance());
    QCOMPARE(HelpWindowInstance()->topic(), HelpTopic::RowReport);
    // currentTopic is a page name, so the expected value comes from HelpPageFor rather than being
    // written out.
    QCOMPARE(HelpWindowInstance()->currentTopic(), HelpPageFor(HelpTopic::RowReport));

    // An answer is still taken after help was shown, and it closes the box.
    box.button(Button::Yes)->click();
    QVERIFY(!box.isVisible());
    QCOMPARE(Button(box.result()), Button::Yes);
}

void TestQtPlatform::msgBoxEscape_data()
{
    QTest::addColumn<BoxStyle>("style");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<Button>("answer");
    QTest::newRow("OK only") << BoxStyle(Icon::Stop) << true << Button::Ok;
    QTest::newRow("OK/Cancel") << BoxStyle(Icon::None, Buttons::OkCancel) << true << Button::Cancel;
    QTest::newRow("Yes/No/Cancel") << BoxStyle(Icon::None, Buttons::YesNoCancel) << true << Button::Cancel;
    QTest::newRow("Yes/No must be answered") << BoxStyle(Icon::Question, Buttons::YesNo, Button::No) << false
                                             << Button::None;
    QTest::newRow("Abort/Retry/Ignore must be answered") << BoxStyle(Icon::None, Buttons::AbortRetryIgnore)
                                                         << false << Button::None;
}

void TestQtPlatform::msgBoxEscape()
{
    QFETCH(BoxStyle, style);
    QFETCH(bool, closes);
    QFETCH(Button, answer);
    // Each row states whether Escape closes the box and, if it does, which answer it leaves.
    MsgBoxDialog box(QStringLiteral("text"), style, QString(), HelpTopic::None);
    box.show();
    QTest::keyClick(&box, Qt::Key_Escape);
    // A box that closes on Escape is hidden afterwards, and one that must be answered stays
    // visible.
    QCOMPARE(!box.isVisible(), closes);
    if (closes)
        QCOMPARE(Button(box.result()), answer);
    box.close();   // the close box follows the same rule
    QCOMPARE(!box.isVisible(), closes);
}

void TestQtPlatform::msgBoxRunsOverMainWindow()
{
    QWidget main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // The main window is activated, and then a frameless tool window takes the active state, as a
    // splash window would. The box must still end up owned by the main window, not by the active
    // tool window.
    main.activateWindow();
    QWidget tool(nullptr, Qt::Tool | Qt::FramelessWindowHint);   // like the splash window
    tool.show();
    QApplication::setActiveWindow(&tool);
    QCOMPARE(QApplication::activeWindow(), &tool);

    QtPlatform qt;
    QWidget* owner = nullptr;
    bool modal = false;
    HelpTopic helpTopic = HelpTopic::None;
    // This timer fires inside msgBox's modal loop. It records the box's owner, modality and help
    // topic, then ends the loop by clicking No.
    QTimer::singleShot(0, this, [&] {
        MsgBoxDialog* box = visibleTop<MsgBoxDialog>();
        QVERIFY(box);
        owner = box->parentWidget();
        modal = box->isModal();
        box->helpButton()->click();
        // HelpWindowInstance is checked first, so a missing window records None instead of being
        // dereferenced.
        helpTopic = HelpWindowInstance() ? HelpWindowInstance()->topic() : HelpTopic::None;
        box->button(Button::No)->click();
    });
    const Button answer = qt.msgBox(QStringLiteral("Add a BLANK row ?"), {Icon::Question, Buttons::YesNo},
                                    QStringLiteral("ADD"), HelpTopic::Add);
    QCOMPARE(answer, Button::No);
    QCOMPARE(owner, &main);
    QVERIFY(modal);
    QCOMPARE(helpTopic, HelpTopic::Add);
    // After msgBox returns, no modal widget is left behind to block input.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestQtPlatform::fontDialogShowsTheFontInUse_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("changeIt");
    // "Arial" is an alias here: the dialog must show the family drawn in its place.
    QTest::newRow("roster font, OK") << "Arial" << 7.8 << true << false << false;
    QTest::newRow("title font, OK") << "Arial" << 16.0 << true << false << false;
    QTest::newRow("italic, OK") << "Liberation Serif" << 12.0 << false << true << false;
    // In this row the dialog is set to 12 points before OK, so the spec has to take the dialog's
    // font.
    QTest::newRow("roster font, 12 points chosen") << "Arial" << 7.8 << true << false << true;
}

void TestQtPlatform::fontDialogShowsTheFontInUse()
{
    QFETCH(QString, name);
    QFETCH(double, size);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, changeIt);
    const FontSpec before{name, size, bold, italic};
    // QFontInfo reports the family that font matching actually resolved. For an alias this differs
    // from the requested name.
    const QString drawn = QFontInfo(FontFromSpec(before)).family();
    QFont shown;
    bool seen = false;
    // This runs inside fontDialog's modal loop. It captures what the dialog shows before any
    // change is made.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = visibleTop<QFontDialog>();
        QVERIFY(dialog);
        seen = true;
        shown = dialog->currentFont();
        if (changeIt) {
            QFont larger = dialog->currentFont();
            larger.setPointSize(12);
            dialog->setCurrentFont(larger);
        }
        dialog->accept();
    });
    QtPlatform p;
    FontSpec font = before;
    // fontDialog returns true when the dialog is accepted and writes the result back into the
    // spec.
    QVERIFY(p.fontDialog(font));
    QVERIFY(seen);
    QCOMPARE(QFontInfo(shown).family(), drawn);
    QCOMPARE(shown.bold(), bold);
    QCOMPARE(shown.italic(), italic);
    // Sizes are compared rounded, so 7.8 and an 8-point dialog font both give 8.
    QCOMPARE(qRound(shown.pointSizeF()), qRound(size));
    if (!changeIt) {
        QCOMPARE(font, before);   // the very name and size the settings hold
    } else {
        // After a change the spec takes the dialog's font, so the name becomes the resolved family
        // rather than the alias.
        QCOMPARE(font.size, 12.0);
        QCOMPARE(font.name, drawn);
        QCOMPARE(font.bold, bold);
    }
}

void TestQtPlatform::inputBoxAnswers()
{
    {
        // The arguments are the prompt (with lone CRs), the title, the proposed answer and the
        // help topic.
        InputBoxDialog box(QStringLiteral("TO JUMP TO A NEW DATE...\r\rEnter a valid date"),
                           QStringLiteral("Jump to Date..."), QStringLiteral("25-12-2026"), HelpTopic::JumpDate);
        QCOMPARE(box.edit()->text(), QStringLiteral("25-12-2026"));
        // The whole proposal is selected, so typing replaces it rather than appending. The typing
        // below depends on this.
        QCOMPARE(box.edit()->selectedText(), QStringLiteral("25-12-2026"));
        QCOMPARE(box.findChild<QLabel*>(QStringLiteral("promptText"))->text(),
                 QStringLiteral("TO JUMP TO A NEW DATE...\n\nEnter a valid date"));
        QVERIFY(box.helpButton());
        box.show();
        box.helpButton()->click();
        QVERIFY(box.isVisible());
        // Help does not close the input box, and it opens at the box's topic.
        QCOMPARE(HelpWindowInstance()->topic(), HelpTopic::JumpDate);

        QTest::keyClicks(box.edit(), QStringLiteral("1-1-2098"));   // replaces the selected proposal
        box.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        // The answer is what is in the edit when OK is clicked.
        QCOMPARE(box.answer(), QStringLiteral("1-1-2098"));
    }
    {
        // An empty title gives the default title, and HelpTopic::None leaves out the help button.
        InputBoxDialog box(QStringLiteral("p"), QString(), QStringLiteral("typed"), HelpTopic::None);
        QVERIFY(!box.helpButton());
        QCOMPARE(box.windowTitle(), QStringLiteral("Quartivo"));
        box.show();
        box.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        // Cancel gives an empty answer and discards the proposal "typed".
        QCOMPARE(box.answer(), QString());
    }
}

void TestQtPlatform::fileDialogNames_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");     // empty: the user cancels
    QTest::addColumn<QString>("result");    // relative to the start folder
    QTest::newRow("save adds the extension") << true << "week" << "week.MDB";
    QTest::newRow("save keeps an extension") << true << "week.mdb" << "week.mdb";
    // In open mode a name that does not exist yet is still returned, with the default extension
    // added.
    QTest::newRow("open takes a new name") << false << "nothing-yet" << "nothing-yet.MDB";
    QTest::newRow("cancel") << true << "" << "";
}

void TestQtPlatform::fileDialogNames()
{
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // The current folder is set to the temporary directory, so relative names resolve there. It is
    // restored before the comparisons, so a failing compare does not leave the working folder
    // changed.
    QDir::setCurrent(dir.path());

    QString title;
    QTimer::singleShot(0, this, [&] {
        QFileDialog* dialog = visibleTop<QFileDialog>();
        QVERIFY(dialog);
        title = dialog->windowTitle();
        // An empty typed value stands for the user cancelling, and leads to reject.
        if (typed.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(typed);
        static_cast<QDialog*>(dialog)->accept();   // as the Save or Open button does
    });
    QtPlatform qt;
    const QString chosen = qt.fileDialog({save, QStringLiteral("OPEN a Roster File..."), QStringLiteral("MDB"),
                                          save ? 2054 : 2052, QStringLiteral("*.MDB")});
    QDir::setCurrent(before);
    QCOMPARE(title, QStringLiteral("OPEN a Roster File..."));
    // A cancel gives an empty string. Otherwise the expected name is resolved in the temporary
    // folder, with native separators.
    QCOMPARE(chosen, result.isEmpty() ? QString() : QDir::toNativeSeparators(dir.filePath(result)));
}

void TestQtPlatform::fileDialogWantsAnExistingFolder()
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());

    // shown counts how many times a file dialog appears. The expected sequence is the dialog, a
    // warning box, then the dialog again.
    int shown = 0;
    QString warning;
    // First showing: a name in a folder that is not there. The warning, then the dialog again: Cancel.
    QTimer::singleShot(0, this, [&] {
        QFileDialog* dialog = visibleTop<QFileDialog>();
        QVERIFY(dialog);
        ++shown;
        // The nested timers are queued before the current dialog is accepted. Each one fires in
        // the next modal loop to start: first the warning box's, then that of the dialog shown
        // again.
        QTimer::singleShot(0, this, [&] {
            MsgBoxDialog* box = visibleTop<MsgBoxDialog>();
            QVERIFY(box);
            warning = box->findChild<QLabel*>(QStringLiteral("messageText"))->text();
            // Confirming the warning has to bring the file dialog back rather than returning a
            // path.
            box->button(Button::Ok)->click();
            QTimer::singleShot(0, this, [&] {
                QFileDialog* again = visibleTop<QFileDialog>();
                QVERIFY(again);
                ++shown;
                again->reject();
            });
        });
        // The folder part of this name does not exist, which is what triggers the warning.
        dialog->selectFile(dir.filePath(QStringLiteral("no-such-folder/week")));
        static_cast<QDialog*>(dialog)->accept();
    });
    QtPlatform qt;
    const QString chosen =
        qt.fileDialog({true, QStringLiteral("Save Roster As..."), QStringLiteral("MDB"), 2054, QStringLiteral("*.MDB")});
    QDir::setCurrent(before);
    QCOMPARE(chosen, QString());
    // Two showings prove the dialog returned after the warning. The warning text must name the
    // missing folder.
    QCOMPARE(shown, 2);
    QVERIFY2(warning.contains(QLatin1String("no-such-folder")), qPrintable(warning));
}

void TestQtPlatform::helpOpensAtContext_data()
{
    // Each context maps to one page name. HelpTopic::None opens the contents page.
    QTest::addColumn<HelpTopic>("context");
    QTest::addColumn<QString>("topic");
    QTest::newRow("contents") << HelpTopic::Contents << "contents.html";
    QTest::newRow("resizing columns") << HelpTopic::Resizing << "resizing.html";
    QTest::newRow("jump to a date") << HelpTopic::JumpDate << "jumpdate.html";
    QTest::newRow("count") << HelpTopic::Count << "count.html";
    QTest::newRow("add") << HelpTopic::Add << "add.html";
    QTest::newRow("row report") << HelpTopic::RowReport << "rowreport.html";
    QTest::newRow("export") << HelpTopic::Export << "export.html";
    QTest::newRow("import holidays") << HelpTopic::ImportHolidays << "importholidays.html";
    QTest::newRow("no topic goes to contents") << HelpTopic::None << "contents.html";
}

void TestQtPlatform::helpOpensAtContext()
{
    QFETCH(HelpTopic, context);
    QFETCH(QString, topic);

    QtPlatform qt;
    qt.showHelp(context);
    HelpWindow* w = HelpWindowInstance();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->currentTopic(), topic);
    // The page must have visible text, which shows its resource was loaded and not just named.
    QVERIFY(!w->browser()->toPlainText().trimmed().isEmpty());

    // The open window is reused and moves to the new topic.
    qt.showHelp(HelpTopic::JumpDate);
    // A second request reuses the same window and moves it to the new topic.
    QCOMPARE(HelpWindowInstance(), w);
    QCOMPARE(w->currentTopic(), QStringLiteral("jumpdate.html"));
}

void TestQtPlatform::helpTopicsAreDistinct()
{
    QSet<QString> titles;
    QSet<QString> texts;
    // These are six topics. If any two shared a title or a plain text, the matching set would hold
    // fewer than six entries.
    for (HelpTopic topic : {HelpTopic::Contents, HelpTopic::Resizing, HelpTopic::JumpDate, HelpTopic::Count,
                            HelpTopic::Add, HelpTopic::RowReport}) {
        ShowHelpWindow(topic);
        const QTextBrowser* b = HelpWindowInstance()->browser();
        // An empty title fails with the page name, found through HelpPageFor.
        QVERIFY2(!b->documentTitle().isEmpty(), qPrintable(HelpPageFor(topic)));
        titles.insert(b->documentTitle());
        texts.insert(b->toPlainText());
    }
    QCOMPARE(titles.size(), 6);
    QCOMPARE(texts.size(), 6);
}

void TestQtPlatform::helpLinksResolveAndReachEveryTopic()
{
    ShowHelpWindow(HelpTopic::Contents);   // registers the topics
    QStringList pages;
    // Lists every file in the :/help resource folder, keeping only the file names that links use.
    for (QDirIterator it(QStringLiteral(":/help")); it.hasNext();)
        pages.append(QFileInfo(it.next()).fileName());
    QVERIFY(pages.contains(QStringLiteral("contents.html")));

    for (const QString& page : pages) {
        // Every link in every page must name a page that exists in the resource folder.
        for (const QString& link : linksOf(readResource(QStringLiteral(":/help/") + page)))
            QVERIFY2(pages.contains(link), qPrintable(page + " links to missing " + link));
    }

    // Every topic can be found from the contents.
    QSet<QString> seen{QStringLiteral("contents.html")};
    // A breadth-first walk from the contents page. The seen set keeps each page from being queued
    // twice, so links that loop between pages still let the walk end.
    QStringList queue{QStringLiteral("contents.html")};
    while (!queue.isEmpty()) {
        const QString page = queue.takeFirst();
        for (const QString& link : linksOf(readResource(QStringLiteral(":/help/") + page)))
            if (!seen.contains(link)) {
                seen.insert(link);
                queue.append(link);
            }
    }
    // Any page the walk never reached has no path of links from the contents.
    for (const QString& page : pages)
        QVERIFY2(seen.contains(page), qPrintable(page + " cannot be reached from the contents"));
}

void TestQtPlatform::helpContentsAndBack()
{
    ShowHelpWindow(HelpTopic::Count);
    HelpWindow* w = HelpWindowInstance();
    auto* contents = w->findChild<QPushButton*>(QStringLiteral("contentsButton"));
    auto* back = w->findChild<QPushButton*>(QStringLiteral("backButton"));
    QVERIFY(contents && back);
    // Back starts disabled because the window has no earlier page to return to.
    QVERIFY(!back->isEnabled());

    // Going to the contents enables Back, and Back returns to the topic that was open before.
    contents->click();
    QCOMPARE(w->currentTopic(), QStringLiteral("contents.html"));
    QVERIFY(back->isEnabled());
    back->click();
    QCOMPARE(w->currentTopic(), QStringLiteral("count.html"));

    // Following a link inside a topic.
    w->browser()->setSource(QUrl(QStringLiteral("add.html")));
    // currentTopic follows the browser's source, including pages reached through links.
    QCOMPARE(w->currentTopic(), QStringLiteral("add.html"));
}

void TestQtPlatform::printerPaginates()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QtPlatform qt;
    // PDF output writes to a file, so pagination can be counted without a physical printer.
    qt.printer().setOutputFormat(QPrinter::PdfFormat);

    QImage window(800, 600, QImage::Format_RGB32);
    window.fill(Qt::white);

    const QString imagesPdf = dir.filePath(QStringLiteral("images.pdf"));
    qt.printer().setOutputFileName(imagesPdf);
    // Each image takes a page of its own, so two images give two pages.
    qt.printImage(window);
    qt.printImage(window);
    // endDoc finishes the document, and documentPages then reports its page count.
    qt.endDoc();
    QCOMPARE(qt.documentPages(), 2);
    QVERIFY(QFileInfo(imagesPdf).size() > 0);

    qt.printer().setOutputFileName(dir.filePath(QStringLiteral("short.pdf")));
    // Three short lines fit on one page.
    for (int i = 0; i < 3; ++i)
        qt.printText(QStringLiteral("line %1").arg(i));
    qt.endDoc();
    QCOMPARE(qt.documentPages(), 1);

    qt.printer().setOutputFileName(dir.filePath(QStringLiteral("long.pdf")));
    // 400 lines are enough to overflow one page.
    for (int i = 0; i < 400; ++i)
        qt.printText(QStringLiteral("line %1").arg(i));
    qt.endDoc();
    const int pagesFor400 = qt.documentPages();
    QVERIFY(pagesFor400 > 1);

    // A report heading ends in a line feed: it leaves an empty line, so lines take more room.
    qt.printer().setOutputFileName(dir.filePath(QStringLiteral("feeds.pdf")));
    for (int i = 0; i < 400; ++i)
        qt.printText(QStringLiteral("line %1\n").arg(i));
    qt.endDoc();
    // With a blank line after each line, the text needs about twice the height, and one page is
    // allowed for rounding. For example, if 400 plain lines take 5 pages, the spaced lines must
    // take at least 9.
    QVERIFY(qt.documentPages() >= 2 * pagesFor400 - 1);

    // Text after a page image starts a new page.
    qt.printer().setOutputFileName(dir.filePath(QStringLiteral("mixed.pdf")));
    // The text after the image is not placed on the image's page, which gives two pages.
    qt.printImage(window);
    qt.printText(QStringLiteral("after"));
    qt.endDoc();
    QCOMPARE(qt.documentPages(), 2);
}

// A window printed as a page is drawn, not grabbed: its texts are texts in the PDF file, and
// what is hidden is left out.
void TestQtPlatform::windowPageKeepsItsTexts()
{
    QTemporaryDir dir;
    QtPlatform qt;
    qt.printer().setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("window.pdf"));
    qt.printer().setOutputFileName(pdf);
    // The widget is never shown. printWidgetPage draws it onto the page, so its labels end up as
    // PDF text.
    QWidget window;
    window.resize(400, 200);
    auto* shown = new QLabel(QStringLiteral("RESULT OF ADDING CELLS"), &window);
    shown->move(10, 10);
    shown->adjustSize();
    auto* hidden = new QLabel(QStringLiteral("See Help for info"), &window);
    hidden->move(10, 60);
    hidden->adjustSize();
    // The hidden label must not appear in the output.
    hidden->hide();
    qt.printWidgetPage(&window);
    qt.printWidgetPage(&window);
    qt.endDoc();
    QCOMPARE(qt.documentPages(), 2);
    const QString text = PdfText(pdf);
    // PdfText extracts the file's text. The shown label appears once for each of the two pages.
    QCOMPARE(text.count(QStringLiteral("RESULT OF ADDING CELLS")), 2);
    QVERIFY(!text.contains(QStringLiteral("See Help")));
}

// With no printer installed, each document goes to a new PDF file in the current folder,
// in a font of fixed pitch so that columns made with blanks line up.
void TestQtPlatform::noPrinterPrintsToAPdfFile()
{
    // Only without any printer does the platform fall back to PDF files, so the test is skipped
    // otherwise.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("this machine has a printer");
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // The files are written to the current folder, so it is set to the temporary directory and
    // restored before the checks.
    QDir::setCurrent(dir.path());
    QtPlatform qt;
    // In these strings "2" and "12" both start at column 30, "10" and "2.5" at 45, and "TOTALS" at
    // 43. The checks below ask the extracted text to keep those columns, which needs every
    // character to take the same width.
    qt.printText(QStringLiteral("NAME                    FLAGS COUNTED      TOTALS"));
    qt.printText(QStringLiteral("Ann                           2              10"));
    qt.printText(QStringLiteral("Wide Wilhelmina Mmmm          12             2.5"));
    qt.endDoc();
    qt.printText(QStringLiteral("second document"));
    qt.endDoc();
    qt.printText(QStringLiteral("cancelled"));
    // killDoc discards the third document, so no third numbered file is written.
    qt.killDoc();
    QDir::setCurrent(before);
    // The file names are numbered by document in order, and a killed document takes no number.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("QUARPRINT3.PDF"))));
    const QString first = dir.filePath(QStringLiteral("QUARPRINT1.PDF"));
    const QString second = dir.filePath(QStringLiteral("QUARPRINT2.PDF"));
    QVERIFY(QFileInfo::exists(first));
    QVERIFY(QFileInfo::exists(second));
    const QStringList lines = PdfText(first).split(QLatin1Char('\n'));
    // The first three extracted lines must correspond to the three printed lines.
    QCOMPARE(lines.size() >= 3, true);
    QCOMPARE(lines[1].indexOf(QStringLiteral("10")), lines[2].indexOf(QStringLiteral("2.5")));
    QCOMPARE(lines[1].indexOf(QStringLiteral("2 ")), lines[2].indexOf(QStringLiteral("12")));
    // TOTALS starts two columns before "10" in the source, 43 against 45, and the same gap must
    // survive.
    QCOMPARE(lines[0].indexOf(QStringLiteral("TOTALS")), lines[1].indexOf(QStringLiteral("10")) - 2);
    QVERIFY(PdfText(second).contains(QStringLiteral("second document")));
}

void TestQtPlatform::pointerKeepsOneOverride()
{
    QtPlatform qt;
    // There is no override cursor at the start.
    QVERIFY(!QGuiApplication::overrideCursor());
    qt.setPointer(Pointer::ArrowHourglass);
    // ArrowHourglass maps to BusyCursor and Hourglass to WaitCursor.
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    qt.setPointer(Pointer::Hourglass);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Three non-normal calls are followed by a single Normal, and afterwards no override is left.
    // This shows each call replaces the override rather than stacking another one on Qt's cursor
    // stack.
    qt.setPointer(Pointer::ArrowHourglass);
    qt.setPointer(Pointer::Normal);
    QVERIFY(!QGuiApplication::overrideCursor());
    qt.setPointer(Pointer::Normal);   // twice is harmless
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestQtPlatform::clipboardIsPlainText()
{
    QtPlatform qt;
    qt.clipboardSetText(QStringLiteral("H 7.5"));
    QCOMPARE(qt.clipboardText(), QStringLiteral("H 7.5"));
    // The text goes to the application clipboard, where other programs can see it.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("H 7.5"));
    qt.clipboardClear();
    // After clearing, reading the clipboard gives an empty string.
    QCOMPARE(qt.clipboardText(), QString());
}

void TestQtPlatform::popupMenuOnlyChooses_data()
{
    QTest::addColumn<bool>("choose");
    QTest::newRow("an item chosen") << true;
    QTest::newRow("closed without a choice") << false;
}

// The menu says which item was chosen and runs none: the caller runs it, once.
void TestQtPlatform::popupMenuOnlyChooses()
{
    QFETCH(bool, choose);
    QWidget main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Each action counts its signals. The checkable one counts toggled, which fires whenever its
    // checked state changes.
    QMenu menu(&main);
    QAction* fill = menu.addAction(QStringLiteral("Fill Block"));
    QAction* copy = menu.addAction(QStringLiteral("Copy Block"));
    QAction* mark = menu.addAction(QStringLiteral("Marked"));
    mark->setCheckable(true);
    int fills = 0, copies = 0, marks = 0;
    connect(fill, &QAction::triggered, this, [&] { ++fills; });
    connect(copy, &QAction::triggered, this, [&] { ++copies; });
    connect(mark, &QAction::toggled, this, [&] { ++marks; });
    bool shown = false;
    // This runs inside popupMenu's loop. activePopupWidget is the open menu, and shown records
    // that it is this menu.
    QTimer::singleShot(0, this, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        shown = popup == &menu;
        if (!popup)
            return;
        if (!choose) {
            QTest::keyClick(popup, Qt::Key_Escape);
            return;
        }
        // Making Copy the active action and pressing Return chooses it. Escape instead closes the
        // menu without a choice.
        menu.setActiveAction(copy);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    QtPlatform qt;
    QAction* chosen = qt.popupMenu(&menu, main.mapToGlobal(QPoint(10, 10)));
    QVERIFY(shown);
    // popupMenu returns the chosen action, or nullptr when the menu is closed without a choice.
    QCOMPARE(chosen, choose ? copy : nullptr);
    // No action's signal fired while choosing, so the caller alone decides what runs.
    QCOMPARE(fills, 0);
    QCOMPARE(copies, 0);
    QCOMPARE(marks, 0);
    // Its signals work again for the caller's run.
    if (chosen)
        chosen->trigger();
    QCOMPARE(copies, choose ? 1 : 0);
    // Triggering the checkable action after the menu has closed toggles it once and leaves it
    // checked.
    mark->trigger();
    QCOMPARE(marks, 1);
    QVERIFY(mark->isChecked());
}

QTEST_MAIN(TestQtPlatform)
#include "test_qtplatform.moc"
