/*
 * Builds the modeless Find dialog and turns its choices into a FindRequest. The constructor lays
 * out a text box, two pairs of radio choices, a note line and three buttons. Find Next and Find
 * Previous, or F3 and Shift+F3, call the `find` callback with the direction, and the callback may
 * read request() and write setNote(). Close rejects the dialog.
 */
#include "view/FindBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace qv {

FindBox::FindBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("findBox"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Fin&d:"), this);
    grid->addWidget(label, 0, 0);
    text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("findText"));
    label->setBuddy(text);
    grid->addWidget(text, 0, 1, 1, 2);

    // All four radio buttons share this parent, so Qt's auto-exclusivity alone would let only one
    // of the four be checked; each group makes its own pair exclusive.
    auto* where = new QButtonGroup(this);
    auto* cells = new QRadioButton(QStringLiteral("&Cell text"), this);
    cells->setObjectName(QStringLiteral("findCells"));
    // Each pair starts with one button checked, so request() can tell the choice from names and
    // begins alone.
    cells->setChecked(true);
    names = new QRadioButton(QStringLiteral("N&ame"), this);
    names->setObjectName(QStringLiteral("findNames"));
    where->addButton(cells);
    where->addButton(names);
    grid->addWidget(cells, 1, 1);
    grid->addWidget(names, 1, 2);

    auto* how = new QButtonGroup(this);
    begins = new QRadioButton(QStringLiteral("&Begins with"), this);
    begins->setObjectName(QStringLiteral("findBegins"));
    begins->setChecked(true);
    auto* contains = new QRadioButton(QStringLiteral("C&ontains"), this);
    contains->setObjectName(QStringLiteral("findContains"));
    how->addButton(begins);
    how->addButton(contains);
    grid->addWidget(begins, 2, 1);
    grid->addWidget(contains, 2, 2);

    auto* buttons = new QDialogButtonBox(this);
    auto* next = buttons->addButton(QStringLiteral("Find &Next"), QDialogButtonBox::AcceptRole);
    next->setObjectName(QStringLiteral("findNext"));
    // Default, so Enter in the text box runs Find Next; the other buttons drop auto-default so
    // they never take that role.
    next->setDefault(true);
    auto* previous = buttons->addButton(QStringLiteral("Find &Previous"), QDialogButtonBox::ActionRole);
    previous->setObjectName(QStringLiteral("findPrevious"));
    previous->setAutoDefault(false);
    auto* close = buttons->addButton(QDialogButtonBox::Close);
    close->setAutoDefault(false);
    // Buttons go in row 4 and the note in row 3, so the note sits between the choices and the
    // buttons.
    grid->addWidget(buttons, 4, 0, 1, 3);
    noteLabel = new QLabel(this);
    noteLabel->setObjectName(QStringLiteral("findNote"));
    noteLabel->setAccessibleName(QStringLiteral("Find note"));
    grid->addWidget(noteLabel, 3, 0, 1, 3);
    // The box stays open after a find: the buttons do not end it.
    connect(next, &QPushButton::clicked, this, [this] {
        // find may be unset; a click then does nothing.
        if (find)
            find(false);
    });
    connect(previous, &QPushButton::clicked, this, [this] {
        if (find)
            find(true);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // F3 and Shift+F3 work in the box too, as in the roster.
    auto* again = new QShortcut(QKeySequence(Qt::Key_F3), this);
    // The shortcuts click the buttons, so they take the same path and the same check as a mouse
    // click.
    connect(again, &QShortcut::activated, next, &QPushButton::click);
    auto* back = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    connect(back, &QShortcut::activated, previous, &QPushButton::click);
}

FindRequest FindBox::request(bool backwards) const
{
    FindRequest r;
    r.text = text->text();
    r.what = names->isChecked() ? FindWhat::Name : FindWhat::CellText;
    r.match = begins->isChecked() ? FindMatch::BeginsWith : FindMatch::Contains;
    r.backwards = backwards;
    return r;
}

void FindBox::setNote(const QString& note) { noteLabel->setText(note); }

QString FindBox::note() const { return noteLabel->text(); }

} // namespace qv
