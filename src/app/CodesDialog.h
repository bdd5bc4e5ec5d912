#pragma once
// Tools > Codes...: the roster's codes (what a cell's text begins with, a description and
// a background colour; the text colour follows for contrast) and the staffing line's code
// and minimums per weekday. OK hands both to `save`, which stores them as one command.

#include <QDialog>
#include <functional>

#include "store/RosterCodes.h"

class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace qv {

class CodesDialog : public QDialog {
    Q_OBJECT
public:
    CodesDialog(const CellCodes& codes, const StaffingSettings& staffing, std::function<CellCodes()> propose,
                QWidget* parent);

    CellCodes codes() const;
    StaffingSettings staffing() const;
    // Stores what the dialog holds; false keeps the dialog open.
    std::function<bool(const CellCodes&, const StaffingSettings&)> save;

    void accept() override;

private:
    void fill(const CellCodes& codes);
    void addRow(const CellCode& code);
    void paintColour(int row);
    void chooseColour(int row);
    std::function<CellCodes()> propose;
    QTableWidget* table;
    QLineEdit* staffCode;
    QSpinBox* minimum[7] = {};  // Sunday = 0
};

} // namespace qv
