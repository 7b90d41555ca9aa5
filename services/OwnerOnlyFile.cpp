/*
 * Creates the target's missing parent folders, then leaves the owner-only write and its error text
 * to Platform.
 */
#include "services/OwnerOnlyFile.h"

#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

bool writeFileAtomic(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder exists.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = u"cannot create %1"_s.arg(QDir::toNativeSeparators(folder));
        return false;
    }
    return Platform::writeFileAtomically(path, bytes, Platform::FileAccess::OwnerOnly, error);
}
