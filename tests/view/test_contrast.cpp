// The roster on a dark desktop palette: the grid follows the palette where no colour of its
// own is given, and every text the window colours itself (month bands, the status caption,
// the staffing line's short days) still reads at 4.5:1.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QtTest>

#include "store/RosterCodes.h"
#include "store/RosterDoc.h"
#include "support/RosterFixture.h"
#include "view/PlanningLines.h"
#include "view/core/CodeColours.h"

using namespace qv;
using namespace qv::test;

namespace {

const QDate kToday(2026, 12, 16);
const int kWed = DayNumber(kToday);

// QColor::rgb() puts alpha in the top byte. Masking with 0xffffff keeps the 24-bit red-green-blue
// value, which is the form ContrastRatio is given here and the form the literal 0x1e1e1eu below
// takes.
unsigned rgbOf(const QColor& c) { return c.rgb() & 0xffffffu; }

// Every role is set alike in all three colour groups, so the palette is the same whether the
// window is active, inactive or disabled. Window and Base are dark greys and every text role is
// 0xe6e6e6, so any widget that keeps the palette's own colours reads light on dark.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xe6, 0xe6, 0xe6);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::ToolTipBase, QColor(0x3c, 0x3c, 0x3c));
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::Light, QColor(0x55, 0x55, 0x55));
        p.setColor(group, QPalette::Midlight, QColor(0x44, 0x44, 0x44));
        p.setColor(group, QPalette::Mid, QColor(0x3a, 0x3a, 0x3a));
        p.setColor(group, QPalette::Dark, QColor(0x18, 0x18, 0x18));
        p.setColor(group, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return p;
}

// The share of a rectangle's pixels that are close to the colour.
double shareNear(const QImage& img, const QRect& r, const QColor& colour)
{
    // near counts the pixels within the tolerance; n counts every pixel visited in the inclusive
    // bounds top..bottom and left..right.
    int near = 0, n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Closeness is the sum of the three absolute channel differences, under 40, with the
            // bool added as 1 or 0. For example, 0x2b2b2b against 0x1e1e1e differs by 13 per
            // channel, 39 in all, so it still counts as near.
            near += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) < 40;
            ++n;
        }
    // An empty rectangle yields 0, so a check that wants a share above some threshold fails on it
    // instead of dividing by zero.
    return n ? double(near) / n : 0;
}

} // namespace

// The test object keeps the application palette from before the test case so that cleanupTestCase
// can put it back.
class TestContrast : public QObject {
    Q_OBJECT
    QPalette before;

private slots:
    void initTestCase()
    {
        // The palette is saved and replaced before any test slot runs, so every widget the fixture
        // builds starts on the dark palette.
        before = QApplication::palette();
        QApplication::setPalette(darkPalette());
    }
    void cleanupTestCase() { QApplication::setPalette(before); }

    void darkPaletteReads();
};

