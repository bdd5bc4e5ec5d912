#pragma once
// Edit > Repeat Pattern...: until which date the chosen block repeats, and whether cells
// that already hold text are kept (proposed) or overwritten.

#include <QDate>
#include <QDialog>

class QDateEdit;
class QRadioButton;

namespace qv {

class RepeatPatternDialog : public QDialog {
    Q_OBJECT
public:
    RepeatPatternDialog(int patternDays, const QDate& proposedUntil, QWidget* parent);
    QDate until() const;
    bool keepFilled() const;

private:
    QDateEdit* untilBox;
    QRadioButton* keep;
};

} // namespace qv
