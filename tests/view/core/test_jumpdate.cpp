// The Jump to a Date dialog run against a small scripted platform: the texts of its boxes,
// what it proposes after each kind of wrong answer, and the range limits.

#include <QtTest>
#include <functional>

#include "support/NullPlatform.h"
#include "view/core/NavigationMath.h"

using namespace qv;

namespace {

// Only what the dialog touches does anything.
class StubPlatform : public test::NullPlatform {
public:
    // One inputBox call as received, so the tests can check prompt, title, proposal and help
    // topic.
    struct Input {
        QString prompt, title, defaultText;
        HelpTopic help;
    };
    struct Box {
        QString text;
        BoxStyle style;
        QString title;
    };

    QStringList answers;                         // taken in order; none left: Cancel
    std::function<QString(const QString&)> echo; // when set, answers from the default text
    // Both lists are in call order and line up with the "input" and "box" entries of events.
    QList<Input> inputs;
    QList<Box> boxes;
    QStringList events;                          // "input", "beep", "box" in order

    // Records the box and always answers Ok.
    Button msgBox(const QString& text, const BoxStyle& style, const QString& title, HelpTopic) override
    {
        boxes.append({text, style, title});
        events.append(QStringLiteral("box"));
        return Button::Ok;
    }
    // echo, when set, takes precedence over answers; a null string back is how the dialog is
    // cancelled.
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                     HelpTopic help) override
    {
        inputs.append({prompt, title, defaultText, help});
        events.append(QStringLiteral("input"));
        if (echo)
            return echo(defaultText);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void beep() override { events.append(QStringLiteral("beep")); }
};

// The texts break lines with \r and are compared whole.
const QString kPrompt = QStringLiteral("TO JUMP TO A NEW DATE...\r\rEnter a valid date (within 1928-2097), then click OK...");
const QString kInvalid = QStringLiteral("ERROR...\r\rInvalid Date.   Please try again.");
const QString kRange = QStringLiteral("ERROR...\r\rDate entered is beyond Quartivo's range...\r"
                                      "Range is 1-1-1928 to 1-1-2098\rPlease try again.");

// A fixed locale keeps the expected proposals in day/month/year form on any machine.
const QLocale kGB(QStringLiteral("en_GB"));

} // namespace

class TestJumpDate : public QObject {
    Q_OBJECT

private slots:
    void firstProposalAndCancel();
    void invalidTextKeepsTheProposal();
    void outOfRangeProposesTheRejectedDate_data();
    void outOfRangeProposesTheRejectedDate();
    void limitsAreAccepted_data();
    void limitsAreAccepted();
    void invalidRightAfterOutOfRange();
    void okOnTheProposalTakesIt_data();
    void okOnTheProposalTakesIt();
    void systemLocaleThroughInstalledPlatform();
};

// With no answers the first inputBox returns a null string: no date, no beep, no box. The proposal
// is 25 December of the year of the date passed in, as 10 June 2026 gives 25/12/2026 here and 4
// March 2031 gives 25 December 2031 below.
void TestJumpDate::firstProposalAndCancel()
{
    StubPlatform p;
    QCOMPARE(AskJumpDate(QDate(2026, 6, 10), p, kGB), std::optional<QDate>());
    QCOMPARE(p.inputs.size(), 1);
    QCOMPARE(p.inputs[0].prompt, kPrompt);
    QCOMPARE(p.inputs[0].title, QStringLiteral("Jump to Date..."));
    QCOMPARE(p.inputs[0].defaultText, QStringLiteral("25/12/2026"));
    QCOMPARE(p.inputs[0].help, HelpTopic::JumpDate);
    QVERIFY(p.boxes.isEmpty());
    QCOMPARE(p.events, QStringList{"input"});
}

// Each wrong text brings a beep then a Stop box, in that order, before asking again with the same
// proposal; "31-2-2030" counts as no date, not as out of range.
void TestJumpDate::invalidTextKeepsTheProposal()
{
    StubPlatform p;
    p.answers = {QStringLiteral("hello"), QStringLiteral("31-2-2030"), QStringLiteral("1-3-2030")};
    QCOMPARE(AskJumpDate(QDate(2026, 6, 10), p, kGB), std::optional<QDate>(QDate(2030, 3, 1)));
    QCOMPARE(p.events, (QStringList{"input", "beep", "box", "input", "beep", "box", "input"}));
    for (const StubPlatform::Box& b : p.boxes) {
        QCOMPARE(b.text, kInvalid);
        QCOMPARE(b.style, BoxStyle(Icon::Stop));
        QCOMPARE(b.title, QStringLiteral("INVALID DATE..."));
    }
    for (const StubPlatform::Input& in : p.inputs)
        QCOMPARE(in.defaultText, QStringLiteral("25/12/2026"));
}

void TestJumpDate::outOfRangeProposesTheRejectedDate_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("nextProposal");
    QTest::newRow("the day before 1-1-1928") << "31-12-1927" << "31/12/1927";
    QTest::newRow("the day after 1-1-2098") << "2-1-2098" << "02/01/2098";
    QTest::newRow("far away") << "1 Jan 1800" << "01/01/1800";
}

