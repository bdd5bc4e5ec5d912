/*
 * The same clock helpers, plus a wait that reports its progress. Each round reports the fraction
 * waited, clamped to 0..1, before testing whether the wait is over, so the last report is always
 * 1.
 */
#include "config/Clock.h"

#include <QThread>
#include <algorithm>
#include <cmath>

#include "platform/core/Platform.h"

namespace qv {

int WholeSeconds(double seconds) { return int(std::nearbyint(seconds)); }

double SecondsSince(int from, double now)
{
    double d = now - from;
    // A difference down to -1 second is kept as it is, because from is rounded: from 9.6 stored as
    // 10, read at 9.7, gives -0.3 and not a midnight wrap.
    if (d < -1.0)  // the clock passed midnight since `from`
        d += 86400.0;
    return d;
}

void WaitSince(Platform& p, int from, double seconds) { WaitSince(p, from, seconds, {}); }

void WaitSince(Platform& p, int from, double seconds, const std::function<void(double)>& progress)
{
    for (;;) {
        const double waited = SecondsSince(from, p.secondsSinceMidnight());
        if (progress)
            progress(seconds > 0 ? std::clamp(waited / seconds, 0.0, 1.0) : 1.0);
        if (waited >= seconds)
            break;
        p.doEvents();
        QThread::msleep(5);
    }
}

} // namespace qv
