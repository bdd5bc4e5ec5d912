#pragma once
// Switching between 5- and 7-day weeks.

namespace qv {

class MainContext;

class WeekMode {
public:
    explicit WeekMode(MainContext& w) : w(w) {}

    void FiveDays();
    void SevenDays();
    // The toolbar's pair of buttons: the other week length.
    void Toggle();

private:
    void Switch(int length);
    MainContext& w;
};

} // namespace qv
