#pragma once
// Mark Public Holidays: one text down the current day's column, in every row at once.

#include <QString>

namespace qv {

class MainContext;

class Holidays {
public:
    explicit Holidays(MainContext& w) : w(w) {}

    void MarkPubHols();

    // The text the dialog proposes for a cell's text.
    static QString Proposal(const QString& cellText);

private:
    MainContext& w;
};

} // namespace qv
