// fake-services is what shell checks and benchmarks stand on: it must serve and log.
#include "FakeServicesLaunch.h"
#include "TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The tests run the built program as a process of its own and judge it from outside, by its HTTP
// answers, output, exit code and written files. Where it serves, startFakeServices gives the base
// address that the request paths are appended to, and the test ends the process itself. No state
// is shared between tests.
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
        const QString base = startFakeServices(
            services, QStringLiteral(FAKE_SERVICES_PATH),
            {u"--root"_s, environment.path(u"fixtures"_s), u"--seconds"_s, u"60"_s});
        // The address is read from the running program, so the port may differ from run to run.
        // The paths appended below start with "/", so the base must not end in one.
        QVERIFY2(base.startsWith("http://127.0.0.1:"_L1), qPrintable(base));

        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(base + u"/mc/game/version_manifest_v2.json"_s))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        // The base filled into the document has to be the very address the program announced, or
        // links in it would lead elsewhere.
        QCOMPARE(reply->readAll(), "{\"base\":\"" + base.toUtf8() + "\"}");

        // The log line travels through a pipe and may arrive after the HTTP answer, hence the
        // wait. Peeking leaves the output in the buffer, so the check for the ROUTE line can
        // search the same bytes again.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return services.peek(1 << 16).contains(
                    "REQUEST GET /mc/game/version_manifest_v2.json\n");
            },
            10000));
        const QByteArray route =
            "ROUTE versionManifest " + base.toUtf8() + "/mc/game/version_manifest_v2.json\n";
        // Not waited for: the route has to be in the output by the time the request is logged.
        QVERIFY(services.peek(1 << 16).contains(route));
        services.terminate();
        QVERIFY(services.waitForFinished(10000));
        // Exit code 0 after terminate() shows that the program handles the request to stop and
        // ends in an orderly way.
        QCOMPARE(services.exitCode(), 0);
    }

    // Modrinth's routes answer beside any --root, from the real projects of the fixtures, and
    // the files they name are on the fake CDN with the hashes they claim.
    void servesModrinthBesideARoot()
    {
        TestEnvironment environment;
        // The root stays empty, so nothing in the answers below can have come from it.
        QVERIFY(QDir().mkpath(environment.path(u"fixtures"_s)));
        QProcess services;
        const QString base = startFakeServices(
            services, QStringLiteral(FAKE_SERVICES_PATH),
            {u"--root"_s, environment.path(u"fixtures"_s), u"--seconds"_s, u"60"_s});
        QVERIFY(!base.isEmpty());
        QNetworkAccessManager manager;
        // Waits in the event loop, which also keeps the process output flowing. A timeout gives
        // empty bytes, which parse to an empty array or object and so fail the checks on the
        // content.
        const auto get = [&manager](const QUrl &url) {
            std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            return finished.wait(10000) ? reply->readAll() : QByteArray();
        };
        const QJsonArray versions = QJsonDocument::fromJson(
            get(QUrl(base + u"/modrinth/v2/project/gvQqBUqZ/version"_s))).array();
        QCOMPARE(versions.size(), 1);
        const QJsonObject file =
            versions.first().toObject().value("files"_L1).toArray().first().toObject();
        // The file's address must point back at this same process, so that following it in the
        // next step needs no outside network.
        QVERIFY(file.value("url"_L1).toString().startsWith(base + u"/modrinth-cdn/"_s));
        // Fetches the file the way a launcher would, by the address in the answer, and holds its
        // bytes to the SHA-1 stated beside that address.
        const QByteArray bytes = get(QUrl(file.value("url"_L1).toString()));
        QCOMPARE(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex(),
                 file.value("hashes"_L1).toObject().value("sha1"_L1).toString().toLatin1());
        const QJsonObject search = QJsonDocument::fromJson(
            get(QUrl(base + u"/modrinth/v2/search?query=sodium"_s))).object();
        QCOMPARE(search.value("total_hits"_L1).toInt(), 1);
        services.terminate();
        QVERIFY(services.waitForFinished(10000));
    }

    // The static copy is what a plain server must hand out in the fake's place: documents
    // rendered for its address (a trailing "/" in it does not double), files as they are.
    void staticCopyRendersForTheGivenBase()
    {
        TestEnvironment environment;
        environment.writeFile(u"fixtures/mc/doc.json"_s, "{\"url\":\"{{base}}/mc/file.bin\"}");
        environment.writeFile(u"fixtures/mc/file.bin"_s, "body");
        QProcess services;
        // Started directly and not through startFakeServices, because with --static-copy the
        // program writes its files and exits without being told to.
        services.start(QStringLiteral(FAKE_SERVICES_PATH),
                       {u"--root"_s, environment.path(u"fixtures"_s), u"--static-copy"_s,
                        environment.path(u"static"_s), u"--static-base"_s,
                        u"http://127.0.0.1:8000/"_s});
        QVERIFY(services.waitForFinished(10000));
        QCOMPARE(services.exitCode(), 0);
        QFile document(environment.path(u"static/mc/doc.json"_s));
        QVERIFY(document.open(QIODevice::ReadOnly));
        // The given base ends in "/" and the document goes on with "/mc", so plain joining would
        // give "8000//mc".
        QCOMPARE(document.readAll(), "{\"url\":\"http://127.0.0.1:8000/mc/file.bin\"}");
        QFile file(environment.path(u"static/mc/file.bin"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A file that is no document must come through byte for byte.
        QCOMPARE(file.readAll(), "body");
    }

    void servesTheVersionLists_data()
    {
        // Name and type have to match the QFETCH in the test. Both rows go through the same
        // expectations, so the program's own world and the fixture folder must list the same first
        // versions.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("play world") << QStringList();
        QTest::newRow("fixture root")
            << QStringList{u"--root"_s, QStringLiteral(HALVORAN_SERVICE_FIXTURES)};
    }

    // Catches a version picker run by hand against fake-services finding no game list or no
    // whole loader list beside the manifest and the per-game loader lists.
    void servesTheVersionLists()
    {
        QFETCH(QStringList, arguments);
        QProcess services;
        const QString base = startFakeServices(services, QStringLiteral(FAKE_SERVICES_PATH),
                                               arguments + QStringList{u"--seconds"_s, u"60"_s});
        QVERIFY(!base.isEmpty());
        QNetworkAccessManager manager;
        // An empty or unreadable list gives an empty object here, whose values are undefined and
        // match none of the expected ones.
        const auto firstVersion = [&](const QString &path) {
            std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(base + path))));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            finished.wait(10000);
            const QJsonArray list = QJsonDocument::fromJson(reply->readAll()).array();
            return list.first().toObject();
        };
        // The position counts as well as the presence: the lists are checked by their first entry.
        QCOMPARE(firstVersion(u"/fabric-meta/v2/versions/game"_s).value("version"_L1),
                 u"1.21.11"_s);
        // The entry must state "stable" outright, since an absent value is undefined and does not
        // equal false.
        QCOMPARE(firstVersion(u"/fabric-meta/v2/versions/loader"_s).value("stable"_L1), false);
        // In the list for one game version the loader's data sits one level deeper, under
        // "loader", unlike in the whole loader list above.
        QCOMPARE(firstVersion(u"/fabric-meta/v2/versions/loader/1.21.11"_s)
                     .value("loader"_L1)
                     .toObject()
                     .value("version"_L1),
                 u"0.19.5"_s);
        services.terminate();
        QVERIFY(services.waitForFinished(10000));
    }

    void servesWhatTheToursShow_data()
    {
        // Each row is one kind of project with the loader name its files are listed under, which
        // for anything but mods is not a mod loader: shaders, for example, are asked for with
        // "iris".
        QTest::addColumn<QString>("projectType");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("gameVersion");
        QTest::newRow("mods") << u"mod"_s << u"fabric"_s << u"1.21.4"_s;
        QTest::newRow("resource packs") << u"resourcepack"_s << u"minecraft"_s << u"1.21.4"_s;
        QTest::newRow("data packs") << u"datapack"_s << u"datapack"_s << u"1.21.4"_s;
        QTest::newRow("shaders") << u"shader"_s << u"iris"_s << u"1.21.4"_s;
        // A modpack brings its own game version.
        QTest::newRow("modpacks") << u"modpack"_s << u"mrpack"_s << u"1.21.11"_s;
    }

    // Catches a tour against fake-services that finds nothing on a browse tab, or creates an
    // instance of a version the fake does not list: every kind has a project with a file for
    // the tour's instances, and the version lists offer 1.21.4.
    void servesWhatTheToursShow()
    {
        QFETCH(QString, projectType);
        QFETCH(QString, loader);
        QFETCH(QString, gameVersion);
        QProcess services;
        const QString base = startFakeServices(services, QStringLiteral(FAKE_SERVICES_PATH),
                                               {u"--seconds"_s, u"60"_s});
        QVERIFY(!base.isEmpty());
        QNetworkAccessManager manager;
        // Gives a null document on a timeout. Its object and array are empty, so the checks for
        // content fail without a special case.
        const auto get = [&manager, &base](const QString &path) {
            std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(base + path))));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            return finished.wait(10000) ? QJsonDocument::fromJson(reply->readAll())
                                        : QJsonDocument();
        };
        // The two lists name a version differently, "id" in the manifest and "version" in the
        // Fabric list, so the key is passed in.
        const auto versionsOf = [](const QJsonArray &list, const char *key) {
            QStringList ids;
            for (const QJsonValue &entry : list)
                ids.append(entry.toObject().value(QLatin1StringView(key)).toString());
            return ids;
        };
        // 1.21.4 is checked in every row, whatever the row's own game version, because an instance
        // needs it in the manifest, in the game list and with at least one loader.
        QVERIFY(versionsOf(get(u"/mc/game/version_manifest_v2.json"_s)
                               .object()
                               .value("versions"_L1)
                               .toArray(),
                           "id")
                    .contains(u"1.21.4"_s));
        QVERIFY(versionsOf(get(u"/fabric-meta/v2/versions/game"_s).array(), "version")
                    .contains(u"1.21.4"_s));
        QVERIFY(!get(u"/fabric-meta/v2/versions/loader/1.21.4"_s).array().isEmpty());

        // For mods this encodes [["project_type:mod"]]. Brackets and quotes have to be escaped to
        // stand in a query.
        const QString facets = QString::fromUtf8(
            QUrl::toPercentEncoding(u"[[\"project_type:"_s + projectType + u"\"]]"_s));
        const QJsonArray hits =
            get(u"/modrinth/v2/search?facets="_s + facets).object().value("hits"_L1).toArray();
        QVERIFY(!hits.isEmpty());
        // The project is taken from the search answer, so the next request proves that what a tab
        // lists can also be installed from.
        const QString id = hits.first().toObject().value("project_id"_L1).toString();
        // "=" and "&" are left unescaped because they separate the two parameters: for mods the
        // result is loaders=%5B%22fabric%22%5D&game_versions=%5B%221.21.4%22%5D.
        const QString wanted = QString::fromUtf8(QUrl::toPercentEncoding(
            u"loaders=[\""_s + loader + u"\"]&game_versions=[\""_s + gameVersion + u"\"]"_s, "=&"));
        const QJsonArray versions =
            get(u"/modrinth/v2/project/"_s + id + u"/version?"_s + wanted).array();
        QVERIFY2(!versions.isEmpty(), qPrintable(id));
        services.terminate();
        QVERIFY(services.waitForFinished(10000));
    }

    // A shell reproduces a broken server with --fault; a wrong rule stops it before it serves.
    void faultRulesFromTheCommandLine()
    {
        TestEnvironment environment;
        environment.writeFile(u"fixtures/mc/file.bin"_s, "body");
        QProcess services;
        // The rule has a path pattern before the "=" and comma-separated actions after it: answer
        // 503, and do so once.
        const QString base =
            startFakeServices(services, QStringLiteral(FAKE_SERVICES_PATH),
                              {u"--root"_s, environment.path(u"fixtures"_s), u"--seconds"_s,
                               u"60"_s, u"--fault"_s, u"/mc/*=status:503,times:1"_s});
        QVERIFY(!base.isEmpty());
        const QUrl url(base + u"/mc/file.bin"_s);
        QNetworkAccessManager manager;
        QList<int> statuses;
        // The same address is asked twice: the first request uses up the rule, and the second
        // reaches the real file.
        for (int i = 0; i < 2; ++i) {
            std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            QVERIFY(finished.wait(10000));
            statuses.append(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        }
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(statuses, (QList<int>{503, 200}));
        services.terminate();
        QVERIFY(services.waitForFinished(10000));

        QProcess refused;
        // Started directly, since the program is expected to exit and never announce an address.
        // "abc" is no status number.
        refused.start(QStringLiteral(FAKE_SERVICES_PATH),
                      {u"--root"_s, environment.path(u"fixtures"_s), u"--fault"_s,
                       u"/mc/*=status:abc"_s});
        QVERIFY(refused.waitForFinished(10000));
        // The refusal has its own exit code, and the message repeats the whole rule, so a shell
        // script can see which of several was wrong.
        QCOMPARE(refused.exitCode(), 2);
        QVERIFY2(refused.readAllStandardError().contains("fault rule \"/mc/*=status:abc\""),
                 "the message names the rule");
        QCOMPARE(refused.readAllStandardOutput(), QByteArray()); // nothing served

        QProcess help;
        help.start(QStringLiteral(FAKE_SERVICES_PATH), {u"--help"_s});
        QVERIFY(help.waitForFinished(10000));
        const QByteArray text = help.readAllStandardOutput();
        // Holds the help text to naming each action of a fault rule, so one dropped from it is
        // noticed.
        for (const char *action :
             {"status:N", "truncate:BYTES", "wrong-bytes", "reset", "delay:MS", "hang", "times:N"})
            QVERIFY2(text.contains(action), action);
    }

    // Catches the store fake missing from fake-services, its control routes not working from
    // outside the process or answering elsewhere than --help says, and a wallet stream that
    // never tells a launcher run by hand its wallet (which then shows "Syncing…" for good).
    void storeFakeDrivenFromOutside()
    {
        QProcess help;
        help.start(QStringLiteral(FAKE_SERVICES_PATH), {u"--help"_s});
        QVERIFY(help.waitForFinished(10000));
        const QByteArray helpText = help.readAllStandardOutput();
        QVERIFY(helpText.contains("/_control/store/approve"));
        QVERIFY(helpText.contains("at the server's root, not below the store's base"));

        TestEnvironment environment;
        environment.writeFile(u"fixtures/empty.json"_s, "{}");
        QProcess services;
        const QString base = startFakeServices(
            services, QStringLiteral(FAKE_SERVICES_PATH),
            {u"--root"_s, environment.path(u"fixtures"_s), u"--seconds"_s, u"60"_s});
        QVERIFY(!base.isEmpty());

        QNetworkAccessManager manager;
        // Returns the body whatever the HTTP status, so a refusal can be examined like a success.
        const auto post = [&](const QString &path, const QByteArray &body) {
            QNetworkRequest request{QUrl(base + path)};
            request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
            std::unique_ptr<QNetworkReply> reply(manager.post(request, body));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            finished.wait(10000);
            return reply->readAll();
        };
        // A fresh process hands out "device-code-1" first, which is why the poll further down can
        // name it outright.
        QVERIFY(post(u"/api/stripe/link/device/start"_s, "{\"label\":\"shell\"}")
                    .contains("\"deviceCode\":\"device-code-1\""));
        // Tried before the real approval: below the store's base the control route must not
        // answer, and the next line shows that it does at the root.
        QVERIFY(!post(u"/api/stripe/_control/store/approve"_s, {}).contains("\"ok\":true"));
        QVERIFY(post(u"/_control/store/approve"_s, {}).contains("\"ok\":true"));
        // Polling comes after the approval, which is what turns the pending code into a token.
        const QByteArray polled =
            post(u"/api/stripe/link/device/poll"_s, "{\"deviceCode\":\"device-code-1\"}");
        QVERIFY(polled.contains("\"token\":\"store-token-"));

        // Just the beginning of the token is checked above, so the full value is read from the
        // answer to authorize the stream.
        const QByteArray token = QJsonDocument::fromJson(polled).object()
                                     .value("token"_L1).toString().toUtf8();
        QNetworkRequest streamRequest{QUrl(base + u"/api/stripe/wallet/stream"_s)};
        streamRequest.setRawHeader("Authorization", "Bearer " + token);
        streamRequest.setRawHeader("Accept", "text/event-stream");
        // An event stream stays open and does not finish, so its data is gathered as it arrives
        // instead of waiting for the end.
        std::unique_ptr<QNetworkReply> stream(manager.get(streamRequest));
        QByteArray received;
        connect(stream.get(), &QNetworkReply::readyRead, stream.get(),
                [&received, &stream] { received += stream->readAll(); });
        // Nothing is posted between opening the stream and this wait, so the first wallet event
        // has to come unasked.
        QTRY_VERIFY_WITH_TIMEOUT(received.contains("event: wallet\ndata: {"), 10000);
        // Triggers a heartbeat from outside, so the test need not wait for one to fall due. In an
        // event stream a line starting with ":" is a comment, which clients skip.
        QVERIFY(post(u"/_control/store/heartbeat"_s, {}).contains("\"ok\":true"));
        QTRY_VERIFY_WITH_TIMEOUT(received.contains(": heartbeat\n\n"), 10000);
        // Ends the open reply from this side before the process is told to stop.
        stream->abort();
        services.terminate();
        QVERIFY(services.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(FakeServicesTest)
#include "tst_fakeservices.moc"
