// No two items of one menu, nor two controls of one dialog, share an access key, and a
// label's access key reaches the field it names.

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "export/ExportDialog.h"
#include "support/AccessKeys.h"
#include "support/RosterFixture.h"
#include "view/FindBox.h"

using namespace qv;
using namespace qv::test;

class TestAccessKeys : public QObject {
    Q_OBJECT
private slots:
    void clashesAreFound();
    void menusShareNoKey();
    void dialogsShareNoKey();
};

void TestAccessKeys::clashesAreFound()
{
    QCOMPARE(Clashes({QStringLiteral("&Undo"), QStringLiteral("Move Row &Up"), QStringLiteral("Fish && &Chips"),
                      QStringLiteral("&Copy"), QStringLiteral("No key")}),
             (QStringList{QStringLiteral("c: Fish && &Chips / &Copy"), QStringLiteral("u: &Undo / Move Row &Up")}));
}

void TestAccessKeys::menusShareNoKey()
{
    RosterFixture f;
    f.writeConfig(f.makeRoster(QStringLiteral("r.MDB"), {{QStringLiteral("Ann"), QStringLiteral("~")}}));
    QVERIFY(f.start());
    QStringList found;
    QStringList bar;
    for (const QAction* a : f.w->menuBar()->actions())
        bar << a->text();
    found << Clashes(bar);
    const QList<QMenu*> menus = f.w->findChildren<QMenu*>();
    QVERIFY(menus.size() >= 8);
    for (const QMenu* m : menus)
        for (const QString& c : MenuClashes(m))
            found << m->title() + QStringLiteral(": ") + c;
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void TestAccessKeys::dialogsShareNoKey()
{
    QWidget parent;
    FindBox find(&parent);
    ExportDialog exportDialog(ExportSetup{}, &parent);
    QStringList found;
    for (const QWidget* d : std::initializer_list<const QWidget*>{&find, &exportDialog})
        for (const QString& c : DialogClashes(d))
            found << d->windowTitle() + QStringLiteral(": ") + c;
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));

    // Alt+D in Find goes to the text to find.
    find.show();
    QVERIFY(QTest::qWaitForWindowActive(&find));
    find.findChild<QPushButton*>(QStringLiteral("findNext"))->setFocus();
    QTest::keyClick(&find, Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(find.textBox()));
}

QTEST_MAIN(TestAccessKeys)
#include "test_accesskeys.moc"
