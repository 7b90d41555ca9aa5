// The installer places what a game version needs and nothing else: the libraries and natives
// this platform's rules admit, the client jar and the assets, each verified, fetched once, and
// never anything outside its folder.
#include "Completion.h"
#include "ServedGame.h"
#include "ServiceWorld.h"
#include "ZipBuilder.h"
#include "core/Paths.h"
#include "game/GameInstaller.h"
#include "net/WatchedRequest.h"
#include "platform/Platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives lower-case hex, the form in which the profiles built here carry their sha1 fields, so the
// result can go straight into a library entry.
QString sha1Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// A file that can't be opened gives a marker text instead of an empty array, so a missing file
// never compares equal to an empty one and the marker shows up in the failure output.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A library with one jar of its own to download.
QJsonObject artifactLibrary(const QString &name, const QString &url, const QString &path,
                            const QString &sha1 = QString())
{
    // An empty sha1 leaves the key out altogether instead of inserting an empty string, because an
    // entry without a hash is a case of its own: it is judged by whether the file is a sound
    // archive.
    QJsonObject artifact{{"url"_L1, url}, {"path"_L1, path}};
    if (!sha1.isEmpty())
        artifact.insert("sha1"_L1, sha1);
    return QJsonObject{{"name"_L1, name}, {"downloads"_L1, QJsonObject{{"artifact"_L1, artifact}}}};
}

// A small sound jar whose one entry holds text.
QByteArray jarHolding(const QByteArray &text)
{
    // Equal text must give equal bytes. Several tests build the same jar a second time and compare
    // it with what was served or stored, and the damaged variants are cut from a separately built
    // copy.
    return ZipBuilder()
        .addDeflated("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n")
        .addDeflated("a/Main.class", text.repeated(50))
        .build();
}

