/*
 * Carries launch settings from an instance record into form values, and from the form into
 * configuration keys. launchSettingsOf() fills the form, resetLaunchSettingsForm() makes a cleared
 * one, and optionsSaveValues() turns the edited form into one ordered list. That list is only
 * returned; writing it is left to the caller. Memory and window sizes of zero in the record count
 * as not set, and the form shows fallback values for them.
 */
#include "ui/logic/InstanceLaunchSettings.h"

#include "core/InstanceRecord.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString flag(bool on)
{
    return on ? u"true"_s : u"false"_s;
}

} // namespace

LaunchSettingsForm launchSettingsOf(const Instances::Info &instance, int launcherMinMemoryMb,
                                    int launcherMaxMemoryMb)
{
    LaunchSettingsForm form;
    // The maximum alone decides this switch: a minimum of 512 with a maximum of 0 leaves it off,
    // yet 512 is still shown.
    form.customMemory = instance.maxMemoryMb > 0;
    form.minMemoryMb = instance.minMemoryMb > 0 ? instance.minMemoryMb : launcherMinMemoryMb;
    form.maxMemoryMb = instance.maxMemoryMb > 0 ? instance.maxMemoryMb : launcherMaxMemoryMb;
    form.javaArguments = instance.jvmArgs.join(u' ');
    form.joinServer = !instance.joinServerAddress.isEmpty();
    form.serverAddress = instance.joinServerAddress;
    // Here the width alone decides; a height of 0 keeps the form's default of 720.
    form.customWindow = instance.windowWidth > 0;
    if (instance.windowWidth > 0)
        form.windowWidth = instance.windowWidth;
    if (instance.windowHeight > 0)
        form.windowHeight = instance.windowHeight;
    form.fullscreen = instance.fullscreen;
    return form;
}

LaunchSettingsForm resetLaunchSettingsForm(const LaunchSettingsForm &form, int launcherMinMemoryMb,
                                           int launcherMaxMemoryMb)
{
    // A fresh form already has its switches off and its texts empty, so only the numbers are
    // filled in.
    LaunchSettingsForm reset;
    reset.minMemoryMb = launcherMinMemoryMb;
    reset.maxMemoryMb = launcherMaxMemoryMb;
    reset.windowWidth = form.windowWidth;
    reset.windowHeight = form.windowHeight;
    return reset;
}

QString savedInstanceName(const Instances::Info &instance, const QString &nameField)
{
    const QString typed = nameField.trimmed();
    return typed.isEmpty() ? instance.name : typed;
}

Instances::CfgValues optionsSaveValues(const Instances::Info &instance, const QString &nameField,
                                       const QString &iconKey, const LaunchSettingsForm &form)
{
    Instances::CfgValues values;
    if (!instance.isMain) {
        values.append({u"name"_s, savedInstanceName(instance, nameField)});
        values.append({u"iconKey"_s, iconKey});
    }
    const QString javaArguments = form.javaArguments.trimmed();
    const QString serverAddress = form.serverAddress.trimmed();
    values.append({u"OverrideMemory"_s, flag(form.customMemory)});
    // The saved minimum never exceeds the maximum: 4096 and 2048 are saved as 2048 and 2048.
    values.append(
        {u"MinMemAlloc"_s, QString::number(std::min(form.minMemoryMb, form.maxMemoryMb))});
    values.append({u"MaxMemAlloc"_s, QString::number(form.maxMemoryMb)});
    // The form has no switch for Java arguments, so text that is not blank acts as one.
    values.append({u"OverrideJavaArgs"_s, flag(!javaArguments.isEmpty())});
    values.append({u"JvmArgs"_s, javaArguments});
    values.append({u"OverrideWindow"_s, flag(form.customWindow)});
    values.append({u"MinecraftWinWidth"_s, QString::number(form.windowWidth)});
    values.append({u"MinecraftWinHeight"_s, QString::number(form.windowHeight)});
    values.append({u"Fullscreen"_s, flag(form.fullscreen)});
    // Joining needs both the tick and an address; the address below is saved even when this flag
    // is false.
    values.append({u"JoinServerOnLaunch"_s, flag(form.joinServer && !serverAddress.isEmpty())});
    values.append({u"JoinServerOnLaunchAddress"_s, serverAddress});
    return values;
}
