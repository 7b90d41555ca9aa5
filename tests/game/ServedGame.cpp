/*
 * Turns a version profile into one whose libraries, client jar and asset index are downloaded from
 * a FakeServer. The constructor handles the libraries first, then the client jar, then the assets;
 * each step puts bytes on the server and writes their address, SHA-1 and size into the profile. Qt
 * hands out JSON objects as copies, so a changed object has to be put back into its parent, level
 * by level, until it reaches m_profile. The served bytes are also kept by path or hash, for a test
 * to compare with what was installed.
 */
#include "ServedGame.h"

#include "FakeServer.h"
#include "ZipBuilder.h"
#include "core/JsonFile.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString sha1Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

} // namespace

QJsonObject realVersionFile(const QString &version)
{
    const QString path =
        QStringLiteral(HALVORAN_REAL_FIXTURES) + u"/piston-meta/version-"_s + version + u".json"_s;
    const std::optional<QJsonObject> profile = readJsonFile(path);
    // qFatal ends the whole test program, so the dereference below has a value.
    if (!profile)
        qFatal("missing fixture %s", qPrintable(path));
    return *profile;
}

VersionResolver::Result resolvedVersion(const QJsonObject &profile, const QString &versionId)
{
    VersionResolver::Result result;
    // A plain game has no loader in its id, so both fields hold the same text.
    result.mcVersion = versionId;
    result.versionId = versionId;
    result.profile = profile;
    return result;
}

QByteArray nativeJar(const QString &jarPath)
{
    // completeBaseName cuts just the last suffix: "lwjgl-3.3.1.jar" gives "lwjgl-3.3.1". As the
    // name is also part of the content, jars of different names differ in their SHA-1.
    const QByteArray baseName = QFileInfo(jarPath).completeBaseName().toUtf8();
    return ZipBuilder()
        .addDeflated("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n")
        .addDeflated(baseName + ".so", "native code of " + baseName)
        .build();
}

ServedGame::ServedGame(FakeServer &server, QJsonObject profile)
    : m_server(server)
    , m_profile(std::move(profile))
{
    QJsonArray libraries = m_profile.value("libraries"_L1).toArray();
    // QJsonValueRef writes through to the array, so the assignment at the end of the loop changes
    // libraries itself.
    for (QJsonValueRef value : libraries) {
        QJsonObject library = value.toObject();
        QJsonObject downloads = library.value("downloads"_L1).toObject();
        // Without this check a library that has classifiers alone would gain an artifact.
        if (downloads.contains("artifact"_L1)) {
            QJsonObject artifact = downloads.value("artifact"_L1).toObject();
            serveDownload(artifact, QString());
            downloads.insert("artifact"_L1, artifact);
        }
        QJsonObject classifiers = downloads.value("classifiers"_L1).toObject();
        for (auto it = classifiers.begin(); it != classifiers.end(); ++it) {
            QJsonObject classifier = it.value().toObject();
            serveDownload(classifier, QString());
            it.value() = classifier;
        }
        if (!classifiers.isEmpty())
            downloads.insert("classifiers"_L1, classifiers);
        library.insert("downloads"_L1, downloads);
        value = library;
    }
    m_profile.insert("libraries"_L1, libraries);

    QJsonObject downloads = m_profile.value("downloads"_L1).toObject();
    QJsonObject client = downloads.value("client"_L1).toObject();
    // The client's address is built from the profile's id, so "1.20.1" is served at
    // "/client/1.20.1.jar".
    serveDownload(client, u"/client/"_s + m_profile.value("id"_L1).toString() + u".jar"_s);
    downloads.insert("client"_L1, client);
    m_profile.insert("downloads"_L1, downloads);
    serveAssets();
}

// Every served jar is a native jar: the installer must unpack only those it counts as native.
void ServedGame::serveDownload(QJsonObject &download, const QString &fallbackPath)
{
    const QString urlPath = fallbackPath.isEmpty()
                                ? u"/libraries/"_s + download.value("path"_L1).toString()
                                : fallbackPath;
    const QByteArray bytes = nativeJar(urlPath);
    m_files.insert(urlPath, bytes);
    m_server.serve(urlPath, FakeReply::ok(bytes));
    download.insert("url"_L1, m_server.url(urlPath).toString());
    download.insert("sha1"_L1, sha1Hex(bytes));
    download.insert("size"_L1, bytes.size());
}

void ServedGame::serveAssets()
{
    QJsonObject objects;
    // The first two sounds have the same bytes and so the same hash: three names lead to two
    // stored objects.
    const QList<std::pair<QString, QByteArray>> assets = {
        {u"minecraft/sounds/one.ogg"_s, "first sound"},
        {u"minecraft/sounds/one-again.ogg"_s, "first sound"},
        {u"minecraft/lang/en_gb.json"_s, "{\"language\":\"English\"}"},
    };
    for (const auto &[name, bytes] : assets) {
        const QString hash = sha1Hex(bytes);
        m_objects.insert(hash, bytes);
        m_server.serve(u"/assets/objects/"_s + hash.left(2) + u'/' + hash, FakeReply::ok(bytes));
        objects.insert(name, QJsonObject{{"hash"_L1, hash}, {"size"_L1, bytes.size()}});
    }
    QJsonObject index = m_profile.value("assetIndex"_L1).toObject();
    // Serialised once: the SHA-1 and size below must belong to exactly the bytes served.
    const QByteArray indexBytes = QJsonDocument(QJsonObject{{"objects"_L1, objects}}).toJson();
    m_indexPath = u"/indexes/"_s + index.value("id"_L1).toString() + u".json"_s;
    m_server.serve(m_indexPath, FakeReply::ok(indexBytes));
    index.insert("url"_L1, m_server.url(m_indexPath).toString());
    index.insert("sha1"_L1, sha1Hex(indexBytes));
    index.insert("size"_L1, indexBytes.size());
    m_profile.insert("assetIndex"_L1, index);
}
