/*
 * Reads and writes the start-up configuration: a one-line config file naming the roster, a
 * template file that new rosters are copied from, and the roster's Settings record. ReadConfig
 * runs first. It parses the config file, checks that the template opens, and opens the named
 * roster or copies the template to a fresh one. It then turns the first Settings record into
 * session values and StartupSettings, falling back to defaults for values that are empty or out of
 * range. WriteConfig rewrites the config line, and WriteSettings stores the current settings over
 * the roster's first Settings record.
 */
#include "config/Session.h"

#include <QDir>
#include <QFile>
#include <QMetaType>
#include <QSaveFile>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "store/RecordTable.h"
#include "store/SettingsRecord.h"

#include "store/RosterFile.h"

namespace qv {

namespace {

// Both names are appended directly to the session's AppPath, so AppPath must already end in a
// separator.
const QString kCfgName = QStringLiteral("QUAR.CFG");
const QString kIniName = QStringLiteral("QUAR.INI");
const QString kCR = QStringLiteral("\r");

// Narrower columns than these cannot show a day or a name.
constexpr int kMinDayWidth = 80;
constexpr int kMinNamesWidth = 100;

// These are used whenever a stored roster font or title font cannot be applied.
const FontSpec kGridFallback{QStringLiteral("Arial"), 7.8, true, false};
const FontSpec kTitleFallback{QStringLiteral("Arial"), 16, true, false};

// Only space and tab count as blank in the config line, and a CR or LF ends a field just as a
// comma does.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// Some drivers hand back a NULL text column as a null QString rather than a null variant.
bool isNoValue(const QVariant& v)
{
    if (v.isNull())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().isNull();
}

bool isEmptyValue(const QVariant& v)
{
    // Whitespace-only text also counts as empty, so "  " behaves like a missing value.
    return isNoValue(v) || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

bool toNumber(const QVariant& v, double* out)
{
    // A bool is refused, so true never reads as 1. Text is trimmed before it is converted, so " 12
    // " gives 12, while NaN and infinities fail.
    if (isEmptyValue(v) || v.typeId() == QMetaType::Bool)
        return false;
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok)
                                                        : v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *out = d;
    return true;
}

// A whole number as the system converts it: nearest, halves to the even neighbour.
bool toWhole(const QVariant& v, int* out)
{
    double d = 0;
    if (!toNumber(v, &d))
        return false;
    d = std::nearbyint(d);
    // A value outside the int range fails instead of wrapping; 3e9, for example, gives false.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return false;
    *out = int(d);
    return true;
}

// It accepts a real bool, the words true or false in any case and with blanks around them, or a
// number, where anything nonzero is true. "2" gives true and "yes" fails.
bool toBoolean(const QVariant& v, bool* out)
{
    if (isEmptyValue(v))
        return false;
    if (v.typeId() == QMetaType::Bool) {
        *out = v.toBool();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(u"true", Qt::CaseInsensitive) == 0) {
            *out = true;
            return true;
        }
        if (s.compare(u"false", Qt::CaseInsensitive) == 0) {
            *out = false;
            return true;
        }
    }
    double d = 0;
    if (!toNumber(v, &d))
        return false;
    *out = d != 0;
    return true;
}

// The name is kept untrimmed; only a missing or blank name fails.
bool fontName(const QVariant& v, QString* out)
{
    if (isNoValue(v))
        return false;
    const QString s = v.toString();
    if (s.trimmed().isEmpty())
        return false;
    *out = s;
    return true;
}

// Outside these sizes the window cannot be used (text too small to read, or a row taller
// than the screen); such a size fails like an empty one.
constexpr double kMinFontSize = 4;
constexpr double kMaxFontSize = 144;

bool fontSize(const QVariant& v, double* out)
{
    double d = 0;
    // For example, 5 passes, while 3.9 and 200 fail and leave the size as it was.
    if (!toNumber(v, &d) || !(d >= kMinFontSize && d <= kMaxFontSize))
        return false;
    *out = d;
    return true;
}

enum class FontProperty { Name, Size, Bold, Italic };

// One font property assignment; false when the value cannot be applied.
bool assignFontField(FontSpec& font, FontProperty property, const QVariant& v)
{
    switch (property) {
    case FontProperty::Name: return fontName(v, &font.name);
    case FontProperty::Size: return fontSize(v, &font.size);
    case FontProperty::Bold: return toBoolean(v, &font.bold);
    // Italic leaves the switch and is handled by the return after it.
    case FontProperty::Italic: break;
    }
    return toBoolean(v, &font.italic);
}

// A stored font's properties in the order they are applied.
std::array<std::pair<FontProperty, QVariant>, 4> propertiesOf(const StoredFont& f)
{
    // Each property is tried on its own by the callers' loops, so one bad field does not stop the
    // later ones.
    return {{{FontProperty::Name, f.name},
             {FontProperty::Size, f.size},
             {FontProperty::Bold, f.bold},
             {FontProperty::Italic, f.italic}}};
}

// opened tells a file that could not be opened apart from one that opened but did not parse. The
// parser writes fields only as it reaches them, so the fields after a failure keep the values they
// came in with.
bool readConfigFile(const QString& path, QString fields[4], bool* opened)
{
    QFile f(path);
    *opened = f.open(QIODevice::ReadOnly);
    if (!*opened)
        return false;
    return ParseConfigFields(f.readAll(), fields);
}

// Field 0 is the roster path and the fields after it go to CfgKeptFields in order, so
// CfgKeptFields must hold no more than three entries.
void takeFields(Session& m, const QString fields[4])
{
    m.RosterPath = fields[0];
    for (size_t k = 0; k < m.CfgKeptFields.size(); ++k)
        m.CfgKeptFields[k] = fields[k + 1];
}

// Wraps the UTF-8 text in double quotes, the form ParseConfigFields reads back: C:\R.MDB becomes
// "C:\R.MDB".
QByteArray quoted(const QString& s) { return '"' + s.toUtf8() + '"'; }

// Why the named roster did not open, in one plain line for the user.
QString plainReason(const RosterFileProblem& problem)
{
    switch (problem.kind) {
    // No reason text is given for these, and copyTemplate then adds no reason line.
    case RosterFileProblem::None:
    case RosterFileProblem::NoPath:
        return QString();
    case RosterFileProblem::NotFound:
        return QStringLiteral("The file could not be found.");
    case RosterFileProblem::Unreadable:
        return QStringLiteral("The file cannot be read.");
    case RosterFileProblem::NotRoster:
        return QStringLiteral("The file is not a roster file.");
    case RosterFileProblem::Damaged:
        // A negative cutOffAfter leaves the byte count out of the message.
        if (problem.cutOffAfter >= 0)
            return QStringLiteral("The file is damaged: it is cut off after %1 bytes.").arg(problem.cutOffAfter);
        return QStringLiteral("The file is damaged.");
    }
    return QString();
}

// Copies the template to the first free RosterN.MDB of dir; the empty text when none
// of the numbers worked. An existing file is never replaced. Only a first start, with
// no roster named, goes without a word.
QString copyTemplate(const QString& dir, Session& m, const RosterFileProblem& problem, bool* gaveUp)
{
    const QString source = dir + u'/' + kIniName;
    // Tries Roster0 up to Roster(kMaxReplacementRosters - 1). QFile::copy fails when the target
    // already exists, so names that are taken are skipped.
    for (int n = 0; n < kMaxReplacementRosters; ++n) {
        const QString name = QStringLiteral("Roster%1.MDB").arg(n);
        const QString target = dir + u'/' + name;
        if (!QFile::copy(source, target))
            continue;
        // A template kept read-only must not make the new roster read-only.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::WriteUser);
        // Only Roster0 with no roster path named copies silently. A named roster that went
        // missing, or a Roster0 that is already taken, brings the message.
        if (n != 0 || !m.RosterPath.isEmpty()) {
            QString text = QStringLiteral("Couldn't Locate your Previous Roster, named: ") + m.RosterPath + u'\n'
                           + QStringLiteral("Opening a NEW ROSTER named: ") + target + QStringLiteral(" instead.");
            const QString reason = plainReason(problem);
            if (!reason.isEmpty())
                text += u'\n' + reason;
            platform().msgBox(text);
        }
        *gaveUp = false;
        return target;
    }
    *gaveUp = true;
    return QString();
}

// An empty week length or exactly 5 gives a five-day week; anything else, including 6 or
// unreadable text, gives seven. The day-7 button goes in front only when five days are shown.
void applyWeekLength(Session& m, StartupSettings& out, const QVariant& v)
{
    double d = 0;
    const bool five = isEmptyValue(v) || (toNumber(v, &d) && d == 5);
    m.WeekLength = five ? 5 : 7;
    out.weekLength = m.WeekLength;
    out.day7ButtonInFront = five;
}

// The two grid fonts and every month font start from the grid fallback. Each then takes the stored
// fields one by one, and a field that cannot be applied puts the two grid fonts back to the
// fallback.
void applyRosterFont(StartupSettings& out, const StoredFont& stored)
{
    out.grid1Font = kGridFallback;
    out.grid2Font = kGridFallback;
    for (FontSpec& f : out.monthFonts)
        f = kGridFallback;

    std::vector<FontSpec*> targets{&out.grid1Font, &out.grid2Font};
    for (FontSpec& f : out.monthFonts)
        targets.push_back(&f);
    for (FontSpec* target : targets) {
        for (const auto& [property, value] : propertiesOf(stored)) {
            if (!assignFontField(*target, property, value)) {
                out.grid1Font = kGridFallback;
                out.grid2Font = kGridFallback;
            }
        }
    }
}

// A field that fails resets the whole title font, but the later fields are still applied over it.
// A bad name with a good size of 20 therefore leaves the fallback name at 20 points.
void applyTitleFont(StartupSettings& out, const StoredFont& stored)
{
    out.titleFont = kTitleFallback;
    for (const auto& [property, value] : propertiesOf(stored)) {
        if (!assignFontField(out.titleFont, property, value))
            out.titleFont = kTitleFallback;
    }
}

// The roster and its Settings table; a file whose table cannot be read (a damaged
// roster) fails like one that is no roster at all.
bool openRoster(const QString& path, std::unique_ptr<Database>& db, std::optional<RecordTable>& settings,
                QString* error, RosterFileProblem* problem = nullptr)
{
    // settings is cleared first, so a failed call never leaves the table of an earlier roster in
    // place.
    settings.reset();
    db = Database::open(path, error, problem);
    if (db) {
        settings = RecordTable::open(*db, QStringLiteral("Settings"), error);
        // A negative record count is taken to mean the table cannot be read.
        if (settings && settings->recordCount() < 0) {
            if (error)
                *error = settings->lastError();
            settings.reset();
        }
        // Database::open fills in problem for its own failures; a failure to open the table is
        // marked Unreadable here.
        if (!settings && problem)
            problem->kind = RosterFileProblem::Unreadable;
    }
    // db is dropped too unless settings opened, so a false result leaves neither of them held.
    if (!settings)
        db.reset();
    return bool(settings);
}

void reportSettingsNotSaved(const Session& m, const QString& detail)
{
    platform().msgBox(QStringLiteral("ERROR: The Settings of the Roster ") + m.RosterPath
                          + QStringLiteral(" could not be saved.") + kCR + kCR + detail,
                      Icon::Stop);
}

} // namespace

