/*
 * Runs the program: it creates the QApplication and installs a Qt platform held on the stack. When
 * a roster was named at start, it rewrites QUAR.CFG to point at that roster, keeping fields 1
 * onward read from the old file. Then it builds the window and runs the event loop only if StartUp
 * succeeds. The platform is uninstalled on every return path.
 */
#include "app/Main.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "export/core/CommandLine.h"
#include "platform/InterfaceFont.h"
#include "platform/QtPlatform.h"

namespace qv {

int Main(int argc, char** argv, const WindowStart& start)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(appTitle());
    useProportionalInterfaceFont();
    QtPlatform qtPlatform;
    setPlatform(&qtPlatform);

    Session m;
    m.AppPath = QDir::currentPath() + QLatin1Char('/');
    if (!start.roster.isEmpty()) {
        // As Open Roster: the roster named becomes the one QUAR.CFG remembers.
        QFile cfg(m.AppPath + QStringLiteral("QUAR.CFG"));
        QString fields[4];
        if (cfg.open(QIODevice::ReadOnly) && ParseConfigFields(cfg.readAll(), fields)) {
            for (size_t k = 0; k < m.CfgKeptFields.size(); ++k)
                m.CfgKeptFields[k] = fields[k + 1];
        }
        cfg.close();
        m.RosterPath = start.roster;
        if (!WriteConfig(m)) {
            setPlatform(nullptr);
            return 1;
        }
    }
    int result = 1;
    {
        // Scoped so the window is destroyed while the platform is still installed.
        MainWindow w(m);
        if (StartUp(w))
            result = app.exec();
    }
    setPlatform(nullptr);
    return result;
}

} // namespace qv
