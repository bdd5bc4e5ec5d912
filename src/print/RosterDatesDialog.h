#pragma once
// Print > Print Roster for Dates...: the first and last day to print, in the date boxes the
// export dialog has. Enter prints, Escape cancels; Preview shows the pages first. A date
// that cannot be read, or a range of less than a day, is refused with a box and the dialog
// stays.

#include <QDate>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qv {

class RosterDatesDialog : public QDialog {
    Q_OBJECT
public:
    // What the user chose: QDialog::Rejected, Accepted (print) or Preview.
    enum { Preview = 2 };

    RosterDatesDialog(const QDate& from, const QDate& to, QWidget* parent = nullptr);

    // The dates chosen, as typed; valid once the dialog is accepted or previewed.
    QDate from() const { return from_; }
    QDate to() const { return to_; }

    QLineEdit* fromBox = nullptr;
    QLineEdit* toBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* previewButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    void finish(int answer);

    QDate from_, to_;
};

} // namespace qv
