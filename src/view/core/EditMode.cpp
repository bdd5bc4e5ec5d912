/*
 * Every change emits changed, with the new and previous flags, only when some flag really flipped;
 * toRest emits cameToRest every time.
 */
#include "view/core/EditMode.h"

namespace qv {

void EditMode::set(State state, bool on)
{
    const States before = now;
    now.setFlag(state, on);
    if (now != before)
        emit changed(now, before);
}

void EditMode::clear(States states)
{
    const States before = now;
    now &= ~states;
    if (now != before)
        emit changed(now, before);
}

void EditMode::toRest()
{
    clear(Filling | Dragging);
    emit cameToRest();
}

} // namespace qv
