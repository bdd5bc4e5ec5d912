#pragma once
// The real platform: Qt's widgets, dialogs, printer, clipboard and clock, and our help window.

#include <QFont>
#include <QPageLayout>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/core/Platform.h"

class QPainter;
class QPrinter;
class QPrintDialog;

namespace qv {

// What a message box shows, worked out from its style.
struct MsgBoxLayout {
    Icon icon = Icon::None;
    QList<Button> buttons;   // left to right
    int defaultIndex = 0;    // into buttons
    Button escapeAnswer = Button::None;   // of Escape and the close box; None when they do nothing
    bool operator==(const MsgBoxLayout&) const = default;
};

MsgBoxLayout LayoutOf(const BoxStyle& style);

// Box texts keep single carriage returns (and CR LF pairs); shown, they become line breaks.
QString ShowableText(const QString& text);

// The name a file dialog gives back: the default extension is appended to a file name
// typed without one ("week" -> "week.MDB", "week." -> "week.MDB", "a.b/week" -> "a.b/week.MDB").
QString WithDefaultExtension(const QString& path, const QString& defaultExt);

// Name filters of a file dialog whose initial name is a pattern such as "*.MDB".
QStringList FileNameFilters(const QString& initialName);

QFont FontFromSpec(const FontSpec& fontSpec);
FontSpec SpecFromFont(const QFont& font);
// The font a FontSpec names, under the family the system actually draws it with.
QFont DrawnFont(const FontSpec& fontSpec);
// Whether a font dialog's answer is the font it was shown with.
bool SameFontChoice(const QFont& shown, const QFont& chosen);

// What the printer dialog left in the printer, read into the request: the page range
// (all pages when none was chosen) and the copies. The printer goes back to every page
// once, so that copies the caller prints as jobs of their own never multiply.
void TakePrintChoice(QPrinter& printer, PrintDialogRequest& request);

// The first "QUARPRINTn.PDF" (n = 1, 2, ...) that does not exist in a folder (the current
// folder when none is given).
QString NextPrintFileName(const QString& folder);

class QtPlatform : public Platform {
public:
    QtPlatform();
    ~QtPlatform() override;

    Button msgBox(const QString& text, const BoxStyle& style, const QString& title, HelpTopic help) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                     HelpTopic help) override;
    void beep() override;
    QString fileDialog(const FileDialogRequest& request) override;
    bool fontDialog(FontSpec& font) override;
    DialogResult printDialog(PrintDialogRequest& request) override;
    void printerSetup() override;
    void printPreview(const std::function<void()>& printPages) override;
    void printImage(const QImage& page) override;
    void printWidgetPage(QWidget* window) override;
    void printText(const QString& line) override;
    void endDoc() override;
    void killDoc() override;
    void proposeOrientation(bool landscape) override;
    void restoreOrientation() override;
    QSizeF pagePoints() override;
    void printPaintedPage(const std::function<void(QPainter&)>& paint) override;
    QAction* popupMenu(QMenu* menu, const QPoint& globalPos) override;
    void clipboardClear() override;
    void clipboardSetText(const QString& text) override;
    QString clipboardText() override;
    void showHelp(HelpTopic topic) override;
    QDate today() override;
    double secondsSinceMidnight() override;
    int screenWidthTwips() override;
    int screenHeightTwips() override;
    double twipsPerPixelX() override;
    double twipsPerPixelY() override;
    void doEvents() override;
    void setPointer(Pointer shape) override;

    // The one printer all printing goes to (created on first use). Where the machine has
    // no printer it prints to a PDF file, by default the next free "QUARPRINTn.PDF" in the
    // current folder.
    QPrinter& printer();
    // Pages begun in the document being printed, or in the last one ended.
    int documentPages() const { return pages_; }

private:
    bool beginDoc();
    void newPage();
    void forgetAutoFileName();
    // Qt's printer dialog proposes our next free file for printing to a PDF file, not its own
    // "print.pdf" in the home folder; remembers whether the user kept it.
    void proposePrintFile(QPrintDialog& dialog);
    void notePrintFileKept(const QString& proposed);
    QPrinter& target() { return previewTarget_ ? *previewTarget_ : printer(); }

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    QPrinter* previewTarget_ = nullptr;   // the printer a preview window draws on, while it does
    bool startFailed_ = false;
    bool autoFileName_ = false;  // the PDF file was named here, not by the user   // reported once per document, then the rest is dropped
    bool pageUsed_ = false;
    double y_ = 0;               // next text line's top, in device pixels
    int pages_ = 0;
    bool overrideCursor_ = false;
    bool orientationProposed_ = false;
    QPageLayout::Orientation keptOrientation_ = QPageLayout::Portrait;
};

} // namespace qv
