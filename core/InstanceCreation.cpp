#include "core/InstanceCreation.h"

#include "core/CfgFile.h"
#include "core/FileTree.h"
#include "core/InstanceCopyIn.h"
#include "core/Instances.h"
#include "core/JsonFile.h"
#include "core/LegacyFolder.h"

#include <QDir>
#include <QJsonObject>
#include <QObject>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype maxSlugLength = 48;

bool isAsciiAlphanumeric(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z')
           || (unit >= u'0' && unit <= u'9');
}

bool becomesHyphen(char16_t unit)
{
    if (unit < 128)
        return QStringView(u"\t\n\v\f\r -._").contains(QChar(unit));
    return QChar(unit).isSpace();
}

// The folder name a display name gives: ASCII letters and digits kept, runs of blanks and
// separators as one hyphen, everything else dropped.
QString slugOf(const QString &name)
{
    QString slug;
    for (const QChar character : name) {
        const char16_t unit = character.unicode();
        if (isAsciiAlphanumeric(unit))
            slug.append(character);
        else if (becomesHyphen(unit) && !slug.endsWith(u'-'))
            slug.append(u'-');
    }
    while (slug.endsWith(u'-') || slug.endsWith(u'.'))
        slug.chop(1);
    while (slug.startsWith(u'-') || slug.startsWith(u'.'))
        slug.remove(0, 1);
    if (slug.isEmpty())
        return u"instance"_s;
    if (slug.compare(Instances::mainId(), Qt::CaseInsensitive) == 0)
        return u"halvoran-2"_s;
    return slug.left(maxSlugLength);
}

} // namespace

namespace Instances {

bool create(const NewInstance &request, Info *out, QString *error)
{
    const QString name = CfgFile::cleanValue(request.name);
    if (name.isEmpty())
        return failWith(error, QObject::tr("Give the instance a name."));
    if (!checkPlatform(request.loader, request.mcVersion, error))
        return false;

    const QString root = instancesDir();
    QDir().mkpath(root);
    // A copy from the previous launcher may be on its way to the same name.
    const QString finalFolder =
        FileTree::firstFreePath(root + u'/' + slugOf(name),
                                [](const QString &candidate) { return isCopyTarget(candidate); });
    const QString id = QFileInfo(finalFolder).fileName();
    const QString workFolder = root + u"/.creating-"_s + id;
    FileTree::removeTree(workFolder); // a left-over of an interrupted creation
    if (!QDir().mkpath(workFolder + u"/minecraft/mods"_s)) {
        FileTree::removeTree(workFolder);
        return failWith(error, QObject::tr("Couldn't create the instance folder."));
    }
    if (!writeNewInstanceFiles(workFolder, request, name, error)) {
        FileTree::removeTree(workFolder);
        return false;
    }
    if (!QDir().rename(workFolder, finalFolder)) {
        FileTree::removeTree(workFolder);
        return failWith(error, QObject::tr("Couldn't finish creating the instance."));
    }

    qInfo("INSTANCE_CREATE %s (%s %s %s)", qPrintable(finalFolder), qPrintable(request.loader),
          qPrintable(request.mcVersion), qPrintable(request.loaderVersion));
    if (out) {
        Info record;
        record.id = id;
        record.folder = finalFolder;
        record.gameDir = LegacyImport::gameFolderOf(finalFolder);
        readFolder(finalFolder, record);
        *out = record;
    }
    return true;
}

bool writeNewInstanceFiles(const QString &folder, const NewInstance &request, const QString &name,
                           QString *error)
{
    const QString icon =
        CfgFile::cleanValue(request.iconKey.isEmpty() ? u"letter"_s : request.iconKey);
    const QString cfg = u"[General]\nConfigVersion=1.2\nInstanceType=OneSix\n"
                        u"name=%1\niconKey=%2\n"_s.arg(name, icon);
    if (!CfgFile::writeText(folder + u'/' + configFileName, cfg))
        return failWith(error, QObject::tr("Couldn't write instance.cfg."));

    const QJsonObject pack{{"formatVersion"_L1, 1},
                           {"components"_L1, launcherComponents(request.loader, request.mcVersion,
                                                                request.loaderVersion)}};
    if (!writeJsonFile(folder + u'/' + packFileName, pack))
        return failWith(error, QObject::tr("Couldn't write mmc-pack.json."));

    const QJsonObject marker{
        {"version"_L1, 1}, {"source"_L1, request.source}, {"createdAt"_L1, markerTimestamp()}};
    if (!writeJsonFile(folder + u'/' + markerFileName, marker))
        return failWith(error, QObject::tr("Couldn't write halvoran-instance.json."));
    return true;
}

} // namespace Instances
