// The launch check's time limit and its offline account.
#include "ui/logic/SmokeLaunch.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class SmokeLaunchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A value that is no positive count of seconds must not stop the game at once or never.
    void timeoutFromTheVariable_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("unset") << QByteArray() << 120000;
        QTest::newRow("five") << QByteArray("5") << 5000;
        QTest::newRow("two, padded") << QByteArray(" 2 ") << 2000;
        QTest::newRow("zero") << QByteArray("0") << 120000;
        QTest::newRow("negative") << QByteArray("-3") << 120000;
        QTest::newRow("not a number") << QByteArray("soon") << 120000;
        QTest::newRow("fraction") << QByteArray("1.5") << 120000;
        QTest::newRow("beyond a timer") << QByteArray("9999999") << 120000;
    }

    void timeoutFromTheVariable()
    {
        QFETCH(QByteArray, value);
        QTEST(SmokeLaunch::timeoutMs(value), "timeoutMs");
    }

    // The account must look like a real one to the game, yet carry no token and be new each run.
    void offlineAccountShape()
    {
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const Account account = SmokeLaunch::offlineTestAccount();
        QVERIFY(QRegularExpression(u"^[0-9a-f]{32}$"_s).match(account.uuid).hasMatch());
        QCOMPARE(account.name, u"HalvoranTest"_s);
        QCOMPARE(account.accessToken, u"offline"_s);
        QVERIFY(account.msRefreshToken.isEmpty());
        QCOMPARE(account.accessTokenExpiry.timeSpec(), Qt::UTC);
        QVERIFY(account.accessTokenExpiry >= before.addSecs(3600));
        QVERIFY(account.accessTokenExpiry <= QDateTime::currentDateTimeUtc().addSecs(3600));
        QVERIFY(account.hasValidMinecraftToken());
        QVERIFY(SmokeLaunch::offlineTestAccount().uuid != account.uuid);
    }
};

QTEST_GUILESS_MAIN(SmokeLaunchTest)
#include "tst_smokelaunch.moc"
