/*
 * Builds the Repeat Pattern dialog. It shows a line giving the pattern's length in days, a date
 * box holding the proposed last day, and two radio buttons that choose whether filled cells are
 * kept or overwritten. The caller runs exec() and then reads until() and keepFilled(). Both read
 * the widgets directly, so they return the values as the widgets hold them when called.
 */
#include "edit/RepeatPatternDialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv {

RepeatPatternDialog::RepeatPatternDialog(int patternDays, const QDate& proposedUntil, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("repeatPatternDialog"));
    setWindowTitle(QStringLiteral("Repeat Pattern"));
    auto* layout = new QVBoxLayout(this);
    // patternDays is only shown in this text; nothing in the dialog checks it or uses it.
    layout->addWidget(new QLabel(QStringLiteral("The red block is a pattern of %1 days. It is laid again and again "
                                                "after itself, day by day.")
                                     .arg(patternDays),
                                 this));
    auto* form = new QFormLayout;
    untilBox = new QDateEdit(proposedUntil, this);
    untilBox->setObjectName(QStringLiteral("repeatUntil"));
    untilBox->setDisplayFormat(QStringLiteral("d MMMM yyyy"));
    untilBox->setCalendarPopup(true);
    // The box accepts only dates from 1 January 1928 to 1 January 2098. A proposed date outside
    // that range is moved into it by QDateEdit, so until() never returns a date beyond these
    // bounds.
    untilBox->setDateRange(QDate(1928, 1, 1), QDate(2098, 1, 1));
    form->addRow(QStringLiteral("Repeat &until:"), untilBox);
    layout->addLayout(form);
    keep = new QRadioButton(QStringLiteral("&Keep cells that already hold text (a holiday, leave)"), this);
    keep->setObjectName(QStringLiteral("keepFilled"));
    // Keep starts checked, so accepting without a change keeps filled cells. Both buttons have
    // this dialog as parent, so they are exclusive without a button group.
    keep->setChecked(true);
    auto* overwrite = new QRadioButton(QStringLiteral("&Overwrite them"), this);
    overwrite->setObjectName(QStringLiteral("overwriteFilled"));
    layout->addWidget(keep);
    layout->addWidget(overwrite);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK accepts and Cancel rejects. The dialog checks nothing itself, and the caller decides what
    // to do with the date.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QDate RepeatPatternDialog::until() const { return untilBox->date(); }
bool RepeatPatternDialog::keepFilled() const { return keep->isChecked(); }

} // namespace qv
