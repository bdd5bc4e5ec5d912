#include "platform/QtPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPicture>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QAction>
#include <QPushButton>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/HelpWindow.h"
#include "platform/PlatformDialogs.h"

namespace qv {

MsgBoxLayout DecodeMsgStyle(int style)
{
    MsgBoxLayout l;
    switch (style & 0x70) {
    case MbStop: l.icon = MsgIcon::Stop; break;
    case MbQuestion: l.icon = MsgIcon::Question; break;
    case MbExclamation: l.icon = MsgIcon::Exclamation; break;
    case MbInformation: l.icon = MsgIcon::Information; break;
    default: break;
    }
    switch (style & 0x7) {
    case MbOkCancel: l.buttons = {IdOk, IdCancel}; break;
    case MbAbortRetryIgnore: l.buttons = {IdAbort, IdRetry, IdIgnore}; break;
    case MbYesNoCancel: l.buttons = {IdYes, IdNo, IdCancel}; break;
    case MbYesNo: l.buttons = {IdYes, IdNo}; break;
    case MbRetryCancel: l.buttons = {IdRetry, IdCancel}; break;
    default: l.buttons = {IdOk}; break;
    }
    const int def = (style & 0x300) >> 8;   // 256 second, 512 third
    l.defaultIndex = def < l.buttons.size() ? def : 0;
    l.helpButton = (style & MbHelp) != 0;
    if (l.buttons.contains(IdCancel))
        l.escapeAnswer = IdCancel;
    else if (l.buttons == QList<int>{IdOk})
        l.escapeAnswer = IdOk;
    return l;
}

QString ShowableText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString WithDefaultExtension(const QString& path, const QString& defaultExt)
{
    if (path.isEmpty() || defaultExt.isEmpty())
        return path;
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    if (name.isEmpty())
        return path;
    if (name.endsWith(QLatin1Char('.')))
        return path + defaultExt;
    if (name.contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + defaultExt;
}

QStringList FileNameFilters(const QString& initialName)
{
    const QString all = QObject::tr("All files (*)");
    if (!initialName.contains(QLatin1Char('*')) && !initialName.contains(QLatin1Char('?')))
        return {all};
    QStringList patterns{initialName};
    // File names on this system are case-sensitive; "*.MDB" should also find "week.mdb".
    for (const QString& p : {initialName.toLower(), initialName.toUpper()})
        if (!patterns.contains(p))
            patterns.append(p);
    QString label = QFileInfo(initialName).suffix().toUpper();
    label = label.isEmpty() || label.contains(QLatin1Char('*')) ? QObject::tr("Files") : label + QObject::tr(" files");
    return {label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'), all};
}

QFont FontFromSpec(const FontSpec& fontSpec)
{
    QFont f = QApplication::font();
    if (!fontSpec.name.isEmpty())
        f.setFamilies({fontSpec.name});
    if (fontSpec.size > 0)
        f.setPointSizeF(fontSpec.size);
    f.setBold(fontSpec.bold);
    f.setItalic(fontSpec.italic);
    return f;
}

FontSpec SpecFromFont(const QFont& font)
{
    FontSpec s;
    s.name = font.families().value(0, font.family());
    s.size = font.pointSizeF() > 0 ? font.pointSizeF() : 0;
    s.bold = font.bold();
    s.italic = font.italic();
    return s;
}

namespace {

bool canOwnBoxes(const QWidget* w)
{
    if (!w || !w->isVisible() || w == HelpWindowInstance())
        return false;
    // Not a splash window, tool window or popup: those may close on their own while the box is up.
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// The window a box belongs to: it is blocked while the box is up, but the help window,
// which the box's Help button opens, is not.
QWidget* dialogParent()
{
    for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (canOwnBoxes(w))
            return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (canOwnBoxes(w) && !w->parentWidget())
            return w;
    return nullptr;
}

template <typename Dialog>
int execOver(Dialog& dialog)
{
    if (dialog.parentWidget())
        dialog.setWindowModality(Qt::WindowModal);
    const int result = dialog.exec();
    // Keys go back to the window the box belonged to, also where no window manager hands
    // the focus back.
    if (QWidget* owner = dialog.parentWidget())
        owner->activateWindow();
    return result;
}

} // namespace

QtPlatform::QtPlatform() = default;

QtPlatform::~QtPlatform()
{
    if (painter_ && painter_->isActive())
        painter_->end();
}

int QtPlatform::msgBox(const QString& text, int style, const QString& title, int helpContext)
{
    MsgBoxDialog box(text, style, title, helpContext, dialogParent());
    return execOver(box);
}

QString QtPlatform::inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                             int helpContext)
{
    InputBoxDialog box(prompt, title, defaultText, helpContext, dialogParent());
    execOver(box);
    return box.answer();
}

void QtPlatform::beep() { QApplication::beep(); }

QString QtPlatform::fileDialog(const FileDialogRequest& request)
{
    QFileDialog dialog(dialogParent(), request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open accepts a name that does not exist yet, as the roster commands expect.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.save && (request.flags & AskBeforeReplacing)));
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt);
    dialog.setNameFilters(request.filters.isEmpty() ? FileNameFilters(request.initialName) : request.filters);
    dialog.setDirectory(!request.folder.isEmpty() && QDir(request.folder).exists() ? request.folder
                                                                                   : QDir::currentPath());
    if (!request.initialName.isEmpty() && !request.initialName.contains(QLatin1Char('*'))
        && !request.initialName.contains(QLatin1Char('?')))
        dialog.selectFile(request.initialName);

    for (;;) {
        if (execOver(dialog) != QDialog::Accepted)
            return QString();
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty() || files.first().isEmpty())
            return QString();
        const QString name = WithDefaultExtension(files.first(), request.defaultExt);
        if ((request.flags & FolderMustExist) && !QFileInfo(name).absoluteDir().exists()) {
            msgBox(QObject::tr("The folder of\r%1\rdoes not exist.").arg(QDir::toNativeSeparators(name)),
                   MbExclamation, request.title, -1);
            continue;
        }
        return QDir::toNativeSeparators(name);
    }
}