// Reads four comma-separated fields after dropping a leading byte-order mark. A quoted field runs
// to the next quote, a bare field is trimmed of blanks, and a line end ends a field like a comma.
// It returns false when the text ends before the fourth field, unless the last thing read was a
// comma: "a", b ,c gives a, b and c, then false, while a,b,c, gives four fields.
bool ParseConfigFields(const QByteArray& text, QString fields[4])
{
    QString s = QString::fromUtf8(text);
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool afterComma = false;   // a comma announces a field even at the end of the file

    for (int f = 0; f < 4; ++f) {
        if (i >= n && !afterComma)
            return false;
        while (i < n && isBlank(s[i]))
            ++i;
        QString value;
        if (i < n && s[i] == u'"') {
            const qsizetype close = s.indexOf(u'"', i + 1);
            // An unclosed quote takes the rest of the text as the value.
            if (close < 0) {
                value = s.mid(i + 1);
                i = n;
            } else {
                value = s.mid(i + 1, close - i - 1);
                i = close + 1;
                // Text between the closing quote and the next comma or line end is dropped.
                while (i < n && s[i] != u',' && !isLineEnd(s[i]))
                    ++i;
            }
        } else {
            const qsizetype start = i;
            while (i < n && s[i] != u',' && !isLineEnd(s[i]))
                ++i;
            qsizetype end = i;
            while (end > start && isBlank(s[end - 1]))
                --end;
            value = s.mid(start, end - start);
        }
        afterComma = false;
        if (i < n) {
            if (s[i] == u',') {
                afterComma = true;
                ++i;
            } else if (s[i] == u'\r') {
                ++i;
                if (i < n && s[i] == u'\n')
                    ++i;
            } else {
                // A lone LF is passed over.
                ++i;
            }
        }
        fields[f] = value;
    }
    return true;
}

