#pragma once
// The date boxes of the dialogs that take a range of days (export, print for dates): plain
// text boxes holding a date in the locale's short form, read by one rule, so that a date
// typed is taken as typed or refused aloud, never changed.

#include <QDate>
#include <optional>
#include <utility>

class QLineEdit;
class QWidget;

namespace qv {

QLineEdit* MakeDateBox(const QDate& date, const char* objectName, QWidget* parent);

// The date a box holds. Otherwise a beep and the box saying why ("INVALID DATE..."), the
// focus back in the box with its text selected, and nullopt.
std::optional<QDate> ReadDateBox(QLineEdit* box);

// Both boxes' dates, the first not after the second; otherwise nullopt after telling the
// user, as ReadDateBox does ("WRONG DATES..." for a range of less than one day).
std::optional<std::pair<QDate, QDate>> ReadDateRange(QLineEdit* fromBox, QLineEdit* toBox);

} // namespace qv
