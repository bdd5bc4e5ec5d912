#pragma once
// The classic virtual-key numbers the key tables compare with. Qt's keys map onto them in
// GridKeys.h (virtualKeyCode, shiftBits).

namespace qv {

enum VirtualKey {
    VK_Back = 8, VK_Tab = 9, VK_Return = 13, VK_Escape = 27, VK_Prior = 33, VK_Next = 34,
    VK_End = 35, VK_Home = 36, VK_Left = 37, VK_Up = 38, VK_Right = 39, VK_Down = 40,
    VK_Insert = 45, VK_Delete = 46, VK_F1 = 112
};

enum ShiftBits { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

} // namespace qv