// Writes one CR LF-ended line: the quoted roster path, then each kept field quoted and preceded by
// a comma. QSaveFile replaces the file only on commit, so a failed write leaves the old contents
// in place.
bool WriteConfig(const Session& m)
{
    QByteArray line = quoted(m.RosterPath);
    for (const QString& kept : m.CfgKeptFields)
        line += ',' + quoted(kept);
    line += "\r\n";
    const QString path = m.AppPath + kCfgName;
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        if (f.write(line) == line.size() && f.commit())
            return true;
    } else {
        // A folder that takes no new file may still hold a QUAR.CFG that can be written.
        QFile direct(path);
        if (direct.exists() && direct.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && direct.write(line) == line.size() && direct.flush())
            return true;
    }
    platform().msgBox(QStringLiteral("ERROR: The File QUAR.CFG could not be written to ") + m.AppPath
                          + QStringLiteral(".") + kCR + kCR + f.errorString(),
                      Icon::Stop);
    return false;
}

ConfigOutcome ReadConfig(Session& m, StartupSettings& out)
{
    // These defaults are set first and stay when the stored widths cannot be used.
    m.DayWidth = 286;
    m.NamesWidth = 2010;
    m.RosterPath.clear();

    const QString cfgPath = m.AppPath + kCfgName;
    // The fields start from the current values, so any field the parser does not reach keeps its
    // value.
    QString fields[4] = {m.RosterPath, m.CfgKeptFields[0], m.CfgKeptFields[1], m.CfgKeptFields[2]};
    bool opened = false;
    const bool read = readConfigFile(cfgPath, fields, &opened);
    // Only a config file that cannot be opened ends the program; one that opens but does not parse
    // is rewritten.
    if (!opened) {
        platform().msgBox(QStringLiteral("ERROR: The File QUAR.CFG could not be located. Please ensure the 3 "
                                         "files - QUARTIVO.EXE,QUAR.CFG and QUAR.INI are all located in the "
                                         "current directory."));
        return ConfigOutcome::EndProgram;
    }
    // The fields read before a failure stay, as sequential input leaves them.
    takeFields(m, fields);
    if (!read) {
        platform().msgBox(QStringLiteral("ERROR: The File QUAR.CFG could not be read. It will be Re-created "
                                         "and set to display a Default Roster."));
        m.RosterPath.clear();
        // When the rewrite failed (already reported) the empty path in memory still
        // leads to the default roster; reading again must not loop.
        if (WriteConfig(m)) {
            bool reopened = false;
            QString again[4] = {m.RosterPath, m.CfgKeptFields[0], m.CfgKeptFields[1], m.CfgKeptFields[2]};
            // If this second read fails, the values taken from the first read stay.
            if (readConfigFile(cfgPath, again, &reopened))
                takeFields(m, again);
        }
    }

    {
        // The template only has to open here; it is closed again when this block ends.
        QFile ini(m.AppPath + kIniName);
        if (!ini.open(QIODevice::ReadOnly)) {
            platform().msgBox(QStringLiteral("ERROR: The File QUAR.INI could not be located. Please ensure the 3 "
                                             "files - QUARTIVO.EXE,QUAR.CFG and QUAR.INI are all located in the "
                                             "current directory."));
            return ConfigOutcome::EndProgram;
        }
    }

    std::unique_ptr<Database> db;
    std::optional<RecordTable> settings;
    RosterFileProblem problem;
    // An empty, missing or unreadable roster leads to a fresh copy of the template, and problem
    // supplies the reason that copyTemplate may show.
    if (!openRoster(m.RosterPath, db, settings, nullptr, &problem)) {
        const QString dir = QDir::currentPath();
        bool gaveUp = false;
        const QString target = copyTemplate(dir, m, problem, &gaveUp);
        if (gaveUp) {
            platform().msgBox(QStringLiteral("ERROR: A NEW ROSTER could not be created in ") + dir
                                  + QStringLiteral(": Roster0.MDB to Roster%1.MDB could not be copied from "
                                                   "QUAR.INI.")
                                        .arg(kMaxReplacementRosters - 1),
                              Icon::Stop);
            return ConfigOutcome::EndProgram;
        }
        m.RosterPath = target;
        // The new path is saved at once. A failed write has already been reported and does not
        // stop start-up.
        WriteConfig(m);
        QString error;
        if (!openRoster(m.RosterPath, db, settings, &error)) {
            platform().msgBox(QStringLiteral("ERROR: The NEW ROSTER ") + target
                                  + QStringLiteral(" could not be opened.") + kCR + kCR + error,
                              Icon::Stop);
            return ConfigOutcome::EndProgram;
        }
    }

    // The caption shows the roster path in lower case.
    m.FormCaption = QStringLiteral("QUARTIVO - ") + m.RosterPath.toLower();

    SettingsRecord stored;
    // Only the first Settings record is read. An empty result means the table holds no record, and
    // a default one is added.
    std::vector<QVariant> first = settings->recordAt(0);
    if (first.empty()) {
        const QString defaultTitle = NewRosterTitle();
        // These defaults match the five-day week and the 286 day width that the fallback path
        // below also uses.
        const bool added = settings->insert(SettingsFields({{SettingsField::WeekLength, 5},
                                                            {SettingsField::RosterTitle, defaultTitle},
                                                            {SettingsField::DayWidth, 286}}));
        if (added)
            first = settings->recordAt(0);
        if (first.empty()) {
            // A roster that refuses the record (read-only) is still shown, with the same defaults.
            platform().msgBox(QStringLiteral("ERROR: The Settings of the Roster ") + m.RosterPath
                                  + QStringLiteral(" could not be stored.") + kCR + kCR + settings->lastError(),
                              Icon::Stop);
            stored.weekLength = 5;
            stored.rosterTitle = defaultTitle;
            stored.dayWidth = 286;
        }
    }
    if (!first.empty())
        stored = SettingsRecord::FromFields(first);

    applyWeekLength(m, out, stored.weekLength);

    // A missing title becomes an empty string.
    m.RosterTitle = isNoValue(stored.rosterTitle) ? QString() : stored.rosterTitle.toString();
    // A width the window cannot show keeps the default, as a failing font field does.
    const qint64 screen = platform().screenWidthTwips();
    int width = 0;
    if (toWhole(stored.dayWidth, &width) && width >= kMinDayWidth && width <= screen)
        m.DayWidth = width;
    if (toWhole(stored.namesWidth, &width) && width >= kMinNamesWidth && 2 * qint64(width) <= screen)
        m.NamesWidth = width;
    out.title = m.RosterTitle;
    out.dayWidth = m.DayWidth;
    out.namesWidth = m.NamesWidth;

    applyRosterFont(out, stored.rosterFont);
    applyTitleFont(out, stored.titleFont);

    // The Settings table is released before the database moves into the session, which holds the
    // open roster from then on.
    settings.reset();
    m.RosterDb = std::move(db);
    return ConfigOutcome::Ok;
}

