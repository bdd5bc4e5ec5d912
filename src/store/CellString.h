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

// Texts of the consecutive days first .. first + count - 1 found with one scan of s.
// Element i holds exactly what FindDayText(s, first + i) gives.
std::vector<std::optional<QString>> FindDayTexts(QStringView s, int first, int count);

} // namespace qv
