/*
 * Edits one wish of one person on one day. Choosing a code loads the person's wish for that code,
 * if there is one, into the radio buttons and the weight. OK makes wish return a wish built from
 * the fields, while Remove also accepts but makes wish return none. The given wishes are only
 * read, never changed.
 */
#include "rules/WishDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "store/DayNumber.h"

namespace qv {

WishDialog::WishDialog(const QString& person, int day, const QStringList& codes, const rules::Wishes& wishes,
                       QWidget* parent)
    : QDialog(parent), person_(person), day_(day), wishes_(wishes)
{
    setObjectName(QStringLiteral("wishDialog"));
    setWindowTitle(QStringLiteral("Wish"));
    auto* who = new QLabel(QStringLiteral("%1, %2").arg(person, DateOfDayNumber(day).toString(QStringLiteral("dddd d MMMM yyyy"))),
                           this);
    who->setObjectName(QStringLiteral("wishFor"));
    codeBox = new QComboBox(this);
    codeBox->setObjectName(QStringLiteral("wishCode"));
    codeBox->addItems(codes);
    wanted = new QRadioButton(QStringLiteral("&Wants to work it"), this);
    notWanted = new QRadioButton(QStringLiteral("Wants &not to work it"), this);
    // A code with no wish starts as wanted with weight 5; after that, showWish leaves whatever the
    // fields last held.
    wanted->setChecked(true);
    weight = new QSpinBox(this);
    weight->setObjectName(QStringLiteral("wishWeight"));
    weight->setRange(1, 10);
    weight->setValue(5);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Shift:"), codeBox);
    form->addRow(QString(), wanted);
    form->addRow(QString(), notWanted);
    form->addRow(QStringLiteral("W&eight (1-10):"), weight);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    removeButton = buttons->addButton(QStringLiteral("&Remove Wish"), QDialogButtonBox::DestructiveRole);
    removeButton->setObjectName(QStringLiteral("removeWish"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Remove closes the dialog as accepted, so the caller reads wish() and finds none.
    connect(removeButton, &QPushButton::clicked, this, [this] {
        removed_ = true;
        accept();
    });
    // Choosing another code reloads the fields from that code's wish.
    connect(codeBox, &QComboBox::currentTextChanged, this, [this] { showWish(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(who);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The first wish of the day is shown, if there is one.
    if (!wishes_.empty())
        codeBox->setCurrentText(wishes_.front().code);
    showWish();
}

void WishDialog::showWish()
{
    // If the list names the same code twice, the first wish for it wins. Remove is enabled only
    // when a wish exists.
    const auto it = std::find_if(wishes_.begin(), wishes_.end(), [this](const rules::Wish& w) { return w.code == code(); });
    removeButton->setEnabled(it != wishes_.end());
    if (it == wishes_.end())
        return;
    (it->wanted ? wanted : notWanted)->setChecked(true);
    // Clamped to the spin box's range, so a stored weight of 0 shows as 1 and a weight of 15 as
    // 10.
    weight->setValue(std::clamp(it->weight, 1, 10));
}

QString WishDialog::code() const { return codeBox->currentText(); }

std::optional<rules::Wish> WishDialog::wish() const
{
    if (removed_)
        return std::nullopt;
    // Built from the fields as they stand, whether or not a wish for the code existed before.
    return rules::Wish{person_, day_, code(), wanted->isChecked(), weight->value()};
}

} // namespace qv