// Saves the current settings over the record with the first id in the roster's Settings table.
// Each failure is reported to the user once and returns false.
bool WriteSettings(Session& m, const CurrentSettings& s)
{
    if (!m.RosterDb || !m.RosterDb->isOpen()) {
        reportSettingsNotSaved(m, QStringLiteral("No roster is open."));
        return false;
    }
    QString error;
    std::optional<RecordTable> settings = RecordTable::open(*m.RosterDb, QStringLiteral("Settings"), &error);
    if (!settings) {
        reportSettingsNotSaved(m, error.isEmpty() ? m.RosterDb->lastError() : error);
        return false;
    }
    std::vector<qint64> ids;
    // A failed id query and an empty table are told apart by whether lastError holds text.
    if (!settings->ids(&ids) || ids.empty()) {
        reportSettingsNotSaved(m, ids.empty() && settings->lastError().isEmpty()
                                      ? QStringLiteral("The Settings table holds no record.")
                                      : settings->lastError());
        return false;
    }
    SettingsRecord record;
    record.weekLength = s.weekLength;
    record.rosterTitle = s.title;
    record.dayWidth = s.dayWidth;
    record.namesWidth = s.namesWidth;
    // The fonts are copied field by field into the stored form.
    record.rosterFont = {s.rosterFont.name, s.rosterFont.size, s.rosterFont.bold, s.rosterFont.italic};
    record.titleFont = {s.titleFont.name, s.titleFont.size, s.titleFont.bold, s.titleFont.italic};
    if (!settings->update(ids.front(), record.toFields())) {
        const QString detail = settings->lastError();
        reportSettingsNotSaved(m, detail.isEmpty() ? QStringLiteral("The roster refused the change.") : detail);
        return false;
    }
    return true;
}

// Gives plainReason to code outside this file.
QString RosterProblemReason(const RosterFileProblem& problem) { return plainReason(problem); }

} // namespace qv
