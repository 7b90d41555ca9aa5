/*
 * Gives wallet tests a private data folder, a fake store on a loopback server and short timings.
 * The constructor redirects the store address and the browser hook to the rig, and the destructor
 * removes the hook. Tests either sign in a wallet from makeWallet() through signIn(), or call
 * writeSignedInStore() first to begin with an account already on disk.
 */
#include "WalletRig.h"

#include "core/Paths.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

WalletRig::WalletRig()
{
    Paths::setDataDir(environment.dataDir());
    if (!server.listen())
        qFatal("the fake server cannot listen");
    environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toString().toUtf8());
    // Clears values inherited from the calling shell, so they cannot change a test's result.
    environment.unset("HALVORAN_STORE_API");
    environment.unset("HALVORAN_NO_BROWSER");
    environment.unset("HALVORAN_TEST_OFFLINE_MINT");
    storePrefix = FakeStoreApi::builtinPrefix();
    store = std::make_unique<FakeStoreApi>(server, storePrefix);
    // The stream tests script every byte a stream carries.
    store->setWalletOnOpen(false);
    store->setHeartbeatInterval(0);
    // Addresses are recorded and reported as opened, so no real browser starts.
    Platform::setOpenUrlHook([this](const QUrl &url) {
        openedUrls.append(url);
        return true;
    });
}

WalletRig::~WalletRig()
{
    // The hook holds a pointer to this rig and would outlive it otherwise.
    Platform::setOpenUrlHook({});
}

WalletTiming WalletRig::fastTiming()
{
    using std::chrono::milliseconds;
    WalletTiming timing;
    timing.requestTimeout = milliseconds(5000);
    timing.signInPollTimeout = milliseconds(5000);
    timing.signInPollInterval = milliseconds(20);
    timing.joinTimeout = milliseconds(5000);
    timing.stallCheck = milliseconds(20);
    timing.stallAbort = milliseconds(60000); // the stall test shortens it
    timing.firstReconnect = milliseconds(20);
    timing.reconnectStep = milliseconds(10);
    timing.maxReconnect = milliseconds(200);
    // Without jitter the reconnect waits are the same on every run.
    timing.reconnectJitter = milliseconds(0);
    timing.steadyStream = milliseconds(100);
    return timing;
}

std::unique_ptr<HalvoranWallet> WalletRig::makeWallet(const WalletTiming &timing)
{
    // The caller owns the wallet, but it uses the rig's network manager, so it must be destroyed
    // before the rig.
    return std::make_unique<HalvoranWallet>(&manager, nullptr, timing);
}

bool WalletRig::signIn(HalvoranWallet &wallet)
{
    store->setApproveAfterPolls(1);
    QSignalSpy signedIn(&wallet, &HalvoranWallet::signedInChanged);
    wallet.startSignIn(QString(), QString());
    // The signal alone does not say which way the state changed, so isSignedIn() is checked too.
    // After 10 seconds without a signal the result is false.
    const bool done = signedIn.wait(10000) && wallet.isSignedIn();
    // Reset on failure as well, so the approval setting does not leak into the next sign-in.
    store->setApproveAfterPolls(0);
    return done;
}

QString WalletRig::writeSignedInStore(const QJsonObject &games)
{
    // A sign-in through a throw-away wallet gives a token the fake knows.
    auto wallet = makeWallet();
    if (!signIn(*wallet))
        return {};
    const QString token = wallet->secretTokens().value(0);
    // Its stream must be in before it is closed, or it would arrive later as a second one.
    if (!QTest::qWaitFor([this] { return store->openStreamCount() == 1; }, 10000))
        return {};
    // The wallet goes first; still alive, it could answer the closed stream by reconnecting.
    wallet.reset();
    store->closeStreams();
    const QJsonObject stored{{"token"_L1, token},
                             {"games"_L1, games},
                             {"name"_L1, u"Wren"_s},
                             {"picture"_L1, u"https://example.invalid/wren.png"_s}};
    // writeFile() gets the path relative to the environment's root, so the absolute store path is
    // converted.
    environment.writeFile(QDir(environment.root()).relativeFilePath(storeFilePath()),
                          QJsonDocument(stored).toJson(QJsonDocument::Compact));
    // Drops the requests of the preparing sign-in, so a test counts only its own.
    server.clearRequests();
    return token;
}

QString WalletRig::storeFilePath() const
{
    return Paths::dataDir() + u"/halvoran-store.json"_s;
}

QByteArray WalletRig::storeFileBytes() const
{
    // A file that cannot be opened gives the same empty result as an empty one.
    QFile file(storeFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<FakeRequest> WalletRig::storeRequests(const QString &path) const
{
    return server.requests(storePrefix + path);
}

QStringList WalletRig::logLines() const
{
    return logCapture.lines();
}

QString WalletRig::lineWithSecret(const QStringList &tokens) const
{
    return logCapture.findAny(tokens);
}

unsigned WalletRig::fileMode(const QString &path)
{
    struct stat status { };
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // Keeps only the permission bits: 0100600 for a regular file becomes 0600. A failed stat gives
    // 0.
    return status.st_mode & 0777;
}
