/*
 * Edits one contract at a time: the list picks a person or the default, showContract fills the
 * tables and boxes from the dialog's own copies in own_contracts and default_, and take reads the
 * fields back into the copy on show. Leaving a list entry, or pressing OK, runs take first, so an
 * unreadable field keeps the selection where it is and shows the fault. A person's entry stays in
 * own_contracts only while their box is checked, because take erases it otherwise. OK then hands
 * both copies to save, and only a true answer closes the dialog.
 */
#include "rules/PeopleDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "rules/core/PersonTotals.h"

namespace qv {

using rules::Contract;
using rules::Period;

namespace {

// Marks the list's default entry, so a person whose name matches its label is still told apart
// from it.
constexpr int kDefaultRole = Qt::UserRole;
// Lower-cased into fault messages; the order must match the hours table's rows and the shifts
// table's columns, which are both indexed by period.
const char* const kPeriodNames[rules::kPeriods] = {"Week", "Month", "Range"};

// An unset limit shows as an empty field, which readCount and readHours read back as unset.
QString limitText(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }
QString hoursText(const std::optional<int>& minutes) { return minutes ? rules::HoursText(*minutes) : QString(); }

// Every cell gets an item up front, so item(r, c) is never null for showContract and take. The
// height fits all rows but at most eight row heights: with 30-pixel rows and 3 rows, for example,
// the header and frame are added to 90, under the cap of 240.
QTableWidget* makeTable(int rows, const QStringList& rowNames, const QStringList& columns, QWidget* parent)
{
    auto* t = new QTableWidget(rows, int(columns.size()), parent);
    t->setHorizontalHeaderLabels(columns);
    t->setVerticalHeaderLabels(rowNames);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->setTabKeyNavigation(false);  // Tab goes on to the next field
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            t->setItem(r, c, new QTableWidgetItem);
    const int height = t->horizontalHeader()->sizeHint().height() + rows * t->verticalHeader()->defaultSectionSize() +
                       2 * t->frameWidth();
    t->setFixedHeight(std::min(height, 8 * t->verticalHeader()->defaultSectionSize()));
    return t;
}

// A whole number of 0 or more, or none for an empty text; false for anything else.
bool readCount(const QString& text, std::optional<int>* value)
{
    // Blanks around the number are allowed: " 7 " gives 7, while "-1", "3.5" and "x" are refused.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value->reset();
        return true;
    }
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 0)
        return false;
    *value = n;
    return true;
}

// Hours (38.5 or 38,5) as minutes, or none for an empty text; false for anything else.
bool readHours(const QString& text, std::optional<int>* minutes)
{
    // For example, "38,5" becomes "38.5" and then 38.5 × 60 = 2310 minutes; lround rounds to the
    // nearest minute, so 0.01 hours (0.6 minutes) gives 1.
    QString t = text.trimmed();
    if (t.isEmpty()) {
        minutes->reset();
        return true;
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double h = t.toDouble(&ok);
    // The upper bound keeps the minutes at 6,000,000 or fewer, inside an int. NaN and infinity are
    // refused before the multiplication.
    if (!ok || !std::isfinite(h) || h < 0 || h > 100000)
        return false;
    *minutes = int(std::lround(h * 60));
    return true;
}

} // namespace

