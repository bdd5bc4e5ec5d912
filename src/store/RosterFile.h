#pragma once
// Roster files as files: the blank template and copies.

#include <QString>

namespace qv {

// What kept a file from opening as a roster (Database::open), so that the user can be
// told why in plain words.
struct RosterFileProblem {
    enum Kind {
        None,
        NoPath,       // no file was named
        NotFound,     // nothing there (a folder on a drive not mounted today)
        Unreadable,   // there, but the system will not let it be read
        NotRoster,    // readable, but not a roster this program can work on
        Damaged,      // a roster database with structural damage
    };
    Kind kind = None;
    qint64 cutOffAfter = -1;   // Damaged by being cut short: the bytes the file still holds
};

// The title of a new roster, and of one whose Settings record is missing.
inline QString NewRosterTitle() { return QStringLiteral("ROSTER"); }

// Makes a new roster file at path (which must not exist): the tables, one blank Roster
// record (name "", cell string "~") and the complete default Settings record.
bool CreateRosterTemplate(const QString& path, QString* error = nullptr);

// Copies a roster file onto to (replacing it, with any log of its own left by a crash).
// Fails when to is open in this program, as copying onto an open roster would spoil it.
// A from that is open here has its log folded into the file first.
bool CopyRosterFile(const QString& from, const QString& to, QString* error = nullptr);

} // namespace qv
