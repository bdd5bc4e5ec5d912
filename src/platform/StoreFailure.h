#pragma once
// The store shows no box of its own: a failed store reaches the user through here.

#include <QString>

namespace qv {

// Tells the user that a store failed ("ERROR: ..." box, stop icon); the program goes on.
void ReportStoreFailure(const QString& detail);

} // namespace qv
