/*
 * Copies the old launcher's stored id into this launcher's settings, unless an id is already
 * there, so calls after a successful one change nothing.
 */
#include "core/LegacyIdentity.h"

#include "core/EnvironmentVariables.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace LegacyImport {

bool carryOverIdentity()
{
    const QString key = u"Halvoran/LauncherInstanceId"_s;
    QSettings ours(u"Halvoran"_s, u"Halvoran Launcher"_s);
    if (!ours.value(key).toString().isEmpty())
        return false;
    const QString oldId = QSettings(u"HalvoranClient"_s, u"HalvoranClient"_s).value(key).toString();
    if (oldId.isEmpty())
        return false;
    if (qEnvironmentVariableIsSet(EnvironmentVariables::identityDryRun)) {
        qInfo("LEGACY_IDENTITY would carry over the old launcher id");
        return true;
    }
    ours.setValue(key, oldId);
    // setValue may leave the value in memory only; sync writes it out, so that status can reveal a
    // failed write before success is reported.
    ours.sync();
    if (ours.status() != QSettings::NoError) {
        qInfo("LEGACY_IDENTITY couldn't store the old launcher id");
        return false;
    }
    qInfo("LEGACY_IDENTITY carried over the old launcher id");
    return true;
}

} // namespace LegacyImport
