/*
 * Weighs a profile's rules against the machine the program runs on. The system name comes from the
 * platform layer and the architecture from Qt's own text, mapped to the short names that rules are
 * compared with. Physical memory is reported apart from the rules, and an environment variable can
 * replace the measured figure.
 */
#include "game/PlatformRules.h"

#include "core/EnvironmentVariables.h"
#include "platform/Platform.h"

#include <QJsonObject>
#include <QSysInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

QString osName()
{
    return Platform::osName();
}

QString archName()
{
    return archNameOf(QSysInfo::currentCpuArchitecture());
}

QString archNameOf(const QString &cpuArchitecture)
{
    if (cpuArchitecture.contains("arm64"_L1) || cpuArchitecture.contains("aarch64"_L1))
        return u"arm64"_s;
    if (cpuArchitecture.contains("x86_64"_L1) || cpuArchitecture.contains("amd64"_L1))
        return u"x86_64"_s;
    // Tested after x86_64, because that text contains "x86" too; "i386" gets here by its first
    // letter.
    if (cpuArchitecture.startsWith(u'i') || cpuArchitecture.contains("x86"_L1))
        return u"x86"_s;
    return cpuArchitecture;
}

bool rulesAllow(const QJsonArray &rules)
{
    if (rules.isEmpty())
        return true;
    const QString os = osName();
    const QString arch = archName();
    // Stays false when there are rules but none applies, unlike for an empty list.
    bool allowed = false;
    for (const QJsonValue &element : rules) {
        const QJsonObject rule = element.toObject();
        const QJsonObject osCondition = rule.value("os"_L1).toObject();
        if (osCondition.contains("name"_L1) && osCondition.value("name"_L1).toString() != os)
            continue;
        if (osCondition.contains("arch"_L1) && osCondition.value("arch"_L1).toString() != arch)
            continue;
        // No feature (demo user, custom resolution, ...) is ever switched on here.
        const QJsonObject features = rule.value("features"_L1).toObject();
        if (std::any_of(features.begin(), features.end(),
                        [](const QJsonValue &value) { return value.isBool() && value.toBool(); }))
            continue;
        // No early exit: given allow without conditions, then disallow for "osx", a "windows"
        // machine skips the second rule and keeps true.
        allowed = rule.value("action"_L1).toString() == "allow"_L1;
    }
    return allowed;
}

qint64 totalRamMb()
{
    if (qEnvironmentVariableIsSet(EnvironmentVariables::mockRamMb))
        return qEnvironmentVariableIntValue(EnvironmentVariables::mockRamMb);
    return Platform::totalPhysicalMemory().value_or(0) >> 20;
}
