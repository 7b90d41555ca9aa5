#include "InstanceFixtures.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace InstanceFixtures {

QString writeFile(const QString &path, const QByteArray &content)
{
    makeDir(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the test file %s", qPrintable(path));
    return path;
}

QString makeDir(const QString &path)
{
    if (!QDir().mkpath(path))
        qFatal("cannot make the test folder %s", qPrintable(path));
    return path;
}

QByteArray pack(const QString &mcVersion, const QString &loaderUid, const QString &loaderVersion)
{
    QJsonArray components{QJsonObject{{"uid"_L1, u"net.minecraft"_s}, {"version"_L1, mcVersion}}};
    if (!loaderUid.isEmpty())
        components.append(QJsonObject{{"uid"_L1, loaderUid}, {"version"_L1, loaderVersion}});
    return QJsonDocument(QJsonObject{{"formatVersion"_L1, 1}, {"components"_L1, components}})
        .toJson();
}

QString makeInstance(const QString &parent, const QString &name, const QByteArray &cfg,
                     const QByteArray &packJson, const QString &gameFolder)
{
    const QString folder = parent + u'/' + name;
    makeDir(folder + u'/' + gameFolder);
    if (!cfg.isEmpty())
        writeFile(folder + u"/instance.cfg"_s, cfg);
    if (!packJson.isEmpty())
        writeFile(folder + u"/mmc-pack.json"_s, packJson);
    return folder;
}

QString makeOwnInstance(const QString &instancesDir, const QString &name, const QByteArray &cfg,
                        const QString &source)
{
    const QString folder = makeInstance(instancesDir, name, cfg, pack(u"1.20.1"_s));
    writeFile(folder + u"/halvoran-instance.json"_s,
              QJsonDocument(QJsonObject{{"version"_L1, 1}, {"source"_L1, source}}).toJson());
    return folder;
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entryNames(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray treeHash(const QString &folder)
{
    QStringList lines;
    QDirIterator walk(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo entry = walk.fileInfo();
        QString line = QDir(folder).relativeFilePath(entry.filePath()) + u'|';
        if (entry.isSymLink()) {
            line += u"link:"_s + entry.symLinkTarget();
        } else if (entry.isDir()) {
            line += u"dir:"_s + entry.lastModified().toString(Qt::ISODateWithMs);
        } else {
            QFile file(entry.filePath());
            const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : "?";
            line += u"file:"_s + entry.lastModified().toString(Qt::ISODateWithMs) + u':'
                    + QString::fromLatin1(
                        QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
        }
        lines.append(line);
    }
    std::sort(lines.begin(), lines.end());
    return QCryptographicHash::hash(lines.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex();
}

} // namespace InstanceFixtures