QFont DrawnFont(const FontSpec& fontSpec)
{
    // The dialog lists real families only: an alias such as "Arial" would match none of them.
    QFont f = FontFromSpec(fontSpec);
    f.setFamilies({QFontInfo(f).family()});
    return f;
}

bool SameFontChoice(const QFont& shown, const QFont& chosen)
{
    // The dialog keeps whole points: a size it rounded is no choice of the user's.
    return QFontInfo(chosen).family() == QFontInfo(shown).family()
           && std::abs(chosen.pointSizeF() - shown.pointSizeF()) < 0.5 && chosen.bold() == shown.bold()
           && chosen.italic() == shown.italic();
}

bool QtPlatform::fontDialog(FontSpec& font)
{
    bool ok = false;
    const QFont shown = DrawnFont(font);
    const QFont chosen = QFontDialog::getFont(&ok, shown, dialogParent(), QObject::tr("Font"),
                                              QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
    if (!ok)
        return false;
    // OK on the font as it was leaves it exactly as it was, name and size included.
    if (!SameFontChoice(shown, chosen))
        font = SpecFromFont(chosen);
    return true;
}

QPrinter& QtPlatform::printer()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (QPrinterInfo::availablePrinters().isEmpty())
            printer_->setOutputFormat(QPrinter::PdfFormat);
    }
    return *printer_;
}

QString NextPrintFileName(const QString& folder)
{
    const QDir dir = folder.isEmpty() ? QDir::current() : QDir(folder);
    int n = 1;
    while (QFileInfo::exists(dir.filePath(QStringLiteral("QUARPRINT%1.PDF").arg(n))))
        ++n;
    return dir.filePath(QStringLiteral("QUARPRINT%1.PDF").arg(n));
}

