#include "platform/InterfaceFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

namespace qv {

namespace {

// What a reader sees: some faces of fixed pitch (Noto Sans Mono) are not said to be so by
// fontconfig, but in each "iiii" is as wide as "MMMM".
bool monospaced(const QFont& font)
{
    if (QFontInfo(font).fixedPitch())
        return true;
    const QFontMetricsF m(font);
    return qFuzzyCompare(m.horizontalAdvance(QStringLiteral("iiii")), m.horizontalAdvance(QStringLiteral("MMMM")));
}

// A family that is installed under that name (not a substitute), of variable pitch and with
// Latin letters, so that it is a face a dialog can be read in.
bool usableProportional(const QString& family)
{
    if (!QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin))
        return false;
    const QFont font(family);
    return QFontInfo(font).family().compare(family, Qt::CaseInsensitive) == 0 && !monospaced(font);
}

QString proportionalFamily()
{
    static const char* const preferred[] = {"DejaVu Sans", "Liberation Sans", "Noto Sans", "Cantarell",
                                            "FreeSans", "Nimbus Sans", "Arial"};
    for (const char* family : preferred)
        if (usableProportional(QString::fromLatin1(family)))
            return QString::fromLatin1(family);
    const QStringList families = QFontDatabase::families(QFontDatabase::Latin);
    QString anyProportional;
    for (const QString& family : families) {
        if (QFontDatabase::isFixedPitch(family) || !usableProportional(family))
            continue;
        if (family.contains(QLatin1String("Sans"), Qt::CaseInsensitive))
            return family;
        if (anyProportional.isEmpty())
            anyProportional = family;
    }
    return anyProportional;
}

} // namespace

QFont proportionalInterfaceFont(const QFont& font)
{
    if (!monospaced(font))
        return font;
    const QString family = proportionalFamily();
    if (family.isEmpty())
        return font;
    QFont proportional = font;
    proportional.setFamilies({family});
    proportional.setStyleHint(QFont::SansSerif);
    proportional.setFixedPitch(false);
    return proportional;
}

void useProportionalInterfaceFont()
{
    const QFont font = QApplication::font();
    const QFont chosen = proportionalInterfaceFont(font);
    if (chosen != font)
        QApplication::setFont(chosen);
}

} // namespace qv
