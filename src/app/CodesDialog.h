#pragma once
// Tools > Codes...: the roster's codes (what a cell's text begins with, a description and
// a background colour; the text colour follows for contrast), what each means to the rules
// (a shift worked, an absence that counts as hours or a day off; its times or length; the
// codes that may not follow it the next day), and the staffing line's code and minimums
// per weekday. OK hands them to `save`, which stores them as one command.

#include <QDialog>
#include <functional>

#include "rules/core/RulesModel.h"
#include "store/RosterCodes.h"

class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace qv {

class CodesDialog : public QDialog {
    Q_OBJECT
public:
    CodesDialog(const CellCodes& codes, const std::vector<rules::CodeMeaning>& meanings,
                const StaffingSettings& staffing, std::function<CellCodes()> propose, QWidget* parent);

    CellCodes codes() const;
    // The codes given a kind, with their times, length and followers; *problem says why
    // not when a field cannot be read.
    std::vector<rules::CodeMeaning> meanings(QString* problem = nullptr) const;
    StaffingSettings staffing() const;
    // Stores what the dialog holds; false keeps the dialog open.
    std::function<bool(const CellCodes&, const std::vector<rules::CodeMeaning>&, const StaffingSettings&)> save;

    void accept() override;

private:
    void fill(const CellCodes& codes);
    void addRow(const CellCode& code, const rules::CodeMeaning* meaning = nullptr);
    void paintColour(int row);
    void chooseColour(int row);
    std::function<CellCodes()> propose;
    std::vector<rules::CodeMeaning> knownMeanings;  // kept for codes proposed anew
    QTableWidget* table;
    QLineEdit* staffCode;
    QSpinBox* minimum[7] = {};  // Sunday = 0
};

} // namespace qv