void QtPlatform::proposePrintFile(QPrintDialog& dialog)
{
    if (!printer().outputFileName().isEmpty() && !autoFileName_)
        return;   // a file the user chose stays chosen
    const QString proposed = NextPrintFileName(printFolder());
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        name->setText(proposed);
}

void QtPlatform::notePrintFileKept(const QString& proposed)
{
    // Our proposal is forgotten after the document, so that the next one takes the next name.
    if (!proposed.isEmpty() && printer().outputFileName() == proposed)
        autoFileName_ = true;
    else if (printer().outputFileName() != proposed)
        autoFileName_ = false;
}

void TakePrintChoice(QPrinter& printer, PrintDialogRequest& request)
{
    if (request.maxPage > 0) {
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            request.fromPage = std::clamp(printer.fromPage(), 1, request.maxPage);
            const int to = printer.toPage() > 0 ? printer.toPage() : request.maxPage;
            request.toPage = std::clamp(to, request.fromPage, request.maxPage);
        } else {
            request.fromPage = 1;
            request.toPage = request.maxPage;
        }
    }
    request.copies = std::max(1, printer.copyCount());
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
}

DialogResult QtPlatform::printDialog(PrintDialogRequest& request)
{
    QPrinter& p = printer();
    p.setCopyCount(1);
    QPrintDialog dialog(&p, dialogParent());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, !(request.flags & NoSelectionChoice));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.maxPage > 0);
    // Without a printer Qt's dialog prints to a PDF file.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (request.maxPage > 0) {
        dialog.setMinMax(1, request.maxPage);
        dialog.setFromTo(std::clamp(request.fromPage, 1, request.maxPage),
                         std::clamp(request.toPage, 1, request.maxPage));
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    }
    proposePrintFile(dialog);
    const QLineEdit* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    const QString proposed = fileName ? fileName->text() : QString();
    if (execOver(dialog) != QDialog::Accepted)
        return DialogResult::Cancel;
    notePrintFileKept(proposed);
    TakePrintChoice(p, request);
    return DialogResult::Ok;
}

void QtPlatform::printerSetup()
{
    // The printer dialog without pages or copies: it only chooses the printer and its paper.
    QPrintDialog dialog(&printer(), dialogParent());
    dialog.setWindowTitle(QObject::tr("Printer Setup"));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QObject::tr("OK"));
    proposePrintFile(dialog);
    const QLineEdit* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    const QString proposed = fileName ? fileName->text() : QString();
    if (execOver(dialog) == QDialog::Accepted) {
        notePrintFileKept(proposed);
        PrintDialogRequest ignored;
        TakePrintChoice(printer(), ignored);
    }
}

void QtPlatform::printPreview(const std::function<void()>& printPages)
{
    if (!printPages)
        return;
    QPrintPreviewDialog dialog(&printer(), dialogParent());
    // The preview asks for the pages whenever it draws them, and once more when the user
    // prints from it.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this, &printPages](QPrinter* to) {
        endDoc();
        previewTarget_ = to;
        printPages();
        endDoc();
        previewTarget_ = nullptr;
    });
    // Two thirds of the screen, the pages as wide as the window: Qt's own choice is a strip
    // that shows them at a few per cent, which a window without a manager cannot enlarge.
    const QScreen* screen = dialogParent() ? dialogParent()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        dialog.resize(avail.width() * 2 / 3, avail.height() * 2 / 3);
        dialog.move(avail.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    }
    if (auto* pages = dialog.findChild<QPrintPreviewWidget*>())
        pages->setZoomMode(QPrintPreviewWidget::FitToWidth);
    for (QAction* fit : dialog.findChildren<QAction*>())
        if (fit->objectName() == QLatin1String("fitWidthAction"))
            fit->setChecked(true);
    execOver(dialog);
    // Copies chosen when printing from the preview were the printer's to make; later
    // documents print once again.
    PrintDialogRequest ignored;
    TakePrintChoice(printer(), ignored);
}

