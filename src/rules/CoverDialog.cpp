/*
 * Edits the cover needs of the given shift codes in two tables and turns them back into a
 * rules::Cover. The weekday table has one row per code, seven people columns from Monday and two
 * weight columns, Short and Over; the dated table holds needs for single dates. The constructor
 * spreads the given cover over both tables and sets aside needs of codes not listed. cover() reads
 * and checks every cell, stopping at the first bad one, then appends the set-aside needs. accept()
 * closes only when cover() succeeds and save, if set, agrees.
 */
#include "rules/CoverDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "store/DayNumber.h"
#include "view/core/NavigationMath.h"

namespace qv {

using rules::CoverNeed;

namespace {

// The weight columns follow weekday columns 0..6; column c holds weekday c + 1, so Monday is 1 and
// Sunday 7.
constexpr int kShortCol = 7, kOverCol = 8;
const QStringList kDays{QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"),
                        QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun")};

QTableWidgetItem* cell(const QString& text) { return new QTableWidgetItem(text); }

// A whole number of at least `least`, or `none` for an empty text; false otherwise.
bool readNumber(const QString& text, int least, int none, int* value)
{
    // Examples: " 3 " gives 3; "" gives `none`; "-1" with least 0, and "2x", are refused.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *value = none;
        return true;
    }
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < least)
        return false;
    *value = n;
    return true;
}

} // namespace

CoverDialog::CoverDialog(const QStringList& codes, const rules::Cover& cover, QWidget* parent)
    : QDialog(parent), codes_(codes)
{
    setObjectName(QStringLiteral("coverDialog"));
    setWindowTitle(QStringLiteral("Cover"));

    week_ = new QTableWidget(int(codes_.size()), 9, this);
    week_->setObjectName(QStringLiteral("weekTable"));
    week_->setAccessibleName(QStringLiteral("People needed each weekday"));
    week_->setHorizontalHeaderLabels(kDays + QStringList{QStringLiteral("Short"), QStringLiteral("Over")});
    week_->setVerticalHeaderLabels(codes_);
    week_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Without Tab navigation, Tab moves focus out of the table instead of from cell to cell.
    week_->setTabKeyNavigation(false);
    for (int r = 0; r < week_->rowCount(); ++r) {
        // Defaults for a code with no weekday need: 100 short, 1 over. When several weekday needs
        // of a code carry weights, the last one read wins; a requirement of 0 or less shows as an
        // empty cell.
        int shortWeight = 100, overWeight = 1;
        for (int c = 0; c < 7; ++c)
            week_->setItem(r, c, cell(QString()));
        for (const CoverNeed& n : cover)
            if (n.code == codes_[r] && n.day == 0 && n.weekday >= 1 && n.weekday <= 7) {
                week_->item(r, n.weekday - 1)->setText(n.requirement > 0 ? QString::number(n.requirement) : QString());
                shortWeight = n.underWeight;
                overWeight = n.overWeight;
            }
        week_->setItem(r, kShortCol, cell(QString::number(shortWeight)));
        week_->setItem(r, kOverCol, cell(QString::number(overWeight)));
    }
    auto* weekLabel = new QLabel(QStringLiteral("People &needed on each weekday, and the weight of each person short "
                                                "or over:"),
                                 this);
    weekLabel->setBuddy(week_);
    weekLabel->setWordWrap(true);
    if (codes_.isEmpty())
        weekLabel->setText(QStringLiteral("No code is a shift yet: give codes the kind Shift in Tools > Codes... "
                                          "first."));

    dated_ = new QTableWidget(0, 3, this);
    dated_->setObjectName(QStringLiteral("datedTable"));
    dated_->setAccessibleName(QStringLiteral("Needs on a date"));
    dated_->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Code"), QStringLiteral("People")});
    dated_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    dated_->verticalHeader()->hide();
    dated_->setTabKeyNavigation(false);
    // A dated need of a listed code becomes a row, showing its count even when 0; needs of
    // unlisted codes go to kept_ untouched. Other needs of listed codes, day 0 with a weekday
    // outside 1..7 or a day below 0, appear in neither place.
    for (const CoverNeed& n : cover) {
        if (n.day > 0 && codes_.contains(n.code))
            addDatedRow(ShortDateText(DateOfDayNumber(n.day), QLocale()), n.code, QString::number(n.requirement));
        else if (!codes_.contains(n.code))
            kept_.push_back(n);
    }
    auto* datedLabel = new QLabel(QStringLiteral("On these &dates only their own needs hold:"), this);
    datedLabel->setBuddy(dated_);
    auto* add = new QPushButton(QStringLiteral("&Add Date"), this);
    add->setObjectName(QStringLiteral("addDate"));
    auto* remove = new QPushButton(QStringLiteral("&Remove Date"), this);
    remove->setObjectName(QStringLiteral("removeDate"));
    // Not auto-default, so Enter still reaches OK rather than the date buttons.
    for (QPushButton* b : {add, remove})
        b->setAutoDefault(false);
    // Appends an empty row and opens its date cell for typing.
    connect(add, &QPushButton::clicked, this, [this] {
        addDatedRow();
        dated_->setCurrentCell(dated_->rowCount() - 1, 0);
        dated_->editItem(dated_->item(dated_->rowCount() - 1, 0));
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (dated_->currentRow() >= 0)
            dated_->removeRow(dated_->currentRow());
    });

    fault_ = new QLabel(this);
    fault_->setObjectName(QStringLiteral("fault"));
    fault_->setStyleSheet(QStringLiteral("color: #b00000"));
    fault_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* datedButtons = new QHBoxLayout;
    datedButtons->addWidget(add);
    datedButtons->addWidget(remove);
    datedButtons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(weekLabel);
    layout->addWidget(week_, 2);
    layout->addWidget(datedLabel);
    layout->addWidget(dated_, 1);
    layout->addLayout(datedButtons);
    layout->addWidget(fault_);
    layout->addWidget(buttons);
    resize(640, 440);
}

