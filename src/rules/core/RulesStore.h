#pragma once
// The rules model in the roster file, beside Roster and Settings, which keep their shape so
// that earlier versions read the file as before:
//   Codes            gains Minutes, StartTime, EndTime, Kind and NotFollowedBy;
//   Contracts        (Person, limits...) one record a person; Person '' is the default;
//   ContractShifts   (Person, Code, MostWeek, MostMonth, MostRange);
//   Cover            (Code, Weekday, Day, Requirement, UnderWeight, OverWeight);
//   Wishes           (Person, Day, Code, Wanted, Weight).
// A table or column is made when first written; a file without them reads as having no
// rules. Every change is a command of the roster document: one transaction, one undo step.
// Contracts and wishes are kept under the person's name, so they follow the row through
// every row command (which moves names with their cells) and through earlier versions'
// edits; FollowRenames carries them along when a row is renamed.

#include <QString>
#include <optional>

#include "rules/core/RulesModel.h"

namespace qv {
class Database;
class RosterDoc;
} // namespace qv

namespace qv::rules {

// The model the file holds; *error set only when a table could not be read.
RulesModel ReadRules(Database& db, QString* error = nullptr);

// Commands; false with the document's lastError() when refused, or when CheckRules
// refuses the model (nothing runs then).
bool SaveCodeMeanings(RosterDoc& doc, const std::vector<CodeMeaning>& codes);           // "Codes"
bool SaveContract(RosterDoc& doc, const QString& person, const std::optional<Contract>& contract);  // "Contract"
bool SaveDefaultContract(RosterDoc& doc, const Contract& contract);                      // "Default Contract"
// Every person's contract and the default at once, as one step (Tools > People...). "People"
bool SaveContracts(RosterDoc& doc, const std::map<QString, Contract>& contracts, const Contract& defaultContract);
bool SaveCover(RosterDoc& doc, const Cover& cover);                                      // "Cover"
// The wish of a person for a code on a day is set (or, with none, taken away); a wish
// never changes a cell. "Wish"
bool SetWish(RosterDoc& doc, const QString& person, int day, const QString& code, const std::optional<Wish>& wish);
// The whole model at once, as one step. "Rules"
bool SaveRules(RosterDoc& doc, const RulesModel& model);

// Writes the model into the file outside any document (a new roster being made); one
// transaction. False with *error.
bool WriteRules(Database& db, const RulesModel& model, QString* error = nullptr);

// From now on a rename of a row in this document carries the person's contract and wishes
// to the new name, in the rename's own command (so undone with it). While another row
// still bears the old name they are copied, otherwise moved.
void FollowRenames(RosterDoc& doc);

} // namespace qv::rules
