// DataGrid's painting: cells, dividers, row selectors and the current-cell frame.

#include "platform/DataGridPrivate.h"

#include <QHelpEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QToolTip>

namespace qv {

// --- painting ----------------------------------------------------------------------------

void DataGrid::Impl::paint(QPainter& p, const QRect& dirty)
{
    // Only visible columns up to the first one starting past the viewport get geometry. Rows and
    // columns outside the dirty rectangle are skipped.
    ensureRows();
    const QPalette& pal = q->palette();
    const int W = q->viewport()->width(), H = q->viewport()->height();
    const int sel = selPx();
    const int view = viewW();
    const qreal lineHeight = QFontMetricsF(p.font(), p.device()).height();

    struct ColGeo { int c, x0, x1; };
    std::vector<ColGeo> geo;
    geo.reserve(cols.size());
    int l = selTw();
    for (int c = 0; c < ncols(); ++c) {
        if (!cols[size_t(c)].visible)
            continue;
        const int x0 = px(l), x1 = px(l + cols[size_t(c)].width);
        if (x0 >= W)
            break;
        geo.push_back({c, x0, x1});
        l += cols[size_t(c)].width;
    }
    // right is the end of the last painted column, or the selector's edge when no column shows.
    const int right = std::min(W, geo.empty() ? sel : geo.back().x1);
    const int lines = linesOnScreen();
    const int bottom = std::min(H, rowY(lines));
    const int line0 = currentLine();
    const QColor light(192, 192, 192), dark(64, 64, 64);
    // The selected column range may run either way; lo below 0 means no column is selected.
    const int lo = std::min(selStart, selEnd), hi = std::max(selStart, selEnd);

    // The cells' own background covers most of the grid: the grid's colour goes only
    // around it, unless the cells' colour lets it show through.
    const QColor base = pal.color(QPalette::Base), mid = pal.color(QPalette::Mid);
    // With an opaque cell colour, the grid colour is filled only in the margins around the cells,
    // so those pixels are not painted twice.
    if (base.alpha() == 255 && right > sel && bottom > 0) {
        p.fillRect(0, 0, sel, H, mid);
        p.fillRect(right, 0, W - right, H, mid);
        p.fillRect(sel, bottom, right - sel, H - bottom, mid);
    } else {
        p.fillRect(0, 0, W, H, mid);
    }
    p.fillRect(sel, 0, right - sel, bottom, base);
    for (const ColGeo& g : geo)
        paintColumnShades(p, g.c, g.x0, g.x1, bottom);
    const QColor highlight = pal.color(QPalette::Highlight);
    const QColor highlightedText = pal.color(QPalette::HighlightedText), plainText = pal.color(QPalette::Text);
    // penNow lets each cell skip setPen when the colour is unchanged. Every other pen change
    // resets it.
    std::optional<QColor> penNow;   // the painter's pen when it is a plain pen of that colour
    const bool marked = source && source->anyMarks();
    struct Marked { QRect rc; unsigned bits; };
    std::vector<Marked> marks;
    for (int r = 0; r < lines; ++r) {
        const int line = top + r;
        const int y0 = rowY(r), y1 = rowY(r + 1);
        if (y1 <= dirty.top() || y0 > dirty.bottom())
            continue;
        const bool picked = rowSelected && line == line0;
        int known = 0;
        // Cell texts come from the source in bulk when it has them. cellText is the fallback for
        // columns beyond the count returned, and for every cell of the current row while pending
        // values exist, since those must show the unstored text.
        const QString* texts = source && isRow(line) ? source->rowCells(line, &known) : nullptr;
        const bool anyPending = line == cur && !pending.empty();
        for (const ColGeo& g : geo) {
            if (g.x1 <= dirty.left() || g.x0 > dirty.right())
                continue;
            const QRect rc(g.x0, y0, g.x1 - g.x0, y1 - y0);
            const bool hiCol = lo >= 0 && g.c >= lo && g.c <= hi;
            if (picked || hiCol)
                p.fillRect(rc, highlight);
            // The open editor covers its cell, so only the highlight is drawn under it.
            if (editing && line == line0 && g.c == editCol)
                continue;
            if (marked && isRow(line))
                if (const unsigned bits = source->cellMarks(line, g.c))
                    marks.push_back({rc, bits});
            const QString text = texts && !anyPending && g.c < known ? texts[g.c] : cellText(line, g.c);
            QRect textCell = rc;
            if (g.c == asideCol && asideTwips > 0 && source && isRow(line)) {
                // The aside takes the right part of the cell, at most half of it, and the cell's
                // own text is cut to the rest.
                const int room = std::min(px(asideTwips), rc.width() / 2);
                textCell.setRight(rc.right() - room);
                const QString aside = source->cellAside(line, g.c);
                if (!aside.isEmpty()) {
                    p.setPen(picked ? highlightedText : pal.color(QPalette::PlaceholderText));
                    penNow.reset();
                    const QRect at(textCell.right() + 1, rc.top(), room - 3, rc.height());
                    p.save();
                    p.setClipRect(at, Qt::IntersectClip);
                    p.drawText(at, Qt::AlignRight | Qt::AlignVCenter, aside);
                    p.restore();
                }
            }
            if (text.isEmpty() || rc.width() < 4)
                continue;
            QColor pen = picked || hiCol ? highlightedText : plainText;
            // The colour callback applies only to unhighlighted cells. Its background leaves the
            // bottom pixel free for the row line.
            if (QColor back; !picked && !hiCol && cellColours && cellColours(g.c, text, &back, &pen))
                p.fillRect(rc.adjusted(0, 0, 0, -1), back);
            if (pen != penNow) {
                p.setPen(pen);
                penNow = pen;
            }
            const QRect tr = textRect(textCell);
            // Text cut at whole letters gets no clipped-text mark.
            if (wholeLetters) {
                const int room = textRoom(textCell, view);
                drawShaped(p, tr, fitted(text, room), lineHeight);
                // Names cut at whole letters (the header's weekdays) read as abbreviations: unmarked.
                continue;
            }
            const Shaped& s = shape(text);
            drawShaped(p, tr, s, lineHeight);
            if (s.advance > textRoom(textCell, view))
                paintClippedMark(p, textCell, pen);
        }
        p.fillRect(sel, y1 - 1, right - sel, 1, light);
        // Marks are drawn after every cell of the row, so no later cell background covers them and
        // underlines of neighbouring cells join into one line.
        if (!marks.empty()) {
            for (const Marked& m : marks)
                paintCellMarks(p, m.rc, m.bits);
            marks.clear();
            penNow.reset();
        }
        if (sel > 0) {
            paintSelector(p, QRect(0, y0, sel, y1 - y0), line, line == line0);
            penNow.reset();
        }
    }
    for (size_t i = 0; i < geo.size(); ++i) {
        const ColGeo& g = geo[i];
        const int style = cols[size_t(g.c)].divider;
        // A week divider followed by a separator of a pixel or none is one band with the
        // separator's divider: drawn once, so that every week boundary is as wide as the next.
        if (style == 1 && i + 1 < geo.size() && cols[size_t(geo[i + 1].c)].divider == 1 &&
            geo[i + 1].x1 - geo[i + 1].x0 <= 1)
            continue;
        if (style == 1)
            p.fillRect(g.x1 - 2, 0, 2, bottom, dark);
        else if (style != 0)
            p.fillRect(g.x1 - 1, 0, 1, bottom, light);
    }
    if (showCurrent && line0 >= top && line0 < top + lines && !rowSelected) {
        const int c = currentCol();
        // The current-cell frame is not drawn while the row is selected; a separator column gets
        // the hatched cursor instead. Without focus and with no edit open, the frame is dotted and
        // dark.
        if (c >= 0 && shown(c) && (cols[size_t(c)].kind & ColumnSeparator)) {
            paintSeparatorCursor(p, cellRect(line0, c));
        } else if (c >= 0 && shown(c) && cols[size_t(c)].width > 0) {
            QRect rc = cellRect(line0, c);
            rc.setRight(std::min(rc.right(), W - 1));
            p.setBrush(Qt::NoBrush);
            // The palette's text colour: black on a light palette, light on a dark one.
            p.setPen(QPen(q->hasFocus() || editing ? pal.color(QPalette::Text) : dark, 2,
                          q->hasFocus() || editing ? Qt::SolidLine : Qt::DotLine));
            p.drawRect(rc.adjusted(1, 1, -1, -1));
        }
    }
}

const DataGrid::Impl::Shaped& DataGrid::Impl::shape(const QString& text) const
{
    const QFont f = q->font();
    // Shaped texts are cached by string. The cache is emptied when the font changes or it holds
    // over 4096 entries. The returned reference is used before any later call can clear or grow
    // the cache.
    if (f != shapedFont || shaped.size() > 4096) {
        shaped.clear();
        shapedFont = f;
    }
    auto it = shaped.find(text);
    if (it == shaped.end()) {
        Shaped s;
        s.advance = QFontMetrics(f, q).horizontalAdvance(text);
        s.text.setText(text);
        s.text.setTextFormat(Qt::PlainText);
        s.text.setTextOption(QTextOption(Qt::AlignLeft));
        s.text.setPerformanceHint(QStaticText::AggressiveCaching);
        s.text.prepare(QTransform(), f);
        it = shaped.insert(text, std::move(s));
    }
    return *it;
}

QString DataGrid::Impl::fitted(const QString& text, int room) const
{
    // shape runs first so the entry exists and shapedFont matches the current font. Cuts are then
    // cached per room inside the entry.
    shape(text);
    Shaped& s = shaped[text];
    if (s.advance <= room)
        return text;
    auto it = s.fitted.find(room);
    if (it == s.fitted.end())
        it = s.fitted.insert(room, fittedText(text, QFontMetrics(shapedFont, q), room));
    return *it;
}

void DataGrid::Impl::drawShaped(QPainter& p, const QRect& rect, const QString& text, qreal lineHeight) const
{
    if (!text.isEmpty())
        drawShaped(p, rect, shape(text), lineHeight);
}

void DataGrid::Impl::drawShaped(QPainter& p, const QRect& rect, const Shaped& s, qreal lineHeight) const
{
    // Each line of text is centred vertically using the font's line height.
    const QPointF at(rect.x(), rect.y() + (rect.height() - lineHeight) / 2);
    // A text wider than its rectangle is cut at its edge, as drawText cuts it.
    if (s.advance > rect.width() && p.hasClipping()) {
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
        p.drawStaticText(at, s.text);
        p.restore();
    } else if (s.advance > rect.width()) {
        // No clip of the painter's own to keep: cheaper than saving its whole state.
        p.setClipRect(rect);
        p.drawStaticText(at, s.text);
        p.setClipping(false);
    } else {
        p.drawStaticText(at, s.text);
    }
}

int DataGrid::Impl::textRoom(const QRect& cell, int viewWidth)
{
    const QRect tr = textRect(cell);
    // The room also ends at the view's last pixel. For example, a text rectangle from 500 to 620
    // in a 600 px view gives 599 - 500 + 1 = 100.
    return std::min(tr.right(), viewWidth - 1) - tr.left() + 1;   // the grid's edge cuts too
}

bool DataGrid::Impl::clipped(const QString& text, const QRect& cell, int viewWidth) const
{
    return !text.isEmpty() && shape(text).advance > textRoom(cell, viewWidth);
}

void DataGrid::Impl::paintColumnShades(QPainter& p, int c, int x0, int x1, int bottom) const
{
    // Light enough to leave texts, selections and cell colours readable on top.
    const int kind = cols[size_t(c)].kind;
    // A tall translucent fill is shared out to worker threads, which costs more than it
    // saves on a column this narrow: it goes in bands short enough to stay on this thread.
    constexpr int kBand = 64;
    // The weekend and today shades may both apply to one column; each is drawn as its own
    // translucent layer.
    for (const auto& [bit, colour] : {std::pair(int(ColumnWeekend), QColor(0, 0, 0, 22)),
                                      std::pair(int(ColumnToday), QColor(255, 200, 0, 60))}) {
        if (!(kind & bit))
            continue;
        for (int y = 0; y < bottom; y += kBand)
            p.fillRect(x0, y, x1 - x0, std::min(kBand, bottom - y), colour);
    }
}

void DataGrid::Impl::paintClippedMark(QPainter& p, const QRect& cell, const QColor& colour)
{
    // A corner mark, as spreadsheets mark a cell that shows less than it holds.
    const int s = std::clamp(cell.height() / 3, 3, 7);
    const QPoint corner(cell.right(), cell.top() + 1);
    // On the raster engine at a device pixel ratio of 1, each size and colour is drawn into an
    // image once and then copied; the image cache is emptied past 256 entries.
    if (p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster && p.device()->devicePixelRatio() == 1) {
        // Thousands of cells may carry one: each size and colour is filled once, then copied.
        static QHash<QPair<int, QRgb>, QImage> marks;
        if (marks.size() > 256)
            marks.clear();
        QImage& mark = marks[qMakePair(s, colour.rgba())];
        if (mark.isNull()) {
            mark = QImage(s + 1, s + 1, QImage::Format_ARGB32_Premultiplied);
            mark.fill(Qt::transparent);
            QPainter m(&mark);
            m.setPen(Qt::NoPen);
            m.setBrush(colour);
            // The triangle fills the top-right corner of an image s+1 pixels square, and is drawn
            // so its right edge meets the cell's right edge.
            const QPoint at[3] = {QPoint(0, 0), QPoint(s, 0), QPoint(s, s)};
            m.drawPolygon(at, 3);
        }
        p.drawImage(corner - QPoint(s, 0), mark);
        return;
    }
    const QPoint mark[3] = {corner + QPoint(-s, 0), corner, corner + QPoint(0, s)};
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(mark, 3);
    p.restore();
}

void DataGrid::Impl::paintCellMarks(QPainter& p, const QRect& cell, unsigned bits)
{
    // A broken rule underlines its cells in red: the cells of one run or one period make
    // one line. A wish is a small blue corner at the top left, clear of the cut-text mark.
    if (bits & CellMarkBroken) {
        // The underline is 2 to 4 pixels high, scaled from the cell's height.
        const int h = std::clamp(cell.height() / 8, 2, 4);
        p.fillRect(cell.left(), cell.bottom() - h, cell.width(), h, QColor(220, 0, 0));
    }
    if (bits & CellMarkWish) {
        const int s = std::clamp(cell.height() / 3, 4, 8);
        const QPoint corner = cell.topLeft();
        const QPoint mark[3] = {corner, corner + QPoint(s, 0), corner + QPoint(0, s)};
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 90, 200));
        p.drawPolygon(mark, 3);
        p.restore();
    }
}

