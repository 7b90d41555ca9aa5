#include "ModSetStaging.h"

#include "ModPrepResult.h"
#include "ModSetChoice.h"
#include "ModsManifest.h"
#include "net/FileHash.h"
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

bool copyIdenticalJar(const QStringList &candidates, const QString &sha256, const QString &target)
{
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile() && sameHexDigest(fileSha256(candidate), sha256)
            && QFile::copy(candidate, target))
            return true;
    }
    return false;
}

QString sealStagedSet(const QString &stagingDir, const QByteArray &manifestBody)
{
    const QString manifestPath = modsManifestPath(stagingDir);
    QString reason;
    if (!Platform::writeFileAtomically(manifestPath, manifestBody, Platform::FileAccess::Default,
                                       &reason))
        return u"Couldn't write %1 (%2); using the current mods."_s.arg(manifestPath, reason);
    if (!verifyModSet(stagingDir, nullptr, &reason))
        return u"downloaded set did not verify: %1"_s.arg(reason);
    return {};
}
