#include "platform/core/Platform.h"

#include <QtGlobal>

namespace qv {

namespace {
Platform* current = nullptr;
}

Platform& platform()
{
    Q_ASSERT_X(current, "qv::platform", "no platform installed");
    return *current;
}

void setPlatform(Platform* p) { current = p; }

} // namespace qv
