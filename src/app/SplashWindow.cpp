/*
 * Builds the frameless splash and About dialog: a drawn picture filling a sunken frame, labels
 * laid over it, and a progress bar that shows only at start-up. Sizes are given in twips and
 * turned into pixels by px for this widget. One window at a time is tracked in current: ShowAbout
 * reuses a visible one, ShowStartup adds the progress bar, and done clears current and emits
 * closed once. Every widget it builds filters its own mouse presses, and a click on one of the
 * named controls, or any key that is not a modifier, closes the window.
 */
#include "app/SplashWindow.h"

#include <QFrame>
#include <QGridLayout>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSysInfo>
#include <qdrawutil.h>

#include "platform/core/Platform.h"
#include "platform/Twips.h"

namespace qv {

namespace {

// A guarded pointer, so it becomes null when the window is deleted and Instance and ShowAbout
// never touch a destroyed dialog.
QPointer<SplashWindow> current;

// Controls whose click closes the window; a click on any other control does nothing.
constexpr const char* kClosers[] = {"frame", "picture", "platformLine", "versionLine", "projectLine",
                                    "copyrightLine", "licenceNotice"};

// Matched by object name, so the names given in the constructor decide this. productName,
// revisionLine and progress are not listed, so a click on them is swallowed without closing.
bool isCloser(const QObject* o)
{
    for (const char* name : kClosers)
        if (o->objectName() == QLatin1String(name))
            return true;
    return false;
}

// A rule one pixel high across the frame.
QWidget* makeRule(const char* name, const QColor& colour)
{
    auto* line = new QWidget;
    line->setObjectName(QString::fromLatin1(name));
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, colour);
    line->setPalette(pal);
    // A fixed height keeps each rule one pixel high in the column layout, whatever space the
    // stretches share out.
    line->setFixedHeight(1);
    // A click on a rule lands on what lies beneath it.
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    return line;
}

QString osName()
{
    // The kernel type settles Linux and Windows first; macOS is recognised by product type, and
    // any other system shows its full product name.
    const QString kernel = QSysInfo::kernelType();
    if (kernel == QLatin1String("linux"))
        return QStringLiteral("Linux");
    if (kernel == QLatin1String("winnt"))
        return QStringLiteral("Windows");
    if (QSysInfo::productType() == QLatin1String("macos"))
        return QStringLiteral("macOS");
    return QSysInfo::prettyProductName();
}

} // namespace

// Adds the display system in brackets. Example: ("Linux", "xcb") gives "For Linux (X11)"; a plugin
// starting "wayland" gives "(Wayland)"; "windows", "cocoa" or an empty name give just "For
// Windows" and the like; any other plugin name, such as "offscreen", is shown as it is.
QString SplashPlatformLine(const QString& os, const QString& qpa)
{
    QString display;
    if (qpa == QLatin1String("xcb"))
        display = QStringLiteral("X11");
    else if (qpa.startsWith(QLatin1String("wayland")))
        display = QStringLiteral("Wayland");
    else if (qpa != QLatin1String("windows") && qpa != QLatin1String("cocoa") && !qpa.isEmpty())
        display = qpa;
    return display.isEmpty() ? QStringLiteral("For ") + os : QStringLiteral("For %1 (%2)").arg(os, display);
}

