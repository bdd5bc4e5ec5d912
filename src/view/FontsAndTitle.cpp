/*
 * Makes the title box editable and copies its text into the model's title on every change, writing
 * the settings when the box loses the focus. The two font commands open the platform's font dialog
 * and apply and save only a font that changed.
 */
#include "view/FontsAndTitle.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "platform/DataGrid.h"
#include "platform/QtPlatform.h"
#include "view/MainContext.h"
#include "view/WindowMeasures.h"

namespace qv {

FontsAndTitle::FontsAndTitle(MainContext& context) : w(context)
{
    w.titleBox->setReadOnly(false);
    w.titleBox->installEventFilter(this);
    connect(w.titleBox, &QLineEdit::textChanged, this, [this](const QString& text) { w.m.RosterTitle = text; });
}

bool FontsAndTitle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == w.titleBox && event->type() == QEvent::FocusOut)
        WriteSettings(w.m, w.currentSettings());
    // Passes the event on, so the box still handles the focus change itself.
    return QObject::eventFilter(watched, event);
}

void FontsAndTitle::SetTitleFont()
{
    const FontSpec before = SpecFromFont(w.titleBox->font());
    FontSpec font = before;
    // OK on the same font changes and writes nothing.
    if (!platform().fontDialog(font) || font == before)
        return;
    w.titleBox->setFont(FontFromSpec(font));
    const BusyPointer busy;
    WriteSettings(w.m, w.currentSettings());
}

void FontsAndTitle::SetRosterFont()
{
    const FontSpec before = w.headerGrid->fontSpec();
    FontSpec font = before;
    if (!platform().fontDialog(font) || font == before)
        return;
    // Closes any open cell edit before the grid's font changes under it.
    w.CommitOpenEdit();
    w.headerGrid->setFontSpec(font);
    w.rosterGrid->setFontSpec(font);
    for (QLabel* band : w.monthBands)
        band->setFont(FontFromSpec(font));
    const BusyPointer busy;
    WriteSettings(w.m, w.currentSettings());
    // A new font resets the row height, also one made taller by hand.
    const QString first = w.rosterGrid->firstRow();
    w.rosterGrid->setFirstRow(QStringLiteral("0"));
    w.rosterGrid->setRowHeight(LeastRowHeight(w));
    w.rosterWindow.request(WindowRequest::Rebuild, first);
}

} // namespace qv
