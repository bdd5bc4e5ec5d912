#pragma once
// Print > Print Roster for Dates...: the first and last day to print. Enter prints, Escape
// cancels; Preview shows the pages first.

#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;

namespace qv {

class RosterDatesDialog : public QDialog {
    Q_OBJECT
public:
    // What the user chose: QDialog::Rejected, Accepted (print) or Preview.
    enum { Preview = 2 };

    RosterDatesDialog(const QDate& from, const QDate& to, QWidget* parent = nullptr);

    // The dates chosen, the earlier first.
    QDate from() const;
    QDate to() const;

    QDateEdit* fromEdit = nullptr;
    QDateEdit* toEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* previewButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

} // namespace qv
