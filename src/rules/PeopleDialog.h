#pragma once
// Tools > People...: each person's contract (the limits the rules check hold them to), and
// the default contract that everyone without one of their own, new rows included, is held
// to. A person is picked from the list; an empty field is no limit. OK hands every
// contract to `save`, which stores them as one command.

#include <QDialog>
#include <functional>
#include <map>

#include "rules/core/RulesModel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace qv {

class PeopleDialog : public QDialog {
    Q_OBJECT
public:
    // people: the roster's names in row order (each once); codes: those a most-shifts limit
    // may name.
    PeopleDialog(const QStringList& people, const std::map<QString, rules::Contract>& contracts,
                 const rules::Contract& defaultContract, const QStringList& codes, QWidget* parent = nullptr);

    // Shows this person's contract (the default's for an empty name).
    void choosePerson(const QString& person);
    QString chosenPerson() const;

    // What the dialog holds, the fields on show included; false (and the fault shown, the
    // focus in its field) when a field holds no number.
    bool contracts(std::map<QString, rules::Contract>* own, rules::Contract* defaultContract);

    // Stores what the dialog holds; false keeps the dialog open.
    std::function<bool(const std::map<QString, rules::Contract>&, const rules::Contract&)> save;

    void accept() override;

    QListWidget* personList() const { return list_; }
    QCheckBox* ownContract() const { return own_; }
    // Working hours: rows week, month, range; columns most, least.
    QTableWidget* hoursTable() const { return hours_; }
    // Most shifts of each code: a row per code; columns week, month, range.
    QTableWidget* shiftsTable() const { return shifts_; }
    QLineEdit* mostDaysInRow() const { return mostDays_; }
    QLineEdit* leastDaysInRow() const { return leastDays_; }
    QLineEdit* leastDaysOffInRow() const { return leastOff_; }
    QLineEdit* mostWeekendsPerMonth() const { return weekendsMonth_; }
    QLineEdit* mostWeekendsInRange() const { return weekendsRange_; }
    QLabel* fault() const { return fault_; }

private:
    void showContract(const QString& person);
    bool take();  // the fields into the contract on show
    void enableFields();

    QStringList codes_;
    std::map<QString, rules::Contract> own_contracts;
    rules::Contract default_;
    QString shown_;       // the person on show; empty: the default
    bool shownHasOwn_ = false;
    QListWidget* list_ = nullptr;
    QCheckBox* own_ = nullptr;
    QTableWidget *hours_ = nullptr, *shifts_ = nullptr;
    QLineEdit *mostDays_ = nullptr, *leastDays_ = nullptr, *leastOff_ = nullptr, *weekendsMonth_ = nullptr,
              *weekendsRange_ = nullptr;
    QLabel* fault_ = nullptr;
};

} // namespace qv