void CoverDialog::addDatedRow(const QString& date, const QString& code, const QString& people)
{
    const int r = dated_->rowCount();
    dated_->insertRow(r);
    dated_->setItem(r, 0, cell(date));
    dated_->setItem(r, 1, cell(code));
    dated_->setItem(r, 2, cell(people));
}

bool CoverDialog::cover(rules::Cover* out)
{
    rules::Cover result;
    // Marks the cell at fault, focuses its table, shows why and returns false; *out is then left
    // unchanged.
    const auto refuse = [this](QTableWidget* table, int row, int col, const QString& why) {
        table->setCurrentCell(row, col);
        table->setFocus();
        fault_->setText(why);
        return false;
    };
    for (int r = 0; r < week_->rowCount(); ++r) {
        const QString& code = codes_[r];
        int weights[2] = {};
        // Weights are read before the people counts because each need of the row carries them; a
        // blank weight takes its default, while 0 or other text is refused.
        for (int w = 0; w < 2; ++w) {
            const int col = w == 0 ? kShortCol : kOverCol;
            if (!readNumber(week_->item(r, col)->text(), 1, w == 0 ? 100 : 1, &weights[w]))
                return refuse(week_, r, col,
                              QStringLiteral("The weight of %1 %2: \"%3\" is not a whole number of 1 or more.")
                                  .arg(code, w == 0 ? QStringLiteral("short") : QStringLiteral("over"),
                                       week_->item(r, col)->text()));
        }
        for (int c = 0; c < 7; ++c) {
            int people = 0;
            if (!readNumber(week_->item(r, c)->text(), 0, 0, &people))
                return refuse(week_, r, c,
                              QStringLiteral("%1 on %2: \"%3\" is not a whole number.")
                                  .arg(code, kDays[c], week_->item(r, c)->text()));
            // A blank or 0 count adds no need for that weekday.
            if (people > 0)
                result.push_back(CoverNeed{code, c + 1, 0, people, weights[0], weights[1]});
        }
    }
    for (int r = 0; r < dated_->rowCount(); ++r) {
        const auto text = [&](int c) { return dated_->item(r, c) ? dated_->item(r, c)->text().trimmed() : QString(); };
        // A row left wholly blank, or whose cells were never set, is skipped.
        if (text(0).isEmpty() && text(1).isEmpty() && text(2).isEmpty())
            continue;
        const std::optional<QDate> date = ParseUserDate(text(0), QLocale());
        if (!date || !DateInRange(*date))
            return refuse(dated_, r, 0, QStringLiteral("\"%1\" is not a date.").arg(text(0)));
        // The code's index is also its row in the weekday table, whose weights the dated need
        // takes.
        const int row = int(codes_.indexOf(text(1)));
        if (row < 0)
            return refuse(dated_, r, 1, QStringLiteral("\"%1\" is not a shift's code.").arg(text(1)));
        int people = 0;
        if (!readNumber(text(2), 0, 0, &people))
            return refuse(dated_, r, 2, QStringLiteral("\"%1\" is not a whole number.").arg(text(2)));
        int weights[2] = {100, 1};
        // These reads cannot fail: the first loop has already refused any bad weight in every row.
        readNumber(week_->item(row, kShortCol)->text(), 1, 100, &weights[0]);
        readNumber(week_->item(row, kOverCol)->text(), 1, 1, &weights[1]);
        // A date that needs none of a code still replaces its weekday's needs.
        result.push_back(CoverNeed{text(1), 0, DayNumber(*date), people, weights[0], weights[1]});
    }
    // Output order: weekday needs row by row, then dated rows in table order, then the set-aside
    // needs of unlisted codes.
    result.insert(result.end(), kept_.begin(), kept_.end());
    fault_->clear();
    *out = std::move(result);
    return true;
}

void CoverDialog::accept()
{
    rules::Cover c;
    if (!cover(&c))
        return;
    // A failing save keeps the dialog open with the edits as they are.
    if (save && !save(c))
        return;
    QDialog::accept();
}

} // namespace qv
