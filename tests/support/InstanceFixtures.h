#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Instance folders built by tests: old ones in a previous launcher's folder and own ones in a
// data folder, plus listings and a fingerprint of a whole folder tree to prove what it holds.
namespace InstanceFixtures {

// Writes a file, creating its folders; fails the test run when it cannot.
QString writeFile(const QString &path, const QByteArray &content);

// Sets a file's modification time; fails the test run when it cannot.
void setModified(const QString &path, const QDateTime &time);

// Dates root and every file and folder below it an hour back, as a player's instances are;
// fails the test run when it cannot.
void ageTree(const QString &root);

// Makes a folder with all missing parents; fails the test run when it cannot.
QString makeDir(const QString &path);

// An "mmc-pack.json" with the game component and, when loaderUid is given, one loader.
QByteArray pack(const QString &mcVersion, const QString &loaderUid = {},
                const QString &loaderVersion = {});

// "<parent>/<name>" holding "instance.cfg" (when cfg is not empty), "mmc-pack.json" (when
// packJson is not empty) and an empty game folder named gameFolder.
QString makeInstance(const QString &parent, const QString &name, const QByteArray &cfg,
                     const QByteArray &packJson = {},
                     const QString &gameFolder = QStringLiteral("minecraft"));

// An own instance in instancesDir: makeInstance plus a marker naming source.
QString makeOwnInstance(const QString &instancesDir, const QString &name, const QByteArray &cfg,
                        const QString &source = QStringLiteral("new"));

// A previous launcher's folder as players bring it, written into folder:
// - "accounts.json": the Microsoft account Steve (id with hyphens, "f00dfeed-0000-4000-8000-
//   00000000abcd", refresh token "rt-steve", active) and the offline account Alex;
// - "HalvoranClient.cfg" selecting "Main";
// - "instances/Main" (name "Main Pack", MaxMemAlloc 8192) with options.txt, config/sodium.json,
//   resourcepacks/Faithful.zip, worlds World1 and Hardcore, own mods sodium.jar and
//   lithium.jar, the managed jars halvoran-client-1.0.jar and fabric-api-0.90.jar.disabled,
//   and what is never imported: logs, crash-reports, hs_err_pid4242.log, .fabric, natives;
// - "instances/Other" (name "Other: One") with the worlds World1 and Creative,
//   resourcepacks/Pack.zip, shaderpacks/Shader.zip, screenshots/shot.png, options.txt and
//   mods/other.jar;
// - "instances/Third" with a ".minecraft" game folder holding screenshots/third.png.
QString makeLegacyFolder(const QString &folder);

// The bytes of a file, or "<missing>" when it cannot be read.
QByteArray fileContent(const QString &path);

// The names of every entry of a folder, hidden ones included, sorted.
QStringList entryNames(const QString &folder);

// The files below folder, hidden ones included, relative with "/" separators, sorted.
QStringList filesBelow(const QString &folder);

// A digest of every entry below folder: relative names, kinds, modes, link targets, file
// contents and modification times. Links are not followed; pipes and devices are not opened.
QByteArray treeHash(const QString &folder);

} // namespace InstanceFixtures
