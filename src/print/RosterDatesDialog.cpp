/*
 * A modal dialog that asks for a first and last day in two date boxes and closes with one of three
 * results. OK and Preview both pass through finish, which reads the boxes with ReadDateRange and
 * closes only when that gives a range, storing the dates for from() and to(). Cancel rejects
 * without reading the boxes.
 */
#include "print/RosterDatesDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "view/DateBoxes.h"

namespace qv {

RosterDatesDialog::RosterDatesDialog(const QDate& from, const QDate& to, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("rosterDatesDialog"));
    setWindowTitle(QStringLiteral("Print Roster for Dates"));
    setModal(true);
    fromBox = MakeDateBox(from, "fromBox", this);
    toBox = MakeDateBox(to, "toBox", this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&From:"), fromBox);
    form->addRow(QStringLiteral("&To:"), toBox);

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("okButton"));
    previewButton = buttons->addButton(QStringLiteral("Pre&view..."), QDialogButtonBox::ActionRole);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Only OK is the default button, so Enter prints. Preview and Cancel are not auto-default, so
    // focusing them does not take Enter over.
    okButton->setDefault(true);
    okButton->setAutoDefault(true);
    previewButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, [this] { finish(Accepted); });
    connect(previewButton, &QPushButton::clicked, this, [this] { finish(Preview); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    fromBox->setFocus();
    fromBox->selectAll();
}

// If no range comes back, the dialog stays open and from_ and to_ keep their earlier values. They
// are set before done, so they are ready once exec returns.
void RosterDatesDialog::finish(int answer)
{
    const auto range = ReadDateRange(fromBox, toBox);
    if (!range)
        return;
    from_ = range->first;
    to_ = range->second;
    done(answer);
}

} // namespace qv
