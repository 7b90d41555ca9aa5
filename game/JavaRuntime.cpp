/*
 * Finds or downloads a Java runtime component in a chain of steps: ensure() answers from disk if
 * it can, otherwise onIndex() picks the build for this platform, onFileManifest() turns its file
 * list into one download batch, and onBatchFinished() checks the launcher and writes the
 * completion record. A Request is copied from step to step and carries the paths and the callback,
 * so the object keeps no state of its own between calls. Each step either hands on to the next or
 * ends the request through its callback.
 */
#include "game/JavaRuntime.h"

#include "core/BuiltinSettings.h"
#include "core/JsonFile.h"
#include "core/Paths.h"
#include "core/PortableNames.h"
#include "game/DocumentPaths.h"
#include "game/PlatformRules.h"
#include "net/Downloader.h"
#include "net/HttpFetch.h"
#include "platform/Platform.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Used when the caller passes an empty component name.
constexpr auto defaultComponent = "java-runtime-delta"_L1;
constexpr int fileRequests = 8;

// Written beside the component folder once a whole batch has succeeded, and removed before a
// new batch begins: a batch cut short leaves no record, so the next ensure() repairs it.
QString completionRecordPath(const QString &componentFolder)
{
    // For the folder linux/java-runtime-delta the record is
    // linux/java-runtime-delta.complete.json, a sibling of the folder and not one of the runtime's
    // own files.
    return componentFolder + u".complete.json"_s;
}

} // namespace

// What one ensure() call needs until its callback runs. The lambdas hold it by value because the
// call itself has long returned by then.
struct JavaRuntime::Request {
    QString component;
    QString folder;
    QString javaPath;
    Callback callback;
};

JavaRuntime::JavaRuntime(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
}

QString JavaRuntime::platformKey()
{
    // These keys must match the names in the runtime index, because onIndex() looks the platform
    // up by this text; they also name the folder level above the component. Any system other than
    // "osx" and "linux" is treated as Windows.
    const QString os = osName();
    const bool arm64 = archName() == "arm64"_L1;
    if (os == "osx"_L1)
        return arm64 ? u"mac-os-arm64"_s : u"mac-os"_s;
    if (os == "linux"_L1)
        return arm64 ? u"linux-arm64"_s : u"linux"_s;
    return arm64 ? u"windows-arm64"_s : u"windows-x64"_s;
}

QString JavaRuntime::javaExecutable(const QString &componentFolder)
{
    return componentFolder + u'/' + Platform::javaExecutable();
}

void JavaRuntime::ensure(const QString &component, Callback callback)
{
    Request request;
    request.component = component.isEmpty() ? QString(defaultComponent) : component;
    // The name becomes a folder below the runtime folder, so it is checked before any path is
    // built. This failure is reported before ensure() returns.
    if (!PortableNames::isPortable(request.component)) {
        callback(false, QString(), tr("Invalid Java runtime name: %1").arg(request.component));
        return;
    }
    request.folder = Paths::runtimeDir() + u'/' + platformKey() + u'/' + request.component;
    request.javaPath = javaExecutable(request.folder);
    request.callback = std::move(callback);

    const QString recordPath = completionRecordPath(request.folder);
    const std::optional<QJsonObject> record = readJsonFile(recordPath);
    // Both conditions are needed: the record says that a batch once completed, the launcher that
    // the folder was not removed since. The other runtime files are not looked at here.
    if (record && !record->value("manifest"_L1).toString().isEmpty()
        && QFileInfo::exists(request.javaPath)) {
        request.callback(true, request.javaPath, QString());
        return;
    }
    // From here on the component counts as incomplete until onBatchFinished() writes a new record,
    // even if the index can't be fetched.
    QFile::remove(recordPath);

    // The fetch is not tied to this object's lifetime, so the reply first checks that the object
    // still exists. If it is gone, the callback is not called.
    const QPointer<JavaRuntime> self(this);
    fetchWithRetry(m_manager, QUrl(javaRuntimeIndexUrl()),
                   [self, request](const RequestOutcome &outcome, const QByteArray &body) {
                       if (!self)
                           return;
                       if (outcome.succeeded())
                           self->onIndex(request, body);
                       else
                           request.callback(
                               false, QString(),
                               tr("Java runtime manifest: %1").arg(fetchFailureText(outcome)));
                   });
}

