/*
 * Checks the feed, remembers an accepted offer and, when asked, downloads its installer and starts
 * the script that runs it. A check runs from check through fetchWithRetry to onFeed, which stores
 * url, sha256 and build. install needs that stored offer and leads through download and
 * onDownloaded to the hand-over, which quits the launcher. busy is set before each request and
 * cleared first thing in the method that receives its result.
 */
#include "core/BuiltinSettings.h"
#include "core/EnvironmentVariables.h"
#include "core/FileTree.h"
#include "net/Downloader.h"
#include "net/HttpFetch.h"
#include "platform/Platform.h"
#include "ui/logic/UpdateFeed.h"
#include "ui/logic/UpdateScript.h"
#include "ui/logic/Updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int startupCheckDelayMs = 4000;
// The installer is a few dozen megabytes; a body far past that is not one.
constexpr qint64 installerSizeLimit = 512LL * 1024 * 1024;
constexpr QLatin1StringView updateFolderPrefix("halvoran-update-");

QDir temporaryFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
}

// Folders of earlier installations (handed over, failed or cut short by a kill) go before a
// new one is made. Another user's cannot be entered, and links are only unlinked.
void removeEarlierUpdateFolders()
{
    // Looks only at the top level of the temporary folder and only at names with the update
    // prefix.
    const QDir temporary = temporaryFolder();
    const QFileInfoList earlier = temporary.entryInfoList({QString(updateFolderPrefix) + u'*'},
                                                          QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : earlier)
        FileTree::removeTree(folder.filePath());
}

// The updater of this program. busy covers a feed check and an installer download alike, so
// the two never overlap and neither runs twice at once.
class WinUpdater : public Updater
{
public:
    WinUpdater(QObject *parent, UpdateHandOver handOver)
        : Updater(parent)
        , handOver(std::move(handOver))
    {
    }

    void scheduleStartupCheck() override
    {
        // Being set is enough, even to an empty value: the quiet check is then not armed, while
        // checkNow still works.
        if (qEnvironmentVariableIsSet(EnvironmentVariables::mock))
            return;
        // With this as the timer's context, the call is dropped if the updater is destroyed during
        // the delay.
        QTimer::singleShot(startupCheckDelayMs, this, [this] { check(false); });
    }

    void checkNow() override { check(true); }

    bool isUpdateAvailable() const override { return available; }

    void install() override
    {
        if (!available || busy)
            return;
        download(url, sha256, build);
    }

private:
    void check(bool userAsked);
    void onFeed(bool userAsked, bool ok, const QByteArray &body, const QString &error);
    void finishCheck(bool emitSignal, const QString &message);
    void download(const QUrl &installerUrl, const QString &installerSha256, int installerBuild);
    void onDownloaded(bool ok, const QString &error, const QString &installerPath);

    UpdateHandOver handOver;
    bool busy = false;
    bool available = false;
    // The last accepted offer. A failed check, a feed without a newer build or a refused offer
    // leaves these three as they were, so install can still use them.
    QUrl url;
    QString sha256;
    int build = 0;
};

void WinUpdater::check(bool userAsked)
{
    if (busy)
        return;
    // A missing manager takes the same path as a failed fetch, so a check by the user gets a
    // message and a quiet one ends silently.
    if (!network()) {
        onFeed(userAsked, false, QByteArray(), tr("no network"));
        return;
    }
    busy = true;
    // The offer is only as good as the host it comes from: a redirect elsewhere is refused.
    fetchWithRetry(
        network(), UpdateFeed::address(),
        [self = QPointer<WinUpdater>(this), userAsked](const RequestOutcome &outcome,
                                                       const QByteArray &body) {
            // The answer may arrive after the updater was destroyed; the QPointer is null by then
            // and the result is dropped.
            if (self)
                self->onFeed(userAsked, outcome.succeeded(), body, fetchFailureText(outcome));
        },
        QNetworkRequest::SameOriginRedirectPolicy);
}

void WinUpdater::onFeed(bool userAsked, bool ok, const QByteArray &body, const QString &error)
{
    // Cleared before any signal goes out, so a slot of updateFound can call install() straight
    // away without being refused as busy.
    busy = false;
    if (!ok) {
        // A quiet check that fails stays quiet: the next start tries again.
        if (userAsked)
            finishCheck(true, tr("Couldn't check for updates: %1").arg(error));
        return;
    }
    const UpdateFeed::Offer offer = UpdateFeed::parse(body);
    // An equal build counts as up to date: with build 57 running, a feed build of 56 or 57 ends
    // here and 58 goes on.
    if (offer.build <= BuiltinSettings::buildNumber()) {
        confirmUpToDate();
        if (userAsked) {
            finishCheck(
                true, tr("You're on the latest version (%1).").arg(BuiltinSettings::versionText()));
        } else {
            qInfo("UPDATE_CHECK up to date (feed build %d, this build %d)", offer.build,
                  BuiltinSettings::buildNumber());
        }
        return;
    }
    // Judged before anything is stored, so install never sees an offer that was refused.
    if (!UpdateFeed::isTrusted(offer, UpdateFeed::isOverridden())) {
        finishCheck(userAsked, tr("Update feed looks wrong; skipping."));
        return;
    }
    qInfo("UPDATE_CHECK available build %d (%s)", offer.build, qPrintable(offer.version));
    url = offer.url;
    sha256 = offer.sha256;
    build = offer.build;
    // exchange returns the old value, so updateAvailableChanged goes out for the first accepted
    // offer only, while updateFound follows each successful check by the user.
    if (!std::exchange(available, true))
        Q_EMIT updateAvailableChanged(true);
    if (userAsked)
        Q_EMIT updateFound();
}

