#pragma once

#include "mods/ModsManifest.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The real fabric.mod.json of a fixture ("sodium", "lithium", "fabric-api-root") with its
// "${version}" placeholder filled in.
QByteArray realModJson(const QString &name, const QString &version);

// A game folder with its mods folder, the managed folder beside it and a mod set's jar folder,
// all in a private temporary folder.
class ModWorld
{
public:
    QString modsDir() const { return path(QStringLiteral("game/mods")); }
    QString managedDir() const { return path(QStringLiteral(".halvoran-managed/mods")); }
    QString removedDir() const { return path(QStringLiteral("game/.halvoran-removed-mods")); }
    QString setModsDir() const { return path(QStringLiteral("set/mods")); }
    QString path(const QString &relative) const { return m_root.filePath(relative); }

    // Writes bytes to folder/relative, creating folders; returns the file's path.
    QString put(const QString &folder, const QString &relative, const QByteArray &bytes) const;

    // Puts a jar into the set's jar folder and describes it as a mod of the set, with its digest.
    ModsManifest::Mod setMod(const QString &id, const QString &file, const QByteArray &jar) const;

    // The files below folder, relative to it with "/" separators, sorted; in the backup folder
    // the pass's stamp reads "<stamp>".
    static QStringList listing(const QString &folder);
    QStringList backupListing() const;

    // Path below the world (the set's folder left out) to content, of every file.
    QMap<QString, QByteArray> snapshot() const;

private:
    QTemporaryDir m_root;
};
