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

    // The identity fakes stand beside the game services, and a named fault scripts one answer.
    void servesTheIdentityFakesWithNamedFaults()
    {
        QProcess help;
        help.start(QStringLiteral(FAKE_SERVICES_PATH), {u"--help"_s});
        QVERIFY(help.waitForFinished(10000));
        const QByteArray usage = help.readAllStandardOutput();
        QVERIFY2(usage.contains("xsts-no-game") && usage.contains("token-silent"),
                 usage.constData());

        TestEnvironment environment;
        QProcess unknown;
        unknown.start(QStringLiteral(FAKE_SERVICES_PATH),
                      {u"--root"_s, environment.root(), u"--identity-fault"_s, u"nope"_s});
        QVERIFY(unknown.waitForFinished(10000));
        QCOMPARE(unknown.exitCode(), 2);

        QProcess services;
        services.start(QStringLiteral(FAKE_SERVICES_PATH),
                       {u"--root"_s, environment.root(), u"--seconds"_s, u"60"_s,
                        u"--identity-fault"_s, u"xsts-no-game"_s});
        QVERIFY(services.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return services.canReadLine(); }, 10000));
        const QByteArray first = services.readLine().trimmed();
        const QString base = QString::fromLatin1(first.mid(first.indexOf(' ') + 1));

        QNetworkAccessManager manager;
        QNetworkRequest xsts(QUrl(base + u"/xsts/authorize"_s));
        xsts.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        std::unique_ptr<QNetworkReply> refused(manager.post(xsts, QByteArray("{}")));
        QSignalSpy refusedDone(refused.get(), &QNetworkReply::finished);
        QVERIFY(refusedDone.wait(10000));
        QCOMPARE(refused->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
        QVERIFY(refused->readAll().contains("2148916233"));

        std::unique_ptr<QNetworkReply> profile(manager.get(QNetworkRequest(
            QUrl(base + u"/session/minecraft/profile/5b3c2f1e0d9a48b7a6c5d4e3f2a1b0c9"_s))));
        QSignalSpy profileDone(profile.get(), &QNetworkReply::finished);
        QVERIFY(profileDone.wait(10000));
        QVERIFY(profile->readAll().contains("\"textures\""));
        services.terminate();
        QVERIFY(services.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(FakeServicesTest)
#include "tst_fakeservices.moc"
