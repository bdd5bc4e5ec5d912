#pragma once
// Helpers the export writers share; not for use outside them.

#include <QElapsedTimer>
#include <utility>

#include "export/core/RosterExport.h"

namespace qv::exportdetail {

// The rows a request exports: [first, end).
std::pair<int, int> RowSpan(const RosterRows& rows, const ExportRequest& request);
// A text of nothing but blanks shows as an empty cell: it is not exported.
bool IsBlankText(const QString& text);

// Calls the progress hook once per slice of time, not once per row.
class Pacer {
public:
    Pacer(const ExportHooks& hooks, qint64 total);
    bool step(qint64 done);   // false: cancelled
    bool finish();

private:
    const ExportHooks& hooks;
    qint64 total;
    QElapsedTimer clock;
};

} // namespace qv::exportdetail
