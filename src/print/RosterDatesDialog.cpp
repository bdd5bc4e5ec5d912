#include "print/RosterDatesDialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "view/core/NavigationMath.h"

namespace qv {

namespace {
QDateEdit* dateEdit(const QDate& date, const char* name, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDateRange(FirstJumpDate(), LastJumpDate());
    // The month by name: a day and a month cannot be mistaken for each other.
    edit->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    edit->setCalendarPopup(true);
    edit->setDate(date);
    return edit;
}
} // namespace

RosterDatesDialog::RosterDatesDialog(const QDate& from, const QDate& to, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("rosterDatesDialog"));
    setWindowTitle(QStringLiteral("Print Roster for Dates"));
    setModal(true);
    fromEdit = dateEdit(from, "fromEdit", this);
    toEdit = dateEdit(to, "toEdit", this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&From:"), fromEdit);
    form->addRow(QStringLiteral("&To:"), toEdit);

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("okButton"));
    previewButton = buttons->addButton(QStringLiteral("Pre&view..."), QDialogButtonBox::ActionRole);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    okButton->setDefault(true);
    okButton->setAutoDefault(true);
    previewButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(previewButton, &QPushButton::clicked, this, [this] { done(Preview); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    fromEdit->setFocus();
}

QDate RosterDatesDialog::from() const { return std::min(fromEdit->date(), toEdit->date()); }
QDate RosterDatesDialog::to() const { return std::max(fromEdit->date(), toEdit->date()); }

} // namespace qv
