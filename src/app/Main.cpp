#include "app/Main.h"

#include <QApplication>
#include <QDir>

#include "app/Fm1.h"
#include "app/StartUp.h"
#include "platform/QtPlatform.h"

namespace qv {

int Main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(appTitle());
    QtPlatform qtPlatform;
    setPlatform(&qtPlatform);

    Module1 m;
    m.AppPath = QDir::currentPath() + QLatin1Char('/');
    int result = 1;
    {
        Fm1 w(m);
        if (StartUp(w))
            result = app.exec();
    }
    setPlatform(nullptr);
    return result;
}

} // namespace qv
