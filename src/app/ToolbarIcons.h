#pragma once
#include <QIcon>
#include <QString>

namespace qv {
// Our own toolbar pictures, drawn at run time: "new", "open", "save", "copy", "paste",
// "print", "day5", "day7", "help".
QIcon ToolbarIcon(const QString& name);
}
