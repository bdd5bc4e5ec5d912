#include "app/CodesDialog.h"

#include <QColorDialog>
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
#include "store/DayNumber.h"
#include "view/core/CodeColours.h"

namespace qv {

namespace {
enum Column { CodeCol, DescriptionCol, ColourCol };
}

CodesDialog::CodesDialog(const CellCodes& codes, const StaffingSettings& staffing, std::function<CellCodes()> proposeFn,
                         QWidget* parent)
    : QDialog(parent), propose(std::move(proposeFn))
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
    table = new QTableWidget(0, 3, this);
    table->setObjectName(QStringLiteral("codesTable"));
    table->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Colour")});
    table->horizontalHeader()->setSectionResizeMode(DescriptionCol, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    layout->addWidget(table);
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
        if (propose)
            fill(propose());
    });

    auto* staff = new QGroupBox(QStringLiteral("Staffing line"), this);
    auto* grid = new QGridLayout(staff);
    grid->addWidget(new QLabel(QStringLiteral("Counts the code:"), staff), 0, 0);
    staffCode = new QLineEdit(staffing.code, staff);
    staffCode->setObjectName(QStringLiteral("staffingCodeBox"));
    grid->addWidget(staffCode, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Minimum (0: none):"), staff), 1, 0);
    // Monday first, as the window shows the week.
    for (int i = 0; i < 7; ++i) {
        const int weekday = i == 6 ? 1 : i + 2;  // Sunday = 1
        auto* box = new QSpinBox(staff);
        box->setObjectName(QStringLiteral("minimum%1").arg(weekday));
        box->setRange(0, 9999);
        box->setValue(staffing.minimum[size_t(weekday - 1)]);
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
    resize(560, 420);
}

void CodesDialog::fill(const CellCodes& codes)
{
    table->setRowCount(0);
    for (const CellCode& c : codes)
        addRow(c);
}

void CodesDialog::addRow(const CellCode& code)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, CodeCol, new QTableWidgetItem(code.code));
    table->setItem(row, DescriptionCol, new QTableWidgetItem(code.description));
    table->setItem(row, ColourCol, new QTableWidgetItem(code.colour));
    paintColour(row);
}

void CodesDialog::paintColour(int row)
{
    QTableWidgetItem* item = table->item(row, ColourCol);
    if (!item)
        return;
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
        out.push_back({text(CodeCol).trimmed(), text(DescriptionCol).trimmed(), text(ColourCol).trimmed().toLower()});
    }
    return out;
}

StaffingSettings CodesDialog::staffing() const
{
    StaffingSettings s;
    s.code = staffCode->text().trimmed();
    for (int i = 0; i < 7; ++i)
        s.minimum[size_t(i)] = minimum[i]->value();
    return s;
}

void CodesDialog::accept()
{
    const CellCodes list = codes();
    const QString problem = CheckCodes(list);
    if (!problem.isEmpty()) {
        platform().msgBox(problem, MbExclamation, QStringLiteral("Codes"));
        return;
    }
    if (save && !save(list, staffing()))
        return;
    QDialog::accept();
}

} // namespace qv
