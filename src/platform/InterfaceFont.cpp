#include "platform/InterfaceFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

namespace qv {

namespace {

// A family that is installed under that name (not a substitute), of variable pitch and with
// Latin letters, so that it is a face a dialog can be read in.
bool usableProportional(const QString& family)
{
    if (!QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin))
        return false;
    const QFontInfo info{QFont(family)};
    return info.family().compare(family, Qt::CaseInsensitive) == 0 && !info.fixedPitch();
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
    if (!QFontInfo(font).fixedPitch())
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
