/*
 * Paints the two strips under the body grid and makes them readable to screen readers.
 * StaffingLine keeps no counts: on each paint it walks the body grid's date columns, asks
 * RosterWindow for each column's day and calls countOf, shortOf and coverOf, which its owner sets.
 * When coverOf answers for the window's first date column, cover gaps replace the counts across
 * the whole line. CodeLegend draws a swatch and a description for each code given to setCodes. An
 * accessibility factory, installed by the first line made, gives both widgets a name and a
 * description that are computed when a reader asks.
 */
#include "view/PlanningLines.h"

#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QLocale>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>

#include "platform/DataGrid.h"
#include "platform/Twips.h"
#include "store/DayNumber.h"
#include "view/MainContext.h"
#include "view/core/CodeColours.h"
#include "view/core/WindowModel.h"

namespace qv {

namespace {

// The painted lines read aloud: what they paint is their description, asked for when read.
class SpokenLine : public QAccessibleWidget {
public:
    // The two functions are kept rather than their results, so a reader always hears what the line
    // shows at the moment it asks.
    SpokenLine(QWidget* line, QAccessible::Role role, std::function<QString()> name, std::function<QString()> said)
        : QAccessibleWidget(line, role), name(std::move(name)), said(std::move(said))
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return name();
        if (t == QAccessible::Description)
            return said();
        return QAccessibleWidget::text(t);
    }

private:
    std::function<QString()> name, said;
};

// Qt asks each installed factory for each object that needs an interface; returning nullptr for
// any other object leaves it to the other factories and to Qt's own.
QAccessibleInterface* MakeLineAccessible(const QString&, QObject* object)
{
    if (auto* line = qobject_cast<StaffingLine*>(object))
        return new SpokenLine(line, QAccessible::Grouping, [line] { return line->heading(); },
                              [line] { return line->spokenText(); });
    if (auto* legend = qobject_cast<CodeLegend*>(object))
        return new SpokenLine(legend, QAccessible::StaticText, [] { return QStringLiteral("Code colours"); },
                              [legend] { return legend->spokenText(); });
    return nullptr;
}

void InstallLineAccessibility()
{
    // A function-local static is initialized only once, so however many lines are made, the
    // factory is installed on the first call alone.
    static const bool installed = (QAccessible::installFactory(MakeLineAccessible), true);
    Q_UNUSED(installed);
}

} // namespace

StaffingLine::StaffingLine(MainContext& w, QWidget* parent) : QWidget(parent), w(w), box(new QLineEdit(this))
{
    InstallLineAccessibility();
    setObjectName(QStringLiteral("staffingLine"));
    setAttribute(Qt::WA_OpaquePaintEvent);  // it fills itself: nothing under it is painted again
    box->setObjectName(QStringLiteral("staffingCode"));
    box->setToolTip(QStringLiteral("The code the staffing line counts"));
    box->setAccessibleName(QStringLiteral("Code the staffing line counts"));
    box->setMaxLength(20);
    setAutoFillBackground(true);
}

// The box takes the right half of the names column, less 2 pixels and at least 20 wide, beside the
// heading drawn in the left half. For example, a names column 200 pixels wide starting at x 0 puts
// the box at x 100, 98 wide.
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
    // With a cover the box is hidden, and the "Cover" heading may use the whole names column;
    // otherwise "Staffing" keeps to the half left of the box.
    const bool cover = showsCover();
    box->setVisible(!cover);
    p.drawText(QRect(namesLeft + 2, 0, toPixels(g->columnWidth(0), g) / (cover ? 1 : 2) - 4, height()),
               Qt::AlignLeft | Qt::AlignVCenter, cover ? QStringLiteral("Cover") : QStringLiteral("Staffing"));
    // Without countOf and without a cover, nothing is shown beside the heading.
    if (!countOf && !cover)
        return;
    QFont bold = font();
    bold.setBold(true);
    // Red and blue as long as they read on the palette's base (a dark one makes them lighter).
    const unsigned base = palette().color(QPalette::Base).rgb() & 0xffffffu;
    const QColor shortColour = QColor::fromRgb(QRgb(ReadableOn(base, 0xff0000u)));
    const QColor overColour = QColor::fromRgb(QRgb(ReadableOn(base, 0x0046aau)));
    // Clamped so that a window column beyond the grid's own columns is never read.
    const int last = std::min(w.rosterWindow.lastColumn(), g->columnCount() - 1);
    bool boldNow = false;
    for (int k = 1; k <= last; ++k) {
        // Hidden columns, separators and columns narrower than 60 in the grid's width units get
        // nothing painted; spokenText still reads the narrow ones.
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
            p.setPen(isShort ? shortColour : overColour);
            // boldNow tracks the painter's font for the count branch; cover is the same for the
            // whole loop, so the two branches never alternate.
            boldNow = isShort;
            p.drawText(cell.adjusted(1, 0, -1, 0), Qt::AlignCenter, fittedGaps(text, p.fontMetrics(), cell.width() - 2));
            continue;
        }
        const int n = countOf(day);
        const bool below = shortOf && shortOf(day, n);
        // The font and pen change only when a day's shortness differs from the day before. boldNow
        // starts false, which matches the plain font and text pen already set.
        if (below != boldNow) {
            p.setFont(below ? bold : font());
            p.setPen(below ? shortColour : palette().color(QPalette::Text));
            boldNow = below;
        }
        p.drawText(cell, Qt::AlignCenter, QString::number(n));
    }
    // A 1-pixel grey rule along the bottom edge separates the line from what lies below it.
    p.fillRect(0, height() - 1, width(), 1, QColor(192, 192, 192));
}

