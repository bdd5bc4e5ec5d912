/*
 * Lists the rule breaks of a roster over a date range in a non-modal dialog and lets the user jump
 * to one. setRoster must hand over both the document and the database first; until then Check is
 * disabled and check() returns false. check() reads the two date boxes and reads the rules from
 * the database. It builds the rule grid for the range, scores it, fills one line per break and
 * writes the count and score below. Each line carries its row and first day in item data, which
 * choose() sends out as cellChosen.
 */
#include "rules/CheckRulesWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "rules/core/RosterScore.h"
#include "rules/core/RulesStore.h"
#include "store/DayNumber.h"
#include "store/RosterDoc.h"
#include "view/DateBoxes.h"
#include "view/core/NavigationMath.h"

namespace qv {

namespace {

// Stored on column 0 of each line by check() and read back by choose().
constexpr int kRowRole = Qt::UserRole;
constexpr int kDayRole = Qt::UserRole + 1;

QString dayText(int day) { return DateOfDayNumber(day).toString(QStringLiteral("ddd d MMM yyyy")); }

QString daysText(const rules::RuleBreak& b)
{
    if (b.firstDay == b.lastDay)
        return dayText(b.firstDay);
    return dayText(b.firstDay) + QStringLiteral(" to ") + dayText(b.lastDay);
}

// The list takes Enter as a double click: the window's default button would check again.
class BreakList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Enter or Return on a current line raises itemActivated, which the window turns into
    // cellChosen; any other key, or Enter with no current line, keeps the tree's own handling.
    void keyPressEvent(QKeyEvent* e) override
    {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
            emit itemActivated(currentItem(), 0);
            return;
        }
        QTreeWidget::keyPressEvent(e);
    }
};

} // namespace

CheckRulesWindow::CheckRulesWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("checkRulesWindow"));
    setWindowTitle(QStringLiteral("Check Rules"));
    setModal(false);

    const QDate today = QDate::currentDate();
    fromBox_ = MakeDateBox(today, "fromBox", this);
    toBox_ = MakeDateBox(today, "toBox", this);
    auto* fromLabel = new QLabel(QStringLiteral("&From:"), this);
    auto* toLabel = new QLabel(QStringLiteral("&To:"), this);
    fromLabel->setBuddy(fromBox_);
    toLabel->setBuddy(toBox_);
    checkButton_ = new QPushButton(QStringLiteral("&Check"), this);
    checkButton_->setObjectName(QStringLiteral("checkButton"));
    // Default, so Enter in a date box runs a check.
    checkButton_->setDefault(true);

    auto* range = new QHBoxLayout;
    range->addWidget(fromLabel);
    range->addWidget(fromBox_);
    range->addSpacing(12);
    range->addWidget(toLabel);
    range->addWidget(toBox_);
    range->addSpacing(12);
    range->addWidget(checkButton_);
    range->addStretch(1);

    list_ = new BreakList(this);
    list_->setObjectName(QStringLiteral("breakList"));
    list_->setAccessibleName(QStringLiteral("Broken rules"));
    list_->setColumnCount(3);
    list_->setHeaderLabels({QStringLiteral("Person"), QStringLiteral("Days"), QStringLiteral("Rule")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(true);
    list_->setMinimumSize(560, 260);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    // The reject role makes Close, like Escape, end the dialog through reject().
    closeButton_ = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addWidget(list_, 1);
    layout->addWidget(summary_);
    layout->addWidget(buttons);

    connect(checkButton_, &QPushButton::clicked, this, [this] { check(); });
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { choose(item); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { choose(item); });
}

void CheckRulesWindow::setRoster(const RosterDoc* doc, Database* db)
{
    doc_ = doc;
    db_ = db;
    // Clearing here keeps breaks found for an earlier roster from being offered against a new one.
    list_->clear();
    summary_->clear();
    checkButton_->setEnabled(doc_ && db_);
}

void CheckRulesWindow::proposeRange(const QDate& first, const QDate& last)
{
    fromBox_->setText(ShortDateText(first, QLocale()));
    toBox_->setText(ShortDateText(last, QLocale()));
}

bool CheckRulesWindow::check()
{
    // These early returns leave the list and summary as they were.
    if (!doc_ || !db_)
        return false;
    const std::optional<std::pair<QDate, QDate>> range = ReadDateRange(fromBox_, toBox_);
    if (!range)
        return false;
    QString error;
    const rules::RulesModel model = rules::ReadRules(*db_, &error);
    // The list is emptied only once the range has been accepted; a rules error then leaves it
    // empty, with the reason in the summary.
    list_->clear();
    if (!error.isEmpty()) {
        summary_->setText(QStringLiteral("The rules of this roster cannot be read: %1").arg(error));
        return false;
    }
    const int first = DayNumber(range->first), last = DayNumber(range->second);
    // The wait cursor covers only grid reading and scoring, and is restored before the list is
    // filled.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const rules::RuleGrid grid = rules::ReadRuleGrid(*doc_, model, first, last);
    const rules::RosterScore score = rules::ScoreRange(model, grid, first, last);
    QApplication::restoreOverrideCursor();

    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(score.breaks.size()));
    for (const rules::RuleBreak& b : score.breaks) {
        // A break without a person's name shows its row counted from 1, so row 4 reads "(row 5)".
        const QString who = b.person.isEmpty() ? QStringLiteral("(row %1)").arg(b.row + 1) : b.person;
        auto* item = new QTreeWidgetItem({who, daysText(b), b.text});
        item->setData(0, kRowRole, b.row);
        item->setData(0, kDayRole, b.firstDay);
        items.append(item);
    }
    list_->addTopLevelItems(items);
    // Only Person and Days fit their text; Rule, the last column, stretches.
    for (int c = 0; c < 2; ++c)
        list_->resizeColumnToContents(c);
    // Making the first line current lets Enter go to its cell at once.
    if (!items.isEmpty())
        list_->setCurrentItem(items.constFirst());

    // The wording follows the count of breaks: none, one or more; the summary then adds the
    // score's objective and its parts as the rules core describes them.
    const QString broken = score.breaks.empty()  ? QStringLiteral("No rule is broken.")
                           : score.breaks.size() == 1 ? QStringLiteral("1 rule is broken.")
                                                      : QStringLiteral("%1 rules are broken.").arg(score.breaks.size());
    summary_->setText(QStringLiteral("%1 Score %2: %3.")
                          .arg(broken)
                          .arg(score.objective())
                          .arg(rules::DescribeScore(score.parts)));
    return true;
}

void CheckRulesWindow::choose(QTreeWidgetItem* item)
{
    // A null item sends nothing.
    if (!item)
        return;
    emit cellChosen(item->data(0, kRowRole).toInt(), item->data(0, kDayRole).toInt());
}

} // namespace qv
