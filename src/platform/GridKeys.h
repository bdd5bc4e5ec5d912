#pragma once
// Classic virtual-key numbers and shift bits, as the grid's key and mouse events carry them.

#include <QString>
#include <Qt>

namespace qv {

// The virtual-key number of a Qt key (0 when there is none): 8 Backspace, 9 Tab, 13 Enter,
// 27 Esc, 33-40 paging and arrows, 45 Insert, 46 Delete, 48-57 digits, 65-90 letters
// (upper case whatever the shift state), 96-111 the number pad, 112 F1...
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// The Qt key for a virtual-key number, Qt::Key_unknown when there is none.
int qtKeyFromVirtual(int keyCode);

// The text a virtual key types with these shift bits (letters, digits, space), else empty.
QString textOfVirtualKey(int keyCode, int shift);

// 1 Shift, 2 Ctrl, 4 Alt.
int shiftBits(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers modifiersFromShift(int shift);

// 1 left, 2 right, 4 middle.
int mouseButtonBits(Qt::MouseButtons buttons);

} // namespace qv
