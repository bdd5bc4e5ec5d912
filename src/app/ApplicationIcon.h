#pragma once
// The program's own icon (a roster sheet), as the launcher and the windows show it.

#include <QIcon>

namespace qv {
QIcon ApplicationIcon();
}
