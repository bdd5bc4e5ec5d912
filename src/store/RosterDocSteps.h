#pragma once
// The steps of a roster document's history. Not for use outside src/store.

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "store/RosterDoc.h"

namespace qv {

// One reversible change. A cell change keeps only the part of the cell string that
// differs, so a step costs what was typed, not the row's whole history.
struct RosterDoc::Op {
    enum Kind { Splice, Name, Row, Add, Remove, Swap, Table, Days } kind = Splice;
    int row = 0;
    int other = 0;      // Swap: the second row
    int day = 0;        // Splice: the day it changed
    int pos = 0;        // Splice: where the texts differ
    QString removed;    // Name: the old name
    QString inserted;   // Name: the new name
    QByteArray cut;     // Splice: the old part
    QByteArray put;     // Splice: the new part
    RosterRow was;      // Row: the old row; Remove: the row deleted
    RosterRow now;      // Row: the new row; Add: the row added
    std::shared_ptr<const TableWrite> table;  // Table: the write and its reverse
    std::shared_ptr<const DaySplices> days;   // Days: one day changed in many rows
};

// One day changed in many rows: per row where its cell string changed and the old part
// there (a day's old text, a few bytes); the new parts are few (a text replaced, an entry
// added) and held once.
struct RosterDoc::DaySplices {
    struct Entry {
        int row;
        int pos;
        int cutEnd;   // the old part is cuts[previous entry's cutEnd, cutEnd)
        int put;      // index into puts
    };
    int day = 0;
    std::vector<Entry> entries;
    QByteArray cuts;
    std::vector<QByteArray> puts;

    void add(int row, int pos, const QByteArray& cut, const QByteArray& put)
    {
        int k = 0;
        while (k < int(puts.size()) && puts[size_t(k)] != put)
            ++k;
        if (k == int(puts.size()))
            puts.push_back(put);
        cuts += cut;
        entries.push_back({row, pos, int(cuts.size()), k});
    }
    QByteArray cutOf(size_t k) const
    {
        const int from = k ? entries[k - 1].cutEnd : 0;
        return cuts.mid(from, entries[k].cutEnd - from);
    }
};

struct RosterDoc::Step {
    QString label;
    QString mergeKey;
    std::vector<Op> ops;
    int focusRow = -1;
    int focusDay = -1;
};

// The cell string holds part at pos.
inline bool HoldsPart(const CellText& cells, qsizetype pos, const QByteArray& part)
{
    return pos >= 0 && pos + part.size() <= cells.size() && QByteArrayView(cells.utf8()).sliced(pos, part.size()) == part;
}

} // namespace qv