// The Tool flag with no window frame gives a window without a title bar; paintEvent draws its
// border instead.
SplashWindow::SplashWindow(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("splashWindow"));
    setWindowTitle(appTitle());
    setModal(false);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(px(6936), px(3948));

    const QPalette pal = palette();
    const QColor highlight = pal.color(QPalette::Highlight);
    const QColor highlightText = pal.color(QPalette::HighlightedText);

    frame_ = new QFrame;
    frame_->setObjectName(QStringLiteral("frame"));
    frame_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame_->setFixedSize(px(6660), px(3744));
    // The frame is filtered too, so a click on its visible border above the picture closes the
    // window.
    frame_->installEventFilter(this);
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(px(144), px(48), 0, 0);
    window->addWidget(frame_, 0, Qt::AlignLeft | Qt::AlignTop);

    // The picture fills the frame, border and all: the border shows only above the picture.
    // It is wider than the frame, its sides cut off alike, and starts a little below the top.
    const int pictureTop = px(108);
    auto* logo = new QLabel(frame_);
    logo->setObjectName(QStringLiteral("picture"));
    // The picture label covers the whole frame, hiding its border everywhere except where the
    // contents margin leaves the strip above the picture.
    logo->setGeometry(frame_->rect());
    // Scaled wider than the frame, then cut to the frame's width from the middle: in twips, (7260
    // - 6660) / 2 = 300 comes off each side. Its height is the frame's less pictureTop, so with
    // the top margin below it ends at the frame's bottom.
    const QImage picture = DrawSplashPicture().scaled(px(7260), px(3804), Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation);
    logo->setPixmap(QPixmap::fromImage(
        picture.copy((picture.width() - frame_->width()) / 2, 0, frame_->width(), frame_->height() - pictureTop)));
    logo->setContentsMargins(0, pictureTop, 0, 0);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    logo->installEventFilter(this);

    QLabel* product = addLabel("productName", appTitle(), 32.4, true);
    QPalette productPal = product->palette();
    productPal.setColor(QPalette::WindowText, highlight);
    product->setPalette(productPal);

    QLabel* platformLabel = addLabel("platformLine", PlatformText(), 9, true);
    // The line shows a short system name, so the tooltip carries the full product name.
    platformLabel->setToolTip(QSysInfo::prettyProductName());
    QLabel* version = addLabel("versionLine", VersionText(), 7.8, true);
    QLabel* notice = addLabel("copyrightLine", tr("\u00A9 2026 Quartivo developers"), 7.8, true);
    notice->setFixedSize(px(3840), px(204));
    QLabel* project = addLabel("projectLine", tr("The Quartivo Project"), 7.8, true);
    // Under the rules, left of the progress bar.
    QLabel* licence = addLabel("licenceNotice", LicenceText(), 7.8, true);
    licence->setWordWrap(true);
    // The height is asked for only after word wrap is on, so the label is exactly as tall as its
    // wrapped text at that width.
    licence->setFixedSize(px(3840), licence->heightForWidth(px(3840)));

    // Not bold, right-aligned and dark blue, unlike the other small lines, which take the
    // highlighted-text colour below.
    QLabel* revise = addLabel("revisionLine", RevisionText(), 7.8, false);
    revise->setFixedSize(px(732), px(252));
    revise->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QPalette revisePal = revise->palette();
    revisePal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    revise->setPalette(revisePal);

    // These lines sit over the deep band of the picture, so they take the palette's
    // highlighted-text colour.
    for (QLabel* l : {platformLabel, version, notice, project, licence}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, highlightText);
        l->setPalette(p);
    }

    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setFixedSize(px(2352), px(204));
    progress_->setTextVisible(false);
    progress_->installEventFilter(this);
    // Hidden until ShowStartup shows it; the About window never shows it.
    progress_->hide();

    const int indent = px(252);
    // The texts lie over the picture; a click between them lands on it.
    auto* column = new QVBoxLayout(logo);
    // The top margin is cut by pictureTop because the label's own contents margin already pushes
    // this layout down by that much.
    column->setContentsMargins(0, px(624) - pictureTop, 0, px(84));
    column->setSpacing(0);

    auto* productRow = new QHBoxLayout;
    productRow->addSpacing(px(2640));
    productRow->addWidget(product);
    productRow->addStretch(1);
    column->addLayout(productRow);
    // This stretch takes all spare height, pushing the details, rules and bottom row down to the
    // bottom margin.
    column->addStretch(1);

    auto* details = new QVBoxLayout;
    details->setContentsMargins(indent, 0, 0, 0);
    details->setSpacing(0);
    for (QLabel* l : {platformLabel, version, notice, project})
        details->addWidget(l, 0, Qt::AlignLeft);
    column->addLayout(details);

    auto* reviseRow = new QHBoxLayout;
    reviseRow->setContentsMargins(0, 0, px(168), 0);
    reviseRow->addStretch(1);
    reviseRow->addWidget(revise);
    column->addLayout(reviseRow);

    // Three one-pixel rules, one dark and two light, drawn one under the other.
    column->addWidget(makeRule("darkRule", pal.color(QPalette::WindowText)));
    column->addWidget(makeRule("lightRule", highlightText));
    column->addWidget(makeRule("lowerRule", highlightText));
    column->addSpacing(px(90));

    auto* bottomRow = new QHBoxLayout;
    bottomRow->setContentsMargins(indent, 0, px(108), 0);
    bottomRow->addWidget(licence, 0, Qt::AlignTop);
    bottomRow->addStretch(1);
    bottomRow->addWidget(progress_, 0, Qt::AlignBottom);
    bottomRow->addStrut(px(708));   // the licence's top to the bar's bottom
    column->addLayout(bottomRow);
}

SplashWindow::~SplashWindow() = default;

// Each conversion goes through this widget, so sizes follow whatever toPixels makes of the window
// it is given.
int SplashWindow::px(int twips) const { return toPixels(twips, this); }

QLabel* SplashWindow::addLabel(const char* name, const QString& text, double points, bool bold)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text, so a translation or version string is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    label->setFont(f);
    // Each label is filtered, so its clicks reach eventFilter and never fall through to the
    // picture.
    label->installEventFilter(this);
    return label;
}

