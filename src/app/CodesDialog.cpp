/*
 * Edits the roster's cell codes, their rule meanings and the staffing line, one table row per code
 * with a kind combo box as the cell widget. `fill` rebuilds every row from a code list, pairing
 * each code with the known meaning of exactly the same code. On OK, `accept` reads the rows back
 * through `codes()`, runs CheckCodes and then `meanings()`, and shows the first problem while
 * keeping the dialog open. Otherwise it calls the save callback when one is set, and closes only
 * if that callback returns true. Propose replaces the whole table with what the propose function
 * returns.
 */
#include "app/CodesDialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QTime>
#include <cmath>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/core/Platform.h"
#include "rules/core/PersonTotals.h"
#include "store/DayNumber.h"
#include "view/core/CodeColours.h"

namespace qv {

namespace {
// These values are the table's column indices, and ColumnCount, being last, sizes the table.
enum Column { CodeCol, DescriptionCol, ColourCol, KindCol, StartCol, EndCol, HoursCol, NotFollowedByCol, ColumnCount };

// The kinds as the list offers them; the first, no kind, leaves the code to its colour.
const QStringList kKinds{QString(), QStringLiteral("Shift"), QStringLiteral("Absence"), QStringLiteral("Day off")};

QString timeText(const std::optional<int>& minutes)
{
    // 510 minutes shows as "08:30"; no value shows as an empty text.
    return minutes ? QTime(*minutes / 60, *minutes % 60).toString(QStringLiteral("HH:mm")) : QString();
}

// "8:00" or "08:00" as minutes after midnight; none for an empty text; false otherwise.
bool readTime(const QString& text, std::optional<int>* minutes)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        minutes->reset();
        return true;
    }
    // "H:mm" takes a one- or two-digit hour, so "8:05" and "08:05" both give 485.
    const QTime time = QTime::fromString(t, QStringLiteral("H:mm"));
    if (!time.isValid())
        return false;
    *minutes = time.hour() * 60 + time.minute();
    return true;
}

// Hours (7.5 or 7,5) as minutes; 0 for an empty text; false otherwise.
bool readHours(const QString& text, int* minutes)
{
    QString t = text.trimmed();
    if (t.isEmpty()) {
        *minutes = 0;
        return true;
    }
    // "7,5" becomes "7.5", which gives 450 minutes. Values outside 0 to 168 hours, or that are not
    // finite, are refused, and rounding makes "0.01" one minute.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double h = t.toDouble(&ok);
    if (!ok || !std::isfinite(h) || h < 0 || h > 24 * 7)
        return false;
    *minutes = int(std::lround(h * 60));
    return true;
}
} // namespace

