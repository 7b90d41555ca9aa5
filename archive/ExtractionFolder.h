#pragma once

#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <optional>

// The destination of an extraction: decides where an entry name lands and writes files there
// without ever writing through a link. A file is written under a part-file name in its own
// folder (PartFiles) and renamed over the target, so the target holds its old content or all of
// the new, and a link at the target is replaced rather than followed; a link or file where a
// folder is needed fails that file. Nothing is synced: the files can be extracted again, and a
// sync per file makes large archives take minutes.
//
// One thread at a time; several instances may work on one destination at once.
class ExtractionFolder
{
public:
    // Creates the destination with its missing parents.
    explicit ExtractionFolder(const QString &destination);

    // The absolute path an entry goes to, or nothing for a folder entry or a name that leaves
    // the folder. Which names to extract at all is the caller's rule.
    std::optional<QString> targetOf(const QString &entryName) const;

    // Writes content whole at target (a path from targetOf). False, with the target untouched,
    // when a folder on the way is a link or not a folder, or the file cannot be written.
    bool write(const QString &target, QByteArrayView content);

private:
    bool ensureFolder(const QString &folder);

    QString m_root;
    QSet<QString> m_knownFolders; // checked real folders below the root, the root included
};
