#pragma once
// Waits on the platform's clock (seconds since midnight), letting pending events run.

namespace qv {

class Platform;

// Seconds to the nearest whole second, halves to the even neighbour.
int WholeSeconds(double seconds);

// Seconds from `from` to `now` on a clock that wraps at midnight.
double SecondsSince(int from, double now);

// Lets events run until at least `seconds` have passed since the whole second `from`.
// Ends also when the clock passes midnight.
void WaitSince(Platform& p, int from, double seconds);

} // namespace qv
