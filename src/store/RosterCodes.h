#pragma once
// The roster's codes and its staffing line settings, kept in tables of the roster file
// beside Roster and Settings: Codes (Code TEXT PRIMARY KEY, Description TEXT, Colour TEXT)
// and Staffing (Code TEXT, Minimum1 .. Minimum7 INTEGER; Sunday = 1). Either table is made
// when first saved; a roster without them reads as having no codes and the proposed
// staffing settings. Changes are commands of the roster document, so they are undone
// and redone with its other steps.

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace qv {

class Database;
class RosterDoc;

struct CellCode {
    QString code;         // what a cell's text begins with
    QString description;
    QString colour;       // background, "#rrggbb"
    bool operator==(const CellCode&) const = default;
};
using CellCodes = std::vector<CellCode>;

struct StaffingSettings {
    QString code = QStringLiteral("D");
    std::array<int, 7> minimum{};  // Sunday = index 0; 0 = no minimum
    bool operator==(const StaffingSettings&) const = default;
};

// "#rrggbb" (any case on reading) as 0xrrggbb; nullopt for anything else.
std::optional<unsigned> ParseColour(const QString& text);
QString ColourText(unsigned rgb);

// Why a list of codes cannot be saved (an empty or doubled code, a code with "~" or
// blanks, a colour not of the form #rrggbb); empty when it can.
QString CheckCodes(const CellCodes& codes);

// Reading; a missing table gives no codes / the proposed settings. *error is set only
// when the file could not be read.
CellCodes ReadCodes(Database& db, QString* error = nullptr);
StaffingSettings ReadStaffing(Database& db, QString* error = nullptr);

// Commands "Codes" and "Staffing Line": one transaction, one undo step. False with the
// document's lastError() when refused; codes CheckCodes refuses are not saved (false,
// nothing runs). The table is made when first saved and taken away again by undoing that.
bool SaveCodes(RosterDoc& doc, const CellCodes& codes);
bool SaveStaffing(RosterDoc& doc, const StaffingSettings& settings);

} // namespace qv