// The list's first entry stands for the default contract and the rest are the given people, with
// empty names left out. Editing works on the member copies, so nothing passed in changes before
// save.
PeopleDialog::PeopleDialog(const QStringList& people, const std::map<QString, Contract>& contracts,
                           const Contract& defaultContract, const QStringList& codes, QWidget* parent)
    : QDialog(parent), codes_(codes), own_contracts(contracts), default_(defaultContract)
{
    setObjectName(QStringLiteral("peopleDialog"));
    setWindowTitle(QStringLiteral("People"));

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("personList"));
    list_->setAccessibleName(QStringLiteral("People"));
    auto* defaultItem = new QListWidgetItem(QStringLiteral("(Default contract)"), list_);
    defaultItem->setData(kDefaultRole, true);
    for (const QString& p : people)
        if (!p.isEmpty())
            new QListWidgetItem(p, list_);
    // As wide as its longest name, large text too.
    list_->setMinimumWidth(list_->sizeHintForColumn(0) + 2 * list_->frameWidth() + 8);
    auto* listLabel = new QLabel(QStringLiteral("&People:"), this);
    listLabel->setBuddy(list_);

    own_ = new QCheckBox(QStringLiteral("&Own contract (otherwise the default contract holds)"), this);
    own_->setObjectName(QStringLiteral("ownContract"));

    const QStringList periods{QStringLiteral("Week"), QStringLiteral("Month"), QStringLiteral("Range")};
    hours_ = makeTable(rules::kPeriods, periods, {QStringLiteral("Most"), QStringLiteral("Least")}, this);
    hours_->setObjectName(QStringLiteral("hoursTable"));
    hours_->setAccessibleName(QStringLiteral("Working hours"));
    auto* hoursLabel = new QLabel(QStringLiteral("Working &hours (Range: the days checked or filled):"), this);
    hoursLabel->setBuddy(hours_);

    // One row per code, in the order given. Codes that aren't offered have no row, and take keeps
    // their limits.
    shifts_ = makeTable(int(codes_.size()), codes_, periods, this);
    shifts_->setObjectName(QStringLiteral("shiftsTable"));
    shifts_->setAccessibleName(QStringLiteral("Most shifts of each code"));
    auto* shiftsLabel = new QLabel(QStringLiteral("Most &shifts of each code:"), this);
    shiftsLabel->setBuddy(shifts_);

    const auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(80);
        return e;
    };
    mostDays_ = box("mostDaysInRow");
    leastDays_ = box("leastDaysInRow");
    leastOff_ = box("leastDaysOffInRow");
    weekendsMonth_ = box("mostWeekendsPerMonth");
    weekendsRange_ = box("mostWeekendsInRange");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Most working &days in a row:"), mostDays_);
    form->addRow(QStringLiteral("&Least working days in a row:"), leastDays_);
    form->addRow(QStringLiteral("Least days o&ff in a row:"), leastOff_);
    form->addRow(QStringLiteral("Most &weekends in a month:"), weekendsMonth_);
    form->addRow(QStringLiteral("Most weekends in the &range:"), weekendsRange_);

    fault_ = new QLabel(this);
    fault_->setObjectName(QStringLiteral("fault"));
    fault_->setStyleSheet(QStringLiteral("color: #b00000"));
    fault_->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(list_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(own_);
    right->addWidget(hoursLabel);
    right->addWidget(hours_);
    right->addWidget(shiftsLabel);
    right->addWidget(shifts_);
    right->addLayout(form);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(fault_);
    layout->addWidget(buttons);

    // Turning the box on for a person without a contract of their own copies the default into
    // own_contracts and shows it. Turning it off removes nothing until take runs. Either way the
    // fields are then enabled or greyed out.
    connect(own_, &QCheckBox::toggled, this, [this](bool on) {
        // A contract of one's own starts as the default's.
        if (on && !shownHasOwn_ && !shown_.isEmpty()) {
            own_contracts[shown_] = default_;
            shownHasOwn_ = true;
            showContract(shown_);
        }
        enableFields();
    });
    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* now, QListWidgetItem* was) {
        if (!now)
            return;
        // take stores the contract being left. On a fault the old entry is made current again with
        // the list's signals blocked, so this handler doesn't run again and showContract doesn't
        // clear the fault.
        if (was && !take()) {
            // The fault stays on show until it is mended.
            const QSignalBlocker quiet(list_);
            list_->setCurrentItem(was);
            return;
        }
        showContract(now->data(kDefaultRole).toBool() ? QString() : now->text());
    });
    list_->setCurrentRow(0);
    showContract(QString());
}

// An empty name picks the default entry; any other name picks only a person's entry. Picking goes
// through the list's change signal, so a failing take leaves the selection as it was. A name not
// in the list changes nothing.
void PeopleDialog::choosePerson(const QString& person)
{
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        if (person.isEmpty() ? item->data(kDefaultRole).toBool() : (!item->data(kDefaultRole).toBool() && item->text() == person)) {
            list_->setCurrentItem(item);
            return;
        }
    }
}

QString PeopleDialog::chosenPerson() const { return shown_; }

// The fields show the contract that holds for the person: their own if they have one, otherwise
// the default's, greyed out.
void PeopleDialog::showContract(const QString& person)
{
    shown_ = person;
    const auto it = own_contracts.find(person);
    // The default counts as having its own, so its fields stay editable.
    shownHasOwn_ = person.isEmpty() || it != own_contracts.end();
    const Contract& c = person.isEmpty() ? default_ : (it != own_contracts.end() ? it->second : default_);
    {
        // Blocked so that setting the box here doesn't run the toggled handler, which would copy
        // the default into a new contract of the person's own.
        const QSignalBlocker quiet(own_);
        own_->setChecked(shownHasOwn_);
    }
    own_->setVisible(!person.isEmpty());
    for (int p = 0; p < rules::kPeriods; ++p) {
        hours_->item(p, 0)->setText(hoursText(c.mostMinutes[size_t(p)]));
        hours_->item(p, 1)->setText(hoursText(c.leastMinutes[size_t(p)]));
    }
    // A code with no limits in the contract shows an empty row.
    for (int r = 0; r < int(codes_.size()); ++r) {
        const auto limits = c.mostShifts.find(codes_[r]);
        for (int p = 0; p < rules::kPeriods; ++p)
            shifts_->item(r, p)->setText(limits == c.mostShifts.end() ? QString() : limitText(limits->second[size_t(p)]));
    }
    mostDays_->setText(limitText(c.mostDaysInRow));
    leastDays_->setText(limitText(c.leastDaysInRow));
    leastOff_->setText(limitText(c.leastDaysOffInRow));
    weekendsMonth_->setText(limitText(c.mostWeekendsPerMonth));
    weekendsRange_->setText(limitText(c.mostWeekendsInRange));
    // A fault belongs to the fields last shown, so it is cleared with them.
    fault_->clear();
    enableFields();
}

