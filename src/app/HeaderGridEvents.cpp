#include "app/HeaderGridEvents.h"

#include "app/Fm1.h"
#include "view/ViewLayout.h"

namespace qv {

void HeaderGridEvents::unboundReadData(RowBuffer& rows, const std::optional<QString>& start, bool prior)
{
    w.headerRows->RowSupply(rows, start, prior);
}

} // namespace qv
