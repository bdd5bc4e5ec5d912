// The splash window and About box: what it shows, and which clicks and keys close it.

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include "app/SplashWindow.h"

using namespace qv;

// Each test works on the single window that SplashWindow::Instance returns, and cleanup deletes it
// after each test.
class TestSplash : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void aboutShowsWithProgressHidden();
    void startupShowsProgress();
    void aboutWhileOpenKeepsOneWindow();
    void texts();
    void licenceFitsBesideTheProgressBar();
    void platformLine_data();
    void platformLine();
    void keyPressCloses_data();
    void keyPressCloses();
    void click_data();
    void click();
};

namespace {

// Clicks at the middle of a control the way a user does: through the window, so that
// the click lands on whatever lies on top at that point.
void clickOn(SplashWindow* splash, QWidget* control, QPoint local = QPoint(-1, -1))
{
    // The default (-1, -1) stands for the control's centre.
    if (local.x() < 0)
        local = control->rect().center();
    // The click is sent to the window in window coordinates, so Qt delivers it to whichever widget
    // lies on top there, and a covered control gets nothing.
    const QPoint inWindow = control->mapTo(splash, local);
    QTest::mouseClick(splash->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
}

} // namespace

void TestSplash::cleanup()
{
    // Deleting the window left by a test makes the next ShowAbout or ShowStartup build a fresh
    // one.
    if (SplashWindow* s = SplashWindow::Instance())
        delete s;
}

void TestSplash::aboutShowsWithProgressHidden()
{
    SplashWindow* s = SplashWindow::ShowAbout(nullptr);
    QVERIFY(s);
    QVERIFY(s->isVisible());
    QVERIFY(!s->isModal());
    QCOMPARE(SplashWindow::Instance(), s);
    QVERIFY(!s->progressBar()->isVisible());
    QVERIFY(s->windowFlags() & Qt::FramelessWindowHint);
    // Masking keeps only the window type, which must be exactly Qt::Tool.
    QCOMPARE((s->windowFlags() & Qt::WindowType_Mask), Qt::Tool);   // no task bar entry

    // The sizes are in twips, 1440 to the inch. At 96 dpi, 6936 × 96 / 1440 = 462.4 rounds to 462
    // pixels, and 3948 gives 263.
    const double dpiX = s->logicalDpiX(), dpiY = s->logicalDpiY();
    QCOMPARE(s->width(), qRound(6936 * dpiX / 1440));
    QCOMPARE(s->height(), qRound(3948 * dpiY / 1440));

    for (const char* name : {"frame", "picture", "productName", "platformLine", "versionLine", "copyrightLine",
                             "projectLine", "licenceNotice", "revisionLine", "darkRule", "lowerRule", "lightRule",
                             "progress"})
        QVERIFY2(s->findChild<QWidget*>(QString::fromLatin1(name)), name);

    const auto* logo = s->findChild<QLabel*>(QStringLiteral("picture"));
    QVERIFY(!logo->pixmap().isNull());
    // The picture drawn by DrawSplashPicture must be 999 by 558 pixels.
    QCOMPARE(SplashWindow::DrawSplashPicture().size(), QSize(999, 558));
}

void TestSplash::startupShowsProgress()
{
    SplashWindow* s = SplashWindow::ShowStartup(nullptr);
    QVERIFY(s->progressBar()->isVisible());
    QCOMPARE(s->progressBar()->minimum(), 0);
    QCOMPARE(s->progressBar()->maximum(), 21);
    // After setProgress(0, 40, 12) the bar shows 12, with 40 lying beyond the bar's maximum of 21.
    s->setProgress(0, 40, 12);
    QCOMPARE(s->progressBar()->value(), 12);
    s->showProgress(false);
    QVERIFY(!s->progressBar()->isVisible());
}

void TestSplash::aboutWhileOpenKeepsOneWindow()
{
    SplashWindow* first = SplashWindow::ShowAbout(nullptr);
    // While a window is open, a second ShowAbout returns that same window.
    SplashWindow* second = SplashWindow::ShowAbout(nullptr);
    QCOMPARE(second, first);

    // A QPointer becomes null when its object is deleted, so gone shows when the closed window is
    // actually freed.
    QPointer<SplashWindow> gone = first;
    // CloseSplash hides the window and clears Instance at once, but the window is freed later.
    // QTRY_VERIFY below spins the event loop until that happens.
    SplashWindow::CloseSplash();
    QVERIFY(!first->isVisible());
    QVERIFY(!SplashWindow::Instance());

    // About again before the closed window is freed: a fresh window, which outlives the old one.
    QPointer<SplashWindow> third = SplashWindow::ShowAbout(nullptr);
    QVERIFY(third && third != gone);
    QTRY_VERIFY(gone.isNull());
    // Freeing the old window must neither hide the new one nor clear Instance.
    QVERIFY(third && third->isVisible());
    QCOMPARE(SplashWindow::Instance(), third.data());
}

void TestSplash::texts()
{
    SplashWindow* s = SplashWindow::ShowAbout(nullptr);
    auto text = [s](const char* name) { return s->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    QCOMPARE(text("productName"), QStringLiteral("Quartivo"));
    QCOMPARE(text("versionLine"),
             QStringLiteral("Version %1.%2").arg(QUARTIVO_VERSION_MAJOR).arg(QUARTIVO_VERSION_MINOR));
    QCOMPARE(text("revisionLine"), QStringLiteral("R%1").arg(QUARTIVO_VERSION_PATCH));
    QVERIFY(text("copyrightLine").contains(QChar(0x00A9)));
    QVERIFY(!text("projectLine").isEmpty());
    QVERIFY(text("licenceNotice").contains(QLatin1String("GNU General Public License, version 3 or later")));
    QVERIFY(text("licenceNotice").contains(QLatin1String("GPL-3.0-or-later")));
    QVERIFY(text("platformLine").startsWith(QLatin1String("For ")));
    QVERIFY(!text("platformLine").contains(QLatin1String("Windows 95")));

    const auto* revise = s->findChild<QLabel*>(QStringLiteral("revisionLine"));
    QVERIFY(revise->alignment() & Qt::AlignRight);
    QCOMPARE(revise->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    const auto* product = s->findChild<QLabel*>(QStringLiteral("productName"));
    QCOMPARE(product->font().pointSizeF(), 32.4);
    QVERIFY(product->font().bold());
}

void TestSplash::licenceFitsBesideTheProgressBar()
{
    SplashWindow* s = SplashWindow::ShowStartup(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(s));
    const auto* licence = s->findChild<QLabel*>(QStringLiteral("licenceNotice"));
    const QWidget* frame = s->findChild<QWidget*>(QStringLiteral("frame"));
    QVERIFY(licence->isVisible());
    // Every line of the wrapped text is inside the frame, below the rules and clear of the bar.
    const QRect wanted(QPoint(0, 0), QSize(licence->width(), licence->heightForWidth(licence->width())));
    const QRect placed = QRect(licence->mapTo(frame, wanted.topLeft()), wanted.size());
    QVERIFY2(frame->rect().contains(placed), qPrintable(QStringLiteral("%1 lines").arg(wanted.height())));
    // The label's real height equals what the wrapped text needs, so no line is cut off.
    QCOMPARE(licence->height(), wanted.height());
    const QWidget* rule = s->findChild<QWidget*>(QStringLiteral("lightRule"));
    QVERIFY(placed.top() > rule->geometry().bottom());
    QVERIFY(!placed.intersects(s->progressBar()->geometry()));
}

void TestSplash::platformLine_data()
{
    QTest::addColumn<QString>("os");
    QTest::addColumn<QString>("qpa");
    QTest::addColumn<QString>("line");
    // On Linux the platform line adds the plugin: xcb reads as X11, wayland-egl as Wayland, and
    // any other plugin by its own name. Windows and macOS get no bracket.
    QTest::newRow("X11") << "Linux" << "xcb" << "For Linux (X11)";
    QTest::newRow("Wayland") << "Linux" << "wayland-egl" << "For Linux (Wayland)";
    QTest::newRow("Windows") << "Windows" << "windows" << "For Windows";
    QTest::newRow("macOS") << "macOS" << "cocoa" << "For macOS";
    QTest::newRow("other plugin named") << "Linux" << "offscreen" << "For Linux (offscreen)";
}

void TestSplash::platformLine()
{
    QFETCH(QString, os);
    QFETCH(QString, qpa);
    QFETCH(QString, line);
    // SplashPlatformLine takes the system and plugin names as arguments, so every row runs on any
    // machine.
    QCOMPARE(SplashPlatformLine(os, qpa), line);
}

void TestSplash::keyPressCloses_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("letter") << int(Qt::Key_A) << true;
    QTest::newRow("space") << int(Qt::Key_Space) << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
    QTest::newRow("F1") << int(Qt::Key_F1) << true;
    // Pressing a modifier on its own leaves the window open, and every other key in the table
    // closes it.
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << false;
}

void TestSplash::keyPressCloses()
{
    QFETCH(int, key);
    QFETCH(bool, closes);
    SplashWindow* s = SplashWindow::ShowAbout(nullptr);
    QSignalSpy spy(s, &SplashWindow::closed);
    QTest::keyClick(s, Qt::Key(key));
    QCOMPARE(!s->isVisible(), closes);
    // closed is emitted exactly once when the window closes, and not at all when it stays open.
    QCOMPARE(spy.count(), closes ? 1 : 0);
}

void TestSplash::click_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("closes");
    // Clicks on the picture, the frame edge and most of the text lines close the window, while the
    // product name, the revision and the progress bar do not.
    QTest::newRow("picture") << "picture" << true;
    QTest::newRow("frame edge") << "frame" << true;
    QTest::newRow("platform") << "platformLine" << true;
    QTest::newRow("version") << "versionLine" << true;
    QTest::newRow("notice") << "copyrightLine" << true;
    QTest::newRow("maker") << "projectLine" << true;
    QTest::newRow("licence") << "licenceNotice" << true;
    QTest::newRow("product name") << "productName" << false;
    QTest::newRow("revision") << "revisionLine" << false;
    QTest::newRow("progress bar") << "progress" << false;
}

void TestSplash::click()
{
    QFETCH(QString, control);
    QFETCH(bool, closes);
    SplashWindow* s = SplashWindow::ShowAbout(nullptr);
    // The progress bar is shown on the About window so that clicks on it can be tested.
    s->showProgress(true);
    // Waiting for exposure makes sure the window has its real geometry before a click is routed
    // through it.
    QVERIFY(QTest::qWaitForWindowExposed(s));
    QSignalSpy spy(s, &SplashWindow::closed);
    QWidget* w = s->findChild<QWidget*>(control);
    QVERIFY(w);
    // The frame shows only above the picture.
    clickOn(s, w, control == QLatin1String("frame") ? QPoint(w->width() / 2, 2) : QPoint(-1, -1));
    QCOMPARE(!s->isVisible(), closes);
    QCOMPARE(spy.count(), closes ? 1 : 0);
}

// QTEST_MAIN creates a full QApplication, which the shown widgets need.
QTEST_MAIN(TestSplash)
#include "test_splash.moc"
