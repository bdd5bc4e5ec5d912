// The windows show the program's own icon, the one installed for the launcher.
#include <QtTest>

#include "app/SplashWindow.h"
#include "support/RosterFixture.h"

using namespace qv;
using namespace qv::test;

class TestAppIcon : public QObject {
    Q_OBJECT
private slots:
    void windowsShowTheInstalledIcon_data();
    void windowsShowTheInstalledIcon();
};

void TestAppIcon::windowsShowTheInstalledIcon_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("48") << 48;
    QTest::newRow("256") << 256;
}

void TestAppIcon::windowsShowTheInstalledIcon()
{
    QFETCH(int, size);
    RosterFixture f;
    f.writeConfig(f.makeRoster(QStringLiteral("A.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    // Built in from resources/desktop, the files installed into the icon theme. Compared
    // premultiplied: a pixmap keeps no colour under full transparency.
    const QImage installed =
        QImage(QStringLiteral(":/icons/quartivo-%1.png").arg(size)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(installed.size(), QSize(size, size));

    SplashWindow* about = SplashWindow::ShowAbout(f.w.get());
    for (QWidget* window : {static_cast<QWidget*>(f.w.get()), static_cast<QWidget*>(about)}) {
        const QIcon icon = window->windowIcon();
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(window->objectName()));
        const QImage shown = icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown, installed);
    }
    about->close();
}

QTEST_MAIN(TestAppIcon)
#include "test_appicon.moc"
