/*
 * Time helpers on the platform's clock of seconds since midnight; the wait polls that clock,
 * running pending events and sleeping 5 milliseconds between checks.
 */
#include "app/core/Clock.h"

#include <QThread>
#include <cmath>

#include "platform/Platform.h"

namespace qv {

int WholeSeconds(double seconds) { return int(std::nearbyint(seconds)); }

double SecondsSince(int from, double now)
{
    double d = now - from;
    if (d < -1.0)  // the clock passed midnight since `from`
        d += 86400.0;
    return d;
}

void WaitSince(Platform& p, int from, double seconds)
{
    while (SecondsSince(from, p.secondsSinceMidnight()) < seconds) {
        p.doEvents();
        QThread::msleep(5);
    }
}

} // namespace qv
