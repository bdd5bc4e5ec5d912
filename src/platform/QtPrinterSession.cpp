#include "platform/QtPlatform.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "platform/PlatformDialogs.h"

// The printer session: the one printer, its dialogs, and a document's pages as they are printed.

namespace qv {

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
    QPrintDialog dialog(&p, DialogOwner());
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
    if (ExecOver(dialog) != QDialog::Accepted)
        return DialogResult::Cancel;
    notePrintFileKept(proposed);
    TakePrintChoice(p, request);
    return DialogResult::Ok;
}

void QtPlatform::printerSetup()
{
    // The printer dialog without pages or copies: it only chooses the printer and its paper.
    QPrintDialog dialog(&printer(), DialogOwner());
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
    if (ExecOver(dialog) == QDialog::Accepted) {
        notePrintFileKept(proposed);
        PrintDialogRequest ignored;
        TakePrintChoice(printer(), ignored);
    }
}

void QtPlatform::printPreview(const std::function<void()>& printPages)
{
    if (!printPages)
        return;
    QPrintPreviewDialog dialog(&printer(), DialogOwner());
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
    const QScreen* screen = DialogOwner() ? DialogOwner()->screen() : QGuiApplication::primaryScreen();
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
    ExecOver(dialog);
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
        msgBox(QObject::tr("ERROR...\r\rThe printer could not be started."), Icon::Stop, QObject::tr("PRINTER..."),
               HelpTopic::None);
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

} // namespace qv
