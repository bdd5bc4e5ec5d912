// Times the daily backup of a large synthetic roster (the engine's copy into the backups
// folder), listing the backups, and start-up with and without the backup after it.
//   bench_backup [rows] [years] [runs]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include "BenchSupport.h"
#include "app/MainWindow.h"
#include "app/RosterBackups.h"
#include "app/StartUp.h"
#include "store/Backups.h"
#include "store/Database.h"
#include "support/FakePlatform.h"

using namespace qv;

namespace {

// Start-up until the window is shown, then until the event loop has run once more (when a
// user's first key would be handled) and, with backups on, until the backup is written.
struct StartTimes {
    double shown = 0, firstEvent = 0, backupDone = 0;
};

StartTimes timeStart(Session& m, bool withBackup)
{
    StartTimes t;
    MainWindow w(m);
    w.resize(1280, 800);
    w.backups->enabled = withBackup;
    QElapsedTimer clock;
    clock.start();
    if (!StartUp(w))
        return t;
    t.shown = clock.nsecsElapsed() / 1e6;
    bool ran = false;
    QTimer::singleShot(0, &w, [&] { ran = true; });
    while (!ran)
        QCoreApplication::processEvents();
    t.firstEvent = clock.nsecsElapsed() / 1e6;
    w.backups->WaitForBackup();
    t.backupDone = clock.nsecsElapsed() / 1e6;
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 500;
    const int years = argc > 2 ? atoi(argv[2]) : 20;
    const int runs = argc > 3 ? atoi(argv[3]) : 7;
    QTextStream out(stdout);

    QTemporaryDir dir;
    ScopedFakePlatform fake;
    fake->clockStep = 1.0;  // the start-up wait passes at once
    QDate today(2026, 12, 16);
    fake->pinnedToday = today;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    QFile::copy(QStringLiteral(QUARTIVO_TEMPLATE), dir.filePath(QStringLiteral("QUAR.INI")));
    QDir::setCurrent(dir.path());
    const QString file = bench::MakeSyntheticRoster(dir.filePath(QStringLiteral("Big.MDB")), rows, years, today);
    {
        QFile cfg(dir.filePath(QStringLiteral("QUAR.CFG")));
        cfg.open(QIODevice::WriteOnly);
        cfg.write(QStringLiteral("\"%1\",\"\",\"\",\"\"\r\n").arg(file).toUtf8());
    }
    out << "roster: " << rows << " rows, " << years << " years, " << QFileInfo(file).size() / 1024 << " KB\n";

    int day = 0;
    const double backup = bench::MedianMs(runs, [&] { BackUpRoster(file, today.addDays(day++), 100); });
    out << "backup (VACUUM INTO the backups folder), median: " << backup << " ms, "
        << QFileInfo(BackupPath(file, today)).size() / 1024 << " KB\n";
    const double copy = bench::MedianMs(runs, [&] {
        QFile::remove(dir.filePath(QStringLiteral("plain.copy")));
        QFile::copy(file, dir.filePath(QStringLiteral("plain.copy")));
    });
    out << "for comparison, a plain file copy, median: " << copy << " ms\n";
    while (ListBackups(file).size() < kBackupsKept)
        BackUpRoster(file, today.addDays(day++), 100);
    const double list = bench::MedianMs(runs, [&] { ListBackups(file); });
    out << "listing " << ListBackups(file).size() << " backups with their row counts, median: " << list << " ms\n";

    today = today.addDays(1000);   // no backup of these days yet
    Session m;
    m.AppPath = dir.path() + QLatin1Char('/');
    std::vector<double> shownOff, shownOn, firstOff, firstOn, done;
    for (int i = 0; i < runs; ++i) {
        const StartTimes off = timeStart(m, false);
        fake->pinnedToday = today = today.addDays(1);   // a backup is due at every start
        const StartTimes on = timeStart(m, true);
        if (!QFileInfo::exists(BackupPath(file, today)))
            out << "no backup was made at start-up\n";
        shownOff.push_back(off.shown);
        shownOn.push_back(on.shown);
        firstOff.push_back(off.firstEvent);
        firstOn.push_back(on.firstEvent);
        done.push_back(on.backupDone);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    out << "start-up to the window shown (pinned clock, no wait), median: without backup " << median(shownOff)
        << " ms, with backup " << median(shownOn) << " ms\n";
    out << "to the first event handled after it: without " << median(firstOff) << " ms, with " << median(firstOn)
        << " ms\n";
    out << "to the backup written (on its own thread), median: " << median(done) << " ms\n";
    return 0;
}
