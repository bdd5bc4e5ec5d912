#pragma once
// Edit > Wish... (also in the grid's right-click menu): the current row's person wishes
// for or against a shift on the current cell's day, with a weight from 1 to 10, or a wish
// is taken away. A wish never changes the cell; the fill and the score read it.

#include <QDialog>
#include <optional>

#include "rules/core/RulesModel.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qv {

class WishDialog : public QDialog {
    Q_OBJECT
public:
    // codes: the shifts a wish may name; wishes: the person's wishes on that day.
    WishDialog(const QString& person, int day, const QStringList& codes, const rules::Wishes& wishes,
               QWidget* parent = nullptr);

    // The code chosen, and the wish for it (none: taken away) once the dialog is accepted.
    QString code() const;
    std::optional<rules::Wish> wish() const;

    QComboBox* codeBox = nullptr;
    QRadioButton *wanted = nullptr, *notWanted = nullptr;
    QSpinBox* weight = nullptr;
    QPushButton *okButton = nullptr, *removeButton = nullptr;

private:
    void showWish();
    QString person_;
    int day_ = 0;
    rules::Wishes wishes_;
    bool removed_ = false;
};

} // namespace qv
