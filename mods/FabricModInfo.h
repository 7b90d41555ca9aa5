#pragma once

#include <QString>
#include <QStringList>

// What a Fabric mod jar's "fabric.mod.json" says about the mod. Metadata that is not strict JSON
// is accepted: line breaks and tabs inside strings are tolerated, and when the text still does not
// parse, the id and version are picked out of the raw text. Reentrant; any thread.
struct FabricModInfo {
    QString id;      // trimmed; empty when none was found
    QString version; // trimmed
    QStringList provides;
    QStringList breaks;    // the ids the mod declares itself incompatible with
    QStringList minecraft; // the alternatives of "depends" / "minecraft", as written
    bool hasMinecraftDep = false;

    // Resets out and fills it from the jar's fabric.mod.json; true when a mod id was found. The
    // file name is not looked at, so a disabled jar reads like an enabled one.
    static bool readFromJar(const QString &jarPath, FabricModInfo &out);
    static bool readFromJar(const QString &jarPath, FabricModInfo *out);

    // True when the mod names the game versions it runs on and gameVersion is none of them. A
    // constraint this reader does not understand never rejects.
    bool rejectsMinecraft(const QString &gameVersion) const;
};
