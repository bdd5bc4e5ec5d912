#include "view/FontsAndTitle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <cmath>

#include "platform/DataGrid.h"
#include "platform/QtPlatform.h"
#include "platform/Twips.h"
#include "view/MainContext.h"
#include "view/ViewLayout.h"
#include "view/core/WindowModel.h"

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
    FontSpec font = SpecFromFont(w.Title->font());
    if (!platform().fontDialog(font))
        return;
    w.Title->setFont(FontFromSpec(font));
    platform().setPointer(Pointer::ArrowHourglass);
    WriteSettings(w.m, w.currentSettings());
    platform().setPointer(Pointer::Normal);
}

void FontsAndTitle::SetRosterFont()
{
    FontSpec font = w.DBGrid1->fontSpec();
    if (!platform().fontDialog(font))
        return;
    w.CommitOpenEdit();
    w.DBGrid1->setFontSpec(font);
    w.DBGrid2->setFontSpec(font);
    for (QLabel* band : w.Mnth)
        band->setFont(FontFromSpec(font));
    platform().setPointer(Pointer::ArrowHourglass);
    WriteSettings(w.m, w.currentSettings());

    DataGrid* g = w.DBGrid2;
    const QString first = g->firstRow();
    g->setFirstRow(QStringLiteral("0"));
    // An "M" of the window's font at the roster font's size, and a margin.
    QFont measure = w.mainWindow()->font();
    measure.setPointSizeF(font.size > 0 ? font.size : measure.pointSizeF());
    g->setRowHeight(RoundTwips(toTwips(std::ceil(QFontMetricsF(measure).height()), g)) + 8);

    w.v.ReloadCells = true;
    ViewLayout& l = *w.viewLayout;
    l.BuildHeader();
    l.MarkToday();
    l.LoadCells();
    l.PlaceMonthBands();
    if (!first.isEmpty())
        g->setFirstRow(first);
    g->setFocus();
    platform().setPointer(Pointer::Normal);
}

} // namespace qv
