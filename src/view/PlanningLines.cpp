#include "view/PlanningLines.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>

#include "platform/DataGrid.h"
#include "platform/Twips.h"
#include "view/MainContext.h"
#include "view/core/CodeColours.h"
#include "view/core/WindowModel.h"

namespace qv {

StaffingLine::StaffingLine(MainContext& w, QWidget* parent) : QWidget(parent), w(w), box(new QLineEdit(this))
{
    setObjectName(QStringLiteral("staffingLine"));
    setAttribute(Qt::WA_OpaquePaintEvent);  // it fills itself: nothing under it is painted again
    box->setObjectName(QStringLiteral("staffingCode"));
    box->setToolTip(QStringLiteral("The code the staffing line counts"));
    box->setMaxLength(20);
    setAutoFillBackground(true);
}

void StaffingLine::placeBox()
{
    const DataGrid* g = w.rosterGrid;
    const int left = toPixels(g->columnLeft(0), g);
    const int width = toPixels(g->columnWidth(0), g);
    box->setGeometry(left + width / 2, 0, std::max(20, width / 2 - 2), height());
}

void StaffingLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const DataGrid* g = w.rosterGrid;
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Text));
    const int namesLeft = toPixels(g->columnLeft(0), g);
    QString text, note;
    bool isShort = false;
    const bool cover = coverOf && coverOf(w.rosterWindow.dayOfColumn(1), &text, &note, &isShort);
    box->setVisible(!cover);
    p.drawText(QRect(namesLeft + 2, 0, toPixels(g->columnWidth(0), g) / (cover ? 1 : 2) - 4, height()),
               Qt::AlignLeft | Qt::AlignVCenter, cover ? QStringLiteral("Cover") : QStringLiteral("Staffing"));
    if (!countOf && !cover)
        return;
    QFont bold = font();
    bold.setBold(true);
    const int last = std::min(w.rosterWindow.lastColumn(), g->columnCount() - 1);
    bool boldNow = false;
    for (int k = 1; k <= last; ++k) {
        if (!g->columnVisible(k) || g->columnWidth(k) < 60 || IsSeparator(k, w.rosterWindow.narrow()))
            continue;
        const int day = w.rosterWindow.dayOfColumn(k);
        const QRect cell(toPixels(g->columnLeft(k), g), 0, toPixels(g->columnWidth(k), g), height());
        // Only the days the grid shows: not under its scroll bar.
        if (cell.right() > g->viewport()->geometry().right())
            break;
        if (cover) {
            if (!coverOf(day, &text, &note, &isShort) || text.isEmpty())
                continue;
            // Short is the clerk's first worry: red and bold; over only in plain blue.
            p.setFont(isShort ? bold : font());
            p.setPen(isShort ? QColor(Qt::red) : QColor(0, 70, 170));
            boldNow = isShort;
            p.drawText(cell.adjusted(1, 0, -1, 0), Qt::AlignCenter, fittedGaps(text, p.fontMetrics(), cell.width() - 2));
            continue;
        }
        const int n = countOf(day);
        const bool below = shortOf && shortOf(day, n);
        if (below != boldNow) {
            p.setFont(below ? bold : font());
            p.setPen(below ? QColor(Qt::red) : palette().color(QPalette::Text));
            boldNow = below;
        }
        p.drawText(cell, Qt::AlignCenter, QString::number(n));
    }
    p.fillRect(0, height() - 1, width(), 1, QColor(192, 192, 192));
}

QString StaffingLine::fittedGaps(const QString& text, const QFontMetrics& fm, int room)
{
    // A day column is narrow: the first gap (a short one when there is one), then its
    // number alone; the tooltip has them all.
    if (fm.horizontalAdvance(text) <= room)
        return text;
    const QString first = text.section(u' ', 0, 0);
    if (fm.horizontalAdvance(first) <= room)
        return first;
    const qsizetype sign = std::max(first.lastIndexOf(u'-'), first.lastIndexOf(u'+'));
    return sign > 0 ? first.mid(sign) : first;
}

QString StaffingLine::shownText(int day) const
{
    QString text, note;
    bool isShort = false;
    if (coverOf && coverOf(day, &text, &note, &isShort))
        return text;
    return countOf ? QString::number(countOf(day)) : QString();
}

int StaffingLine::dayAt(int x) const
{
    const DataGrid* g = w.rosterGrid;
    const int last = std::min(w.rosterWindow.lastColumn(), g->columnCount() - 1);
    for (int k = 1; k <= last; ++k) {
        if (!g->columnVisible(k) || IsSeparator(k, w.rosterWindow.narrow()))
            continue;
        const int left = toPixels(g->columnLeft(k), g);
        if (x >= left && x < left + toPixels(g->columnWidth(k), g))
            return w.rosterWindow.dayOfColumn(k);
    }
    return 0;
}

bool StaffingLine::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    QString text, note;
    bool isShort = false;
    const int day = dayAt(help->pos().x());
    if (day > 0 && coverOf && coverOf(day, &text, &note, &isShort) && !note.isEmpty()) {
        QToolTip::showText(help->globalPos(), note, this);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

CodeLegend::CodeLegend(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("codeLegend"));
    setAutoFillBackground(true);
}

void CodeLegend::setCodes(const CellCodes& codes)
{
    shown = codes;
    update();
}

void CodeLegend::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    const int h = height();
    int x = 4;
    for (const CellCode& c : shown) {
        const std::optional<unsigned> bg = ParseColour(c.colour);
        if (!bg)
            continue;
        const int swatchW = std::max(h, fm.horizontalAdvance(c.code) + 8);
        const QRect swatch(x, 1, swatchW, h - 2);
        p.fillRect(swatch, QColor::fromRgb(QRgb(*bg)));
        p.setPen(QColor(64, 64, 64));
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
        p.setPen(QColor::fromRgb(QRgb(ContrastingText(*bg))));
        p.drawText(swatch, Qt::AlignCenter, c.code);
        x += swatchW + 4;
        p.setPen(palette().color(QPalette::WindowText));
        const QString text = c.description.isEmpty() ? QString() : c.description;
        if (!text.isEmpty()) {
            p.drawText(QRect(x, 0, fm.horizontalAdvance(text) + 2, h), Qt::AlignLeft | Qt::AlignVCenter, text);
            x += fm.horizontalAdvance(text) + 2;
        }
        x += 14;
        if (x >= width())
            break;
    }
}

} // namespace qv
