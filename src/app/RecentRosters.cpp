/*
 * Keeps the recent-roster list in the user's settings under one key and mirrors it into kShown
 * fixed File-menu actions placed above Exit. Remember and Forget edit the stored list through
 * Paths and Store, and Store ends in Refresh, so the menu always matches what was written. Each
 * action carries its path as data. OpenRecent reads that path, test-opens the database, and either
 * hands the path to the window's roster files or drops it from the list.
 */
#include "app/RecentRosters.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "app/MainWindow.h"
#include "app/RosterFiles.h"

namespace qv {

namespace {
const QString kKey = QStringLiteral("RecentRosters");

// The user's own settings file (~/.config/Quartivo/Quartivo.ini); tests point it elsewhere
// with QSettings::setPath.
QSettings userSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quartivo"), QStringLiteral("Quartivo"));
}

// An empty path stays empty so that Remember can reject it. Any other path is made absolute
// against the current directory, so one file reached by two relative names is stored once.
QString absolute(const QString& path) { return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath(); }
} // namespace

RecentRosters::RecentRosters(MainWindow& window) : w(window)
{
    for (int i = 0; i < kShown; ++i) {
        items[i] = new QAction(w.fileMenu);
        items[i]->setObjectName(QStringLiteral("recentRoster%1").arg(i + 1));
        w.fileMenu->insertAction(w.exitAction, items[i]);
        // i is captured by value, so each item opens its own slot; the path is read from the
        // item's data when clicked, and Refresh keeps that data current.
        QObject::connect(items[i], &QAction::triggered, &w, [this, i] { OpenRecent(i); });
    }
    // Inserted after the loop, so it sits between the last item and Exit.
    separator = w.fileMenu->insertSeparator(w.exitAction);
    Refresh();
}

QStringList RecentRosters::Paths() const
{
    QStringList paths = userSettings().value(kKey).toStringList();
    // Empty entries are dropped before trimming, so they never take one of the kShown slots.
    paths.removeAll(QString());
    return paths.mid(0, kShown);
}

void RecentRosters::Store(const QStringList& paths)
{
    QSettings settings = userSettings();
    // Trimming here drops the oldest entry when Remember grows the list: with four stored,
    // prepending a fifth path loses the last one.
    settings.setValue(kKey, paths.mid(0, kShown));
    settings.sync();
    Refresh();
}

void RecentRosters::Remember(const QString& rosterPath)
{
    const QString path = absolute(rosterPath);
    if (path.isEmpty())
        return;
    QStringList paths = Paths();
    // Removing first moves a roster that is already listed to the top instead of listing it twice.
    paths.removeAll(path);
    paths.prepend(path);
    Store(paths);
}

void RecentRosters::Forget(const QString& rosterPath)
{
    QStringList paths = Paths();
    // Compared in absolute form, as stored; nothing is written unless an entry was actually
    // removed.
    if (paths.removeAll(absolute(rosterPath)) > 0)
        Store(paths);
}

void RecentRosters::Refresh()
{
    const QStringList paths = Paths();
    for (int i = 0; i < kShown; ++i) {
        const bool used = i < paths.size();
        QString caption;
        if (used) {
            QString shown = paths[i];
            // A path's own '&' is doubled so the menu shows it literally; the "&1 " prefix gives
            // the item its mnemonic, 1 to kShown.
            shown.replace(QLatin1Char('&'), QLatin1String("&&"));
            caption = QStringLiteral("&%1 ").arg(i + 1) + shown;
        }
        items[i]->setText(caption);
        items[i]->setVisible(used);
        // Hidden items get empty data, so OpenRecent on them returns at once.
        items[i]->setData(used ? paths[i] : QString());
    }
    separator->setVisible(!paths.isEmpty());
}

void RecentRosters::OpenRecent(int index)
{
    const QString path = items[index]->data().toString();
    if (path.isEmpty())
        return;
    // One that would not open is not replaced by a new roster, as at start-up: it leaves
    // the list, and the roster open stays.
    QString error;
    RosterFileProblem problem;
    // Opened only as a probe and closed again before OpenNamed, which opens the file itself.
    std::unique_ptr<Database> probe = Database::open(path, &error, &problem);
    if (!probe) {
        QString text = QStringLiteral("Couldn't Locate your Previous Roster, named: ") + path;
        const QString reason = RosterProblemReason(problem);
        if (!reason.isEmpty())
            text += u'\n' + reason;
        platform().msgBox(text + QStringLiteral("\nIt is taken off the list of recent rosters."));
        Forget(path);
        return;
    }
    probe->close();
    w.files->OpenNamed(path);
}

} // namespace qv
