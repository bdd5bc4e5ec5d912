#include "store/RosterDoc.h"

#include <algorithm>

#include "store/RecordTable.h"

// The rows' cells as the document holds them: read from the file when first asked for,
// a bounded number kept decoded, the least recently used let go.

namespace qv {

namespace {

// A row's cells as read from the file, counted against the cache's bound.
void holdCells(RosterRow& r, const CellText& cells, int* heldRows, qsizetype* heldBytes)
{
    r.cells = cells;
    r.cellsRead = true;
    ++*heldRows;
    *heldBytes += cells.size();
}

} // namespace

bool RosterDoc::sameRows(const RecordTable& file, const RosterRows& heads) const
{
    if (heads.size() != rows->size())
        return false;
    // The rows held are compared whole; those never read can only differ in the file.
    std::map<qint64, const RosterRow*> held;
    for (size_t k = 0; k < heads.size(); ++k) {
        const RosterRow &a = heads[k], &b = (*rows)[k];
        if (a.id != b.id || a.name.isNull() != b.name.isNull() || a.name != b.name)
            return false;
        if (!b.cellsRead)
            continue;
        if (b.cells.isNull() != a.cellsRead)
            return false;
        if (!b.cells.isNull())
            held.emplace(b.id, &b);
    }
    if (held.empty())
        return true;
    std::vector<qint64> ids;
    for (const auto& [id, r] : held)
        ids.push_back(id);
    size_t found = 0;
    bool same = true;
    const bool whole = file.read(ids, [&](const RecordView& v) {
        const auto it = held.find(v.id());
        const CellText cells = v.text(1);
        same = it != held.end() && cells.isNull() == it->second->cells.isNull() && cells == it->second->cells;
        ++found;
        return same;
    }, {1});
    return whole && same && found == held.size();
}

const RosterRow& RosterDoc::row(int i) const
{
    RosterRow& r = (*rows)[size_t(i)];
    if (!r.cellsRead)
        readCells(i);
    // A snapshot handed out may be read on another thread: it is left as it is.
    if (rows.use_count() == 1)
        r.lastUse = ++useClock;
    return r;
}

QString RosterDoc::cells(int i) const
{
    if (!valid(i))
        return QString();
    trimCache();
    return row(i).cells.toString();
}

bool RosterDoc::cellsMissing(int i) const
{
    if (!valid(i))
        return false;
    const RosterRow& r = (*rows)[size_t(i)];
    return r.cellsRead && r.cells.isNull();
}

void RosterDoc::readCells(int i) const
{
    if (!table)
        return;
    // The rows on screen are read in one statement: the row asked for and the unread
    // rows after it.
    constexpr int kReadAhead = 48;
    std::vector<qint64> ids;
    std::vector<int> at;
    for (int k = i; k < rowCount() && int(ids.size()) < kReadAhead; ++k) {
        const RosterRow& r = (*rows)[size_t(k)];
        if (r.cellsRead)
            break;
        ids.push_back(r.id);
        at.push_back(k);
    }
    // Identities rise with the rows (a new record comes last), so a record is found by halving.
    table->read(ids, [&](const RecordView& v) {
        const auto it = std::lower_bound(ids.begin(), ids.end(), v.id());
        if (it == ids.end() || *it != v.id())
            return true;
        holdCells((*rows)[size_t(at[size_t(it - ids.begin())])], v.text(1), &heldRows, &heldBytes);
        return true;
    }, {1});
    // A record another copy of the program deleted stays unread (shown empty, refused to
    // commands) until the rows are read again.
}

void RosterDoc::trimCache() const
{
    if (running || rows.use_count() > 1 || (heldRows <= kCachedRows && heldBytes <= kCachedBytes))
        return;
    std::vector<std::pair<quint32, int>> held;
    qsizetype bytes = 0;
    for (int k = 0; k < rowCount(); ++k) {
        const RosterRow& r = (*rows)[size_t(k)];
        if (r.cellsRead && !r.cells.isNull() && r.id != 0) {
            held.emplace_back(r.lastUse, k);
            bytes += r.cells.size();
        }
    }
    std::sort(held.begin(), held.end());
    int count = int(held.size());
    // Down to half the bound, so that reading on does not trim again at once.
    for (const auto& [use, k] : held) {
        if (count <= kCachedRows / 2 && bytes <= kCachedBytes / 2)
            break;
        RosterRow& r = (*rows)[size_t(k)];
        bytes -= r.cells.size();
        r.cells = CellText();
        r.cellsRead = false;
        forgetIndex(k);
        --count;
    }
    heldRows = count;
    heldBytes = bytes;
}

RosterSnapshot RosterDoc::snapshot() const
{
    std::vector<qint64> ids;
    for (const RosterRow& r : *rows)
        if (!r.cellsRead)
            ids.push_back(r.id);
    if (!ids.empty() && table) {
        size_t k = 0;
        table->read(ids, [&](const RecordView& v) {
            while (k < rows->size() && (*rows)[k].id < v.id())
                ++k;
            if (k < rows->size() && (*rows)[k].id == v.id() && !(*rows)[k].cellsRead)
                holdCells((*rows)[k], v.text(1), &heldRows, &heldBytes);
            return true;
        }, {1});
    }
    return rows;
}

std::vector<std::optional<QString>> RosterDoc::dayTexts(int i, int first, int count) const
{
    trimCache();
    if (!valid(i) || row(i).cells.isNull())
        return std::vector<std::optional<QString>>(size_t(std::max(count, 0)));
    const CellText& cells = row(i).cells;
    // A short string is read whole faster than its index is built.
    if (cells.size() < 2 * DayScanIndex::kBlock)
        return FindDayTexts(cells, first, count);
    if (scanIndex.size() < rows->size())
        scanIndex.resize(rows->size());
    auto& index = scanIndex[size_t(i)];
    if (!index || index->length() != cells.size())
        index = std::make_unique<DayScanIndex>(cells);
    return FindDayTexts(cells, first, count, index.get());
}

void RosterDoc::forgetIndex(int i) const
{
    if (i >= 0 && size_t(i) < scanIndex.size())
        scanIndex[size_t(i)].reset();
}

} // namespace qv