SplashWindow* SplashWindow::ShowAbout(QWidget* parent)
{
    // A visible window is brought forward rather than a second one made; a hidden or deleted one
    // is replaced.
    if (current && current->isVisible()) {
        current->show();
        current->raise();
        current->activateWindow();
        return current;
    }
    auto* splash = new SplashWindow(parent);
    // Deleted once closed, which with the guarded pointer leaves current null.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    current = splash;
    splash->showProgress(false);
    if (const QScreen* screen = splash->screen()) {
        // Centred on the screen's full geometry, taskbars included.
        const QRect area = screen->geometry();
        splash->move(area.center() - QPoint(splash->width() / 2, splash->height() / 2));
    }
    splash->show();
    splash->raise();
    splash->activateWindow();
    splash->setFocus();
    return splash;
}

SplashWindow* SplashWindow::ShowStartup(QWidget* parent)
{
    SplashWindow* splash = ShowAbout(parent);
    // The bar starts empty; the start-up sequence moves it along through setProgress.
    splash->setProgress(0, 21, 0);
    splash->showProgress(true);
    return splash;
}

SplashWindow* SplashWindow::Instance() { return current && current->isVisible() ? current.data() : nullptr; }

void SplashWindow::CloseSplash()
{
    // close runs through done, which clears current and emits closed.
    if (current)
        current->close();
}

void SplashWindow::setProgress(int minimum, int maximum, int value)
{
    progress_->setRange(minimum, maximum);
    progress_->setValue(value);
}

void SplashWindow::showProgress(bool visible) { progress_->setVisible(visible); }

QString SplashWindow::PlatformText() { return SplashPlatformLine(osName(), QGuiApplication::platformName()); }

QString SplashWindow::VersionText()
{
    return QStringLiteral("Version %1.%2").arg(QUARTIVO_VERSION_MAJOR).arg(QUARTIVO_VERSION_MINOR);
}

QString SplashWindow::LicenceText()
{
    return tr("Free software under the GNU General Public License, version 3 or later "
              "(GPL-3.0-or-later). It comes with NO WARRANTY.");
}

// The patch number follows an "R", e.g. patch 3 shows as "R3".
QString SplashWindow::RevisionText() { return QStringLiteral("R") + QString::number(QUARTIVO_VERSION_PATCH).trimmed(); }

bool SplashWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Both single and double clicks count; a double click otherwise arrives after the first click
    // has already closed the window.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // Swallow the click either way, so that it never reaches the frame behind a label.
        if (isCloser(watched))
            close();
        // True stops the press on every filtered widget, closing or not.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SplashWindow::keyPressEvent(QKeyEvent* event)
{
    // A modifier pressed alone, as at the start of a shortcut, leaves the window open; every other
    // key, Escape included, closes it.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        QDialog::keyPressEvent(event);
        return;
    default:
        close();
    }
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    // The fixed dialog border the window has without a title bar.
    QPainter p(this);
    // Drawn raised, not sunken, round the whole window.
    qDrawWinPanel(&p, rect(), palette(), false);
}

