#pragma once
// The roster as the body grid shows it: one row per roster row, column 0 the name and
// columns 1.. the days of the window. It keeps no copy of the roster: it reads the texts
// of the rows the grid asks for from the roster document (one pass over a row's cell
// string, kept until that row or the window changes) and turns the document's changes into
// "repaint these rows". So what a refresh costs follows the rows on screen.

#include <QList>
#include <QObject>
#include <QString>
#include <unordered_map>
#include <vector>

#include "platform/core/GridSource.h"

namespace qv {

class DayMarks;
class RosterDoc;
class RosterWindow;
struct RosterChange;

class RosterGridModel : public QObject, public GridSource {
    Q_OBJECT
public:
    // Shows the days of the window, and follows it as it changes.
    explicit RosterGridModel(const RosterWindow& window, QObject* parent = nullptr);

    // The document whose rows are shown; null shows no rows.
    void setDocument(RosterDoc* doc);
    RosterDoc* document() const { return doc; }

    int rowCount() const override;
    int columnCount() const;
    // The name (column 0), a separator's blank, a day's text, or a null text for a day
    // without an entry.
    QString cellText(int row, int col) const override;
    const QString* rowCells(int row, int* count) const override;

    // Who marks the days shown (broken rules, wishes); null marks none. Its changes are
    // told to the grid by its owner.
    void setMarks(const DayMarks* marks) { dayMarks = marks; }
    bool anyMarks() const override { return dayMarks && doc; }
    unsigned cellMarks(int row, int col) const override;
    QString cellNote(int row, int col) const override;
    QString cellAside(int row, int col) const override;

    // Forgets every text read, e.g. after a failed store left the document reloaded.
    void reload();

signals:
    // Rows whose texts changed: repaint them.
    void rowsChanged(const QList<int>& rows);
    // The rows as a whole changed (their number, or the window): read them again.
    void reset();

private:
    void documentChanged(const RosterChange& change);
    const std::vector<QString>& rowTexts(int row) const;

    const RosterWindow& window;
    RosterDoc* doc = nullptr;
    const DayMarks* dayMarks = nullptr;
    // The days the kept texts were read for: other days make them void.
    struct WindowDays {
        int firstDay = 0, lastColumn = -1;
        bool narrow = false;
        bool operator==(const WindowDays&) const = default;
    };
    mutable WindowDays readFor;
    mutable std::unordered_map<int, std::vector<QString>> texts;
};

} // namespace qv
