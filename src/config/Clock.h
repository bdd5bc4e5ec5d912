#pragma once
// Waits on the platform's clock (seconds since midnight), letting pending events run.

#include <functional>

namespace qv {

class Platform;

// Seconds to the nearest whole second, halves to the even neighbour.
int WholeSeconds(double seconds);

// Seconds from `from` to `now` on a clock that wraps at midnight.
double SecondsSince(int from, double now);

// Lets events run until at least `seconds` have passed since the whole second `from`.
// Ends also when the clock passes midnight.
void WaitSince(Platform& p, int from, double seconds);
// The same wait, telling `progress` how far it has come (0 to 1) on every round.
void WaitSince(Platform& p, int from, double seconds, const std::function<void(double)>& progress);

} // namespace qv
