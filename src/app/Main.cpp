#include "app/Main.h"

#include <QApplication>

namespace qv {

int Main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}

} // namespace qv
