// fake-services is what shell checks and benchmarks stand on: it must serve and log.
#include "TestEnvironment.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class FakeServicesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void servesAFixtureFolderAndLogsRequests()
    {
        TestEnvironment environment;
        environment.writeFile(u"fixtures/mc/game/version_manifest_v2.json"_s,
                              "{\"base\":\"{{base}}\"}");
        QProcess services;
        services.start(QStringLiteral(FAKE_SERVICES_PATH),
                       {u"--root"_s, environment.path(u"fixtures"_s), u"--seconds"_s, u"60"_s});
        QVERIFY(services.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return services.canReadLine(); }, 10000));
        const QByteArray first = services.readLine().trimmed();
        QVERIFY2(first.startsWith("FAKE_SERVICES http://127.0.0.1:"), first.constData());
        const QString base = QString::fromLatin1(first.mid(first.indexOf(' ') + 1));

        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(base + u"/mc/game/version_manifest_v2.json"_s))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->readAll(), "{\"base\":\"" + base.toUtf8() + "\"}");

        QVERIFY(QTest::qWaitFor(
            [&] {
                return services.peek(1 << 16).contains(
                    "REQUEST GET /mc/game/version_manifest_v2.json\n");
            },
            10000));
        const QByteArray route =
            "ROUTE versionManifest " + base.toUtf8() + "/mc/game/version_manifest_v2.json\n";
        QVERIFY(services.peek(1 << 16).contains(route));
        services.terminate();
        QVERIFY(services.waitForFinished(10000));
        QCOMPARE(services.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(FakeServicesTest)
#include "tst_fakeservices.moc"
