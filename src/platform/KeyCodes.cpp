/*
 * Maps Qt keys to the VirtualKey numbers and Qt modifiers to the ShiftBits masks. Only the named
 * keys, space, digits, letters and F1 to F12 are covered; keypad keys are not told apart and every
 * other key gives 0.
 */
#include "platform/KeyCodes.h"

namespace qv {

int VirtualKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Backspace: return VK_Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_Return;
    case Qt::Key_Escape: return VK_Escape;
    case Qt::Key_PageUp: return VK_Prior;
    case Qt::Key_PageDown: return VK_Next;
    case Qt::Key_End: return VK_End;
    case Qt::Key_Home: return VK_Home;
    case Qt::Key_Left: return VK_Left;
    case Qt::Key_Up: return VK_Up;
    case Qt::Key_Right: return VK_Right;
    case Qt::Key_Down: return VK_Down;
    case Qt::Key_Insert: return VK_Insert;
    case Qt::Key_Delete: return VK_Delete;
    case Qt::Key_Space: return 32;
    default: break;
    }
    // Qt's digit and letter keys have the same values as the codes here (Key_0 is 48, Key_A is
    // 65), so they are returned unchanged.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + (key - Qt::Key_F1);
    return 0;
}

int ShiftOf(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= ShiftMask;
    if (m & Qt::ControlModifier)
        s |= CtrlMask;
    if (m & Qt::AltModifier)
        s |= AltMask;
    return s;
}

} // namespace qv