QString StaffingLine::fittedGaps(const QString& text, const QFontMetrics& fm, int room)
{
    // A day column is narrow: the first gap (a short one when there is one), then its
    // number alone; the tooltip has them all.
    if (fm.horizontalAdvance(text) <= room)
        return text;
    // With room for neither the whole text nor its first gap, "N-1 D+1" becomes "N-1" and then
    // "-1".
    const QString first = text.section(u' ', 0, 0);
    if (fm.horizontalAdvance(first) <= room)
        return first;
    // The last sign splits a gap's code from its number. With no sign (index -1), or a sign as the
    // first character, the whole first gap is returned even if it does not fit.
    const qsizetype sign = std::max(first.lastIndexOf(u'-'), first.lastIndexOf(u'+'));
    return sign > 0 ? first.mid(sign) : first;
}

QString StaffingLine::shownText(int day) const
{
    QString text, note;
    bool isShort = false;
    // A cover takes the place of the count, as it does in paintEvent; without either function the
    // text is empty.
    if (coverOf && coverOf(day, &text, &note, &isShort))
        return text;
    return countOf ? QString::number(countOf(day)) : QString();
}

bool StaffingLine::showsCover() const
{
    QString text, note;
    bool isShort = false;
    // Only the window's first date column decides: if coverOf answers for that day, the whole line
    // is in cover mode.
    return coverOf && coverOf(w.rosterWindow.dayOfColumn(1), &text, &note, &isShort);
}

QString StaffingLine::heading() const { return showsCover() ? QStringLiteral("Cover") : QStringLiteral("Staffing line"); }

QString StaffingLine::spokenText() const
{
    const DataGrid* g = w.rosterGrid;
    const int last = std::min(w.rosterWindow.lastColumn(), g->columnCount() - 1);
    // Dates are read in English whatever the user's locale, so one day reads as "Mon 3 Feb: 4,
    // short", and days are joined by "; ".
    const QLocale english(QLocale::English);
    QStringList days;
    for (int k = 1; k <= last; ++k) {
        // Any width above 0 counts here, and there is no stop at the viewport's edge, so days too
        // narrow to paint or off screen are still read.
        if (!g->columnVisible(k) || g->columnWidth(k) <= 0 || IsSeparator(k, w.rosterWindow.narrow()))
            continue;
        const int day = w.rosterWindow.dayOfColumn(k);
        const QString date = english.toString(DateOfDayNumber(day), QStringLiteral("ddd d MMM"));
        QString text, note;
        bool isShort = false;
        if (coverOf && coverOf(day, &text, &note, &isShort)) {
            // A cover day with an empty note is read as "Cover met".
            days << date + QStringLiteral(": ") + (note.isEmpty() ? QStringLiteral("Cover met") : note);
        } else if (countOf) {
            const int n = countOf(day);
            days << date + QStringLiteral(": ") + QString::number(n) +
                        (shortOf && shortOf(day, n) ? QStringLiteral(", short") : QString());
        }
    }
    return days.join(QStringLiteral("; "));
}

// Maps an x in the line's pixels to the day of the date column under it. It returns 0 over the
// names column, a separator or a hidden column, or past the last column.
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
    // Only a cover day with a non-empty note gets a tooltip.
    if (day > 0 && coverOf && coverOf(day, &text, &note, &isShort) && !note.isEmpty()) {
        QToolTip::showText(help->globalPos(), note, this);
    } else {
        QToolTip::hideText();
        // Anywhere else, a tooltip still showing is hidden and the event is ignored. True is
        // returned in both branches.
        event->ignore();
    }
    return true;
}

CodeLegend::CodeLegend(QWidget* parent) : QWidget(parent)
{
    InstallLineAccessibility();
    setObjectName(QStringLiteral("codeLegend"));
    setAutoFillBackground(true);
}

void CodeLegend::setCodes(const CellCodes& codes)
{
    shown = codes;
    update();
}

QString CodeLegend::spokenText() const
{
    QStringList said;
    for (const CellCode& c : shown)
        if (ParseColour(c.colour))
            said << (c.description.isEmpty() ? c.code : c.code + QStringLiteral(": ") + c.description);
    return said.join(QStringLiteral(", "));
}

void CodeLegend::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    const int h = height();
    int x = 4;
    // Swatches run left to right: the code in a box at least as wide as the strip is tall and 8
    // wider than the code's text, then its description, then a gap of 14. For example, with a
    // height of 20, a code 10 wide and a description 60 wide, the swatch sits at x 4, the
    // description at 28, and the next code at 104.
    for (const CellCode& c : shown) {
        const std::optional<unsigned> bg = ParseColour(c.colour);
        if (!bg)
            continue;
        const int swatchW = std::max(h, fm.horizontalAdvance(c.code) + 8);
        const QRect swatch(x, 1, swatchW, h - 2);
        p.fillRect(swatch, QColor::fromRgb(QRgb(*bg)));
        p.setPen(QColor(64, 64, 64));
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
        // ContrastingText chooses the code's colour against the swatch's background.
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
        // Drawing stops once the next swatch would start at or past the right edge; a swatch that
        // starts inside may still be cut off.
        if (x >= width())
            break;
    }
}

} // namespace qv
