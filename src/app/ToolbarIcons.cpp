/*
 * Draws each toolbar picture on a transparent 32 by 32 pixmap with antialiased painting and wraps
 * it in a QIcon. ToolbarIcon picks the drawing by its name, and two helpers draw the shapes that
 * several icons share: a page with its top right corner folded, and a calendar sheet with a
 * coloured band and a digit. A name that matches no branch gives a fully transparent icon, because
 * nothing is painted on the cleared pixmap.
 */
#include "app/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qv {

namespace {

// Fills r with the given brush and outlines it with the caller's pen. The fold is 30% of the
// width, so an 18 pixel wide page loses a 5.4 pixel square at its top right. The two lines after
// the outline draw the crease of that corner.
void page(QPainter& p, QRectF r, const QColor& fill)
{
    QPainterPath path;
    const double fold = r.width() * 0.3;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Draws at fixed coordinates on the whole 32 by 32 canvas: a white rounded sheet with its top 7
// pixels in the band colour, two dark rings above it, and then the digit centred below the band.
// It leaves the painter's pen and font changed for the caller.
void calendar(QPainter& p, const QString& digit, const QColor& band)
{
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3, 5, 26, 24), 3, 3);
    p.setBrush(band);
    p.drawRect(QRectF(3, 5, 26, 7));
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.drawLine(QPointF(10, 2), QPointF(10, 8));
    p.drawLine(QPointF(22, 2), QPointF(22, 8));
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(QColor(20, 20, 90));
    p.drawText(QRectF(3, 12, 26, 17), Qt::AlignCenter, digit);
}

} // namespace

QIcon ToolbarIcon(const QString& name)
{
    // The transparent fill comes first, so only the drawn shapes show on the toolbar.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // This is the outline pen for every shape; branches that draw lines or text set their own pen
    // after it.
    p.setPen(QPen(QColor(50, 50, 50), 1.5));

    if (name == QLatin1String("new")) {
        page(p, QRectF(7, 3, 18, 26), Qt::white);
        // The green plus sign is drawn over the page's lower right corner.
        p.setPen(QPen(QColor(0, 140, 0), 3));
        p.drawLine(QPointF(22, 20), QPointF(22, 30));
        p.drawLine(QPointF(17, 25), QPointF(27, 25));
    } else if (name == QLatin1String("open")) {
        p.setBrush(QColor(230, 190, 80));
        p.drawRect(QRectF(3, 9, 26, 19));
        p.drawRect(QRectF(3, 6, 10, 4));
        p.setBrush(QColor(250, 215, 110));
        QPolygonF flap{QPointF(7, 14), QPointF(31, 14), QPointF(27, 28), QPointF(3, 28)};
        p.drawPolygon(flap);
    } else if (name == QLatin1String("save")) {
        p.setBrush(QColor(60, 90, 170));
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(9, 18, 14, 10));
    } else if (name == QLatin1String("copy")) {
        page(p, QRectF(4, 3, 16, 20), QColor(235, 235, 235));
        // It is drawn second, so the white page overlaps the grey one beneath it.
        page(p, QRectF(12, 9, 16, 20), Qt::white);
    } else if (name == QLatin1String("paste")) {
        p.setBrush(QColor(180, 130, 70));
        p.drawRoundedRect(QRectF(5, 5, 20, 24), 2, 2);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(10, 2, 10, 6));
        page(p, QRectF(14, 12, 14, 18), Qt::white);
    } else if (name == QLatin1String("print")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(120, 120, 130));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 20, 14, 9));
    } else if (name == QLatin1String("day5")) {
        calendar(p, QStringLiteral("5"), QColor(90, 140, 220));
    } else if (name == QLatin1String("day7")) {
        calendar(p, QStringLiteral("7"), QColor(220, 110, 80));
    } else if (name == QLatin1String("help")) {
        p.setBrush(QColor(40, 110, 200));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPixelSize(18);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
    }
    // The painter is ended before the pixmap is handed to QIcon.
    p.end();
    return QIcon(pm);
}

} // namespace qv
