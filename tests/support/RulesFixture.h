#pragma once
// What the tests of the rules' windows share: a roster file given its rules, and a day's
// cell typed as the user types it.

#include <QtTest>

#include "rules/core/RulesStore.h"
#include "support/RosterFixture.h"

namespace qv::test {

inline bool WriteRulesTo(const QString& file, const rules::RulesModel& model)
{
    auto db = Database::open(file);
    if (!db || !rules::WriteRules(*db, model))
        return false;
    db->close();
    return true;
}

// Goes to the row's cell of that day and types the text, then Enter.
inline void TypeIntoDay(RosterFixture& f, int row, int day, const QString& text)
{
    f.goTo(QString::number(row), f.w->rosterWindow.columnOfDay(day));
    QTest::keyClicks(f.w->rosterGrid, text);
    QTest::keyClick(f.w->rosterGrid, Qt::Key_Return);
}

} // namespace qv::test
