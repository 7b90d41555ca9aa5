#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace Instances {
struct Info;
}
struct ModsManifest;

// The facts the instance options show about an instance: its platform and loader texts and the
// read-only rows of the Info tab. Texts are translated under "HomeWindow". GUI thread (the rows
// read a few small files and count two folders).

// "Fabric (Halvoran)" for the main instance, else "Fabric", "Vanilla" or "Not supported yet".
QString platformLabel(bool isMain, const QString &loader);

// The Fabric version line: "None (no mod loader)" for a plain game, else the loader version, or
// emptyText when none is chosen.
QString fabricVersionText(const QString &loader, const QString &loaderVersion,
                          const QString &emptyText);

// The entries directly in folder: only sub-folders when foldersOnly, else only files; hidden
// entries never count. 0 when the folder is missing.
int countDirEntries(const QString &folder, bool foldersOnly);

// When an own instance was made or copied in, from its marker file's "createdAt" (else
// "copiedAt"), as local time "MMM d, yyyy h:mm AP"; empty when there is no such valid date.
QString instanceCreatedText(const QString &instanceFolder);

// What the dialog worked out about the instance when it opened.
struct InstanceFacts {
    QString gameVersion;
    QString loader;
    QString loaderVersion;
};

// An own instance's stored versions. The main instance plays Fabric on gameVersion (the one
// every view shows, playedGameVersion) with its mod set's loader (modSet, null when none is
// readable) unless its own loader override names another.
InstanceFacts instanceFacts(const Instances::Info &instance, const QString &gameVersion,
                            const ModsManifest *modSet);

// The Info tab's rows, key and value, in order.
QList<std::pair<QString, QString>> instanceInfoRows(const Instances::Info &instance,
                                                    const InstanceFacts &facts);
