#pragma once
// Module-level state shared by the whole program, and the configuration files.

#include <QString>
#include <array>
#include <memory>

#include "platform/core/Platform.h"
#include "store/Database.h"

namespace qv {

struct Session {
    QString AppPath;            // start directory with a trailing separator
    QString RosterPath;         // full path of the open roster database
    std::unique_ptr<Database> RosterDb;
    QString FormCaption;        // "QUARTIVO - " + RosterPath in lower case
    QString RosterTitle;
    int WeekLength = 5;
    int DayWidth = 286;
    int NamesWidth = 2010;
    int StartTick = 0;
    // QUAR.CFG's fields behind the roster path: nothing here reads them; they are kept to be
    // written back unchanged.
    std::array<QString, 3> CfgKeptFields;
    QString PubHolText;         // the holiday text: proposed, then as confirmed
    bool PubHolConfirmed = false;
};

// The settings read at start-up, as the main window applies them.
struct StartupSettings {
    int weekLength = 5;                 // 5 or 7
    bool day7ButtonInFront = true;      // 5-day week: the 7-day button shows
    QString title;
    int dayWidth = 286;
    int namesWidth = 2010;
    FontSpec grid1Font;                 // headerGrid
    FontSpec grid2Font;                 // rosterGrid
    FontSpec monthFonts[7];             // monthBands(0)..monthBands(6)
    FontSpec titleFont;                 // Title
};

enum class ConfigOutcome {
    Ok,            // RosterDb is open, settings read
    EndProgram,    // a message was shown; the program must end now
};

// Reads QUAR.CFG from AppPath, checks QUAR.INI, opens the roster (or a replacement
// copy of the template) and reads its Settings record.
ConfigOutcome ReadConfig(Session& m, StartupSettings& out);

// Writes QUAR.CFG from RosterPath and the three kept fields: four quoted fields,
// three commas, CR LF. Returns false (and reports it) when the file cannot be written.
bool WriteConfig(const Session& m);

// Parses the text of QUAR.CFG (UTF-8); false when it ends before the fourth field.
// Fields not reached keep the values they had.
bool ParseConfigFields(const QByteArray& text, QString fields[4]);

// Why a roster did not open, in one plain line as the "Couldn't Locate" message gives it;
// empty when no roster was named.
QString RosterProblemReason(const RosterFileProblem& problem);

// How many numbered replacement rosters (Roster0.MDB ...) are tried before giving up.
inline constexpr int kMaxReplacementRosters = 1000;

// The current settings that WriteSettings stores in the Settings record.
struct CurrentSettings {
    int weekLength = 5;
    QString title;
    int dayWidth = 286;
    int namesWidth = 2010;
    FontSpec rosterFont;     // from headerGrid
    FontSpec titleFont;      // from Title
};

// Writes every field of the open roster's Settings record; a failure is reported
// in a message box and false returned.
bool WriteSettings(Session& m, const CurrentSettings& s);

} // namespace qv
