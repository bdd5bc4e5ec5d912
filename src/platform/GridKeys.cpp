/*
 * Translates between Qt key events and the classic numeric key codes and shift bits that the
 * grid's key and mouse events carry. virtualKeyCode goes from a Qt key to a code, and
 * qtKeyFromVirtual goes back over a smaller set. textOfVirtualKey gives the character a code
 * types. shiftBits and modifiersFromShift convert the Shift, Ctrl and Alt bits in both directions,
 * and mouseButtonBits packs buttons the same way.
 */
#include "platform/GridKeys.h"

namespace qv {

int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag only changes the result for digits and for the four arithmetic keys and
    // Period. For example, Key_7 gives 55, but with KeypadModifier it gives 96 + 7 = 103.
    const bool pad = modifiers & Qt::KeypadModifier;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return pad ? 96 + (qtKey - Qt::Key_0) : 48 + (qtKey - Qt::Key_0);
    // Qt reports letters by their upper-case key whatever the shift state, so "a" and "A" both
    // give 65.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    // F1 gives 112 and F24 gives 112 + 23 = 135, which is the top of the range qtKeyFromVirtual
    // accepts.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Help: return 47;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    // Shifted symbols report the key they sit on (US layout).
    case Qt::Key_ParenRight: return 48;
    case Qt::Key_Exclam: return 49;
    case Qt::Key_At: return 50;
    case Qt::Key_NumberSign: return 51;
    case Qt::Key_Dollar: return 52;
    case Qt::Key_Percent: return 53;
    case Qt::Key_AsciiCircum: return 54;
    case Qt::Key_Ampersand: return 55;
    case Qt::Key_Asterisk: return pad ? 106 : 56;
    case Qt::Key_ParenLeft: return 57;
    case Qt::Key_Plus: return pad ? 107 : 187;
    case Qt::Key_Minus: return pad ? 109 : 189;
    case Qt::Key_Period: return pad ? 110 : 190;
    case Qt::Key_Slash: return pad ? 111 : 191;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Greater: return 190;
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    default: return 0;
    }
}

int qtKeyFromVirtual(int keyCode)
{
    // Only the codes listed here come back as a Qt key. Codes such as 12, 19, 20 and the symbol
    // codes give Key_unknown.
    if (keyCode >= 48 && keyCode <= 57)
        return Qt::Key_0 + (keyCode - 48);
    if (keyCode >= 65 && keyCode <= 90)
        return Qt::Key_A + (keyCode - 65);
    // Keypad digits come back as plain Key_0 to Key_9 without the keypad flag, so 103 returns
    // Key_7.
    if (keyCode >= 96 && keyCode <= 105)
        return Qt::Key_0 + (keyCode - 96);
    if (keyCode >= 112 && keyCode <= 135)
        return Qt::Key_F1 + (keyCode - 112);
    switch (keyCode) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 16: return Qt::Key_Shift;
    case 17: return Qt::Key_Control;
    case 18: return Qt::Key_Alt;
    case 27: return Qt::Key_Escape;
    case 32: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    default: return Qt::Key_unknown;
    }
}

QString textOfVirtualKey(int keyCode, int shift)
{
    // Bits 2 and 4 are Ctrl and Alt; with either set, a key types no text.
    if (shift & 6)
        return {};
    if (keyCode >= 65 && keyCode <= 90)
        return QString(QChar((shift & 1) ? keyCode : keyCode + 32));
    // Shifted top-row digits type nothing here, but keypad digits type their digit whatever the
    // shift bit.
    if ((keyCode >= 48 && keyCode <= 57 && !(shift & 1)) || (keyCode >= 96 && keyCode <= 105))
        return QString(QChar('0' + (keyCode >= 96 ? keyCode - 96 : keyCode - 48)));
    if (keyCode == 32)
        return QStringLiteral(" ");
    return {};
}

int shiftBits(Qt::KeyboardModifiers modifiers)
{
    // Only Shift, Ctrl and Alt are kept; Meta and the keypad flag are dropped, so
    // modifiersFromShift restores just these three.
    return ((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0)
        | ((modifiers & Qt::AltModifier) ? 4 : 0);
}

Qt::KeyboardModifiers modifiersFromShift(int shift)
{
    Qt::KeyboardModifiers m;
    if (shift & 1)
        m |= Qt::ShiftModifier;
    if (shift & 2)
        m |= Qt::ControlModifier;
    if (shift & 4)
        m |= Qt::AltModifier;
    return m;
}

int mouseButtonBits(Qt::MouseButtons buttons)
{
    // Buttons other than left, right and middle contribute no bit.
    return ((buttons & Qt::LeftButton) ? 1 : 0) | ((buttons & Qt::RightButton) ? 2 : 0)
        | ((buttons & Qt::MiddleButton) ? 4 : 0);
}

} // namespace qv