bool QtPlatform::beginDoc()
{
    if (painter_ && painter_->isActive())
        return true;
    if (startFailed_)
        return false;
    QPrinter& p = target();
    if (!previewTarget_ && p.outputFormat() == QPrinter::PdfFormat && p.outputFileName().isEmpty()) {
        // No printer and no file chosen: a fresh file beside the roster, never an old one.
        p.setOutputFileName(NextPrintFileName(printFolder()));
        autoFileName_ = true;
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&p)) {
        painter_.reset();
        startFailed_ = true;
        msgBox(QObject::tr("ERROR...\r\rThe printer could not be started."), MbStop, QObject::tr("PRINTER..."), -1);
        return false;
    }
    // Report lines are aligned with blanks: they need a font of fixed pitch.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    mono.setPointSizeF(10);
    painter_->setFont(mono);
    pageUsed_ = false;
    y_ = 0;
    pages_ = 1;
    return true;
}

void QtPlatform::newPage()
{
    target().newPage();
    ++pages_;
    pageUsed_ = false;
    y_ = 0;
}

void QtPlatform::printImage(const QImage& page)
{
    if (!beginDoc())
        return;
    if (pageUsed_)
        newPage();
    const QRect area = painter_->viewport();
    if (!page.isNull() && area.width() > 0) {
        double scale = double(area.width()) / page.width();
        if (page.height() * scale > area.height())
            scale = double(area.height()) / page.height();
        painter_->drawImage(QRectF(0, 0, page.width() * scale, page.height() * scale), page);
    }
    pageUsed_ = true;
    y_ = area.height();   // the page is the image's alone
}

void QtPlatform::printWidgetPage(QWidget* window)
{
    if (!window || !beginDoc())
        return;
    if (pageUsed_)
        newPage();
    const QRect area = painter_->viewport();
    if (window->width() > 0 && window->height() > 0 && area.width() > 0) {
        double scale = double(area.width()) / window->width();
        if (window->height() * scale > area.height())
            scale = double(area.height()) / window->height();
        // Recorded as drawing commands and played on the page: Qt would turn a widget
        // rendered straight onto a printer into a bitmap, and its texts with it.
        QPicture picture;
        window->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        // Playing a picture already scales it from its own resolution to the printer's.
        const double played = double(painter_->device()->logicalDpiX()) / picture.logicalDpiX();
        painter_->save();
        painter_->scale(scale / played, scale / played);
        painter_->drawPicture(0, 0, picture);
        painter_->restore();
    }
    pageUsed_ = true;
    y_ = area.height();
}

