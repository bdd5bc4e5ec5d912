/*
 * Keeps the installed platform behind platform() and works out a box's buttons and default.
 */
#include "platform/core/Platform.h"

#include <QtGlobal>

namespace qv {

namespace {
Platform* current = nullptr;
}

Platform& platform()
{
    // Calling before setPlatform is an error; Q_ASSERT_X catches it in debug builds only.
    Q_ASSERT_X(current, "qv::platform", "no platform installed");
    return *current;
}

void setPlatform(Platform* p) { current = p; }

QList<Button> ButtonsOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: break;
    case Buttons::OkCancel: return {Button::Ok, Button::Cancel};
    case Buttons::AbortRetryIgnore: return {Button::Abort, Button::Retry, Button::Ignore};
    case Buttons::YesNoCancel: return {Button::Yes, Button::No, Button::Cancel};
    case Buttons::YesNo: return {Button::Yes, Button::No};
    case Buttons::RetryCancel: return {Button::Retry, Button::Cancel};
    }
    // Buttons::Ok, and any value outside the enum, get a lone Ok.
    return {Button::Ok};
}

Button DefaultButtonOf(const BoxStyle& style)
{
    const QList<Button> buttons = ButtonsOf(style.buttons);
    // A default of None, or one outside the set, falls back to the leftmost: YesNo with Cancel as
    // default gives Yes.
    return buttons.contains(style.defaultButton) ? style.defaultButton : buttons.first();
}

} // namespace qv
