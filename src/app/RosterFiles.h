#pragma once
// New, Open, Save and Save As of roster files.

#include <QString>

namespace qv {

class MainWindow;

class RosterFiles {
public:
    explicit RosterFiles(MainWindow& w) : w(w) {}
    void NewRoster();
    void OpenRoster();
    void SaveRoster();
    void SaveRosterAs();
    // Opens the roster at path as Open Roster does after its dialog.
    void OpenNamed(const QString& path);

    // A dialog that comes back with this name or an empty one was cancelled.
    static bool Cancelled(const QString& name);

private:
    // Opens RosterPath again as RosterDb with a fresh cursor; false (reported) when it fails.
    bool ReopenRoster();
    // Records the chosen roster in QUAR.CFG and starts up on it.
    void SwitchTo(const QString& chosen, const QString& previous);
    // Puts back the roster that was open before a failed copy.
    void RestoreRoster(const QString& previous);
    MainWindow& w;
};

} // namespace qv
