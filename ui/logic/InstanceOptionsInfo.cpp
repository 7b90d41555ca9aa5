/*
 * Gathers the facts the options show about an instance and turns them into label and value pairs.
 * instanceFacts() settles the versions and the loader first; instanceInfoRows() takes that result
 * and adds what it reads on the spot, the marker file's date and the entry counts of two folders.
 * Nothing is cached, so the rows show the state on disk at the time of the call.
 */
#include "ui/logic/InstanceOptionsInfo.h"

#include "core/InstanceRecord.h"
#include "core/JsonFile.h"
#include "core/Paths.h"
#include "mods/ModsManifest.h"
#include "ui/logic/InstancePresentation.h"
#include "ui/logic/WindowText.h"

#include <QDateTime>
#include <QDir>
#include <QJsonObject>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// The C locale keeps month names and AM/PM in English whatever locale the window uses.
QString localDateText(const QDateTime &time)
{
    return QLocale::c().toString(time.toLocalTime(), u"MMM d, yyyy h:mm AP"_s);
}

QString markerDate(const QJsonObject &marker)
{
    // A key that is absent or not a string falls through to the next; the first string found is
    // returned unparsed.
    for (const QLatin1StringView key : {"createdAt"_L1, "copiedAt"_L1}) {
        const QJsonValue value = marker.value(key);
        if (value.isString())
            return value.toString();
    }
    return {};
}

} // namespace

InstanceFacts instanceFacts(const Instances::Info &instance, const QString &gameVersion,
                            const ModsManifest *modSet)
{
    if (!instance.isMain)
        return {instance.mcVersion, instance.loader, instance.loaderVersion};
    // The later assignments win: the record's loader version gives way to the mod set's, and that
    // to the override. With 0.15.0, 0.16.0 and 0.16.5 in that order, the result is 0.16.5.
    InstanceFacts facts{gameVersion, u"fabric"_s, instance.loaderVersion};
    if (modSet && !modSet->loaderVersion.isEmpty())
        facts.loaderVersion = modSet->loaderVersion;
    if (!instance.fabricLoaderOverride.isEmpty())
        facts.loaderVersion = instance.fabricLoaderOverride;
    return facts;
}

QString platformLabel(bool isMain, const QString &loader)
{
    if (isMain)
        return windowText("Fabric (Halvoran)");
    if (loader == "fabric"_L1)
        return windowText("Fabric");
    if (loader == "vanilla"_L1)
        return windowText("Vanilla");
    // Any other loader ends here, an empty one included.
    return windowText("Not supported yet");
}

QString fabricVersionText(const QString &loader, const QString &loaderVersion,
                          const QString &emptyText)
{
    if (loader == "vanilla"_L1)
        return windowText("None (no mod loader)");
    return loaderVersion.isEmpty() ? emptyText : loaderVersion;
}

int countDirEntries(const QString &folder, bool foldersOnly)
{
    const QDir::Filters kind = foldersOnly ? QDir::Dirs : QDir::Files;
    // QDir leaves hidden entries out unless asked for them, and a missing folder lists nothing.
    // The names are only counted, so sorting them would be wasted work.
    return int(QDir(folder).entryList(kind | QDir::NoDotAndDotDot, QDir::Unsorted).size());
}

QString instanceCreatedText(const QString &instanceFolder)
{
    const std::optional<QJsonObject> marker =
        readJsonFile(instanceFolder + u'/' + Instances::markerFileName);
    if (!marker)
        return {};
    // An empty or malformed date text parses to an invalid time, which the next line turns into an
    // empty result.
    const QDateTime created = QDateTime::fromString(markerDate(*marker), Qt::ISODate);
    return created.isValid() ? localDateText(created) : QString();
}

QList<std::pair<QString, QString>> instanceInfoRows(const Instances::Info &instance,
                                                    const InstanceFacts &facts)
{
    const QString folder = instance.isMain ? Paths::defaultGameDir() : instance.folder;
    const QString gameDir = instance.gameDir.isEmpty() ? Paths::defaultGameDir() : instance.gameDir;
    QList<std::pair<QString, QString>> rows;
    rows.append({windowText("Name"), shownInstanceName(instance)});
    rows.append({windowText("Instance ID"), instance.id});
    rows.append({windowText("Folder"), folder});
    rows.append({windowText("Game version"), facts.gameVersion});
    rows.append({windowText("Platform"), platformLabel(instance.isMain, facts.loader)});
    if (facts.loader == "fabric"_L1) {
        rows.append({windowText("Fabric version"), facts.loaderVersion.isEmpty()
                                                       ? windowText("Latest (automatic)")
                                                       : facts.loaderVersion});
    }
    if (!instance.isMain) {
        const QString created = instanceCreatedText(instance.folder);
        if (!created.isEmpty())
            rows.append({windowText("Created"), created});
    }
    // Zero stands for no recorded launch; without this check the row would show a date around 1
    // January 1970.
    if (instance.lastLaunchTime > 0) {
        rows.append({windowText("Last played"),
                     localDateText(QDateTime::fromMSecsSinceEpoch(instance.lastLaunchTime))});
    }
    // Every visible file counts here, whatever its ending, just as every visible sub-folder of
    // "saves" counts as a world below.
    rows.append(
        {windowText("Mods"), QString::number(countDirEntries(gameDir + u"/mods"_s, false))});
    rows.append(
        {windowText("Worlds"), QString::number(countDirEntries(gameDir + u"/saves"_s, true))});
    return rows;
}
