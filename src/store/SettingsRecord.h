#pragma once
// The one record of a roster's Settings table, by field name. The file knows its fields by
// position alone, so the order of SettingsField is the file's format: never reorder it.

#include <QVariant>
#include <utility>
#include <vector>

#include "store/RecordTable.h"

namespace qv {

enum class SettingsField {
    WeekLength,         // 5 or 7
    RosterTitle,
    DayWidth,           // twips
    NamesWidth,         // twips
    RosterFontName,     // the roster font: both grids and the month bands
    RosterFontSize,     // points
    RosterFontBold,
    RosterFontItalic,
    TitleFontName,      // the title box's font
    TitleFontSize,      // points
    TitleFontBold,
    TitleFontItalic,
};
inline constexpr int kSettingsFieldCount = 12;

// The field's place in the record.
constexpr int PositionOf(SettingsField field) { return int(field); }

// A font as the record keeps it.
struct StoredFont {
    QVariant name, size, bold, italic;
};

// The record's values as stored; a null QVariant is no value.
struct SettingsRecord {
    QVariant weekLength;
    QVariant rosterTitle;
    QVariant dayWidth;
    QVariant namesWidth;
    StoredFont rosterFont;
    StoredFont titleFont;

    // From a record's fields as the file gives them; fields it lacks are no value.
    static SettingsRecord FromFields(const std::vector<QVariant>& fields);
    // Every field, to write the whole record.
    RecordFields toFields() const;

    QVariant value(SettingsField field) const;
    void setValue(SettingsField field, const QVariant& value);
};

// Some fields, to write only those.
RecordFields SettingsFields(const std::vector<std::pair<SettingsField, QVariant>>& values);

} // namespace qv