// The message is logged in both cases; emitSignal only decides whether the window hears of it.
void WinUpdater::finishCheck(bool emitSignal, const QString &message)
{
    qInfo("UPDATE_CHECK %s", qPrintable(message));
    if (emitSignal)
        Q_EMIT checkFinished(message);
}

void WinUpdater::download(const QUrl &installerUrl, const QString &installerSha256,
                          int installerBuild)
{
    Q_EMIT installProgress(tr("Downloading update\u2026"));
    if (!network()) {
        Q_EMIT installFailed(tr("Update download failed: %1").arg(tr("no network")));
        return;
    }
    // Must run before the new folder is made, because that folder's name carries the same prefix
    // and would be removed too.
    removeEarlierUpdateFolders();
    // A folder of its own that only this user can enter: in the shared temporary folder
    // someone else could plant or swap the installer between its check and its start.
    const QString folder = temporaryFolder().filePath(
        updateFolderPrefix + QUuid::createUuid().toString(QUuid::Id128));
    QString error;
    if (!Platform::createOwnerOnlyFolder(folder, &error)) {
        qInfo("UPDATE_CHECK cannot create %s: %s", qPrintable(folder), qPrintable(error));
        Q_EMIT installFailed(tr("Couldn't prepare the installer: %1").arg(error));
        return;
    }
    // Set only after the early returns above, so a missing network or a folder that cannot be made
    // leaves the updater free for another try.
    busy = true;
    const QString installerPath =
        QDir(folder).filePath(u"HalvoranClientSetup-%1.exe"_s.arg(installerBuild));
    auto *downloader = new Downloader(network(), this);
    Downloader::Job job;
    job.url = installerUrl;
    job.path = installerPath;
    job.sha256 = installerSha256;
    job.sizeLimit = installerSizeLimit;
    job.mismatchIsFinal = true;
    downloader->add(job);
    // Connected before start, so that even an immediate end is not missed.
    connect(downloader, &Downloader::finished, this,
            [this, downloader, installerPath, folder](bool ok, const QString &failure) {
                // This runs inside the downloader's own signal, so the object may only be deleted
                // once control is back in the event loop.
                downloader->deleteLater();
                // After a success the folder stays, since the script runs the installer from it
                // once the launcher has ended; the next installation clears it away.
                if (!ok)
                    FileTree::removeTree(folder);
                onDownloaded(ok, failure, installerPath);
            });
    downloader->start(1);
}

void WinUpdater::onDownloaded(bool ok, const QString &error, const QString &installerPath)
{
    // Cleared before the signals, so a slot of installFailed may start another attempt at once.
    busy = false;
    if (!ok) {
        qInfo("UPDATE_CHECK download failed: %s", qPrintable(error));
        Q_EMIT installFailed(tr("Update download failed: %1").arg(error));
        return;
    }
    Q_EMIT installProgress(tr("Installing\u2026"));
    // The script lies beside the installer, for example HalvoranClientSetup-58.exe.cmd, and so
    // goes when that folder is removed.
    const QString scriptPath = installerPath + u".cmd"_s;
    // The script gets this process's id to wait for and this program's own path to start again
    // afterwards.
    const QByteArray script = updateScript(installerPath, QCoreApplication::applicationFilePath(),
                                           QCoreApplication::applicationPid());
    QString writeError;
    if (!Platform::writeFileAtomically(scriptPath, script, Platform::FileAccess::OwnerOnly,
                                       &writeError)) {
        qInfo("UPDATE_CHECK cannot write %s: %s", qPrintable(scriptPath), qPrintable(writeError));
        Q_EMIT installFailed(tr("Couldn't prepare the installer: %1").arg(writeError));
        return;
    }
    // The script is started before quitting because it waits for this process to end. If it does
    // not start, the launcher keeps running and reports the failure.
    if (!handOver.startScript(scriptPath)) {
        Q_EMIT installFailed(tr("Couldn't start the installer."));
        return;
    }
    handOver.quit();
}

} // namespace

Updater *createUpdater(QObject *parent)
{
    // Goes through the other overload, so both make the same updater and differ only in the
    // hand-over.
    return createUpdater(
        parent, UpdateHandOver{&Platform::startUpdateScript, [] { QCoreApplication::quit(); }});
}

Updater *createUpdater(QObject *parent, UpdateHandOver handOver)
{
    return new WinUpdater(parent, std::move(handOver));
}
