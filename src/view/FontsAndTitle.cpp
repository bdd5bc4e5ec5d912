#include "view/FontsAndTitle.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "platform/DataGrid.h"
#include "platform/QtPlatform.h"
#include "view/MainContext.h"
#include "view/ViewLayout.h"

namespace qv {

FontsAndTitle::FontsAndTitle(MainContext& context) : w(context)
{
    w.Title->setReadOnly(false);
    w.Title->installEventFilter(this);
    connect(w.Title, &QLineEdit::textChanged, this, [this](const QString& text) { w.m.RosterTitle = text; });
}

bool FontsAndTitle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == w.Title && event->type() == QEvent::FocusOut)
        WriteSettings(w.m, w.currentSettings());
    return QObject::eventFilter(watched, event);
}

void FontsAndTitle::SetTitleFont()
{
    const FontSpec before = SpecFromFont(w.Title->font());
    FontSpec font = before;
    // OK on the same font changes and writes nothing.
    if (!platform().fontDialog(font) || font == before)
        return;
    w.Title->setFont(FontFromSpec(font));
    const BusyPointer busy;
    WriteSettings(w.m, w.currentSettings());
}

void FontsAndTitle::SetRosterFont()
{
    const FontSpec before = w.DBGrid1->fontSpec();
    FontSpec font = before;
    if (!platform().fontDialog(font) || font == before)
        return;
    w.CommitOpenEdit();
    w.DBGrid1->setFontSpec(font);
    w.DBGrid2->setFontSpec(font);
    for (QLabel* band : w.Mnth)
        band->setFont(FontFromSpec(font));
    const BusyPointer busy;
    WriteSettings(w.m, w.currentSettings());
    // A new font resets the row height, also one made taller by hand.
    const QString first = w.DBGrid2->firstRow();
    w.DBGrid2->setFirstRow(QStringLiteral("0"));
    w.DBGrid2->setRowHeight(w.viewLayout->RosterRowHeight());
    w.v.ReloadCells = true;
    w.viewLayout->RebuildWindow(first);
}

} // namespace qv
