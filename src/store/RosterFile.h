#pragma once
// Roster files as files: the blank template and copies.

#include <QString>

namespace qv {

// Makes a new roster file at path (which must not exist): the tables, one blank Roster
// record (name "", cell string "~") and the complete default Settings record.
bool CreateRosterTemplate(const QString& path, QString* error = nullptr);

// Copies a roster file onto to (replacing it, with any log of its own left by a crash).
// Fails when to is open in this program, as copying onto an open roster would spoil it.
// A from that is open here has its log folded into the file first.
bool CopyRosterFile(const QString& from, const QString& to, QString* error = nullptr);

} // namespace qv