void QtPlatform::proposeOrientation(bool landscape)
{
    QPrinter& p = printer();
    if (!orientationProposed_)
        keptOrientation_ = p.pageLayout().orientation();
    orientationProposed_ = true;
    p.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void QtPlatform::restoreOrientation()
{
    if (!orientationProposed_)
        return;
    orientationProposed_ = false;
    printer().setPageOrientation(keptOrientation_);
}

QSizeF QtPlatform::pagePoints()
{
    return target().pageLayout().paintRect(QPageLayout::Point).size();
}

void QtPlatform::printPaintedPage(const std::function<void(QPainter&)>& paint)
{
    if (!beginDoc())
        return;
    if (pageUsed_)
        newPage();
    painter_->save();
    // The caller's lengths are points; the painter's origin is already the printable area's.
    const QPaintDevice* device = painter_->device();
    painter_->scale(device->logicalDpiX() / 72.0, device->logicalDpiY() / 72.0);
    if (paint)
        paint(*painter_);
    painter_->restore();
    pageUsed_ = true;
    y_ = painter_->viewport().height();
}

void QtPlatform::printText(const QString& line)
{
    if (!beginDoc())
        return;
    const QFontMetricsF fm(painter_->font(), painter_->device());
    const double height = painter_->viewport().height();
    const QStringList pieces = ShowableText(line).split(QLatin1Char('\n'));
    for (const QString& piece : pieces) {
        if (pageUsed_ && y_ + fm.height() > height)
            newPage();
        painter_->drawText(QPointF(0, y_ + fm.ascent()), piece);
        y_ += fm.lineSpacing();
        pageUsed_ = true;
    }
}

void QtPlatform::endDoc()
{
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
    startFailed_ = false;
    forgetAutoFileName();
}

void QtPlatform::forgetAutoFileName()
{
    if (autoFileName_ && printer_)
        printer_->setOutputFileName(QString());
    autoFileName_ = false;
}

void QtPlatform::killDoc()
{
    if (painter_ && painter_->isActive()) {
        target().abort();
        painter_->end();
    }
    painter_.reset();
    startFailed_ = false;
    // A cancelled document leaves no file of ours behind.
    if (autoFileName_ && printer_)
        QFile::remove(printer_->outputFileName());
    forgetAutoFileName();
}

QAction* QtPlatform::popupMenu(QMenu* menu, const QPoint& globalPos)
{
    if (!menu)
        return nullptr;
    // The menu only chooses: the caller runs the item, so the item must not run itself as
    // well. Its signals stay quiet while the menu is up, and a check mark it toggled is put
    // back for the caller's run to toggle.
    struct Quiet {
        QPointer<QAction> action;
        bool checked;
        bool wasBlocked;
    };
    std::vector<Quiet> items;
    for (QAction* a : menu->actions())
        items.push_back({a, a->isChecked(), a->blockSignals(true)});
    QPointer<QAction> chosen = menu->exec(globalPos);
    for (const Quiet& q : items) {
        if (!q.action)
            continue;
        if (q.action->isCheckable())
            q.action->setChecked(q.checked);
        q.action->blockSignals(q.wasBlocked);
    }
    return chosen.data();
}

void QtPlatform::clipboardClear() { QGuiApplication::clipboard()->clear(); }

void QtPlatform::clipboardSetText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString QtPlatform::clipboardText() { return QGuiApplication::clipboard()->text(); }

void QtPlatform::showHelp(int context) { ShowHelpWindow(context); }

QDate QtPlatform::today() { return QDate::currentDate(); }

double QtPlatform::secondsSinceMidnight() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

namespace {

QRect screenPixels()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1280, 800);
}

double dpiX()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && s->logicalDotsPerInchX() > 0 ? s->logicalDotsPerInchX() : 96.0;
}

double dpiY()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && s->logicalDotsPerInchY() > 0 ? s->logicalDotsPerInchY() : 96.0;
}

} // namespace

int QtPlatform::screenWidthTwips() { return qRound(screenPixels().width() * twipsPerPixelX()); }

int QtPlatform::screenHeightTwips() { return qRound(screenPixels().height() * twipsPerPixelY()); }

double QtPlatform::twipsPerPixelX() { return 1440.0 / dpiX(); }

double QtPlatform::twipsPerPixelY() { return 1440.0 / dpiY(); }

void QtPlatform::doEvents() { QCoreApplication::processEvents(); }

void QtPlatform::setPointer(Pointer shape)
{
    if (shape == Pointer::Normal) {
        if (overrideCursor_)
            QGuiApplication::restoreOverrideCursor();
        overrideCursor_ = false;
        return;
    }
    const QCursor cursor(shape == Pointer::Hourglass ? Qt::WaitCursor
                         : shape == Pointer::SizeWE ? Qt::SizeHorCursor
                                                    : Qt::BusyCursor);
    if (overrideCursor_)
        QGuiApplication::changeOverrideCursor(cursor);
    else
        QGuiApplication::setOverrideCursor(cursor);
    overrideCursor_ = true;
}

} // namespace qv
