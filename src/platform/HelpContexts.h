#pragma once
// The help topics the program opens by number (F1 in a window, a Help button).

namespace qv {

// Context numbers the program opens help at.
enum HelpContext {
    HelpContents = 0,
    HelpResizing = 14,
    HelpJumpDate = 17,
    HelpCount = 27,
    HelpAdd = 28,
    HelpRowReport = 29,
    HelpExport = 40,
    HelpImportHolidays = 41,
};

} // namespace qv