CodesDialog::CodesDialog(const CellCodes& codes, const std::vector<rules::CodeMeaning>& meanings,
                         const StaffingSettings& staffing, std::function<CellCodes()> proposeFn, QWidget* parent)
    : QDialog(parent), propose(std::move(proposeFn)), knownMeanings(meanings)
{
    setObjectName(QStringLiteral("codesDialog"));
    setWindowTitle(QStringLiteral("Codes"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("A cell whose text begins with a code is painted in its colour "
                                                "(the longest code wins)."),
                                 this));
    auto* caseNote = new QLabel(QStringLiteral("Codes match regardless of case (\"d\" is \"D\"), unless the roster "
                                               "has a code in both cases: then each case is a code of its own."),
                                this);
    caseNote->setObjectName(QStringLiteral("caseNote"));
    caseNote->setWordWrap(true);
    layout->addWidget(caseNote);
    auto* meaningNote = new QLabel(QStringLiteral("For the rules: a code's kind, its times or its length in hours "
                                                  "(a night 22:00 to 06:00 runs into the next day), and the codes "
                                                  "that may not follow it the next day (\"D E\")."),
                                   this);
    meaningNote->setWordWrap(true);
    layout->addWidget(meaningNote);
    table = new QTableWidget(0, ColumnCount, this);
    table->setObjectName(QStringLiteral("codesTable"));
    table->setAccessibleName(QStringLiteral("Codes"));
    table->setTabKeyNavigation(false);  // Tab goes on to the buttons and the staffing line
    table->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Colour"),
                                      QStringLiteral("Kind"), QStringLiteral("Start"), QStringLiteral("End"),
                                      QStringLiteral("Hours"), QStringLiteral("Not followed by")});
    table->horizontalHeader()->setSectionResizeMode(DescriptionCol, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    layout->addWidget(table);
    // Editing a colour cell repaints that row. `paintColour` blocks the table's signals, so its
    // own brush changes do not call it again.
    connect(table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == ColourCol)
            paintColour(item->row());
    });
    connect(table, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (col == ColourCol)
            chooseColour(row);
    });

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Add"), this);
    add->setObjectName(QStringLiteral("addCode"));
    auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
    remove->setObjectName(QStringLiteral("removeCode"));
    auto* colour = new QPushButton(QStringLiteral("&Colour..."), this);
    colour->setObjectName(QStringLiteral("chooseColour"));
    auto* proposeButton = new QPushButton(QStringLiteral("&Propose"), this);
    proposeButton->setObjectName(QStringLiteral("proposeCodes"));
    proposeButton->setToolTip(QStringLiteral("The roster's most frequent first words, with colours"));
    for (QPushButton* b : {add, remove, colour, proposeButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] {
        const auto& palette = CodePalette();
        // The new row's colour cycles through the palette by row count: with n colours, a table of
        // r rows gives the new row colour r mod n. The code cell is then opened for typing.
        addRow({QString(), QString(), ColourText(palette[size_t(table->rowCount()) % palette.size()])});
        table->setCurrentCell(table->rowCount() - 1, CodeCol);
        table->editItem(table->item(table->rowCount() - 1, CodeCol));
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (table->currentRow() >= 0)
            table->removeRow(table->currentRow());
    });
    connect(colour, &QPushButton::clicked, this, [this] {
        if (table->currentRow() >= 0)
            chooseColour(table->currentRow());
    });
    connect(proposeButton, &QPushButton::clicked, this, [this] {
        // Propose replaces every row, edits included, and matches meanings again; without a
        // propose function the button does nothing.
        if (propose)
            fill(propose());
    });

    auto* staff = new QGroupBox(QStringLiteral("Staffing line"), this);
    auto* grid = new QGridLayout(staff);
    auto* codeLabel = new QLabel(QStringLiteral("Counts the co&de:"), staff);
    grid->addWidget(codeLabel, 0, 0);
    staffCode = new QLineEdit(staffing.code, staff);
    codeLabel->setBuddy(staffCode);
    staffCode->setObjectName(QStringLiteral("staffingCodeBox"));
    grid->addWidget(staffCode, 0, 1);
    auto* minimumLabel = new QLabel(QStringLiteral("&Minimum (0: none):"), staff);
    grid->addWidget(minimumLabel, 1, 0);
    // Monday first, as the window shows the week.
    for (int i = 0; i < 7; ++i) {
        // i = 0..5 map to weekdays 2..7 and i = 6 to 1, so Monday is shown first. `minimum` stays
        // indexed by weekday - 1, with Sunday at 0.
        const int weekday = i == 6 ? 1 : i + 2;  // Sunday = 1
        auto* box = new QSpinBox(staff);
        box->setObjectName(QStringLiteral("minimum%1").arg(weekday));
        box->setRange(0, 9999);
        box->setValue(staffing.minimum[size_t(weekday - 1)]);
        box->setAccessibleName(QStringLiteral("Minimum on ") + WeekdayName(weekday));
        if (i == 0)
            minimumLabel->setBuddy(box);
        grid->addWidget(new QLabel(WeekdayName(weekday).left(3), staff), 2, i + 1);
        grid->addWidget(box, 1, i + 1);
        minimum[weekday - 1] = box;
    }
    layout->addWidget(staff);

    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok->setObjectName(QStringLiteral("codesButtons"));
    connect(ok, &QDialogButtonBox::accepted, this, &CodesDialog::accept);
    connect(ok, &QDialogButtonBox::rejected, this, &CodesDialog::reject);
    layout->addWidget(ok);
    fill(codes);
    // Room for a few rows of codes, and for all the dialog holds when the text is large.
    resize(QSize(820, 460).expandedTo(sizeHint()));
}

void CodesDialog::fill(const CellCodes& codes)
{
    // Clearing first means unsaved edits in the table are lost on each refill.
    table->setRowCount(0);
    for (const CellCode& c : codes) {
        // Codes are matched with an exact, case-sensitive comparison.
        const auto known = std::find_if(knownMeanings.begin(), knownMeanings.end(),
                                        [&](const rules::CodeMeaning& m) { return m.code == c.code; });
        addRow(c, known != knownMeanings.end() ? &*known : nullptr);
    }
}

void CodesDialog::addRow(const CellCode& code, const rules::CodeMeaning* meaning)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, CodeCol, new QTableWidgetItem(code.code));
    table->setItem(row, DescriptionCol, new QTableWidgetItem(code.description));
    table->setItem(row, ColourCol, new QTableWidgetItem(code.colour));
    auto* kind = new QComboBox(table);
    kind->addItems(kKinds);
    kind->setAccessibleName(QStringLiteral("Kind"));
    kind->setCurrentIndex(meaning ? int(meaning->kind) + 1 : 0);
    table->setCellWidget(row, KindCol, kind);
    table->setItem(row, StartCol, new QTableWidgetItem(meaning ? timeText(meaning->start) : QString()));
    table->setItem(row, EndCol, new QTableWidgetItem(meaning ? timeText(meaning->end) : QString()));
    table->setItem(row, HoursCol,
                   new QTableWidgetItem(meaning && meaning->minutes > 0 ? rules::HoursText(meaning->minutes) : QString()));
    table->setItem(row, NotFollowedByCol,
                   new QTableWidgetItem(meaning ? meaning->notFollowedBy.join(QLatin1Char(' ')) : QString()));
    paintColour(row);
}

