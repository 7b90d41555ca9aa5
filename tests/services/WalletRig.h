#pragma once

#include "FakeServer.h"
#include "FakeStoreApi.h"
#include "LogCapture.h"
#include "ShortRateFloorWindow.h"
#include "TestEnvironment.h"
#include "services/HalvoranWallet.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QStringList>
#include <QUrl>

#include <memory>

// One wallet test's world: a private data folder, the store fake on a loopback FakeServer under
// HALVORAN_SERVICES_BASE (its streams carry only what a test pushes), the browser replaced by a list of opened addresses, and every log line
// kept so a test can show that no token reached one.
class WalletRig
{
    // First, so that it outlives every request of the rig.
    ShortRateFloorWindow m_floorWindow{1200};

public:
    WalletRig();
    ~WalletRig();

    // The product's timers cut to a few milliseconds, without jitter; only the stall limit stays
    // long, so a quiet test stream is not dropped.
    static WalletTiming fastTiming();
    std::unique_ptr<HalvoranWallet> makeWallet(const WalletTiming &timing = fastTiming());

    // Runs a device sign-in to its end; false when it does not finish.
    bool signIn(HalvoranWallet &wallet);
    // A store file holding a token the fake accepts, as a previous run would have left it.
    QString writeSignedInStore(const QJsonObject &games = {});

    QString storeFilePath() const;
    QByteArray storeFileBytes() const;
    // Requests to a store path such as "/wallet/stream".
    QList<FakeRequest> storeRequests(const QString &path) const;

    QStringList logLines() const;
    // The first log line that holds one of the tokens, or empty.
    QString lineWithSecret(const QStringList &tokens) const;
    // The permission bits of a file, 0 when it is missing.
    static unsigned fileMode(const QString &path);

    LogCapture logCapture; // first, so it sees everything the rest logs
    TestEnvironment environment;
    FakeServer server;
    std::unique_ptr<FakeStoreApi> store;
    QNetworkAccessManager manager;
    QList<QUrl> openedUrls;
    QString storePrefix; // "/api/stripe"
};
