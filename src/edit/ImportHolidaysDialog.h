#pragma once
// Edit > Import Public Holidays...: the all-day events of a calendar file, a check box
// each, the text to mark them with and which cells get it; then every checked day is marked
// in every row (in its empty cells, or in all as Mark Public Hols marks one), all as one
// command and one undo step.

#include <QDialog>
#include <vector>

#include "export/core/CalendarImport.h"
#include "platform/core/Platform.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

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
    // Which cells of those days get the text: only the empty ones (proposed: a ward works
    // on a holiday), or all of them as Mark Public Hols does.
    QRadioButton *onlyEmptyCells = nullptr, *allCells = nullptr;
    QLabel* warning = nullptr;
    QPushButton *markButton = nullptr, *cancelButton = nullptr;

    // The checked days, as day numbers, ascending.
    std::vector<int> chosenDays() const;
    QString text() const;
    HolidayCells cells() const;

private:
    void choiceChanged();

    std::vector<CalendarDay> days_;
    HelpTopic helpTopic_;
};

// Edit > Import Public Holidays...
void ImportPublicHolidays(MainContext& w);

} // namespace qv
