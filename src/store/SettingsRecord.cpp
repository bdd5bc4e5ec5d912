/*
 * Maps each SettingsField to its member of SettingsRecord through one switch, and uses that map to
 * build a record from fields by position or to turn one into them.
 */
#include "store/SettingsRecord.h"

namespace qv {

namespace {

// Serves const and non-const records alike, returning a reference of matching constness.
// TitleFontItalic, and any value outside the enum, falls out of the switch to titleFont.italic, so
// every path returns a member.
template <class Record> auto& slot(Record& r, SettingsField field)
{
    switch (field) {
    case SettingsField::WeekLength: return r.weekLength;
    case SettingsField::RosterTitle: return r.rosterTitle;
    case SettingsField::DayWidth: return r.dayWidth;
    case SettingsField::NamesWidth: return r.namesWidth;
    case SettingsField::RosterFontName: return r.rosterFont.name;
    case SettingsField::RosterFontSize: return r.rosterFont.size;
    case SettingsField::RosterFontBold: return r.rosterFont.bold;
    case SettingsField::RosterFontItalic: return r.rosterFont.italic;
    case SettingsField::TitleFontName: return r.titleFont.name;
    case SettingsField::TitleFontSize: return r.titleFont.size;
    case SettingsField::TitleFontBold: return r.titleFont.bold;
    case SettingsField::TitleFontItalic: break;
    }
    return r.titleFont.italic;
}

} // namespace

SettingsRecord SettingsRecord::FromFields(const std::vector<QVariant>& fields)
{
    SettingsRecord r;
    // A shorter list leaves the remaining fields null; fields past the twelfth are ignored.
    for (int p = 0; p < kSettingsFieldCount && p < int(fields.size()); ++p)
        slot(r, SettingsField(p)) = fields[size_t(p)];
    return r;
}

RecordFields SettingsRecord::toFields() const
{
    RecordFields out;
    for (int p = 0; p < kSettingsFieldCount; ++p)
        out.emplace_back(p, slot(*this, SettingsField(p)));
    return out;
}

QVariant SettingsRecord::value(SettingsField field) const { return slot(*this, field); }

void SettingsRecord::setValue(SettingsField field, const QVariant& value) { slot(*this, field) = value; }

RecordFields SettingsFields(const std::vector<std::pair<SettingsField, QVariant>>& values)
{
    RecordFields out;
    // Entries keep the order given, so a field named twice gives two entries.
    for (const auto& [field, value] : values)
        out.emplace_back(PositionOf(field), value);
    return out;
}

} // namespace qv
