#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QUrl>

// A pack's "modrinth.index.json": what the pack needs and which files it fetches. Only Fabric
// packs are accepted, and only within bounds no real pack comes near. Plain value; any thread.
class ModpackIndex
{
public:
    // The largest real packs list about two thousand files, with paths under a hundred
    // characters; a stranger's index may list anything up to the size of its archive entry.
    static constexpr qsizetype maxFiles = 10000;
    static constexpr qsizetype maxPathLength = 1024; // UTF-16 units of a "files" path
    // The longest name NTFS holds in one path segment (UTF-16 units); ext4's 255 bytes are
    // fewer characters still, which its own refusal covers.
    static constexpr qsizetype maxNameLength = 255;

    enum class Limit {
        None,
        FileCount,  // more than maxFiles entries in "files"
        PathLength, // a path longer than maxPathLength, or a segment longer than maxNameLength
    };

    // One pack file to fetch into the game folder.
    struct Job {
        QString path; // absolute, cleaned, inside the game folder
        QUrl url;     // the first address on an allowed host
        QString sha1; // empty when the index gave none (the file then fails)
        qint64 size = 0; // declared size; 0 when not given
    };

    // Anything but a JSON object reads as an empty index, which is no Fabric pack.
    static ModpackIndex parse(const QByteArray &json);

    // Non-empty game and Fabric loader versions and no other requirement: Forge, NeoForge,
    // Quilt or any key Halvoran doesn't know would run on another loader, or not at all.
    bool isFabricPack() const;
    // The first bound the index passes, judged over every entry before any file is written.
    Limit exceededLimit() const { return m_exceededLimit; }
    QString gameVersion() const { return m_gameVersion; }
    QString loaderVersion() const { return m_loaderVersion; }

    // The files to fetch into gameDir, in index order. A file is left out, without counting as
    // a failure, when the client does not use it, its path is unsafe (PackPaths::isSafe) or
    // leaves gameDir, or none of its addresses lies on an allowed host. Of several entries for
    // one file (letter case aside) only the last is kept, at its own place in the order.
    QList<Job> jobs(const QString &gameDir) const;

private:
    QString m_gameVersion;
    QString m_loaderVersion;
    bool m_otherDependency = false;
    Limit m_exceededLimit = Limit::None;
    QJsonArray m_files;
};
