/*
 * Runs the mod sync against a local server and records what it says. The constructor starts the
 * server, points one environment variable at it and creates the sync; a test then changes what is
 * served, calls runCheck() and reads outcome(), lines and the server's requests. Lines and
 * finished() signals arrive through connections made in replaceSync(), which share a flag telling
 * whether a line came since the last end.
 */
#include "SyncWorld.h"

#include "JsonEdit.h"
#include "mods/ModSetChoice.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <utility>

using namespace Qt::StringLiterals;

char *toString(const SyncOutcome &outcome)
{
    return QTest::toString(u"(%1, %2, \"%3\")"_s.arg(outcome.ok ? "true"_L1 : "false"_L1,
                                                     outcome.changed ? "true"_L1 : "false"_L1,
                                                     outcome.summary));
}

SyncWorld::SyncWorld(Address address)
    : fixtures(server, QStringLiteral(HALVORAN_SERVICE_FIXTURES))
{
    // The server has to listen before its address goes into the environment, and the environment
    // has to be set before replaceSync() makes the sync.
    if (!server.listen())
        qFatal("the mod server cannot listen");
    // Both are cleared first, so a value from the surrounding shell can't decide which address is
    // used.
    environment.unset("HALVORAN_SERVICES_BASE");
    environment.unset("HALVORAN_MODS_MANIFEST_URL");
    if (address == Address::ServicesBase)
        environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toEncoded());
    else
        environment.set("HALVORAN_MODS_MANIFEST_URL", server.url(manifestPath()).toEncoded());
    replaceSync();
}

void SyncWorld::replaceSync()
{
    // The old spy goes before the object it watches.
    finished.reset();
    sync = std::make_unique<HalvoranModSync>(&network, dataDir(), appSetDir());
    lines.clear();
    endsOutOfStep.clear();
    m_lineSinceEnd = false;
    for (const auto signal : {&HalvoranModSync::progress, &HalvoranModSync::notice}) {
        // With the sync as context object, these connections end with it, and a replaced sync
        // can't add lines.
        QObject::connect(sync.get(), signal, sync.get(), [this](const QString &line) {
            lines.append(line);
            m_lineSinceEnd = true;
        });
    }
    QObject::connect(sync.get(), &HalvoranModSync::finished, sync.get(),
                     [this](bool, bool, const QString &summary) {
                         // The exchange clears the flag for the next end. After the line "a",
                         // finished with "a" is in step; a second finished with "a" and no line
                         // between is recorded, though the last line still matches.
                         if (!std::exchange(m_lineSinceEnd, false) || lines.isEmpty()
                             || lines.constLast() != summary)
                             endsOutOfStep.append(summary);
                     });
    // Connected last, so by the time the spy counts an end, endsOutOfStep is already up to date.
    finished = std::make_unique<QSignalSpy>(sync.get(), &HalvoranModSync::finished);
}

QString SyncWorld::manifestPath()
{
    return u"/halvoran/mods/mods-manifest.json"_s;
}

QString SyncWorld::jarPath(const QString &file)
{
    return u"/halvoran/mods/"_s + file;
}

QString SyncWorld::currentDir() const
{
    return downloadedModSetDir(dataDir());
}

QByteArray SyncWorld::servedManifest()
{
    // Fixture names are server paths without the leading slash, which mid(1) drops.
    return fixtures.content(manifestPath().mid(1));
}

QJsonObject SyncWorld::manifest()
{
    return QJsonDocument::fromJson(servedManifest()).object();
}

QByteArray SyncWorld::jar(const QString &file)
{
    return fixtures.content(jarPath(file).mid(1));
}

void SyncWorld::serveManifest(const QByteArray &bytes)
{
    server.serve(manifestPath(), FakeReply::ok(bytes, "application/json"));
}

void SyncWorld::serveManifest(const QJsonObject &manifest)
{
    serveManifest(QJsonDocument(manifest).toJson());
}

QJsonObject SyncWorld::withExtraJar(const QJsonObject &manifest, const QString &file,
                                    const QByteArray &bytes)
{
    // The jar is served from here on, but the returned manifest isn't until it is passed to
    // serveManifest().
    server.serve(jarPath(file), FakeReply::ok(bytes));
    QJsonArray mods = manifest.value("mods"_L1).toArray();
    mods.append(QJsonObject{
        {u"id"_s, u"extra"_s},
        {u"file"_s, file},
        {u"sha256"_s,
         QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())},
        {u"url"_s, server.url(jarPath(file)).toString()},
        {u"size"_s, bytes.size()},
    });
    QJsonObject result = manifest;
    result.insert(u"mods"_s, mods);
    return result;
}

void SyncWorld::serveNewerReleaseWith(const QString &file, const QByteArray &bytes)
{
    serveManifest(withJsonValue(withExtraJar(manifest(), file, bytes), u"release/seq"_s, 8));
}

bool SyncWorld::runCheck(int timeoutMs)
{
    // Counted before the start, so an end that comes within check() itself is noticed too. The spy
    // keeps earlier ends, hence the comparison.
    const qsizetype before = finished->count();
    sync->check();
    return QTest::qWaitFor([&] { return finished->count() > before; }, timeoutMs);
}

SyncOutcome SyncWorld::outcome() const
{
    // Before any end, the default outcome reads as a failed check.
    if (finished->isEmpty())
        return {};
    const QList<QVariant> &last = finished->constLast();
    return {last.at(0).toBool(), last.at(1).toBool(), last.at(2).toString()};
}

bool SyncWorld::installFixtureSet()
{
    const bool installed = runCheck() && outcome().ok && outcome().changed;
    // The requests and lines of the installation are dropped, but finished still counts its end,
    // so the next check's end is the second.
    server.clearRequests();
    lines.clear();
    return installed;
}

QList<FakeRequest> SyncWorld::jarRequests() const
{
    QList<FakeRequest> jars;
    for (const FakeRequest &request : server.requests()) {
        if (request.path.endsWith(".jar"_L1))
            jars.append(request);
    }
    return jars;
}

QStringList SyncWorld::leftovers() const
{
    // Staging folders start with a dot and would be missed without the Hidden flag.
    return QDir(QDir(dataDir()).filePath(u"halvoran"_s))
        .entryList({u".staging-*"_s, u"current.old-*"_s},
                   QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray SyncWorld::treeDigest(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const QString &file : std::as_const(files)) {
        QFile content(QDir(folder).filePath(file));
        if (!content.open(QIODevice::ReadOnly))
            return {};
        // Each content goes in as a digest of fixed length, and the paths are sorted, so equal
        // trees give equal results. An unreadable file gives an empty result instead.
        digest.addData(file.toUtf8());
        digest.addData(QCryptographicHash::hash(content.readAll(), QCryptographicHash::Sha256));
    }
    return digest.result().toHex();
}