void PeopleDialog::enableFields()
{
    const bool editable = shown_.isEmpty() || own_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{hours_, shifts_, mostDays_, leastDays_, leastOff_, weekendsMonth_,
                                                      weekendsRange_})
        w->setEnabled(editable);
}

// Builds the contract afresh from the fields. On the first unreadable field it sets the fault,
// selects or focuses that field and returns false, leaving the stored copies as they were.
bool PeopleDialog::take()
{
    // A person whose box is unchecked follows the default: their own contract is dropped and the
    // greyed fields aren't read.
    if (!shown_.isEmpty() && !own_->isChecked()) {
        own_contracts.erase(shown_);
        return true;
    }
    Contract c;
    // For example: Most hours in a week: "x" is not a number of hours.
    const auto refuse = [this](QWidget* field, const QString& what, const QString& text, bool hours) {
        fault_->setText(QStringLiteral("%1: \"%2\" is not %3.")
                            .arg(what, text, hours ? QStringLiteral("a number of hours") : QStringLiteral("a whole number")));
        field->setFocus();
        return false;
    };
    // For each period row, column 0 holds the most and column 1 the least.
    for (int p = 0; p < rules::kPeriods; ++p) {
        const QString period = QString::fromLatin1(kPeriodNames[p]).toLower();
        for (int col = 0; col < 2; ++col) {
            QTableWidgetItem* item = hours_->item(p, col);
            auto& limit = col == 0 ? c.mostMinutes[size_t(p)] : c.leastMinutes[size_t(p)];
            if (!readHours(item->text(), &limit)) {
                hours_->setCurrentItem(item);
                return refuse(hours_, QStringLiteral("%1 hours in a %2").arg(col == 0 ? QStringLiteral("Most") : QStringLiteral("Least"), period),
                              item->text(), true);
            }
        }
    }
    // A code whose cells are all empty gets no entry in mostShifts, so it has no limit at all.
    for (int r = 0; r < int(codes_.size()); ++r) {
        rules::PeriodLimits limits;
        bool any = false;
        for (int p = 0; p < rules::kPeriods; ++p) {
            QTableWidgetItem* item = shifts_->item(r, p);
            if (!readCount(item->text(), &limits[size_t(p)])) {
                shifts_->setCurrentItem(item);
                return refuse(shifts_, QStringLiteral("Most %1 in a %2").arg(codes_[r], QString::fromLatin1(kPeriodNames[p]).toLower()),
                              item->text(), false);
            }
            any = any || limits[size_t(p)].has_value();
        }
        if (any)
            c.mostShifts[codes_[r]] = limits;
    }
    // Limits of codes that are no longer offered are kept as they were.
    const Contract& was = shown_.isEmpty() ? default_ : own_contracts[shown_];
    // Only limits of codes outside codes_ are copied, because the codes on show were just read.
    for (const auto& [code, limits] : was.mostShifts)
        if (!codes_.contains(code))
            c.mostShifts[code] = limits;
    // Each box is paired with the field it fills and the name its fault message uses, and they are
    // read in the order shown on screen.
    const struct {
        QLineEdit* box;
        std::optional<int>* value;
        const char* what;
    } counts[] = {{mostDays_, &c.mostDaysInRow, "Most working days in a row"},
                  {leastDays_, &c.leastDaysInRow, "Least working days in a row"},
                  {leastOff_, &c.leastDaysOffInRow, "Least days off in a row"},
                  {weekendsMonth_, &c.mostWeekendsPerMonth, "Most weekends in a month"},
                  {weekendsRange_, &c.mostWeekendsInRange, "Most weekends in the range"}};
    for (const auto& f : counts)
        if (!readCount(f.box->text(), f.value))
            return refuse(f.box, QString::fromLatin1(f.what), f.box->text(), false);
    // The copy on show changes only after every field has been read.
    if (shown_.isEmpty())
        default_ = c;
    else
        own_contracts[shown_] = c;
    fault_->clear();
    return true;
}

// take comes first so that edits in the fields on show are part of the result.
bool PeopleDialog::contracts(std::map<QString, Contract>* own, Contract* defaultContract)
{
    if (!take())
        return false;
    *own = own_contracts;
    *defaultContract = default_;
    return true;
}

void PeopleDialog::accept()
{
    std::map<QString, Contract> own;
    Contract byDefault;
    if (!contracts(&own, &byDefault))
        return;
    // Without a save function the dialog just closes; a false answer keeps it open with what was
    // entered.
    if (save && !save(own, byDefault))
        return;
    QDialog::accept();
}

} // namespace qv