void CodesDialog::paintColour(int row)
{
    QTableWidgetItem* item = table->item(row, ColourCol);
    if (!item)
        return;
    // A colour text that cannot be parsed resets both brushes to the defaults. The code cell
    // copies the colour cell's brushes, so each code is shown in its own colour.
    const std::optional<unsigned> rgb = ParseColour(item->text().trimmed());
    const QSignalBlocker quiet(table);
    item->setBackground(rgb ? QBrush(QColor::fromRgb(QRgb(*rgb))) : QBrush());
    item->setForeground(rgb ? QBrush(QColor::fromRgb(QRgb(ContrastingText(*rgb)))) : QBrush());
    if (QTableWidgetItem* code = table->item(row, CodeCol)) {
        code->setBackground(item->background());
        code->setForeground(item->foreground());
    }
}

void CodesDialog::chooseColour(int row)
{
    QTableWidgetItem* item = table->item(row, ColourCol);
    if (!item)
        return;
    // Not modal for the program: the codes dialog waits on no box.
    auto* picker = new QColorDialog(QColor(item->text().trimmed()), this);
    picker->setObjectName(QStringLiteral("colourPicker"));
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // Choosing a colour writes its text into the cell, which fires itemChanged and repaints the
    // row. The mask drops the alpha byte.
    connect(picker, &QColorDialog::colorSelected, this, [this, row](const QColor& c) {
        if (QTableWidgetItem* it = table->item(row, ColourCol))
            it->setText(ColourText(c.rgb() & 0xffffffu));
    });
    picker->open();
}

CellCodes CodesDialog::codes() const
{
    CellCodes out;
    for (int r = 0; r < table->rowCount(); ++r) {
        const auto text = [&](int c) { return table->item(r, c) ? table->item(r, c)->text() : QString(); };
        // A missing item reads as an empty text; colour texts are lower-cased so that differences
        // in case do not count.
        out.push_back({text(CodeCol).trimmed(), text(DescriptionCol).trimmed(), text(ColourCol).trimmed().toLower()});
    }
    return out;
}

std::vector<rules::CodeMeaning> CodesDialog::meanings(QString* problem) const
{
    // At the first bad row this gives back an empty list and sets `problem`. A caller tells "no
    // meanings" from a refusal by `problem`, which is cleared on success. Rows with no kind and
    // nothing else filled in are skipped.
    std::vector<rules::CodeMeaning> out;
    const auto refuse = [&](const QString& why) {
        if (problem)
            *problem = why;
        return std::vector<rules::CodeMeaning>{};
    };
    for (int r = 0; r < table->rowCount(); ++r) {
        const auto text = [&](int c) { return table->item(r, c) ? table->item(r, c)->text().trimmed() : QString(); };
        const auto* kind = qobject_cast<const QComboBox*>(table->cellWidget(r, KindCol));
        const int k = kind ? kind->currentIndex() : 0;
        const QString code = text(CodeCol);
        const bool timesOrLength = !text(StartCol).isEmpty() || !text(EndCol).isEmpty() || !text(HoursCol).isEmpty() ||
                                   !text(NotFollowedByCol).isEmpty();
        if (k <= 0) {
            if (timesOrLength)
                return refuse(QStringLiteral("The code \"%1\" has times, hours or followers but no kind: choose "
                                             "Shift, Absence or Day off.").arg(code));
            continue;
        }
        rules::CodeMeaning m;
        m.code = code;
        m.kind = rules::CodeKind(k - 1);
        if (!readTime(text(StartCol), &m.start) || !readTime(text(EndCol), &m.end))
            return refuse(QStringLiteral("The times of \"%1\" are not of the form 08:00.").arg(code));
        // Start and end must be given together; hours are independent of them.
        if (m.start.has_value() != m.end.has_value())
            return refuse(QStringLiteral("The code \"%1\" needs both a start and an end, or neither.").arg(code));
        if (!readHours(text(HoursCol), &m.minutes))
            return refuse(QStringLiteral("The hours of \"%1\" are not a number of hours.").arg(code));
        // "D E" splits into {"D", "E"}, and repeated spaces leave no empty entries.
        m.notFollowedBy = text(NotFollowedByCol).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        out.push_back(std::move(m));
    }
    if (problem)
        problem->clear();
    return out;
}

StaffingSettings CodesDialog::staffing() const
{
    StaffingSettings s;
    s.code = staffCode->text().trimmed();
    // `minimum` is indexed by weekday - 1, so s.minimum[0] is Sunday's.
    for (int i = 0; i < 7; ++i)
        s.minimum[size_t(i)] = minimum[i]->value();
    return s;
}

void CodesDialog::accept()
{
    // The codes are checked first, and meanings are read only if they pass, so the message box
    // shows a single problem.
    const CellCodes list = codes();
    QString problem = CheckCodes(list);
    std::vector<rules::CodeMeaning> meant;
    if (problem.isEmpty())
        meant = meanings(&problem);
    if (!problem.isEmpty()) {
        platform().msgBox(problem, Icon::Exclamation, QStringLiteral("Codes"));
        return;
    }
    // A save callback that returns false keeps the dialog open with the user's edits.
    if (save && !save(list, meant, staffing()))
        return;
    QDialog::accept();
}

} // namespace qv
