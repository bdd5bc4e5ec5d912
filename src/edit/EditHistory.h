#pragma once
// Undo and Redo of the roster's commands: the Edit menu's two items, their captions,
// and where the cursor goes afterwards.

#include <QString>

namespace qv {

class MainContext;
struct RosterChange;

class EditHistory {
public:
    explicit EditHistory(MainContext& w) : w(w) {}

    void Undo();
    void Redo();
    // Captions and enabled state of the two items follow the history.
    void UpdateActions();

private:
    void Step(bool back);
    MainContext& w;
};

} // namespace qv
