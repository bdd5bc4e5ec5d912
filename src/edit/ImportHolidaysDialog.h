#pragma once
// Edit > Import Public Holidays...: the all-day events of a calendar file, a check box
// each, and the text to mark them with; then every checked day is marked in every row as
// Mark Public Hols marks one, all as one command and one undo step.

#include <QDialog>
#include <vector>

#include "export/core/CalendarImport.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv {

class MainContext;

class ImportHolidaysDialog : public QDialog {
    Q_OBJECT
public:
    // fiveDayWeek: days on a Saturday or Sunday start unchecked, marked as not shown.
    ImportHolidaysDialog(const QString& fileName, const std::vector<CalendarDay>& days, bool fiveDayWeek,
                         QWidget* parent = nullptr);

    QListWidget* dayList = nullptr;
    QLineEdit* textBox = nullptr;
    QPushButton *markButton = nullptr, *cancelButton = nullptr;

    // The checked days, as day numbers, ascending.
    std::vector<int> chosenDays() const;
    QString text() const;

private:
    std::vector<CalendarDay> days_;
    int helpContext_;
};

// Edit > Import Public Holidays...
void ImportPublicHolidays(MainContext& w);

} // namespace qv
