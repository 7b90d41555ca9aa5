/*
 * Settles which mod set folder a launch uses by checking each candidate's manifest and jars, then
 * comparing the releases of those that pass. The choice runs under a process-wide read lock, which
 * the swap and clean-up of the downloaded set take for writing. A lighter path compares the
 * manifests alone, without that check.
 */
#include "mods/ModSetChoice.h"

#include "mods/ModPrepResult.h"
#include "mods/ModsManifest.h"
#include "net/FileHash.h"

#include <QDir>
#include <QFileInfo>
#include <QReadWriteLock>

using namespace Qt::StringLiterals;

QString downloadedModSetDir(const QString &dataDir)
{
    // QDir treats an empty path as the working directory, so without this test an empty dataDir
    // would name a folder there.
    return dataDir.isEmpty() ? QString() : QDir(dataDir).filePath(u"halvoran/current"_s);
}

bool verifyModSet(const QString &setDir, ModsManifest *manifest, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (setDir.isEmpty() || !QFileInfo(setDir).isDir())
        return fail(u"no folder"_s);
    // Filled locally and moved out only at the end, so a failed check leaves the caller's manifest
    // untouched.
    ModsManifest set;
    QString loadError;
    if (!ModsManifest::load(setDir, &set, &loadError))
        return fail(loadError);
    const QDir jars(modSetModsDir(setDir));
    for (const ModsManifest::Mod &mod : std::as_const(set.mods)) {
        const QString jar = jars.absoluteFilePath(mod.file);
        if (!QFileInfo::exists(jar)) {
            // An optional jar may be absent, but one that is present must still match its digest
            // below.
            if (mod.required)
                return fail(u"%1 is missing"_s.arg(mod.file));
            continue;
        }
        if (!mod.sha256.isEmpty() && !sameHexDigest(fileSha256(jar), mod.sha256))
            return fail(u"%1 does not match its sha256"_s.arg(mod.file));
    }
    if (manifest)
        *manifest = std::move(set);
    return true;
}

QReadWriteLock &downloadedSetRenameLock()
{
    static QReadWriteLock lock;
    return lock;
}

QString chooseModSet(const QString &appSetDir, const QString &dataDir, QString *note,
                     ModsManifest *manifest)
{
    // Held until the function returns, so a rename waits while both sets are hashed.
    const QReadLocker noRenameMeanwhile(&downloadedSetRenameLock());
    QStringList passedOver;
    const auto verify = [&passedOver](const QString &setDir, const QString &what,
                                      ModsManifest *manifest) {
        QString reason;
        if (verifyModSet(setDir, manifest, &reason))
            return true;
        passedOver.append(u"%1 set in %2: %3"_s.arg(what, setDir, reason));
        return false;
    };

    ModsManifest appSet;
    const bool appUsable = !appSetDir.isEmpty() && verify(appSetDir, u"Application"_s, &appSet);
    const QString downloadedDir = downloadedModSetDir(dataDir);
    ModsManifest downloadedSet;
    // A downloaded folder that doesn't exist is skipped before verify and adds nothing to the
    // note, whereas a missing application folder is noted.
    const bool downloadedUsable = !downloadedDir.isEmpty() && QFileInfo(downloadedDir).isDir()
                                  && verify(downloadedDir, u"Downloaded"_s, &downloadedSet);
    // Overwrites the note even when nothing was passed over, leaving it empty; two failures are
    // joined with "; ", the application set first.
    if (note)
        *note = passedOver.join(u"; "_s);

    const auto chosen = [manifest](const QString &setDir, ModsManifest &set) {
        if (manifest)
            *manifest = std::move(set);
        return setDir;
    };
    if (appUsable && downloadedUsable)
        return compareModRelease(downloadedSet, appSet) < 0 ? chosen(appSetDir, appSet)
                                                            : chosen(downloadedDir, downloadedSet);
    if (downloadedUsable)
        return chosen(downloadedDir, downloadedSet);
    // A set that does not verify may hold a damaged or altered jar: none is better than that.
    return appUsable ? chosen(appSetDir, appSet) : QString();
}

std::optional<ModsManifest> newestModSetManifest(const QString &appSetDir, const QString &dataDir)
{
    std::optional<ModsManifest> newest;
    // The downloaded set comes first and only a strictly newer release replaces it, so equal
    // releases resolve as in chooseModSet.
    for (const QString &setDir : {downloadedModSetDir(dataDir), appSetDir}) {
        ModsManifest manifest;
        if (setDir.isEmpty() || !ModsManifest::load(setDir, &manifest))
            continue;
        if (!newest || compareModRelease(manifest, *newest) > 0)
            newest = std::move(manifest);
    }
    return newest;
}
