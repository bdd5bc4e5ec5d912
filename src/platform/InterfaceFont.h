#pragma once

#include <QFont>

namespace qv {

// The font for menus and dialogs: the given one when its face is proportional; otherwise the
// same size and weight in a proportional sans family that is installed. Where fontconfig knows
// no sans face but a monospaced one (only fonts-liberation installed), "sans-serif" resolves to
// a face of fixed pitch and every dialog would read like a terminal.
QFont proportionalInterfaceFont(const QFont& font);

// Gives the application proportionalInterfaceFont of its present font; call once after the
// QApplication is made and before any window.
void useProportionalInterfaceFont();

} // namespace qv