void DataGrid::Impl::paintSeparatorCursor(QPainter& p, const QRect& cell) const
{
    // A separator is a pixel or two wide: the cursor on it is drawn as a hatched bar wide
    // enough to see, plainly no day cell.
    const int width = std::max(cell.width(), 7);
    const QRect bar(cell.center().x() - width / 2, cell.top(), width, cell.height());
    p.save();
    p.fillRect(bar, q->palette().color(QPalette::Base));
    const QColor ink = q->palette().color(QPalette::Text);
    p.fillRect(bar, QBrush(ink, Qt::BDiagPattern));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1));
    p.drawRect(bar.adjusted(0, 0, -1, -1));
    p.restore();
}

int DataGrid::columnKind(int col) const
{
    return col >= 0 && col < d->ncols() ? d->cols[size_t(col)].kind : 0;
}

void DataGrid::setColumnKind(int col, int kindBits)
{
    if (col < 0 || col >= d->ncols() || d->cols[size_t(col)].kind == kindBits)
        return;
    d->cols[size_t(col)].kind = kindBits;
    viewport()->update();
}

bool DataGrid::textClipped(int visibleRow, int col) const
{
    d->ensureRows();
    // visibleRow is a screen row; cells off screen, hidden or past the view report false.
    if (visibleRow < 0 || visibleRow >= d->linesOnScreen() || col < 0 || col >= d->ncols() || !d->shown(col))
        return false;
    const int line = d->top + visibleRow;
    return d->clipped(d->cellText(line, col), d->cellRect(line, col));
}

