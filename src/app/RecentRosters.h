#pragma once
// The last rosters opened, listed in the File menu above Exit ("&1 ...", "&2 ..."), kept per
// user with QSettings. QUAR.CFG still names only the roster of the next start.

#include <QString>
#include <QStringList>

class QAction;

namespace qv {

class MainWindow;

class RecentRosters {
public:
    static constexpr int kShown = 4;

    // Adds its items to the File menu, above Exit.
    explicit RecentRosters(MainWindow& w);

    // After a roster opened: it goes first in the list.
    void Remember(const QString& rosterPath);
    // Takes a roster off the list.
    void Forget(const QString& rosterPath);
    QStringList Paths() const;
    // The File menu's item for the list's entry index (hidden when there is none).
    QAction* Item(int index) const { return items[index]; }
    // Opens entry index; one no longer there is taken off the list with a message instead.
    void OpenRecent(int index);

private:
    void Store(const QStringList& paths);
    void Refresh();
    MainWindow& w;
    QAction* items[kShown] = {};
    QAction* separator = nullptr;
};

} // namespace qv
