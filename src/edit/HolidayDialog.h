#pragma once
// The dialog that asks which text to mark down the current day's column.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

struct Session;

class HolidayDialog : public QDialog {
    Q_OBJECT
public:
    // holidayText starts with PubHolText; "Yes - Mark column" writes it back and confirms.
    HolidayDialog(Session& m, QWidget* parent = nullptr);

    QLabel *question = nullptr, *warningsTitle = nullptr, *warning = nullptr, *confirmQuestion = nullptr;
    QLineEdit* holidayText = nullptr;
    QPushButton *markButton = nullptr, *cancelButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Session& m;
};

} // namespace qv
