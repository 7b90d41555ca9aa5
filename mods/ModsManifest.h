#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QJsonObject;
class QJsonValue;

// The maker's mod set: a folder holding "mods-manifest.json" and the jars it names. A set
// shipped without a manifest is described from the jars it holds. Everything here reads the
// disk synchronously, never writes, and keeps no state; any thread.
struct ModsManifest {
    // One jar of the set.
    struct Mod {
        QString id;
        QString role; // "client" for the maker's own client mod, "dependency" for the others
        QString file; // jar file name inside the set's jar folder
        QStringList patterns; // file-name globs that recognise this mod's jars in an instance
        // An instance's own copy at this version or later may stay in place of the set's jar.
        QString minVersion;
        QString sha256; // hex, any case
        QString url;
        qint64 size = 0;
        // The set's jar replaces an instance's own copy even when that meets minVersion.
        bool forceExact = true;
        // A jar missing from the set's jar folder fails the preparation instead of being skipped.
        bool required = true;
        // Loaded from the managed folder rather than the instance's mods folder.
        bool managed = false;
    };

    QString minecraft;
    QString loaderUid;
    QString loaderVersion;
    QString loaderCachedName;
    QString intermediaryUid;
    QString intermediaryVersion;
    QString intermediaryCachedName;
    bool dependencyOnly = true;
    int epoch = 1;
    qint64 seq = 0;
    QString releaseId;
    QList<Mod> mods;
    QStringList removeIds; // mod ids to take out of an instance

    // Reads the set in setDir into out: its manifest, or its jars when it has none. False, with
    // the reason in error, when the manifest is unreadable or malformed, names a jar by anything
    // but a plain file name, or the set names no mod;
    // out then holds partly read values and is not to be used.
    static bool load(const QString &setDir, ModsManifest *out, QString *error = nullptr);

    // The set a manifest object describes, read as load reads the file, defaults filled in.
    // Entries without a file are dropped, so the result may list no mod.
    static ModsManifest fromJson(const QJsonObject &root);

    // True when a managed mod of the set has this id, ignoring case.
    bool managesId(const QString &id) const;
};

// "mods-manifest.json" in setDir.
QString modsManifestPath(const QString &setDir);

// The set's jar folder: "instance/minecraft/mods" in setDir when that exists, else "mods" when
// that exists, else the "instance/minecraft/mods" path all the same. Empty for an empty setDir.
QString modSetModsDir(const QString &setDir);

// The set a jar folder without manifest stands for: the built-in game and loader versions, the
// newest "halvoran-" client jar and the newest "fabric-api" jar.
ModsManifest manifestFromJars(const QString &modsDir);

// Gives each empty game, loader and intermediary text its built-in value.
void fillManifestDefaults(ModsManifest &manifest);

// A manifest's integer: a whole JSON number in the signed 32-bit range, else nothing.
std::optional<int> manifestInt32(const QJsonValue &value);

// True for a SHA-256 digest as manifests and the launcher's lists write it: 64 hex digits in
// either case, and nothing else.
bool isSha256Hex(const QString &text);

// -1, 0 or 1 as a's release (epoch, then seq) is older than, the same as or newer than b's.
int compareModRelease(const ModsManifest &a, const ModsManifest &b);
