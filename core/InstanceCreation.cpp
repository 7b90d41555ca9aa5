/*
 * Builds a new instance from a request in two stages. create prepares a hidden folder with an
 * empty game folder, and createFrom writes the instance's own files into it and renames it to its
 * final name; callers with a filled folder of their own enter at createFrom. Folder names come
 * from the display name through slugOf and are made free by freeFolderFor, which also avoids
 * targets of running copies. The request is checked before anything is written, and the record
 * handed out is read back from the finished folder.
 */
#include "core/InstanceCreation.h"

#include "core/CfgFile.h"
#include "core/FileTree.h"
#include "core/InstanceCopyIn.h"
#include "core/Instances.h"
#include "core/JsonFile.h"
#include "core/LegacyFolder.h"
#include "core/PortableNames.h"
#include "platform/Platform.h"

#include <QDir>
#include <QJsonObject>
#include <QObject>

using namespace Qt::StringLiterals;

namespace {

// Counted before firstFreePath adds a suffix, so a folder name can be longer: 48 characters plus
// "-2" make 50.
constexpr qsizetype maxSlugLength = 48;

bool isAsciiAlphanumeric(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z')
           || (unit >= u'0' && unit <= u'9');
}

// Takes the listed ASCII blanks and separators, and beyond ASCII whatever Unicode counts as a
// space, such as the no-break space.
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
    // "My  Pack_1.20!" becomes "My-Pack-1-20": the second blank finds a hyphen already there, "_"
    // and "." turn into hyphens and "!" is dropped. A dropped character doesn't end a run, so "A &
    // B" gives "A-B".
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
    // A leading dot would hide the folder from the listing and make checkEditable refuse its id.
    while (slug.startsWith(u'-') || slug.startsWith(u'.'))
        slug.remove(0, 1);
    // Reached by names without any ASCII letter or digit, for example one written wholly in
    // Cyrillic.
    if (slug.isEmpty())
        return u"instance"_s;
    // An own folder with the main instance's id would be taken for the main instance, as the edits
    // compare ids with mainId(). If "halvoran-2" is taken too, the next try is "halvoran-2-2".
    if (slug.compare(Instances::mainId(), Qt::CaseInsensitive) == 0)
        return u"halvoran-2"_s;
    return slug.left(maxSlugLength);
}

// The first free folder for name below root. A device name such as "CON" moves on to "CON-2":
// Windows can't make a folder of it; a copy from the previous launcher may be on its way to the
// same name.
QString freeFolderFor(const QString &root, const QString &name)
{
    return FileTree::firstFreePath(root + u'/' + slugOf(name), [](const QString &candidate) {
        return PortableNames::isReservedOnWindows(QFileInfo(candidate).fileName())
               || Instances::isCopyTarget(candidate);
    });
}

} // namespace

namespace Instances {

bool checkNew(const NewInstance &request, QString *error)
{
    // The name is checked first, so it is the one reported when both are wrong.
    return checkName(request.name, error) && checkPlatform(request.loader, request.mcVersion, error);
}

bool create(const NewInstance &request, Info *out, QString *error)
{
    if (!checkNew(request, error))
        return false;
    const QString root = instancesDir();
    QDir().mkpath(root);
    // This id only names the work folder. createFrom chooses the final folder itself, so callers
    // must take the id from out.
    const QString id = QFileInfo(freeFolderFor(root, cleanName(request.name))).fileName();
    const QString workFolder = root + u"/.creating-"_s + id;
    FileTree::removeTree(workFolder); // a left-over of an interrupted creation
    // Makes the work folder and the game folder in one go; createFrom expects both.
    if (!QDir().mkpath(workFolder + u"/minecraft/mods"_s)) {
        FileTree::removeTree(workFolder);
        return failWith(error, QObject::tr("Couldn't create the instance folder."));
    }
    // createFrom leaves the folder in place on failure, so it is removed here.
    if (!createFrom(workFolder, request, out, error)) {
        FileTree::removeTree(workFolder);
        return false;
    }
    return true;
}

bool createFrom(const QString &preparedFolder, const NewInstance &request, Info *out,
                QString *error)
{
    // Checked again because createFrom is also called directly, without create.
    if (!checkNew(request, error))
        return false;
    const QString name = cleanName(request.name);
    if (!writeNewInstanceFiles(preparedFolder, request, name, error))
        return false;
    // Chosen only after the files are written, right before the rename, to keep the time short in
    // which the name could be taken.
    const QString finalFolder = freeFolderFor(instancesDir(), name);
    const QString id = QFileInfo(finalFolder).fileName();
    if (!Platform::moveEntry(preparedFolder, finalFolder))
        return failWith(error, QObject::tr("Couldn't finish creating the instance."));

    qInfo("INSTANCE_CREATE %s (%s %s %s)", qPrintable(finalFolder), qPrintable(request.loader),
          qPrintable(request.mcVersion), qPrintable(request.loaderVersion));
    if (out) {
        // Read after the rename, so the folder and game folder in it are the final ones.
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
    // A request without an icon gets the key "letter".
    const QString icon =
        CfgFile::cleanValue(request.iconKey.isEmpty() ? u"letter"_s : request.iconKey);
    // Both values go into a single arg call, which fills the places in one pass; a name that
    // contains "%2" stays as typed.
    const QString cfg = u"[General]\nConfigVersion=1.2\nInstanceType=OneSix\n"
                        u"name=%1\niconKey=%2\n"_s.arg(name, icon);
    QString reason;
    if (!CfgFile::writeText(folder + u'/' + configFileName, cfg, &reason))
        return failWriting(error, configFileName, reason);

    const QJsonObject pack{{"formatVersion"_L1, 1},
                           {"components"_L1, launcherComponents(request.loader, request.mcVersion,
                                                                request.loaderVersion)}};
    if (!writeJsonFile(folder + u'/' + packFileName, pack, Platform::FileAccess::Default, &reason))
        return failWriting(error, packFileName, reason);

    // The marker comes last, after the settings and the pack. checkEditable accepts a folder only
    // when this file is in it.
    const QJsonObject marker{
        {"version"_L1, 1}, {"source"_L1, request.source}, {"createdAt"_L1, markerTimestamp()}};
    if (!writeJsonFile(folder + u'/' + markerFileName, marker, Platform::FileAccess::Default,
                       &reason))
        return failWriting(error, markerFileName, reason);
    return true;
}

} // namespace Instances
