#pragma once
// The cell string of a roster row: "~" then entries of day digits, text and "~".

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace qv {

QString DayKey(int day);

// The text of day's entry, or nullopt when the day has none.
std::optional<QString> FindDayText(QStringView s, int day);
QString SetDayText(const QString& s, int day, const QString& text);
QString RemoveDayText(const QString& s, int day);

// The one change that storing a text for a day makes to a cell string: length characters
// from pos replaced by insert. Applied, it gives exactly RemoveDayText (when remove is true
// and the day has an entry) or SetDayText, with a single search of s.
struct CellSplice {
    qsizetype pos = 0;
    qsizetype length = 0;
    QString insert;
};
CellSplice PlanDayText(QStringView s, int day, const QString& text, bool remove);
QString ApplySplice(QStringView s, const CellSplice& splice);

// A text as a cell may hold it: "~" (which marks entries) removed, and every line break
// (CR LF, CR or LF, as pasted text brings them) made one blank, since a cell is one line.
QString CleanCellText(const QString& text);

// Texts of the consecutive days first .. first + count - 1 found with one scan of s.
// Element i holds exactly what FindDayText(s, first + i) gives.
std::vector<std::optional<QString>> FindDayTexts(QStringView s, int first, int count);

} // namespace qv
