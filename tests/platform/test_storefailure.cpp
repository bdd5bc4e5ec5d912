// A store the engine refused reaches the user as one box; the store itself shows none.
#include <QTemporaryDir>
#include <QtTest>

#include "support/FakePlatform.h"
#include "platform/StoreFailure.h"
#include "store/Database.h"
#include "support/StoredRecords.h"

using namespace qv;
using namespace qv::test;

class TestStoreFailure : public QObject {
    Q_OBJECT
private slots:
    void reportStoreFailure();
};

void TestStoreFailure::reportStoreFailure()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString path = tmp.filePath(QStringLiteral("R.MDB"));
    QString error;
    QVERIFY2(CreateRosterTemplate(path, &error), qPrintable(error));
    auto db = Database::open(path, &error);
    QVERIFY2(db, qPrintable(error));
    ScopedFakePlatform fake;
    QString refused;
    QVERIFY(!StoreFields(*db, QStringLiteral("Roster"), 0, {{0, QString(60, QChar(u'x'))}}, &refused));
    QVERIFY(!refused.isEmpty());
    QCOMPARE(fake->boxes.size(), 0);

    ReportStoreFailure(refused);
    QCOMPARE(fake->boxes.size(), 1);
    const auto& box = fake->boxes.first();
    QVERIFY2(box.text.startsWith(QLatin1String("ERROR: ")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QLatin1String("not stored")), qPrintable(box.text));
    QVERIFY2(box.text.contains(refused), qPrintable(box.text));
    QVERIFY(!box.text.contains(QLatin1Char('\n')));
    QCOMPARE(box.style, BoxStyle(Icon::Stop));
    QCOMPARE(box.title, appTitle());
}

QTEST_GUILESS_MAIN(TestStoreFailure)
#include "test_storefailure.moc"
