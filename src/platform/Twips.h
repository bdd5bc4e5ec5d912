#pragma once
// The one conversion between the model's twips and the widgets' pixels.

#include <QRectF>
#include <QWidget>
#include <cmath>

namespace qv {

inline double twipsPerPixel(const QWidget* w)
{
    const int dpi = w ? w->logicalDpiX() : 96;
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

inline int toPixels(double twips, const QWidget* w) { return int(std::lround(twips / twipsPerPixel(w))); }
inline double toTwips(double pixels, const QWidget* w) { return pixels * twipsPerPixel(w); }

// Places a widget in twips and remembers the twips, so that reading them back
// does not lose what the pixel grid rounds away.
inline void setTwipsGeometry(QWidget* w, double left, double top, double width, double height)
{
    w->setProperty("qvTwips", QRectF(left, top, width, height));
    w->setGeometry(toPixels(left, w), toPixels(top, w), toPixels(width, w), toPixels(height, w));
}

inline QRectF twipsGeometry(const QWidget* w)
{
    const QVariant v = w->property("qvTwips");
    if (v.isValid())
        return v.toRectF();
    const QRect g = w->geometry();
    return QRectF(toTwips(g.x(), w), toTwips(g.y(), w), toTwips(g.width(), w), toTwips(g.height(), w));
}

} // namespace qv