void TestContrast::darkPaletteReads()
{
    RosterFixture f(kToday);
    // Ann holds a D on the Wednesday and Bob's row holds the same ~ text as in the other tests'
    // rows, so the Thursday column has no D in any row.
    const QString file = f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), Cells({{kWed, "D"}})},
                                                                {QStringLiteral("Bob"), QStringLiteral("~")}},
                                      7);
    {
        // The database and document live in an inner block, so both are destroyed before the
        // config is written and the window opens the same file.
        auto db = Database::open(file);
        auto doc = RosterDoc::open(*db);
        QVERIFY(SaveCodes(*doc, {{QStringLiteral("D"), QStringLiteral("Day shift"), QStringLiteral("#2e7d32")}}));
        StaffingSettings staffing;
        staffing.code = QStringLiteral("D");
        // Every entry of the minimum is 2, so any day with fewer than two D's counts as short; on
        // Thursday there are none.
        staffing.minimum.fill(2);
        QVERIFY(SaveStaffing(*doc, staffing));
    }
    f.writeConfig(file);
    QVERIFY(f.start());
    f.w->resize(1280, 800);
    // Triggering a checkable action toggles it, so the action is triggered only when it is off; an
    // unconditional trigger would hide a line already shown.
    if (!f.w->staffingLineAction->isChecked())
        f.w->staffingLineAction->trigger();
    // The cursor goes to row 1 on Thursday. The pixel checks below rely on this: row 1's Thursday
    // cell holds the cursor, and row 0's Thursday cell is empty.
    f.goTo(QStringLiteral("1"), f.w->rosterWindow.columnOfDay(kWed + 1));
    QTRY_VERIFY(f.w->rosterGrid->hasFocus());

    // The texts the window colours itself.
    QStringList unreadable;
    const auto check = [&](const QWidget* wdg, const QString& what) {
        // Only the widget's own Window and WindowText are compared, the pair the window sets when
        // it colours a text itself. Each failure is kept with its ratio to one decimal, so one
        // failure message lists them all.
        const double ratio = ContrastRatio(rgbOf(wdg->palette().color(QPalette::Window)),
                                           rgbOf(wdg->palette().color(QPalette::WindowText)));
        if (ratio < 4.5)
            unreadable << what + QStringLiteral(" %1:1").arg(ratio, 0, 'f', 1);
    };
    int bands = 0;
    for (const QLabel* band : f.w->monthBands)
        if (band->isVisible()) {
            check(band, band->text());
            ++bands;
        }
    // At least one band must have been checked, or the loop above would pass without testing
    // anything.
    QVERIFY(bands >= 1);
    check(f.w->statusCaption, QStringLiteral("status caption"));
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u'\n')));

    // The grid paints the palette's base and its cursor in the palette's text colour.
    DataGrid* g = f.w->rosterGrid;
    // repaint() paints at once, so the grab that follows sees the current grid rather than an
    // earlier frame.
    g->viewport()->repaint();
    const QImage body = g->viewport()->grab().toImage();
    // Grid geometry is in units of 1/1440 inch, and k turns it into pixels: at 96 dpi, k = 96 /
    // 1440 = 1/15, so a 1440-unit column is 96 pixels wide.
    const double k = g->logicalDpiX() / 1440.0;
    const int thu = f.w->rosterWindow.columnOfDay(kWed + 1);
    const QRect cell(int(g->columnLeft(thu) * k), int(g->rowTop(1) * k), int(g->columnWidth(thu) * k),
                     int(g->rowHeight() * k));
    const QRect empty(int(g->columnLeft(thu) * k), int(g->rowTop(0) * k), int(g->columnWidth(thu) * k),
                      int(g->rowHeight() * k));
    // The rectangle is inset 3 pixels on each side to keep grid lines and borders out; over 90% of
    // what is left must be the palette's base 0x1e1e1e.
    QVERIFY2(shareNear(body, empty.adjusted(3, 3, -3, -3), QColor(0x1e, 0x1e, 0x1e)) > 0.9, "the cells are not the base");
    // This is a one-pixel strip one row below the cursor cell's top edge, inset 2 pixels at each
    // end; more than half of it must be the text colour 0xe6e6e6.
    QVERIFY2(shareNear(body, QRect(cell.left() + 2, cell.top() + 1, cell.width() - 4, 1), QColor(0xe6, 0xe6, 0xe6)) > 0.5,
             "the cursor is not drawn in the text colour");

    // The staffing line's short days: Thursday has none of the two D wanted.
    auto* line = f.w->findChild<StaffingLine*>();
    QVERIFY(line && line->isVisible());
    line->repaint();
    const QImage staffing = line->grab().toImage();
    // x0 carries Thursday's column left edge from viewport coordinates into the line's own
    // coordinates. It adds the grid's offset within the common parent, subtracts the line's offset
    // there, and adds the viewport's x inside the grid.
    const int x0 = int(g->columnLeft(thu) * k) + g->mapTo(line->parentWidget(), QPoint(0, 0)).x() -
                   line->mapTo(line->parentWidget(), QPoint(0, 0)).x() + g->viewport()->x();
    QColor ink;
    double best = 0;
    // The scan covers Thursday's span of the line image and keeps the reddish pixel (red above
    // green by more than 40) with the highest contrast against the base. If no reddish pixel is
    // found, best stays 0 and the check fails.
    for (int y = 0; y < staffing.height(); ++y)
        for (int x = x0; x < x0 + int(g->columnWidth(thu) * k) && x < staffing.width(); ++x) {
            const QColor c = staffing.pixelColor(x, y);
            const double ratio = ContrastRatio(rgbOf(c), 0x1e1e1eu);
            if (c.red() > c.green() + 40 && ratio > best) {
                best = ratio;
                ink = c;
            }
        }
    QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("short day in %1 at %2:1").arg(ink.name()).arg(best)));

    // When QUARTIVO_SHOTS names a folder, the whole dark window is saved there as a picture; the
    // test does not depend on it.
    if (const QString shots = qEnvironmentVariable("QUARTIVO_SHOTS"); !shots.isEmpty())
        f.w->grab().save(shots + QStringLiteral("/dark-palette.png"));
}

QTEST_MAIN(TestContrast)
#include "test_contrast.moc"
