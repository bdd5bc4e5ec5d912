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

// How an empty text is stored on a day that has an entry.
enum class EmptyText {
    Trimmed,  // a text of blanks only removes the entry (cells edited in the grid)
    Exact,    // only the empty text removes it (a holiday marked down a column)
};
// Whether storing text removes the day's entry, when the day has one.
bool RemovesEntry(const QString& text, EmptyText rule);
// The cell string after storing text for day by the rule of its caller: RemoveDayText
// when the day has an entry and the text removes it, otherwise SetDayText.
QString StoreDayText(const QString& s, int day, const QString& text, EmptyText rule);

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