// The rejected date becomes the next proposal in the locale's short form, so "2-1-2098" is
// proposed back as "02/01/2098"; with no answers left the second input cancels.
void TestJumpDate::outOfRangeProposesTheRejectedDate()
{
    QFETCH(QString, answer);
    QFETCH(QString, nextProposal);
    StubPlatform p;
    p.answers = {answer};
    QCOMPARE(AskJumpDate(QDate(2026, 6, 10), p, kGB), std::optional<QDate>());
    QCOMPARE(p.events, (QStringList{"input", "beep", "box", "input"}));
    QCOMPARE(p.boxes[0].text, kRange);
    QCOMPARE(p.boxes[0].style, BoxStyle(Icon::Stop));
    QCOMPARE(p.boxes[0].title, QStringLiteral("INVALID DATE..."));
    QCOMPARE(p.inputs[1].defaultText, nextProposal);
}

void TestJumpDate::limitsAreAccepted_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QDate>("date");
    QTest::newRow("1-1-1928") << "1-1-1928" << QDate(1928, 1, 1);
    QTest::newRow("1-1-2098") << "1-1-2098" << QDate(2098, 1, 1);
}

// Both ends of the range are taken at once, without a box.
void TestJumpDate::limitsAreAccepted()
{
    QFETCH(QString, answer);
    QFETCH(QDate, date);
    StubPlatform p;
    p.answers = {answer};
    QCOMPARE(AskJumpDate(QDate(2026, 6, 10), p, kGB), std::optional<QDate>(date));
    QVERIFY(p.boxes.isEmpty());
    QCOMPARE(p.events, QStringList{"input"});
}

void TestJumpDate::invalidRightAfterOutOfRange()
{
    // Trace: "2-1-2098" is out of range and becomes the proposal; "xyz" is invalid and keeps it;
    // "31-12-1927" replaces it; "25-12-2026x" keeps that; the empty answer then ends the dialog
    // like Cancel, without a fifth box.
    StubPlatform p;
    p.answers = {QStringLiteral("2-1-2098"), QStringLiteral("xyz"), QStringLiteral("31-12-1927"),
                 QStringLiteral("25-12-2026x"), QStringLiteral("")};
    QCOMPARE(AskJumpDate(QDate(2026, 6, 10), p, kGB), std::optional<QDate>());
    QCOMPARE(p.boxes.size(), 4);
    QCOMPARE(p.boxes[0].text, kRange);
    QCOMPARE(p.boxes[1].text, kInvalid);
    QCOMPARE(p.boxes[2].text, kRange);
    QCOMPARE(p.boxes[3].text, kInvalid);
    const QStringList proposals{"25/12/2026", "02/01/2098", "02/01/2098", "31/12/1927", "31/12/1927"};
    QCOMPARE(p.inputs.size(), proposals.size());
    for (int i = 0; i < proposals.size(); ++i)
        QCOMPARE(p.inputs[i].defaultText, proposals[i]);
}

void TestJumpDate::okOnTheProposalTakesIt_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_US") << "en_US";
    QTest::newRow("en_GB") << "en_GB";
    QTest::newRow("de_DE") << "de_DE";
    QTest::newRow("ja_JP") << "ja_JP";
    QTest::newRow("ar_EG") << "ar_EG";
    QTest::newRow("C") << "C";
}

void TestJumpDate::okOnTheProposalTakesIt()
{
    QFETCH(QString, locale);
    StubPlatform p;
    // Echoing the proposal answers OK on it unchanged, so each locale's short form must read back
    // as the date it names.
    p.echo = [](const QString& d) { return d; };
    QCOMPARE(AskJumpDate(QDate(2031, 3, 4), p, QLocale(locale)), std::optional<QDate>(QDate(2031, 12, 25)));
    QCOMPARE(p.inputs.size(), 1);

    // After an out-of-range answer, OK on the proposal is refused again, not read as
    // another century.
    StubPlatform q;
    int calls = 0;
    // The first answer is a date out of range in the locale's short form; echoing the proposal
    // that follows must meet a second range box, and the third call's null string cancels.
    q.echo = [&](const QString& d) { return ++calls == 1 ? ShortDateText(QDate(1927, 12, 31), QLocale(locale)) : (calls == 2 ? d : QString()); };
    QCOMPARE(AskJumpDate(QDate(2031, 3, 4), q, QLocale(locale)), std::optional<QDate>());
    QCOMPARE(q.boxes.size(), 2);
    QCOMPARE(q.boxes[1].text, kRange);
}

void TestJumpDate::systemLocaleThroughInstalledPlatform()
{
    StubPlatform p;
    p.echo = [](const QString& d) { return d; };
    // The platform is reset before any check, so no failed QCOMPARE, which returns early, leaves
    // it pointing at the local stub after the slot ends.
    setPlatform(&p);
    // Without platform and locale arguments AskJumpDate uses the installed platform and the system
    // locale.
    const std::optional<QDate> got = AskJumpDate(QDate(2026, 6, 10));
    setPlatform(nullptr);
    QCOMPARE(got, std::optional<QDate>(QDate(2026, 12, 25)));
    QCOMPARE(p.inputs[0].defaultText, ShortDateText(QDate(2026, 12, 25), QLocale::system()));
}

QTEST_GUILESS_MAIN(TestJumpDate)
#include "test_jumpdate.moc"
