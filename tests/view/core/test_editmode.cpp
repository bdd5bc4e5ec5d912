// The window's edit mode: one signal for each real change, saying what it was and is now.

#include <QSignalSpy>
#include <QTest>

#include "view/core/EditMode.h"

using namespace qv;

// Lets value<EditMode::States>() read back the spy's recorded signal arguments below.
Q_DECLARE_METATYPE(qv::EditMode::States)

class TestEditMode : public QObject {
    Q_OBJECT
private slots:
    void changesAreSignalledOnce_data();
    void changesAreSignalledOnce();
    void blockAtRestIgnoresTheBox();
};

void TestEditMode::changesAreSignalledOnce_data()
{
    QTest::addColumn<int>("start");       // states set before the spy listens
    QTest::addColumn<int>("setOn");       // a state set (0: none)
    QTest::addColumn<int>("cleared");     // states cleared together (0: none)
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("signalled");
    QTest::newRow("a state set") << 0 << int(EditMode::Filling) << 0 << int(EditMode::Filling) << true;
    // Setting a state that is already on changes nothing and must not signal.
    QTest::newRow("set again") << int(EditMode::Filling) << int(EditMode::Filling) << 0 << int(EditMode::Filling) << false;
    QTest::newRow("another kept") << int(EditMode::RowPicked) << int(EditMode::Dragging) << 0
                                  << int(EditMode::RowPicked | EditMode::Dragging) << true;
    // Clearing two states at once gives one signal, not one per state.
    QTest::newRow("two cleared at once") << int(EditMode::Filling | EditMode::Dragging | EditMode::BoxEditing) << 0
                                         << int(EditMode::Filling | EditMode::Dragging) << int(EditMode::BoxEditing) << true;
    // Clearing a state that is off is no change, so no signal.
    QTest::newRow("cleared when not set") << int(EditMode::BoxEditing) << 0 << int(EditMode::Filling)
                                          << int(EditMode::BoxEditing) << false;
}

void TestEditMode::changesAreSignalledOnce()
{
    QFETCH(int, start);
    QFETCH(int, setOn);
    QFETCH(int, cleared);
    QFETCH(int, expected);
    QFETCH(bool, signalled);
    EditMode mode;
    // Sets the start states one bit at a time, from 1 up to ResizingAll, before the spy connects,
    // so only the change under test is counted.
    for (unsigned bit = 1; bit <= unsigned(EditMode::ResizingAll); bit <<= 1)
        if (start & bit)
            mode.set(EditMode::State(bit));
    QSignalSpy spy(&mode, &EditMode::changed);
    if (setOn)
        mode.set(EditMode::State(setOn));
    if (cleared)
        mode.clear(EditMode::States(cleared));
    QCOMPARE(int(mode.states()), expected);
    QCOMPARE(spy.count(), signalled ? 1 : 0);
    if (signalled) {
        // The first argument is the states now and the second those before, which here are the
        // start states.
        QCOMPARE(int(spy.at(0).at(0).value<EditMode::States>()), expected);
        QCOMPARE(int(spy.at(0).at(1).value<EditMode::States>()), start);
    }
}

void TestEditMode::blockAtRestIgnoresTheBox()
{
    EditMode mode;
    mode.set(EditMode::BoxEditing);
    mode.set(EditMode::RowPicked);
    // blockAtRest holds with BoxEditing and RowPicked on, fails while any one of Filling, Dragging
    // or PastePending is set, and holds again once it is cleared.
    QVERIFY(mode.blockAtRest());
    for (const EditMode::State busy : {EditMode::Filling, EditMode::Dragging, EditMode::PastePending}) {
        mode.set(busy);
        QVERIFY(!mode.blockAtRest());
        mode.clear(busy);
        QVERIFY(mode.blockAtRest());
    }
}

QTEST_GUILESS_MAIN(TestEditMode)
#include "test_editmode.moc"
