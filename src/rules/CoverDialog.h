#pragma once
// Tools > Cover...: how many people each code needs on each weekday, with the weight of a
// person short and of a person over (100 and 1 unless changed), and dated needs that
// replace a weekday's on their day (Christmas Day needs one N only). An empty field needs
// no one. OK hands the cover to `save`, which stores it as one command.

#include <QDialog>
#include <functional>

#include "rules/core/RulesModel.h"

class QLabel;
class QTableWidget;

namespace qv {

class CoverDialog : public QDialog {
    Q_OBJECT
public:
    // codes: the shifts that can be needed, in the order shown.
    CoverDialog(const QStringList& codes, const rules::Cover& cover, QWidget* parent = nullptr);

    // What the dialog holds; false (the fault shown, its cell current) when a field cannot
    // be read.
    bool cover(rules::Cover* out);

    std::function<bool(const rules::Cover&)> save;
    void accept() override;

    // A row per code: Monday .. Sunday, then the weights short and over.
    QTableWidget* weekTable() const { return week_; }
    // A row per dated need: date, code, people.
    QTableWidget* datedTable() const { return dated_; }
    QLabel* fault() const { return fault_; }
    void addDatedRow(const QString& date = QString(), const QString& code = QString(), const QString& people = QString());

private:
    QStringList codes_;
    rules::Cover kept_;  // needs of codes not offered, kept as they are
    QTableWidget *week_ = nullptr, *dated_ = nullptr;
    QLabel* fault_ = nullptr;
};

} // namespace qv