void DataGrid::Impl::paintSelector(QPainter& p, const QRect& rc, int line, bool current)
{
    const QPalette& pal = q->palette();
    p.fillRect(rc, pal.color(QPalette::Button));
    p.fillRect(rc.right(), rc.top(), 1, rc.height(), pal.color(QPalette::Dark));
    p.fillRect(rc.left(), rc.bottom(), rc.width(), 1, pal.color(QPalette::Dark));
    p.setPen(pal.color(QPalette::ButtonText));
    const QPoint mid = rc.center();
    // The current row shows a pencil while editing or holding pending values, and a triangle
    // otherwise; a new line that is not current shows a star.
    if (current && (editing || !pending.empty())) {
        // A pencil: the row holds changes not yet handed over.
        const int s = std::max(3, std::min(rc.width(), rc.height()) / 3);
        p.setPen(QPen(pal.color(QPalette::ButtonText), 2));
        p.drawLine(mid.x() - s, mid.y() + s, mid.x() + s, mid.y() - s);
    } else if (current) {
        const int s = std::max(2, std::min(rc.width(), rc.height()) / 4);
        const QPoint tri[3] = {QPoint(mid.x() - s / 2, mid.y() - s), QPoint(mid.x() - s / 2, mid.y() + s),
                               QPoint(mid.x() + s / 2 + 1, mid.y())};
        p.setBrush(pal.color(QPalette::ButtonText));
        p.drawPolygon(tri, 3);
        p.setBrush(Qt::NoBrush);
    } else if (isNewLine(line)) {
        p.drawText(rc, Qt::AlignCenter, QStringLiteral("*"));
    }
}

