// fake-services carries the identity fakes for shell checks of the sign-in: they must answer
// under the same base as the game services, and the named faults must be listed and work.
#include "FakeServicesLaunch.h"
#include "TestEnvironment.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs the fake-services program as a child process three times and judges it from outside, by its
// output, exit code and HTTP answers. The first two runs end by themselves and cover the usage
// text and an unknown fault name. The third stays up with one fault set, and both requests go to
// the base address it reports.
class FakeServicesIdentityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        // An unknown fault name has to end the program on its own; if it started serving instead,
        // this wait would run out.
        QVERIFY(unknown.waitForFinished(10000));
        QCOMPARE(unknown.exitCode(), 2);

        QProcess services;
        const QString base = startFakeServices(services, QStringLiteral(FAKE_SERVICES_PATH),
                                               {u"--root"_s, environment.root(), u"--seconds"_s,
                                                u"60"_s, u"--identity-fault"_s, u"xsts-no-game"_s});
        QVERIFY(!base.isEmpty());

        QNetworkAccessManager manager;
        QNetworkRequest xsts(QUrl(base + u"/xsts/authorize"_s));
        xsts.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        std::unique_ptr<QNetworkReply> refused(manager.post(xsts, QByteArray("{}")));
        // The spy may be attached after the post because the reply finishes through the event
        // loop, which first runs again inside wait().
        QSignalSpy refusedDone(refused.get(), &QNetworkReply::finished);
        QVERIFY(refusedDone.wait(10000));
        QCOMPARE(refused->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
        QVERIFY(refused->readAll().contains("2148916233"));

        // The fault is still active here, so this answer also shows that it leaves the other
        // service under the same base alone.
        std::unique_ptr<QNetworkReply> profile(manager.get(QNetworkRequest(
            QUrl(base + u"/session/minecraft/profile/5b3c2f1e0d9a48b7a6c5d4e3f2a1b0c9"_s))));
        QSignalSpy profileDone(profile.get(), &QNetworkReply::finished);
        QVERIFY(profileDone.wait(10000));
        QVERIFY(profile->readAll().contains("\"textures\""));
        services.terminate();
        QVERIFY(services.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(FakeServicesIdentityTest)
#include "tst_fakeservicesidentity.moc"
