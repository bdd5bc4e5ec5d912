#pragma once
// Every modal or outside-world interaction goes through this interface, so that
// tests can answer boxes from a script, pin the clock and record what was printed.
// Only QtCore types appear here; the GUI types are forward-declared.

#include <QDate>
#include <QList>
#include <QPoint>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

class QImage;
class QPainter;
class QMenu;
class QAction;
class QWidget;

namespace qv {

// A message box's buttons; the one pressed is its answer. None: no button was pressed.
enum class Button { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No };

// The buttons a message box offers, left to right.
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

enum class Icon { None, Stop, Question, Exclamation, Information };

// How a message box looks. Enter presses the default button; None: the first one.
struct BoxStyle {
    constexpr BoxStyle(Icon icon = Icon::None, Buttons buttons = Buttons::Ok, Button defaultButton = Button::None)
        : icon(icon), buttons(buttons), defaultButton(defaultButton)
    {
    }
    Icon icon;
    Buttons buttons;
    Button defaultButton;
    bool operator==(const BoxStyle&) const = default;
};

// The buttons of a set, left to right.
QList<Button> ButtonsOf(Buttons buttons);
// The button Enter presses: the default one when the box has it, else the first.
Button DefaultButtonOf(const BoxStyle& style);

enum class Pointer { Normal, Hourglass, ArrowHourglass, SizeWE };

// The help topics the program opens (F1 in a window, a Help button). None: a box without a
// Help button.
enum class HelpTopic { None, Contents, Resizing, JumpDate, Count, Add, RowReport, Export, ImportHolidays };

// A font as the settings record keeps it.
struct FontSpec {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

// Bits of FileDialogRequest::flags.
enum FileDialogFlag {
    AskBeforeReplacing = 2,
    HideReadOnly = 4,
    FolderMustExist = 2048,
};
// Bits of PrintDialogRequest::flags.
enum PrintDialogFlag {
    NoSelectionChoice = 4,
};

struct FileDialogRequest {
    bool save = false;        // save dialog, else open dialog
    QString title;
    QString defaultExt;       // appended to a name typed without extension
    int flags = 0;            // FileDialogFlag bits
    QString initialName;      // "*.MDB" for the roster commands
    QStringList filters;      // name filters offered, the first chosen; none: from initialName
    QString folder;           // the folder shown first; empty: the current folder
};

// The printer dialog: what it is set to before it shows and what it answers.
struct PrintDialogRequest {
    int flags = 0;        // PrintDialogFlag bits
    int maxPage = 0;      // highest page number; 0: no page range to choose
    int fromPage = 1;     // first and last page: proposed, then chosen
    int toPage = 1;
    int copies = 1;       // chosen
};

enum class DialogResult { Ok, Cancel, Failed };

class Platform {
public:
    virtual ~Platform() = default;

    // Boxes. Texts keep single carriage returns; the layer turns them into line breaks.
    // An empty title shows the application's title. A help topic gives a Help button that
    // opens help there. Returns the button pressed.
    virtual Button msgBox(const QString& text, const BoxStyle& style = {}, const QString& title = QString(),
                          HelpTopic help = HelpTopic::None) = 0;
    // Returns the text typed; the empty text on Cancel.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                             HelpTopic help = HelpTopic::None) = 0;
    virtual void beep() = 0;

    // Common dialogs. fileDialog returns the chosen full path, or the empty text on Cancel.
    virtual QString fileDialog(const FileDialogRequest& request) = 0;
    // Returns false on Cancel; on OK the chosen font is in font.
    virtual bool fontDialog(FontSpec& font) = 0;
    // The printer dialog; the printer chosen serves all printing from then on. The copies
    // chosen are the caller's to print: the printer itself prints every page once.
    virtual DialogResult printDialog(PrintDialogRequest& request) = 0;
    // Printer setup: the printer is chosen, nothing printed, whatever the answer.
    virtual void printerSetup() = 0;
    // A preview window of the pages printPages prints (with the calls below); from there the
    // user can print them, which runs printPages again on the printer.
    virtual void printPreview(const std::function<void()>& printPages) = 0;

    // The printer: one page holding an image, lines of text, end and kill a document.
    virtual void printImage(const QImage& page) = 0;
    // One page holding a window as it shows now (hidden controls left out), scaled to the
    // printable width; its texts stay texts where the printer keeps them (a PDF file).
    virtual void printWidgetPage(QWidget* window) = 0;
    virtual void printText(const QString& line) = 0;
    virtual void endDoc() = 0;
    virtual void killDoc() = 0;

    // Documents their caller paints as text and lines. The orientation proposed holds for the
    // one command's printer dialog, preview and pages, where the user may still change it;
    // restoreOrientation gives the printer its own back, so other documents print as before.
    virtual void proposeOrientation(bool landscape) = 0;
    virtual void restoreOrientation() = 0;
    // The printable area of a page, in points: of the printer, or of the preview drawing.
    virtual QSizeF pagePoints() = 0;
    // One page, painted by `paint` in points from the printable area's top left corner.
    virtual void printPaintedPage(const std::function<void(QPainter&)>& paint) = 0;

    // Shows a popup menu at a global point; returns the chosen action or nullptr.
    virtual QAction* popupMenu(QMenu* menu, const QPoint& globalPos) = 0;

    // The system clipboard, as plain text.
    virtual void clipboardClear() = 0;
    virtual void clipboardSetText(const QString& text) = 0;
    virtual QString clipboardText() = 0;

    // The help viewer, opened at a topic.
    virtual void showHelp(HelpTopic topic) = 0;

    // The clock.
    virtual QDate today() = 0;
    virtual double secondsSinceMidnight() = 0;

    // The screen, in twips.
    virtual int screenWidthTwips() = 0;
    virtual int screenHeightTwips() = 0;
    virtual double twipsPerPixelX() = 0;
    virtual double twipsPerPixelY() = 0;

    // Lets pending window events run.
    virtual void doEvents() = 0;

    // Mouse pointer shape of the application.
    virtual void setPointer(Pointer shape) = 0;

    // The folder where a document printed without a printer goes as a PDF file: the open
    // roster's folder (the current folder while none is set).
    void setPrintFolder(const QString& folder) { printFolder_ = folder; }
    QString printFolder() const { return printFolder_; }

private:
    QString printFolder_;
};

// The platform in use; the program installs the Qt one, tests a scripted fake.
Platform& platform();

void setPlatform(Platform* p);

// The busy pointer (arrow and hourglass) while a command works.
struct BusyPointer {
    BusyPointer() { platform().setPointer(Pointer::ArrowHourglass); }
    ~BusyPointer() { platform().setPointer(Pointer::Normal); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// A document's orientation for the length of one command.
struct ProposedOrientation {
    explicit ProposedOrientation(bool landscape) { platform().proposeOrientation(landscape); }
    ~ProposedOrientation() { platform().restoreOrientation(); }
    ProposedOrientation(const ProposedOrientation&) = delete;
    ProposedOrientation& operator=(const ProposedOrientation&) = delete;
};

// The application's title, shown by boxes without a title of their own.
inline QString appTitle() { return QStringLiteral("Quartivo"); }

} // namespace qv
