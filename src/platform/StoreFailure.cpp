/*
 * Builds the stop box for a failed store, the detail after a blank line when there is one.
 */
#include "platform/StoreFailure.h"

#include "platform/core/Platform.h"

namespace qv {

void ReportStoreFailure(const QString& detail)
{
    QString text = QStringLiteral("ERROR: The change was not stored in the roster file.");
    if (!detail.isEmpty())
        text += QStringLiteral("\r\r") + detail;
    platform().msgBox(text, Icon::Stop, appTitle());
}

} // namespace qv