QString DataGrid::fittedText(const QString& text, const QFontMetrics& fm, int textWidth)
{
    // The longest prefix that ends on a letter boundary and still fits is kept, measuring each
    // prefix in turn. When even the first letter is too wide, the result is empty.
    if (fm.horizontalAdvance(text) <= textWidth)
        return text;
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    int fits = 0;
    for (qsizetype at = letters.toNextBoundary(); at > 0; at = letters.toNextBoundary()) {
        if (fm.horizontalAdvance(text.left(at)) > textWidth)
            break;
        fits = int(at);
    }
    return text.left(fits);
}

bool DataGrid::wholeLetters() const { return d->wholeLetters; }

void DataGrid::setCellColours(CellColours colours)
{
    d->cellColours = std::move(colours);
    viewport()->update();
}

void DataGrid::setAside(int col, int twips)
{
    // Setting the same column and width again does not repaint.
    if (d->asideCol == col && d->asideTwips == twips)
        return;
    d->asideCol = col;
    d->asideTwips = twips;
    viewport()->update();
}

void DataGrid::setWholeLetters(bool on)
{
    d->wholeLetters = on;
    viewport()->update();
}

// --- paint event -------------------------------------------------------------------------

void DataGrid::setRedraw(bool on)
{
    // held makes changed() only record a change. Turning redraw back on replays one changed() if
    // anything was recorded, then repaints.
    viewport()->setUpdatesEnabled(on);
    d->held = !on;
    if (on && d->heldChange) {
        d->heldChange = false;
        d->changed();
    }
    if (on)
        viewport()->update();
}

bool DataGrid::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    // A cell that does not show its whole text shows it here.
    auto* help = static_cast<QHelpEvent*>(event);
    d->ensureRows();
    const int r = d->rowAtPx(help->pos().y());
    const int c = d->colAtPx(help->pos().x());
    const int line = r >= 0 ? d->top + r : -1;
    QString tip;
    QRect cell;
    // The edited cell gets no tip. A clipped text and the source's note join on separate lines.
    // Passing the cell's rectangle makes the tip hide once the pointer leaves that cell.
    if (line >= 0 && c >= 0 && !(d->editing && line == d->currentLine() && c == d->editCol)) {
        cell = d->cellRect(line, c);
        const QString text = d->cellText(line, c);
        if (d->clipped(text, cell))
            tip = text;
        if (d->source && d->isRow(line) && d->source->anyMarks()) {
            const QString note = d->source->cellNote(line, c);
            if (!note.isEmpty())
                tip = tip.isEmpty() ? note : tip + u'\n' + note;
        }
    }
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, viewport(), cell);
    }
    return true;
}

void DataGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    // The painter uses the grid's font, the same font shape() measures with, so the cached widths
    // match what is drawn.
    p.setFont(font());
    d->paint(p, event->rect());
}

} // namespace qv
