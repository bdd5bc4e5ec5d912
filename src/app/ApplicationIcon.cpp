#include "app/ApplicationIcon.h"

// The resource lives in a static library: it must be pulled in by name.
static void initDesktopResource() { Q_INIT_RESOURCE(desktop); }

namespace qv {

QIcon ApplicationIcon()
{
    initDesktopResource();
    QIcon icon;
    // The same pictures as the installed icons (resources/desktop, drawn from quartivo.svg).
    icon.addFile(QStringLiteral(":/icons/quartivo-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/icons/quartivo-256.png"), QSize(256, 256));
    return icon;
}

} // namespace qv
