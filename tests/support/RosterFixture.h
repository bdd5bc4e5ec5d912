#pragma once
// A roster folder for tests: QUAR.INI from the build, QUAR.CFG naming a roster made from
// rows given as (name, cell string), the scripted platform with today pinned, and the
// main window started on it.

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "platform/DataGrid.h"
#include "support/FakePlatform.h"
#include "support/StoredRecords.h"
#include "support/WindowParts.h"
#include "store/CellString.h"
#include "store/Database.h"
#include "store/DayNumber.h"
#include "view/core/RosterGridModel.h"

namespace qv::test {

struct Row {
    QString name;
    QVariant cells;  // a null QVariant stores "no value"
};

class RosterFixture {
public:
    QTemporaryDir dir;
    QTemporaryDir settingsDir;   // the user's settings (recent rosters) for this test alone
    ScopedFakePlatform fake;
    Session m;
    std::unique_ptr<MainWindow> w;
    QString previousCwd = QDir::currentPath();

    explicit RosterFixture(const QDate& today = QDate(2026, 12, 16))
    {
        fake->pinnedToday = today;
        fake->processRealEvents = true;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        QFile::copy(QStringLiteral(QUARTIVO_TEMPLATE), path(QStringLiteral("QUAR.INI")));
        QFile::setPermissions(path(QStringLiteral("QUAR.INI")), QFile::ReadOwner | QFile::WriteOwner);
        QDir::setCurrent(dir.path());
        m.AppPath = dir.path() + QLatin1Char('/');
    }

    ~RosterFixture()
    {
        w.reset();
        QDir::setCurrent(previousCwd);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // What the body grid shows: a cell's text (row index, column) and its number of rows.
    QString shown(int row, int col) const { return w->rosterGrid->shownText(row, col); }
    int shownRows() const { return w->rosterGrid->rowCount(); }

    // Writes QUAR.CFG naming the roster (four quoted fields).
    void writeConfig(const QString& rosterPath)
    {
        QFile f(path(QStringLiteral("QUAR.CFG")));
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("\"%1\",\"\",\"\",\"\"\r\n").arg(rosterPath).toUtf8());
    }

    // Makes a roster from the template with these rows (the template's blank row replaced),
    // and settings field 0 (week length) set.
    QString makeRoster(const QString& name, const std::vector<Row>& rows, int weekLength = 5)
    {
        const QString file = path(name);
        QFile::copy(path(QStringLiteral("QUAR.INI")), file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        auto db = Database::open(file);
        std::vector<std::pair<QVariant, QVariant>> records;
        for (const Row& r : rows)
            records.emplace_back(r.name, r.cells);
        ReplaceRosterRecords(*db, records);
        StoreSettings(*db, {{SettingsField::WeekLength, weekLength}});
        return file;
    }

    // Starts the program on the roster QUAR.CFG names; the main window is shown.
    bool start()
    {
        w = std::make_unique<MainWindow>(m);
        w->resize(fake->screenW / 15, fake->screenH / 15);
        return StartUp(*w) && QTest::qWaitForWindowExposed(w.get());
    }

    // The centre of a body-grid cell, in the pixels of the grid's viewport.
    QPoint cellPoint(int visibleRow, int col) const
    {
        const DataGrid* g = w->rosterGrid;
        const double k = g->logicalDpiX() / 1440.0;
        return QPoint(int(std::lround((g->columnLeft(col) + g->columnWidth(col) / 2.0) * k)),
                      int(std::lround((g->rowTop(visibleRow) + g->rowHeight() / 2.0) * k)));
    }

    // A left click on a body-grid cell.
    void clickCell(int visibleRow, int col)
    {
        QTest::mouseClick(w->rosterGrid->viewport(), Qt::LeftButton, {}, cellPoint(visibleRow, col));
    }

    // Puts the focus in the body grid on that row and column.
    void goTo(const QString& bookmark, int col)
    {
        w->activateWindow();
        w->rosterGrid->setFocus();
        w->rosterGrid->setBookmark(bookmark);
        w->rosterGrid->setCol(col);
    }

    // Puts text into a cell of the body grid and commits the row, as an edit does.
    void storeText(const QString& bookmark, int col, const QString& text)
    {
        w->rosterGrid->setBookmark(bookmark);
        w->rosterWindow.setCurrentColumn(col);
        w->rosterGrid->setColumnText(col, text);
        w->rosterGrid->commitRow();
    }

    // The cell string and name of row `index` as a roster file (the open one unless named)
    // holds them now.
    QVariant storedField(int index, int field, const QString& file = QString())
    {
        auto db = Database::open(file.isEmpty() ? m.RosterPath : file);
        return db ? StoredValue(*db, QStringLiteral("Roster"), index, field) : QVariant();
    }
    QString storedCells(int index, const QString& file = QString()) { return storedField(index, 1, file).toString(); }
    QString storedName(int index) { return storedField(index, 0).toString(); }
    // Every record of the open roster's file as "name|cell string".
    QStringList storedRecords()
    {
        QStringList out;
        const int n = storedRowCount();
        for (int i = 0; i < n; ++i)
            out << storedName(i) + QLatin1Char('|') + storedCells(i);
        return out;
    }
    // A field of the Settings record as a roster file (the open one unless named) holds it.
    QVariant storedSetting(SettingsField field, const QString& file = QString())
    {
        auto db = Database::open(file.isEmpty() ? m.RosterPath : file);
        return db ? StoredSetting(*db, field) : QVariant();
    }
    void storeSetting(const QString& file, SettingsField field, const QVariant& value)
    {
        auto db = Database::open(file);
        if (db)
            StoreSettings(*db, {{field, value}});
    }
    int storedRowCount()
    {
        auto db = Database::open(m.RosterPath);
        return db ? StoredCount(*db, QStringLiteral("Roster")) : -1;
    }
};

// Rows as storedRecords gives them.
inline QStringList RecordLines(const std::vector<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows)
        out << r.name + QLatin1Char('|') + r.cells.toString();
    return out;
}

// A cell string with the given texts: {day, text} in order.
inline QString Cells(const std::vector<std::pair<int, QString>>& entries)
{
    QString s = QStringLiteral("~");
    for (const auto& [day, text] : entries)
        s = SetDayText(s, day, text);
    return s;
}

} // namespace qv::test