QJsonObject assetIndexAt(const QString &url)
{
    return QJsonObject{{"id"_L1, u"5"_s}, {"url"_L1, url}};
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so a row gets a fresh world, server and
// installer. A _data function runs once, before the first of its rows, while m_world is still
// null. Rows therefore can't hold the server's address; they carry placeholders such as {url} or
// {{base}} that the test body fills in.
class GameInstallerTest : public QObject
{
    Q_OBJECT

private:
    // Installs and waits for the callback; the completion counts every call.
    std::shared_ptr<Completion> install(const VersionResolver::Result &version)
    {
        // The outcome is shared with the callback, so a callback that comes after the wait has run
        // out still writes to a live object. Running out of time only prints a warning here; the
        // caller's own checks have to fail the test.
        auto outcome = std::make_shared<Completion>();
        m_installer->install(
            version, [outcome](bool ok, const QString &error) { outcome->record(ok, error); });
        if (!outcome->wait())
            qWarning("the installation did not end");
        return outcome;
    }

    // The installer is built on the world's network manager, so the world must outlive it.
    // Declaring the installer second gives that order on destruction too, the same one cleanup()
    // follows explicitly.
    std::unique_ptr<ServiceWorld> m_world;
    std::unique_ptr<GameInstaller> m_installer;

private Q_SLOTS:
    void init()
    {
        // A failed QVERIFY in init() keeps the test body from running, so a server that could not
        // listen is reported as such and not as a string of failed downloads.
        m_world = std::make_unique<ServiceWorld>();
        QVERIFY(m_world->listening());
        m_installer = std::make_unique<GameInstaller>(&m_world->manager);
    }

    void cleanup()
    {
        m_installer.reset();
        m_world.reset();
        // The pinned system is not part of the world and would outlast it. Clearing it here, where
        // Qt Test also comes after a failed test, keeps one row's system from deciding the library
        // rules of the next.
        Platform::pinOsForTesting(std::nullopt);
    }

    void mavenPath_data()
    {
        QTest::addColumn<QString>("coordinate");
        QTest::addColumn<QString>("path");
        // The dots of the group become folders, while those of the artifact and version stay as
        // they are: "net.fabricmc" gives net/fabricmc, but 0.19.5 remains one folder name.
        QTest::newRow("three parts")
            << u"net.fabricmc:fabric-loader:0.19.5"_s
            << u"net/fabricmc/fabric-loader/0.19.5/fabric-loader-0.19.5.jar"_s;
        QTest::newRow("classifier")
            << u"net.fabricmc:fabric-loader:0.19.5:natives-windows"_s
            << u"net/fabricmc/fabric-loader/0.19.5/fabric-loader-0.19.5-natives-windows.jar"_s;
        QTest::newRow("parts after the classifier ignored")
            << u"a:b:1:c:d"_s << u"a/b/1/b-1-c.jar"_s;
        // Catches a path put together by chained QString::arg() calls: the "%2" and "%1" inside
        // the parts would then be taken for place markers and replaced by later arguments.
        QTest::newRow("percent kept") << u"a:b%2:1%1"_s << u"a/b%2/1%1/b%2-1%1.jar"_s;
        // An empty path is how a coordinate is refused. It is expected both for too few parts and
        // for parts that would lead out of the library folder.
        QTest::newRow("two parts") << u"net.fabricmc:fabric-loader"_s << QString();
        QTest::newRow("dot-dot artifact") << u"a:..:1"_s << QString();
        QTest::newRow("dot-dot through backslashes") << u"a:b\\..\\..\\..:1"_s << QString();
        // With dots turned into slashes the group ".." becomes "//", so the path would start at
        // the root of the file system even though no ".." is left in it to look for.
        QTest::newRow("group of dots is absolute") << u"..:b:1"_s << QString();
    }

    void mavenPath()
    {
        QFETCH(QString, coordinate);
        QTEST(GameInstaller::mavenPath(coordinate), "path");
    }

    // The real library lists: what the rules admit on each system is fetched and verified, the
    // natives of exactly that system are unpacked without META-INF, nothing else is asked for.
    void realLibraryLists_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<Platform::Os>("os");
        QTest::addColumn<int>("libraryFiles");
        QTest::addColumn<QStringList>("natives");
        // Builds the file names of seven modules for each suffix given: 7 names for Linux, 21 for
        // the three Windows suffixes. The .so ending is expected on the Windows rows as well, so a
        // name tells which archive a file came from, not its format.
        const auto lwjgl = [](const QString &version, const QStringList &suffixes) {
            QStringList names;
            for (const QString &module :
                 {u"lwjgl"_s, u"lwjgl-glfw"_s, u"lwjgl-jemalloc"_s, u"lwjgl-openal"_s,
                  u"lwjgl-opengl"_s, u"lwjgl-stb"_s, u"lwjgl-tinyfd"_s}) {
                for (const QString &suffix : suffixes)
                    names.append(module + u'-' + version + u"-natives-"_s + suffix + u".so"_s);
            }
            return names;
        };
        // The Windows rows expect the natives of three architectures side by side, because the
        // rules in these lists tell systems apart and admit all three.
        const QStringList windows{u"windows"_s, u"windows-arm64"_s, u"windows-x86"_s};
        QTest::newRow("1.20.1 windows")
            << u"1.20.1"_s << Platform::Os::Windows << 64 << lwjgl(u"3.3.1"_s, windows);
        QTest::newRow("1.20.1 linux")
            << u"1.20.1"_s << Platform::Os::Linux << 52 << lwjgl(u"3.3.1"_s, {u"linux"_s});
        QTest::newRow("1.21.11 windows")
            << u"1.21.11"_s << Platform::Os::Windows << 75
            << lwjgl(u"3.3.3"_s, windows)
                   + QStringList{u"jtracy-1.0.37-natives-windows.so"_s,
                                 u"lwjgl-freetype-3.3.3-natives-windows.so"_s,
                                 u"lwjgl-freetype-3.3.3-natives-windows-arm64.so"_s,
                                 u"lwjgl-freetype-3.3.3-natives-windows-x86.so"_s};
        QTest::newRow("1.21.11 linux")
            << u"1.21.11"_s << Platform::Os::Linux << 61
            << lwjgl(u"3.3.3"_s, {u"linux"_s})
                   + QStringList{u"jtracy-1.0.37-natives-linux.so"_s,
                                 u"lwjgl-freetype-3.3.3-natives-linux.so"_s};
        // Old style: natives as classifiers, "${arch}" standing for the word size.
        QTest::newRow("1.8.9 windows")
            << u"1.8.9"_s << Platform::Os::Windows << 35
            << QStringList{u"lwjgl-platform-2.9.4-nightly-20150209-natives-windows.so"_s,
                           u"jinput-platform-2.0.5-natives-windows.so"_s,
                           u"twitch-platform-6.5-natives-windows-64.so"_s,
                           u"twitch-external-platform-4.5-natives-windows-64.so"_s};
        // Two files fewer than on Windows, 33 against 35, and two natives fewer: the twitch
        // archives are not expected on Linux.
        QTest::newRow("1.8.9 linux")
            << u"1.8.9"_s << Platform::Os::Linux << 33
            << QStringList{u"lwjgl-platform-2.9.4-nightly-20150209-natives-linux.so"_s,
                           u"jinput-platform-2.0.5-natives-linux.so"_s};
        QTest::newRow("1.12.2 windows")
            << u"1.12.2"_s << Platform::Os::Windows << 35
            << QStringList{u"lwjgl-platform-2.9.4-nightly-20150209-natives-windows.so"_s,
                           u"jinput-platform-2.0.5-natives-windows.so"_s,
                           u"text2speech-1.10.3-natives-windows.so"_s};
        QTest::newRow("1.12.2 linux")
            << u"1.12.2"_s << Platform::Os::Linux << 35
            << QStringList{u"lwjgl-platform-2.9.4-nightly-20150209-natives-linux.so"_s,
                           u"jinput-platform-2.0.5-natives-linux.so"_s,
                           u"text2speech-1.10.3-natives-linux.so"_s};
    }

    void realLibraryLists()
    {
        QFETCH(QString, version);
        QFETCH(Platform::Os, os);
        QFETCH(int, libraryFiles);
        QFETCH(QStringList, natives);
        // Pinned before the game is served and installed, so that the rules are judged for the
        // row's system and not for the one the test happens to run on.
        Platform::pinOsForTesting(os);
        const ServedGame game(m_world->server, realVersionFile(version));
        // The spy has to exist before install() is called, or the first progress signals would be
        // lost.
        QSignalSpy progress(m_installer.get(), &GameInstaller::progress);

        const std::shared_ptr<Completion> outcome =
            install(resolvedVersion(game.profile(), version));
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        QCOMPARE(outcome->calls, 1);

        // Every file the server gave is on disk as served; nothing was asked for twice.
        const QStringList requested = m_world->requestedPaths();
        // A set drops repeated paths, so the sizes agree only when no path was requested twice.
        QCOMPARE(QSet<QString>(requested.cbegin(), requested.cend()).size(), requested.size());
        QStringList libraries;
        for (const QString &path : requested) {
            if (path.startsWith("/libraries/"_L1)) {
                // "/libraries/" is 11 characters long. What follows is the path below the library
                // folder, and it has to be the same on the server and on disk.
                libraries.append(path.mid(11));
                QCOMPARE(contentOf(m_world->data(u"libraries/"_s + path.mid(11))),
                         game.files().value(path));
            }
        }
        // Requests arrive in no fixed order, hence the sorting. Comparing the whole lists works
        // both ways: a requested file that was not stored fails, and so does a stored file that
        // was never requested.
        libraries.sort();
        QCOMPARE(filesBelow(m_world->data(u"libraries"_s)), libraries);
        QCOMPARE(libraries.size(), libraryFiles);
        // Only the name of the opposite system is looked for, since the row's own system rightly
        // appears in its natives. The macOS names are ruled out on both.
        const QString otherSystem = os == Platform::Os::Windows ? u"linux"_s : u"windows"_s;
        for (const QString &library : std::as_const(libraries)) {
            QVERIFY2(!library.contains(otherSystem) && !library.contains("macos"_L1)
                         && !library.contains("osx"_L1) && !library.contains("objc"_L1),
                     qPrintable(library));
        }
        // Both places of %1 are filled by the single arg(), so version 1.20.1 is looked for at
        // versions/1.20.1/1.20.1.jar.
        QCOMPARE(contentOf(m_world->data(u"versions/%1/%1.jar"_s.arg(version))),
                 game.files().value(u"/client/"_s + version + u".jar"_s));

        // The row lists its names by module, not by alphabet, so they are sorted before the
        // comparison. As whole lists are compared, a file left over from another system's archive
        // fails as surely as a missing one.
        natives.sort();
        QCOMPARE(filesBelow(m_world->data(u"natives/"_s + version)), natives);

        // An object is stored and requested under the first two characters of its hash: one that
        // begins with "ab" lies in the folder ab, under its full hash.
        for (auto it = game.assetObjects().cbegin(); it != game.assetObjects().cend(); ++it) {
            const QString object = u"/assets/objects/"_s + it.key().left(2) + u'/' + it.key();
            QCOMPARE(m_world->server.requests(object).size(), 1);
            QCOMPARE(
                contentOf(m_world->data(u"assets/objects/"_s + it.key().left(2) + u'/' + it.key())),
                it.value());
        }
        // The loop above proves that the expected objects are there; the count proves that nothing
        // else lies beside them.
        QCOMPARE(filesBelow(m_world->data(u"assets/objects"_s)).size(), 2);
        QVERIFY(QFile::exists(m_world->data(
            u"assets/indexes/%1.json"_s.arg(game.profile()["assetIndex"_L1]["id"_L1].toString()))));

        // One line at a time: no library progress once asset progress began.
        QList<QVariant> lastLibraries, lastAssets;
        // An event holds the label, the files done and the total. Since lastAssets stays filled
        // after the first asset event, any library event that follows it fails the check, wherever
        // it comes in the sequence.
        for (const QList<QVariant> &event : std::as_const(progress)) {
            const bool libraries = event.value(0).toString() == "Libraries"_L1;
            QVERIFY(!libraries || lastAssets.isEmpty());
            (libraries ? lastLibraries : lastAssets) = event;
        }
        // The total is one above the library files, so the 1.20.1 Windows row with its 64
        // libraries has to end at 65 of 65. Having both numbers equal in the last event shows that
        // the count reaches its end.
        QCOMPARE(lastLibraries,
                 (QList<QVariant>{u"Libraries"_s, libraryFiles + 1, libraryFiles + 1}));
        QCOMPARE(lastAssets, (QList<QVariant>{u"Assets"_s, 2, 2}));
    }

    // A second installation checks every file and fetches none.
    void secondInstallFetchesNothing()
    {
        const ServedGame game(m_world->server, realVersionFile(u"1.20.1"_s));
        QVERIFY(install(resolvedVersion(game.profile(), u"1.20.1"_s))->ok);
        // The replies stay in place and only the log is emptied. A needless download would
        // therefore succeed unnoticed by the outcome; the request log is what gives it away.
        m_world->server.clearRequests();
        const std::shared_ptr<Completion> again =
            install(resolvedVersion(game.profile(), u"1.20.1"_s));
        QVERIFY2(again->ok, qPrintable(again->error));
        QCOMPARE(m_world->requestedPaths(), QStringList());
    }

    // A game file that can't be had ends the installation at once, without waiting for the
    // assets fetched beside it (their index never answers here), and unpacks no natives. The
    // words name the file, and its attempts when it had more than one.
    void failedFileStopsTheInstallation_data()
    {
        QTest::addColumn<QString>("file");
        // Chooses between two kinds of failure: an answer that settles the matter at once and
        // leaves no attempt count in the message, and a broken connection that is tried again
        // until 5 attempts are used up.
        QTest::addColumn<bool>("breaks");   // every time; else the server does not have it
        QTest::addColumn<QString>("error"); // {url} filled in
        QTest::newRow("a library the server does not have")
            << u"/libraries/com/mojang/brigadier/1.1.8/brigadier-1.1.8.jar"_s << false
            << u"Download failed: {url} (HTTP 404)"_s;
        QTest::newRow("the client jar, its connection broken every time")
            << u"/client/1.20.1.jar"_s << true
            << u"Download failed: {url} (Connection closed) (after 5 attempts)"_s;
    }
    void failedFileStopsTheInstallation()
    {
        QFETCH(QString, file);
        QFETCH(bool, breaks);
        QFETCH(QString, error);
        const ServedGame game(m_world->server, realVersionFile(u"1.20.1"_s));
        // Makes sure that the file really belongs to the game. Otherwise a changed fixture would
        // leave the special reply below unused, and the test would go wrong for a reason that is
        // hard to see.
        QVERIFY(game.files().contains(file));
        // Has to come after ServedGame has set up its own replies, because this one takes the
        // place of the good reply for the same path.
        m_world->server.serve(file, breaks
                                        ? FakeReply::ok(game.files().value(file)).truncatedAt(100)
                                        : FakeReply::withStatus(404));
        FakeReply silentIndex = FakeReply::ok("{}");
        // The index would answer after 120 seconds, while the wait below ends after 60. An
        // installation that waited for its assets before reporting the failure would thus run out
        // of time here.
        silentIndex.delayMs = 120000;
        m_world->server.serve(game.indexPath(), silentIndex);

        // Calls the installer directly instead of through install() in order to set its own limit:
        // the broken client jar needs time for five attempts.
        auto outcome = std::make_shared<Completion>();
        m_installer->install(
            resolvedVersion(game.profile(), u"1.20.1"_s),
            [outcome](bool ok, const QString &error) { outcome->record(ok, error); });
        QVERIFY(outcome->wait(60000));
        QCOMPARE(outcome->ok, false);
        // The address exists only now that the server is running, so the expected text is
        // completed here, in the row's fetched copy.
        QCOMPARE(outcome->error, error.replace(u"{url}"_s, m_world->server.url(file).toString()));
        QVERIFY(!QDir(m_world->data(u"assets/objects"_s)).exists());
        // isEmpty() also holds for a folder that was never created, so this accepts either way of
        // having unpacked nothing.
        QVERIFY(QDir(m_world->data(u"natives/1.20.1"_s)).isEmpty());
        // Checked last, so that a second report, for instance from another download ending after
        // the failure, has had the time of the checks above to show up in the count.
        QCOMPARE(outcome->calls, 1);
    }

    // Catches phases run one after another: the assets are asked for while a slow library is
    // still on its way.
    void assetsAreFetchedBesideTheLibraries()
    {
        const ServedGame game(m_world->server, realVersionFile(u"1.20.1"_s));
        const QString slow = u"/libraries/com/mojang/brigadier/1.1.8/brigadier-1.1.8.jar"_s;
        FakeReply slowReply = FakeReply::ok(game.files().value(slow));
        // The numbers work together with the check below. Assets asked for only after the
        // libraries would come at least 4000 ms after the slow request; accepting less than 3000
        // ms leaves a second between the two cases.
        slowReply.delayMs = 4000;
        m_world->server.serve(slow, slowReply);

        const std::shared_ptr<Completion> outcome =
            install(resolvedVersion(game.profile(), u"1.20.1"_s));
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        // Time is measured from the moment the slow library was asked for, not from the start of
        // the installation, so slow preparation before the first request does not count against
        // the assets.
        const qint64 slowAsked = m_world->server.requests(slow).value(0).timeMs;
        for (const FakeRequest &request : m_world->server.requests()) {
            if (request.path == game.indexPath() || request.path.startsWith("/assets/objects/"_L1))
                QVERIFY2(request.timeMs < slowAsked + 3000, qPrintable(request.path));
        }
    }

    // Loader libraries name a repository and a coordinate, no hash: fetched from the repository
    // (the built-in one when they name none) and, once there, never again.
    void librariesWithoutDownloads()
    {
        // The first library names its own repository, served under /maven/ here. The second names
        // none and is expected under /libraries/, where the built-in repository leads in this
        // world.
        const QJsonObject profile{
            {"libraries"_L1,
             QJsonArray{QJsonObject{{"name"_L1, u"net.fabricmc:fabric-loader:0.14.22"_s},
                                    {"url"_L1, m_world->server.url(u"/maven/"_s).toString()}},
                        QJsonObject{{"name"_L1, u"org.example:plain:1.0"_s}}}}};
        const QByteArray loader = jarHolding("loader");
        const QByteArray plain = jarHolding("plain");
        m_world->server.serve(
            u"/maven/net/fabricmc/fabric-loader/0.14.22/fabric-loader-0.14.22.jar"_s,
            FakeReply::ok(loader));
        m_world->server.serve(u"/libraries/org/example/plain/1.0/plain-1.0.jar"_s,
                              FakeReply::ok(plain));

        const std::shared_ptr<Completion> outcome = install(resolvedVersion(profile, u"x"_s));
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        QCOMPARE(contentOf(m_world->data(
                     u"libraries/net/fabricmc/fabric-loader/0.14.22/fabric-loader-0.14.22.jar"_s)),
                 loader);
        QCOMPARE(contentOf(m_world->data(u"libraries/org/example/plain/1.0/plain-1.0.jar"_s)),
                 plain);

        // Neither library has a hash to compare, so the second installation can accept the files
        // on disk only because they are readable archives.
        m_world->server.clearRequests();
        QVERIFY(install(resolvedVersion(profile, u"x"_s))->ok);
        QCOMPARE(m_world->requestedPaths(), QStringList());
    }

    // Catches a damaged loader library that is kept and reported fine: one without any hash is
    // fetched again unless it is a sound archive; one with the hash and size real loader
    // profiles give beside its name is fetched again when its bytes differ.
    void damagedLoaderLibraryIsFetchedAgain_data()
    {
        QTest::addColumn<bool>("hashed");
        QTest::addColumn<QByteArray>("onDisk");
        // Built separately from the jar the test body serves; the damaged variants fit it only
        // because jarHolding() gives the same bytes both times.
        const QByteArray served = jarHolding("loader");
        QTest::newRow("no hash, not an archive")
            << false << "<html><body>502 Bad Gateway</body></html>"_ba.repeated(2).left(97);
        // A zip file closes with an end record of at least 22 bytes that tells where its directory
        // lies. Losing the last 10 bytes breaks that record, although the entries themselves are
        // untouched.
        QTest::newRow("no hash, cut short") << false << served.left(served.size() - 10);
        QByteArray flipped = served;
        // The first occurrence of the name is in the entry's local header, as the zip directory
        // that repeats it comes at the end of the file. The name is 12 bytes long and the packed
        // data follow it.
        const qsizetype data = served.indexOf("a/Main.class") + 12; // the first entry's data
        // Turns over a single bit a few bytes into the packed data. The size and the zip directory
        // stay intact, so the archive still opens and lists its entries; only reading the entry
        // out shows the damage.
        flipped[data + 5] = char(flipped[data + 5] ^ 0x20);
        QTest::newRow("no hash, damaged entry") << false << flipped;
        // The file on disk is a sound archive here, so the archive check alone would accept it.
        // Only the hash and size given in the profile tell it from the right one.
        QTest::newRow("hash beside the name, another sound jar") << true << jarHolding("other");
    }

    void damagedLoaderLibraryIsFetchedAgain()
    {
        QFETCH(bool, hashed);
        QFETCH(QByteArray, onDisk);
        const QByteArray served = jarHolding("loader");
        const QString mavenPath = u"net/fabricmc/fabric-loader/0.16.9/fabric-loader-0.16.9.jar"_s;
        QJsonObject library{{"name"_L1, u"net.fabricmc:fabric-loader:0.16.9"_s},
                            {"url"_L1, m_world->server.url(u"/maven/"_s).toString()}};
        // The hash and size go on the library object itself, next to its name and url, not into a
        // downloads/artifact block as artifactLibrary() writes them.
        if (hashed) {
            library.insert("sha1"_L1, sha1Of(served));
            library.insert("size"_L1, served.size());
        }
        m_world->server.serve(u"/maven/"_s + mavenPath, FakeReply::ok(served));
        const QString target = m_world->data(u"libraries/"_s + mavenPath);
        // Nothing has been installed in this world yet, so the library's folder has to be made
        // before the damaged file can be planted.
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        QVERIFY(Platform::writeFileAtomically(target, onDisk));

        const VersionResolver::Result version =
            resolvedVersion(QJsonObject{{"libraries"_L1, QJsonArray{library}}}, u"v"_s);
        const std::shared_ptr<Completion> outcome = install(version);
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        QCOMPARE(contentOf(target), served);
        // One request proves that the damaged file was noticed, and also that the fresh copy was
        // accepted at the first try.
        QCOMPARE(m_world->server.requests(u"/maven/"_s + mavenPath).size(), 1);

        // The repaired file must now pass the same check that turned the damaged one down;
        // otherwise it would be fetched again at each start.
        m_world->server.clearRequests();
        QVERIFY(install(version)->ok);
        QCOMPARE(m_world->requestedPaths(), QStringList());
    }

    // Catches a download without a hash that is taken whatever it holds: an answer that is no
    // archive fails the installation and is not left in place for the next one to trust.
    void unhashedDownloadThatIsNoArchiveFails()
    {
        const QString mavenPath = u"net/fabricmc/intermediary/1.21.1/intermediary-1.21.1.jar"_s;
        // The server answers with status 200, so nothing in the transfer itself looks wrong. With
        // no hash in the profile, the content is the only thing that can show the mistake.
        m_world->server.serve(u"/maven/"_s + mavenPath, FakeReply::ok("<html>login</html>"));
        const VersionResolver::Result version = resolvedVersion(
            QJsonObject{
                {"libraries"_L1, QJsonArray{QJsonObject{
                                     {"name"_L1, u"net.fabricmc:intermediary:1.21.1"_s},
                                     {"url"_L1, m_world->server.url(u"/maven/"_s).toString()}}}}},
            u"v"_s);
        const QString target = m_world->data(u"libraries/"_s + mavenPath);

        const std::shared_ptr<Completion> outcome = install(version);
        QCOMPARE(outcome->ok, false);
        QCOMPARE(outcome->error, u"Damaged download: %1 is not a readable archive"_s.arg(
                                     QDir::toNativeSeparators(target)));
        // The file must be gone from its final place after the failure, not merely reported, since
        // a later installation looks there first.
        QVERIFY(!QFile::exists(target));

        // Only the server's answer changes; the version and the installer stay the same. Success
        // here shows that the failure left nothing behind that blocks the next attempt.
        m_world->server.serve(u"/maven/"_s + mavenPath, FakeReply::ok(jarHolding("mappings")));
        const std::shared_ptr<Completion> again = install(version);
        QVERIFY2(again->ok, qPrintable(again->error));
        QCOMPARE(contentOf(target), jarHolding("mappings"));
    }

    // Catches natives unpacked again on every installation, and a record that trusts a folder
    // whose files went missing.
    void unchangedNativesAreNotUnpackedAgain()
    {
        Platform::pinOsForTesting(Platform::Os::Linux);
        const ServedGame game(m_world->server, realVersionFile(u"1.20.1"_s));
        const VersionResolver::Result version = resolvedVersion(game.profile(), u"1.20.1"_s);
        QVERIFY(install(version)->ok);
        const QString natives = m_world->data(u"natives/1.20.1"_s);
        const QStringList files = filesBelow(natives);
        // Without this an empty folder would let the loops below pass without checking anything,
        // and files.first() needs at least one name.
        QVERIFY(!files.isEmpty());
        // The age serves as a marker: a file written again would carry the present time, so a date
        // 30 days back survives only if the file was left alone.
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-30);
        for (const QString &name : files) {
            QFile native(natives + u'/' + name);
            // setFileTime() needs an open file. ReadWrite is used because opening with WriteOnly
            // alone would cut the file to nothing, and the installer would then have good reason
            // to unpack it again.
            QVERIFY(native.open(QIODevice::ReadWrite));
            QVERIFY(native.setFileTime(old, QFileDevice::FileModificationTime));
        }

        QVERIFY(install(version)->ok);
        for (const QString &name : files)
            QCOMPARE(QFileInfo(natives + u'/' + name).lastModified(), old);

        // The archives and the record of the last unpacking are unchanged now, and only one
        // unpacked file is missing. The installer must therefore look at the folder itself before
        // it skips the work.
        QVERIFY(QFile::remove(natives + u'/' + files.first()));
        QVERIFY(install(version)->ok);
        QCOMPARE(filesBelow(natives), files);
    }

    // Catches the temporary files of an unpacking cut short by a kill staying on the game's
    // library path for ever; one still being written (another launcher) is left alone.
    void abandonedUnpackingFilesAreRemoved()
    {
        Platform::pinOsForTesting(Platform::Os::Linux);
        const ServedGame game(m_world->server, realVersionFile(u"1.20.1"_s));
        const VersionResolver::Result version = resolvedVersion(game.profile(), u"1.20.1"_s);
        // The first installation puts the natives in place, so the leftovers are planted into a
        // finished folder, and the later one has to find them although no native is missing.
        QVERIFY(install(version)->ok);
        const QString natives = m_world->data(u"natives/1.20.1"_s);
        const QStringList files = filesBelow(natives);
        // Creates the parent folder as well, because one of the files goes into a subfolder that
        // the installation does not make.
        const auto plant = [&](const QString &name, const QDateTime &modified) {
            QVERIFY(QDir().mkpath(QFileInfo(natives + u'/' + name).absolutePath()));
            QFile part(natives + u'/' + name);
            QVERIFY(part.open(QIODevice::WriteOnly));
            part.write("half a library");
            QVERIFY(part.flush()); // a later flush would stamp the time anew
            QVERIFY(part.setFileTime(modified, QFileDevice::FileModificationTime));
        };
        // The names of the files follow the same pattern, so age is what tells them apart: one day
        // old counts as abandoned, just written counts as still in use.
        const QDateTime yesterday = QDateTime::currentDateTimeUtc().addDays(-1);
        const QString abandoned = u".halvoran-0123456789abcdef.part"_s;
        const QString live = u".halvoran-fedcba9876543210.part"_s;
        plant(abandoned, yesterday);
        // The same name one level down makes sure that the search goes below the top folder.
        plant(u"sub/"_s + abandoned, yesterday);
        plant(live, QDateTime::currentDateTimeUtc());

        QVERIFY(install(version)->ok);
        QVERIFY(!QFile::exists(natives + u'/' + abandoned));
        QVERIFY(!QFile::exists(natives + u"/sub/"_s + abandoned));
        QVERIFY(QFile::exists(natives + u'/' + live));
        // The removal must pick out the temporary files only; the natives from the first
        // installation have to survive it.
        for (const QString &name : files)
            QVERIFY(QFile::exists(natives + u'/' + name));
    }

    // Catches a callback that sometimes comes inside install(): callers would run their next
    // step before they are ready for it.
    void calledBackLaterFromTheEventLoop_data()
    {
        QTest::addColumn<QString>("versionId");
        QTest::addColumn<bool>("ok");
        // Both rows end without a network reply to wait for, which is where a callback made
        // directly from install() would be most likely: one succeeds at once, the other is refused
        // at once.
        QTest::newRow("nothing to fetch") << u"v"_s << true;
        QTest::newRow("version refused") << u"../v"_s << false;
    }

    void calledBackLaterFromTheEventLoop()
    {
        QFETCH(QString, versionId);
        auto outcome = std::make_shared<Completion>();
        m_installer->install(
            resolvedVersion(QJsonObject(), versionId),
            [outcome](bool ok, const QString &error) { outcome->record(ok, error); });
        // Must come straight after install() and before wait(), which lets the event loop run. The
        // helper install() can't be used here, as it waits before it returns.
        QCOMPARE(outcome->calls, 0);
        QVERIFY(outcome->wait());
        QTEST(outcome->ok, "ok");
        QCOMPARE(outcome->calls, 1);
    }

    // Paths taken from the documents never lead outside their folder: such an entry gives no
    // request and writes nothing; a hostile version or index name refuses the installation.
    void hostilePaths_data()
    {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<QString>("versionId");
        QTest::addColumn<QJsonObject>("index");
        // Left empty for entries that are skipped while the installation goes on to succeed. Only
        // a bad index name and a bad version id stop it, and they bring a message.
        QTest::addColumn<QString>("error");
        // The address has "escape" in it too, so a request for the entry shows up in the log even
        // if the file is then never written.
        const QString escape = u"{{base}}/escape.jar"_s;
        const auto withLibrary = [](const QJsonObject &library) {
            return QJsonObject{{"libraries"_L1, QJsonArray{library}}};
        };
        const auto withArtifact = [&](const QString &path) {
            return withLibrary(artifactLibrary(u"a:b:1"_s, escape, path));
        };
        // Uses each hash as the object's name as well, so the hostile text reaches the installer
        // through both the key and the value.
        const auto withHashes = [](const QStringList &hashes) {
            QJsonObject objects;
            for (const QString &hash : hashes)
                objects.insert(hash, QJsonObject{{"hash"_L1, hash}});
            return QJsonObject{{"objects"_L1, objects}};
        };
        const QJsonObject servedIndex{{"assetIndex"_L1, assetIndexAt(u"{{base}}/index.json"_s)}};

        // Starting from libraries/, the first ".." leads to the data folder and the second out of
        // it.
        QTest::newRow("artifact climbs out")
            << withArtifact(u"../../escape.jar"_s) << u"v"_s << QJsonObject() << QString();
        QTest::newRow("artifact climbs out through backslashes")
            << withArtifact(u"..\\..\\escape.jar"_s) << u"v"_s << QJsonObject() << QString();
        QTest::newRow("artifact absolute")
            << withArtifact(u"/tmp/escape.jar"_s) << u"v"_s << QJsonObject() << QString();
        QTest::newRow("artifact on a drive")
            << withArtifact(u"C:/escape.jar"_s) << u"v"_s << QJsonObject() << QString();
        QTest::newRow("maven name climbs out") << withLibrary(
            QJsonObject{{"name"_L1, u"x:..\\..\\..\\escape:1"_s}, {"url"_L1, u"{{base}}/"_s}})
                                               << u"v"_s << QJsonObject() << QString();
        // The natives entry names the same classifier "n" for all three systems, so this row
        // reaches the classifier path on whichever system the test runs.
        const QJsonObject hostileClassifier{{"url"_L1, escape}, {"path"_L1, u"../../escape.jar"_s}};
        QTest::newRow("classifier climbs out") << withLibrary(QJsonObject{
            {"name"_L1, u"a:b:1"_s},
            {"natives"_L1,
             QJsonObject{{"windows"_L1, u"n"_s}, {"linux"_L1, u"n"_s}, {"osx"_L1, u"n"_s}}},
            {"downloads"_L1,
             QJsonObject{{"classifiers"_L1, QJsonObject{{"n"_L1, hostileClassifier}}}}}})
                                               << u"v"_s << QJsonObject() << QString();
        QTest::newRow("asset hash climbs out")
            << servedIndex << u"v"_s
            << withHashes({u"../../../../escape"_s, u"ab\\..\\..\\..\\..\\escape"_s}) << QString();
        // The first two characters name the folder, and here they are "..": the object would land
        // at assets/objects/../..escape, that is outside objects/, although the hash contains no
        // separator at all.
        QTest::newRow("asset hash prefix climbs out")
            << servedIndex << u"v"_s << withHashes({u"..escape"_s}) << QString();
        QTest::newRow("asset index name climbs out")
            << QJsonObject{{"assetIndex"_L1,
                            QJsonObject{{"id"_L1, u"../../../escape"_s}, {"url"_L1, escape}}}}
            << u"v"_s << QJsonObject() << u"Invalid asset index name: ../../../escape"_s;
        QTest::newRow("version id climbs out")
            << QJsonObject{{"downloads"_L1,
                            QJsonObject{{"client"_L1, QJsonObject{{"url"_L1, escape}}}}}}
            << u"../escape"_s << QJsonObject() << u"Invalid game version: ../escape"_s;
    }

    void hostilePaths()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(QString, versionId);
        QFETCH(QJsonObject, index);
        QFETCH(QString, error);
        // The file can really be had. An installer that followed a hostile path would therefore
        // succeed in writing it and be found out below, instead of stopping at a 404.
        m_world->server.serve(u"/escape.jar"_s, FakeReply::ok("escaped"));
        m_world->server.serve(u"/index.json"_s, FakeReply::ok(QJsonDocument(index).toJson()));
        QByteArray json = QJsonDocument(profile).toJson();
        // The placeholder is replaced in the JSON text and the text is parsed again, which reaches
        // the addresses at any depth of the profile without walking through it.
        json.replace("{{base}}", m_world->server.baseUrl().toEncoded());

        const std::shared_ptr<Completion> outcome =
            install(resolvedVersion(QJsonDocument::fromJson(json).object(), versionId));
        QCOMPARE(outcome->ok, error.isEmpty());
        QCOMPARE(outcome->error, error);
        for (const FakeRequest &request : m_world->server.requests())
            QVERIFY2(!request.path.contains("escape"_L1), qPrintable(request.path));
        // The search starts at the root of the test environment and not at the data folder, so
        // files that climbed out are found too. Hidden is needed because a name such as "..escape"
        // begins with a dot and would be passed over on Unix.
        QDirIterator it(m_world->environment.root(), QDir::AllEntries | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            QVERIFY2(!it.next().contains("escape"_L1), qPrintable(it.filePath()));
    }

    // Natives that cannot be unpacked, or an index that cannot be read, fail the installation
    // with a message naming them; the unreadable index goes, so the next attempt fetches it.
    void nativesThatCannotBeUnpacked()
    {
        // The hash in the profile is that of this very text, so the download itself is accepted
        // and the failure can come only from the unpacking.
        m_world->server.serve(u"/n.jar"_s, FakeReply::ok("not a zip archive"));
        // A readable index without objects keeps the asset side from failing, so the message below
        // can only be about the natives.
        m_world->server.serve(u"/index.json"_s, FakeReply::ok(R"({"objects":{}})"));
        const QJsonObject profile{
            {"libraries"_L1,
             QJsonArray{artifactLibrary(u"org.lwjgl:lwjgl:3.3.1:natives-linux"_s,
                                        m_world->server.url(u"/n.jar"_s).toString(), u"n/n.jar"_s,
                                        sha1Of("not a zip archive"))}},
            {"assetIndex"_L1, assetIndexAt(m_world->server.url(u"/index.json"_s).toString())}};

        const std::shared_ptr<Completion> outcome = install(resolvedVersion(profile, u"v"_s));
        QCOMPARE(outcome->ok, false);
        QCOMPARE(outcome->error,
                 u"Can't unpack the native libraries of %1"_s.arg(
                     QDir::toNativeSeparators(m_world->data(u"libraries/n/n.jar"_s))));
        QCOMPARE(outcome->calls, 1);
    }

    void unreadableAssetIndex()
    {
        // The index entry built by assetIndexAt() has neither hash nor size, so the answer passes
        // as a download and fails only when it is read as JSON.
        m_world->server.serve(u"/index.json"_s, FakeReply::ok("<html>maintenance</html>"));
        const VersionResolver::Result version = resolvedVersion(
            QJsonObject{
                {"assetIndex"_L1, assetIndexAt(m_world->server.url(u"/index.json"_s).toString())}},
            u"v"_s);

        const std::shared_ptr<Completion> outcome = install(version);
        QCOMPARE(outcome->ok, false);
        QCOMPARE(outcome->error, u"Can't read the asset index %1"_s.arg(QDir::toNativeSeparators(
                                     m_world->data(u"assets/indexes/5.json"_s))));
        QVERIFY(!QFile::exists(m_world->data(u"assets/indexes/5.json"_s)));

        m_world->server.serve(u"/index.json"_s, FakeReply::ok(R"({"objects":{}})"));
        const std::shared_ptr<Completion> again = install(version);
        QVERIFY2(again->ok, qPrintable(again->error));
        // The log was not cleared in between, so two requests mean one for each installation: the
        // unreadable index was neither tried again within the first nor reused by the second.
        QCOMPARE(m_world->server.requests(u"/index.json"_s).size(), 2);
    }

    // Catches an asset index taken at any length: it is read into memory whole once it is
    // here, so a body longer than the size its version file gives fails, and one without a
    // size is held to a document's limit instead of growing on disk until the batch's.
    void assetIndexIsHeldToItsSize_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QJsonValue>("size");
        QTest::addColumn<QString>("limit");
        const QByteArray index = R"({"objects":{}})";
        // JSON allows blanks after the document, so the 114 padded bytes still parse. Only the
        // comparison with the 14 bytes of the plain index can turn them down.
        const QByteArray padded = index + QByteArray(100, ' ');
        const QJsonValue indexSize(index.size());
        QTest::newRow("longer than its size")
            << FakeReply::ok(padded) << indexSize << u"14 bytes"_s;
        // Sent in chunks and without a length up front, so the excess can't be seen from the
        // headers and has to be noticed while the bytes come in.
        QTest::newRow("longer than its size, no length")
            << FakeReply::ok(padded).chunked(10) << indexSize << u"14 bytes"_s;
        QTest::newRow("no size, never ends")
            << FakeReply::endless(64 * 1024, 0) << QJsonValue(QJsonValue::Undefined) << u"16 MiB"_s;
    }
    void assetIndexIsHeldToItsSize()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QJsonValue, size);
        QFETCH(QString, limit);
        m_world->server.serve(u"/index.json"_s, answer);
        QJsonObject index = assetIndexAt(m_world->server.url(u"/index.json"_s).toString());
        // An undefined value stands for a version file that gives no size; the key is then left
        // out instead of being inserted as null.
        if (!size.isUndefined())
            index.insert("size"_L1, size);
        const std::shared_ptr<Completion> outcome =
            install(resolvedVersion(QJsonObject{{"assetIndex"_L1, index}}, u"v"_s));
        QCOMPARE(outcome->ok, false);
        // The message also names the address, which differs from run to run, so only the part with
        // the limit is compared.
        QVERIFY2(outcome->error.contains(u"(too large (over %1))"_s.arg(limit)),
                 qPrintable(outcome->error));
        QVERIFY(!QFile::exists(m_world->data(u"assets/indexes/5.json"_s)));
    }

    // A profile without an asset index address completes once the libraries are in place.
    void withoutAssetIndex()
    {
        // A single letter is no archive, yet the installation succeeds: the profile gives a hash,
        // and a file that matches it is not put to the archive check.
        m_world->server.serve(u"/a.jar"_s, FakeReply::ok("a"));
        const QJsonObject profile{
            {"libraries"_L1,
             QJsonArray{artifactLibrary(u"a:a:1"_s, m_world->server.url(u"/a.jar"_s).toString(),
                                        u"a/a.jar"_s, sha1Of("a"))}},
            {"assetIndex"_L1, QJsonObject{{"id"_L1, u"5"_s}}}};
        const std::shared_ptr<Completion> outcome = install(resolvedVersion(profile, u"v"_s));
        QVERIFY2(outcome->ok, qPrintable(outcome->error));
        QCOMPARE(outcome->error, QString());
        QCOMPARE(m_world->requestedPaths(), QStringList{u"/a.jar"_s});
    }

    // The real asset index 5, checked against the hash its version file gives: each of its
    // objects is asked for once at the object service, shared hashes once in all.
    void realAssetIndex()
    {
        // The bytes have to be served exactly as stored. Only the url of the real assetIndex entry
        // is replaced below, so its hash and size still apply to them.
        QFile index(QStringLiteral(HALVORAN_REAL_FIXTURES) + u"/piston-meta/asset-index-5.json"_s);
        QVERIFY(index.open(QIODevice::ReadOnly));
        m_world->server.serve(u"/indexes/5.json"_s, FakeReply::ok(index.readAll()));
        // The objects all fail, yet the counts below expect each of them to have been asked for.
        // Unlike a missing game file, a missing asset does not stop the others; the failure is
        // reported at the end.
        m_world->server.serve(u"/assets/objects/"_s, FakeReply::withStatus(404));
        QJsonObject profile = realVersionFile(u"1.20.1"_s);
        QJsonObject assetIndex = profile["assetIndex"_L1].toObject();
        assetIndex["url"_L1] = m_world->server.url(u"/indexes/5.json"_s).toString();
        // The profile is cut down to its asset index, so no library or client jar adds requests to
        // the counts.
        VersionResolver::Result version =
            resolvedVersion(QJsonObject{{"assetIndex"_L1, assetIndex}}, u"1.20.1"_s);

        const std::shared_ptr<Completion> outcome = install(version);
        QCOMPARE(outcome->ok, false);
        QVERIFY2(outcome->error.startsWith(u"Download failed: %1/assets/objects/"_s.arg(
                     m_world->server.baseUrl().toString())),
                 qPrintable(outcome->error));
        QSet<QString> objects;
        // The back reference ties the folder to the hash: two hex digits, then the same two again
        // with 38 more, which makes the 40 digits of a SHA-1.
        static const QRegularExpression objectPath(
            u"^/assets/objects/([0-9a-f]{2})/\\1[0-9a-f]{38}$"_s);
        for (const FakeRequest &request : m_world->server.requests()) {
            if (request.path == "/indexes/5.json"_L1)
                continue;
            QVERIFY2(objectPath.match(request.path).hasMatch(), qPrintable(request.path));
            objects.insert(request.path);
        }
        QCOMPARE(m_world->server.requests(u"/indexes/5.json"_s).size(), 1);
        // The set counts distinct objects and the log counts all requests. With 3563 in the one
        // and 3564 in the other, index included, no object was asked for twice, neither for a
        // shared hash nor after its 404.
        QCOMPARE(objects.size(), 3563);
        QCOMPARE(m_world->server.requests().size(), 3563 + 1);
    }
};

// Gives the tests a QCoreApplication, whose event loop the downloads and callbacks need, without
// requiring a display.
QTEST_GUILESS_MAIN(GameInstallerTest)
#include "tst_gameinstaller.moc"
