#include "app/StartUp.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QScrollBar>

#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "app/RecentRosters.h"
#include "app/RosterBackups.h"
#include "config/Clock.h"
#include "platform/DataGrid.h"
#include "platform/Twips.h"
#include "store/DayNumber.h"
#include "view/WindowMeasures.h"
#include "view/core/NavigationMath.h"
#include "view/core/WindowModel.h"
#include "platform/core/Platform.h"

namespace qv {

namespace {
// While a roster loads, the window still shows the one before it but no cursor stands
// behind it: keys, clicks and shortcuts meant for it are held back until the new roster is
// shown. The splash window, a window of its own, still takes its click or key.
class InputBlock : public QObject {
public:
    explicit InputBlock(QWidget* window) : window(window) { qApp->installEventFilter(this); }
    ~InputBlock() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Shortcut:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: {
            const auto* widget = qobject_cast<QWidget*>(receiver);
            return widget && widget->window() == window;
        }
        default:
            return false;
        }
    }

private:
    QWidget* window;
};
} // namespace

bool StartUp(MainWindow& w)
{
    InputBlock block(&w);
    // The roster before may be closed now: its backup must not hold its log open.
    w.backups->WaitForBackup();
    Session& m = w.m;
    Platform& p = platform();
    m.StartTick = WholeSeconds(p.secondsSinceMidnight());

    StartupSettings settings;
    w.DetachDoc();
    if (ReadConfig(m, settings) != ConfigOutcome::Ok)
        return false;
    w.applySettings(settings);
    p.setPrintFolder(QFileInfo(m.RosterPath).absolutePath());

    SplashWindow::ShowStartup(&w);
    if (SplashWindow* s = SplashWindow::Instance()) {
        s->setProgress(0, 21, 0);
        s->showProgress(true);
    }
    p.doEvents();

    LoadStep(w);
    w.rosterWindow.request(WindowRequest::Load);
    w.rosterWindow.request(WindowRequest::GoToToday);
    w.recentRosters->Remember(m.RosterPath);
    w.backups->Schedule();
    return true;
}

void LoadStep(MainWindow& w)
{
    Session& m = w.m;
    ViewState& v = w.v;
    Platform& p = platform();

    // The splash stays up until about four seconds after start-up began.
    // Its bar fills its 21 steps over the wait, so that the wait shows as progress.
    WaitSince(p, m.StartTick, 4, [](double done) {
        if (SplashWindow* s = SplashWindow::Instance(); s && s->isVisible())
            s->setProgress(0, 21, int(done * 21));
    });
    m.StartTick = WholeSeconds(p.secondsSinceMidnight());

    InitLayout(w);
    w.editMode.clear(EditMode::Dragging | EditMode::Filling);

    v.dayHeader.reset(3, w.rosterWindow.lastColumn() + 1);
    v.copiedBlock.reset(2, w.rosterWindow.lastColumn() + 1);
    v.copiedBlock.set(0, 0, QStringLiteral(" "));

    // ReadConfig left the roster open; the cursor is made anew over it.
    QString error;
    w.DetachDoc();
    std::unique_ptr<RosterDoc> doc = m.RosterDb ? RosterDoc::open(*m.RosterDb, &error) : nullptr;
    if (doc)
        w.AttachDoc(std::move(doc));
    else
        platform().msgBox(QStringLiteral("ERROR: The roster ") + m.RosterPath +
                              QStringLiteral(" could not be read.\r") + error,
                          Icon::Stop);

    w.helpTopic = HelpTopic::Contents;

    if (MeasureFitColumns(w)) {
        w.rosterWindow.setNarrow(true);
        w.rosterWindow.setFirstDay(DayNumber(w.rosterWindow.anchorDate()) - 1);
    }
}

void InitLayout(MainWindow& w)
{
    Platform& p = platform();
    const QDate today = p.today();
    w.rosterWindow.setAnchorDate(today);
    // With a 7-day week a Sunday is shown in its own week, not left off before the window.
    const JumpTarget anchor = JumpToAnchorDate(today, false, w.m.WeekLength == 7);
    // A blue frame left from the last roster would otherwise stay: no press ends it now.
    w.editMode.clear(EditMode::PastePending);
    w.rosterWindow.setInitial(anchor.initStartnum, anchor.initScroll);
    w.rosterWindow.setFirstDay(anchor.initStartnum);
    w.rosterWindow.setLastColumn(31);

    w.dayScroll->setRange(0, 549);
    w.dayScroll->setPageStep(21);
    w.dayScroll->setSingleStep(7);
    w.rosterWindow.setSeparatorWidth(12);

    DataGrid* g1 = w.headerGrid;
    DataGrid* g2 = w.rosterGrid;
    const int left = 240;
    const int width = p.screenWidthTwips() - 2 * left;

    // Rows are as high as an "M" of the roster font, plus a margin.
    QFont windowFont = w.font();
    windowFont.setPointSizeF(g1->fontSpec().size > 0 ? g1->fontSpec().size : 7.8);
    w.setFont(windowFont);
    const QFont rowFont = g1->font();
    const int rowHeight = RoundTwips(toTwips(std::ceil(QFontMetricsF(rowFont).height()), g2)) + 8;
    g1->setRowHeight(rowHeight);
    g2->setRowHeight(rowHeight);

    // The most whole rows whose height stays below the screen's height minus 3200 twips.
    double h = 0;
    while (p.screenHeightTwips() - 3200 - w.belowGrid > h + rowHeight)
        h = RoundTwips(h + rowHeight);

    const QRectF frame = twipsGeometry(w.toolbarFrame);
    const double titleTop = frame.top() + frame.height() + 30;
    const double titleHeight = toTwips(QFontMetricsF(w.titleBox->font()).height() + 8, w.titleBox);
    setTwipsGeometry(w.titleBox, left, titleTop, width, titleHeight);
    for (QLabel* label : w.monthBands)
        setTwipsGeometry(label, left, titleTop + titleHeight, width, 260);
    const double headerTop = titleTop + titleHeight + 260 + 30;
    g1->setGeometryTwips(left, int(headerTop), width, 2 * rowHeight);
    g2->setGeometryTwips(left, int(headerTop) + 2 * rowHeight + 30, width, int(h));
    setTwipsGeometry(w.headerMask, left + width, titleTop, left, headerTop + 2 * rowHeight + 30 + h - titleTop);

    w.rosterWindow.setNarrow(false);
    // A restart re-anchors on today: the scroll bar goes back to the value that stands for it.
    w.rosterWindow.requestScroll(100 - anchor.weekBack);
    w.rosterWindow.setLastScroll(w.dayScroll->value());
    g2->setFirstRow(QStringLiteral(" 0"));
    w.rosterWindow.setFirstColumnLeft(g2->recordSelectorWidth());
}

} // namespace qv
