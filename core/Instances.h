#pragma once

#include "core/InstanceRecord.h"

#include <QList>
#include <QString>

// Which instances exist, which one is selected and how an instance's version reads. The list is
// built from the disk on every call: the main instance, then the own instances, then the
// pending ones of the previous launcher's folder that have not been copied yet; folders that
// have not changed since the last listing are not read again. The selection lives in
// "instances.json" of the data folder.
//
// GUI thread, except that list may run on another thread while nothing changes the data folder,
// the game folder override or the previous launcher's folder override, which start-up sets.
namespace Instances {

// The main instance's id, "halvoran".
QString mainId();

// legacyDir is the previous launcher's folder; empty means the override, else the default one.
QList<Info> list(const QString &legacyDir = {});

// The first record of a listing with exactly this id, or null.
const Info *findIn(const QList<Info> &listed, const QString &id);
// True when list(legacyDir) holds exactly this id; the first such record goes to out if given.
bool find(const QString &id, Info *out = nullptr, const QString &legacyDir = {});

// The selected id when the listing knows it, else "halvoran".
QString selected();
// The same, checked against a listing the caller already holds.
QString selectedIn(const QList<Info> &listed);
// Stores the id ("halvoran" when empty) without checking it. On false "instances.json" is
// untouched and error, when given, says why.
bool setSelected(const QString &id, QString *error = nullptr);

// The short version label shown beside an instance's name, such as "Fabric 0.15.0 · 1.20.1".
QString displayVersion(const Info &record);

// Where the previous launcher's folder is when no folder is passed; empty clears it.
void setLegacyDir(const QString &path);
// The previous launcher's folder that list() reads when no folder is passed.
QString legacyDir();

// A comparison key for paths: "/" separators, cleaned, lower case.
QString normalizedPath(const QString &path);

// Orders records newest launch first, then by name (case-sensitive); in place.
void sortForMenu(QList<Info>::iterator begin, QList<Info>::iterator end);

} // namespace Instances
