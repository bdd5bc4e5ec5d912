#include <QCoreApplication>
#include <QTextStream>

#include "store/Database.h"

// Writes the blank roster template: one blank row and a complete settings record.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: mkquarini <path of QUAR.INI>\n";
        return 2;
    }
    QString error;
    if (!qv::CreateRosterTemplate(QString::fromLocal8Bit(argv[1]), &error)) {
        QTextStream(stderr) << "mkquarini: " << error << "\n";
        return 1;
    }
    return 0;
}
