#include "view/core/RosterGridModel.h"

#include <algorithm>

#include "store/RosterDoc.h"
#include "view/core/DayMarks.h"
#include "view/core/RosterWindow.h"
#include "view/core/WindowModel.h"

namespace qv {

namespace {
// Enough for any screen; a grid scrolled over thousands of rows does not keep them all.
constexpr size_t kRowsKept = 1024;
} // namespace

RosterGridModel::RosterGridModel(const RosterWindow& window, QObject* parent) : QObject(parent), window(window)
{
    // The rows are read again once the window is laid out; texts read for the same days
    // still hold then, as the document's changes keep them up to date.
    connect(&window, &RosterWindow::laidOut, this, &RosterGridModel::reset);
}

void RosterGridModel::setDocument(RosterDoc* d)
{
    if (doc)
        disconnect(doc, nullptr, this, nullptr);
    doc = d;
    if (doc) {
        connect(doc, &RosterDoc::changed, this, &RosterGridModel::documentChanged);
        connect(doc, &QObject::destroyed, this, [this] { setDocument(nullptr); });
    }
    texts.clear();
    emit reset();
}

int RosterGridModel::rowCount() const { return doc ? doc->rowCount() : 0; }

int RosterGridModel::columnCount() const { return window.lastColumn() + 1; }

const std::vector<QString>& RosterGridModel::rowTexts(int row) const
{
    const WindowDays days{window.firstDay(), window.lastColumn(), window.narrow()};
    if (!(days == readFor)) {
        texts.clear();
        readFor = days;
    }
    auto it = texts.find(row);
    if (it != texts.end())
        return it->second;
    if (texts.size() >= kRowsKept)
        texts.clear();
    const int first = window.firstDay(), lastCol = window.lastColumn();
    const bool narrowLayout = window.narrow();
    std::vector<QString> t(size_t(lastCol) + 1);
    t[0] = doc->name(row);
    // The window's days are one run (a separator repeats the Sunday before it).
    const int firstDay = ColumnDay(first, 1, narrowLayout);
    const int count = std::max(0, ColumnDay(first, lastCol, narrowLayout) - firstDay + 1);
    const std::vector<std::optional<QString>> dayTexts = doc->dayTexts(row, firstDay, count);
    for (int k = 1; k <= lastCol; ++k) {
        if (IsSeparator(k, narrowLayout)) {
            t[size_t(k)] = QStringLiteral(" ");
            continue;
        }
        const int i = ColumnDay(first, k, narrowLayout) - firstDay;
        if (i >= 0 && i < count && dayTexts[size_t(i)])
            t[size_t(k)] = *dayTexts[size_t(i)];
    }
    return texts.emplace(row, std::move(t)).first->second;
}

QString RosterGridModel::cellText(int row, int col) const
{
    if (!doc || row < 0 || row >= doc->rowCount() || col < 0)
        return {};
    const std::vector<QString>& t = rowTexts(row);
    return size_t(col) < t.size() ? t[size_t(col)] : QString();
}

const QString* RosterGridModel::rowCells(int row, int* count) const
{
    if (!doc || row < 0 || row >= doc->rowCount())
        return nullptr;
    const std::vector<QString>& t = rowTexts(row);
    *count = int(t.size());
    return t.data();
}

unsigned RosterGridModel::cellMarks(int row, int col) const
{
    if (!dayMarks || !doc || row < 0 || row >= doc->rowCount())
        return 0;
    const int day = window.dayOfColumn(col);
    return day > 0 ? dayMarks->marks(row, day) : 0;
}

QString RosterGridModel::cellNote(int row, int col) const
{
    if (!dayMarks || !doc || row < 0 || row >= doc->rowCount())
        return {};
    const int day = window.dayOfColumn(col);
    return day > 0 ? dayMarks->note(row, day) : QString();
}

QString RosterGridModel::cellAside(int row, int col) const
{
    if (!dayMarks || !doc || row < 0 || row >= doc->rowCount() || col != 0)
        return {};
    return dayMarks->aside(row);
}

void RosterGridModel::reload()
{
    texts.clear();
    emit reset();
}

void RosterGridModel::documentChanged(const RosterChange& change)
{
    if (change.rowCount) {
        // Rows moved up or down: every index after the change may now be another row.
        texts.clear();
        emit reset();
        return;
    }
    QList<int> rows;
    for (const int r : change.rows) {
        texts.erase(r);
        rows.append(r);
    }
    if (!rows.isEmpty())
        emit rowsChanged(rows);
}

} // namespace qv