void JavaRuntime::onIndex(const Request &request, const QByteArray &body)
{
    const QString key = platformKey();
    // A missing level or an unreadable body turns into an empty value at each step, so every such
    // case arrives at the one check for an empty list below.
    const QJsonArray builds = QJsonDocument::fromJson(body)
                                  .object()
                                  .value(key)
                                  .toObject()
                                  .value(request.component)
                                  .toArray();
    if (builds.isEmpty()) {
        request.callback(false, QString(),
                         tr("No Mojang Java runtime %1 for %2").arg(request.component, key));
        return;
    }
    // The first build listed for the component is taken; the others are ignored.
    const QUrl manifestUrl(
        builds.first().toObject().value("manifest"_L1).toObject().value("url"_L1).toString());
    if (manifestUrl.isEmpty()) {
        request.callback(false, QString(), tr("Java runtime has no file manifest"));
        return;
    }
    const QPointer<JavaRuntime> self(this);
    fetchWithRetry(
        m_manager, manifestUrl,
        [self, request, manifestUrl](const RequestOutcome &outcome, const QByteArray &body) {
            if (!self)
                return;
            if (outcome.succeeded())
                self->onFileManifest(request, manifestUrl, body);
            else
                request.callback(false, QString(),
                                 tr("Java runtime file list: %1").arg(fetchFailureText(outcome)));
        });
}

void JavaRuntime::onFileManifest(const Request &request, const QUrl &manifestUrl,
                                 const QByteArray &body)
{
    auto *batch = new Downloader(m_manager, this);
    if (noticeSink) {
        // The sink is tested again for each notice, since the owner may clear it while the batch
        // runs.
        connect(batch, &Downloader::notice, this, [this](const QString &line) {
            if (noticeSink)
                noticeSink(line);
        });
    }
    // Hashed now because the later steps no longer have the manifest's bytes; the result goes into
    // the completion record.
    const QByteArray manifestSha1 =
        QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex();
    connect(batch, &Downloader::finished, this,
            [this, batch, request, manifestUrl, manifestSha1](bool ok, const QString &error) {
                batch->deleteLater();
                if (ok)
                    onBatchFinished(request, manifestUrl, manifestSha1);
                else
                    request.callback(false, QString(), error);
            });

    // Only plain files are fetched; folders come with their files, and links are not made.
    const QJsonObject files = QJsonDocument::fromJson(body).object().value("files"_L1).toObject();
    for (auto it = files.begin(); it != files.end(); ++it) {
        // The keys are paths taken from the manifest. One that would leave the component folder is
        // logged and skipped, and the other files are still fetched.
        const std::optional<QString> relativePath = containedRelativePath(it.key());
        if (!relativePath) {
            qInfo("JAVA_RUNTIME_UNSAFE_PATH %s: %s", qPrintable(request.component),
                  qPrintable(it.key()));
            continue;
        }
        const QJsonObject entry = it.value().toObject();
        if (entry.value("type"_L1).toString() != "file"_L1)
            continue;
        const QJsonObject raw = entry.value("downloads"_L1).toObject().value("raw"_L1).toObject();
        Downloader::Job job;
        job.url = QUrl(raw.value("url"_L1).toString());
        if (!job.url.isValid() || job.url.isEmpty())
            continue;
        // A key "bin/java" lands in bin/java below the component folder, the same folder that the
        // launcher path was built from.
        job.path = request.folder + u'/' + *relativePath;
        job.sha1 = raw.value("sha1"_L1).toString();
        job.size = raw.value("size"_L1).toInteger(-1);
        // Carries the manifest's executable mark to the job; an entry without one counts as not
        // executable.
        job.executable = entry.value("executable"_L1).toBool(false);
        batch->add(job);
    }
    batch->start(fileRequests);
}

void JavaRuntime::onBatchFinished(const Request &request, const QUrl &manifestUrl,
                                  const QByteArray &manifestSha1)
{
    // A batch can succeed without the launcher, for instance when the manifest does not list it.
    // No record is written then, so the next ensure() starts over.
    if (!QFileInfo::exists(request.javaPath)) {
        request.callback(
            false, QString(),
            QObject::tr("Java binary missing after install: %1").arg(request.javaPath));
        return;
    }
    QJsonObject record;
    // ensure() accepts a record only if this entry is not empty.
    record.insert("manifest"_L1, manifestUrl.toString());
    record.insert("sha1"_L1, QString::fromLatin1(manifestSha1));
    QString error;
    // Without the record the runtime still works; the next ensure() only checks it again.
    if (!writeJsonFile(completionRecordPath(request.folder), record, Platform::FileAccess::Default,
                       &error))
        qInfo("JAVA_RUNTIME_RECORD_FAILED %s: %s", qPrintable(request.folder), qPrintable(error));
    request.callback(true, request.javaPath, QString());
}

QString javaRuntimeIndexUrl()
{
    return BuiltinSettings::address(BuiltinSettings::Role::JavaRuntimeIndex);
}
