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

#include "view/core/GridSource.h"

namespace qv {

class RosterDoc;
struct RosterChange;

class RosterGridModel : public QObject, public GridSource {
    Q_OBJECT
public:
    explicit RosterGridModel(QObject* parent = nullptr);

    // The document whose rows are shown; null shows no rows.
    void setDocument(RosterDoc* doc);
    RosterDoc* document() const { return doc; }

    // The window of days: the day of column 1's week (or of column 1 in the narrow layout),
    // the last column, and the layout.
    void setWindow(int firstDay, int lastColumn, bool narrow);
    int firstDay() const { return first; }
    int lastColumn() const { return lastCol; }
    bool narrow() const { return narrowLayout; }

    int rowCount() const override;
    int columnCount() const { return lastCol + 1; }
    // The name (column 0), a separator's blank, a day's text, or a null text for a day
    // without an entry.
    QString cellText(int row, int col) const override;
    const QString* rowCells(int row, int* count) const override;

    // The day a column shows; 0 for the names column and the week separators.
    int dayOfColumn(int col) const;
    // The column that shows a day, or -1 when the window does not show it.
    int columnOfDay(int day) const;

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

    RosterDoc* doc = nullptr;
    int first = 0;
    int lastCol = 0;
    bool narrowLayout = false;
    mutable std::unordered_map<int, std::vector<QString>> texts;
};

} // namespace qv