void SplashWindow::done(int result)
{
    QDialog::done(result);
    if (current == this)
        current = nullptr;   // a later About opens a fresh window
    // done can run more than once for one window, so the flag keeps closed to a single emission.
    if (!closedSent_) {
        closedSent_ = true;
        emit closed();
    }
    // Only windows made by ShowAbout carry this attribute; a window built otherwise is left to its
    // owner.
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

QImage SplashWindow::DrawSplashPicture()
{
    // Drawn at a fixed 999 by 558 and scaled to the frame by the constructor, so all coordinates
    // below are in these units.
    QImage img(999, 558, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Pale morning sky.
    QLinearGradient sky(0, 0, 999, 558);
    sky.setColorAt(0.0, QColor(250, 252, 255));
    sky.setColorAt(1.0, QColor(208, 224, 244));
    p.fillRect(img.rect(), sky);

    // A faint roster sheet behind the name.
    for (int x = 420; x < 999; x += 46) {
        p.setPen(QPen(QColor(60, 100, 160, 22), 1.5));
        p.drawLine(QPointF(x, 14), QPointF(x, 214));
    }
    for (int y = 14; y <= 214; y += 25) {
        // The top line of the faint sheet is drawn darker than the rest, as a header edge.
        p.setPen(QPen(QColor(60, 100, 160, y == 14 ? 40 : 22), 1.5));
        p.drawLine(QPointF(400, y), QPointF(999, y));
    }

    // The deep band that carries the light texts, fading out towards the right.
    QPainterPath band;
    // The band's upper edge is the same curve the crest traces, so the light line lies exactly on
    // it.
    band.moveTo(0, 230);
    band.cubicTo(260, 196, 540, 262, 999, 220);
    band.lineTo(999, 558);
    band.lineTo(0, 558);
    band.closeSubpath();
    QLinearGradient bandFill(0, 0, 999, 0);
    bandFill.setColorAt(0.0, QColor(16, 38, 80));
    bandFill.setColorAt(0.50, QColor(26, 66, 126));
    bandFill.setColorAt(0.74, QColor(56, 106, 168, 150));
    bandFill.setColorAt(0.92, QColor(120, 160, 210, 0));
    p.fillPath(band, bandFill);
    QPainterPath crest;
    crest.moveTo(0, 230);
    crest.cubicTo(260, 196, 540, 262, 999, 220);
    QLinearGradient crestFill(0, 0, 999, 0);
    crestFill.setColorAt(0.0, QColor(255, 255, 255, 150));
    crestFill.setColorAt(0.85, QColor(255, 255, 255, 0));
    // The crest fades from half-opaque white to clear at 85% of the width, as the band itself
    // fades towards the right.
    p.strokePath(crest, QPen(QBrush(crestFill), 3));

    // The roster card, tilted a little.
    p.save();
    p.translate(46, 44);
    p.rotate(-4);
    const QRectF card(0, 0, 290, 178);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 30, 60, 10));
    // Six slightly larger rects with a very faint brush stack up, darkest where all overlap, to
    // give a soft edge.
    for (int i = 6; i >= 1; --i)   // soft shadow
        p.drawRoundedRect(card.translated(5, 7).adjusted(-i, -i, i, i), 12, 12);
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, 10, 10);
    p.fillPath(cardPath, Qt::white);

    QPainterPath head;
    head.setFillRule(Qt::WindingFill);
    head.addRoundedRect(QRectF(0, 0, card.width(), 44), 10, 10);
    // The plain rect over the lower half squares the head's bottom corners; winding fill and
    // simplified merge the two into one shape.
    head.addRect(QRectF(0, 22, card.width(), 22));
    QLinearGradient headFill(0, 0, card.width(), 0);
    headFill.setColorAt(0, QColor(226, 74, 62));
    headFill.setColorAt(1, QColor(244, 128, 82));
    p.fillPath(head.simplified(), headFill);
    for (int x : {62, 228}) {   // binder rings
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 30, 24));
        p.drawEllipse(QPointF(x, 12), 5, 5);
        p.setPen(QPen(QColor(90, 96, 110), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, 12), QPointF(x, -8));
    }

    // Column c starts at 19 + 36c, so the seven columns end at 271, inside the card's 290.
    const double cw = 36, ch = 24, left = 19, top = 58;
    QFont small(QStringLiteral("Arial"));
    small.setPixelSize(11);
    small.setBold(true);
    p.setFont(small);
    const char* days = "MTWTFSS";
    for (int c = 0; c < 7; ++c) {
        // Columns 5 and 6, the weekend, are headed in red.
        p.setPen(c >= 5 ? QColor(226, 74, 62) : QColor(110, 118, 130));
        p.drawText(QRectF(left + c * cw, top - 16, cw, 14), Qt::AlignCenter, QString(QLatin1Char(days[c])));
    }
    // Shifts: E early, L late, N night, D day, H holiday; '.' an empty cell.
    const char* rows[4] = {"EELL..N", "DDDHH..", "NN..EED", "LLHHH.."};
    auto shiftColour = [](char s) {
        switch (s) {
        case 'E': return QColor(26, 188, 156);
        case 'L': return QColor(243, 156, 18);
        case 'N': return QColor(109, 76, 178);
        case 'D': return QColor(52, 152, 219);
        case 'H': return QColor(46, 180, 100);
        default: return QColor(0, 0, 0, 0);
        }
    };
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 7; ++c) {
            // Each cell is inset 2 on both sides; rows are ch + 5 = 29 apart.
            const QRectF cell(left + c * cw + 2, top + r * (ch + 5), cw - 4, ch);
            const char s = rows[r][c];
            p.setPen(Qt::NoPen);
            if (s == '.') {
                p.setBrush(c >= 5 ? QColor(246, 232, 230) : QColor(238, 242, 247));
                p.drawRoundedRect(cell, 4, 4);
                continue;
            }
            p.setBrush(shiftColour(s));
            p.drawRoundedRect(cell, 4, 4);
            p.setPen(Qt::white);
            p.drawText(cell, Qt::AlignCenter, QString(QLatin1Char(s)));
        }
    }
    // Today.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(226, 74, 62), 2.5));
    // Outlines column 3, row 1 as today, a little larger than the cell.
    p.drawRoundedRect(QRectF(left + 3 * cw, top + 1 * (ch + 5) - 2, cw, ch + 4), 5, 5);
    p.restore();

    p.end();
    return img;
}

} // namespace qv
