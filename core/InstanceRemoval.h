#pragma once

#include "core/InstanceRecord.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Deletion of own instances and the reset of the main instance's game folder. A folder is first
// renamed to a dot-name beside it, so a half-deleted instance is never listed and a reset folder
// is empty at once; its files then go, which for a folder of worlds takes long enough to be done
// on a worker. Errors are user-facing texts. Callers confirm with the player and refuse running
// instances themselves.
namespace Instances {

// Called once on the context's thread when a background removal ends: the success flag and,
// when some files stayed, the first of them with what the system said. What stayed keeps its
// hidden aside name.
using RemovalDone = std::function<void(bool ok, const QString &error)>;

// Deletes the record's folder when it is an own instance directly in the "instances" folder.
// Links inside it are removed as links; what they point to stays. True when the folder is
// gone, also when it was gone before. Blocks; any thread.
bool remove(const Info &record, QString *error = nullptr);

// remove() for the GUI thread: the checks and the rename happen at once, so the instance has
// left the listing when this returns true; its files are removed on a worker, after which done
// reports on context's thread whether all of them went. False with the reason in error when the
// instance may not or could not be taken away (nothing changed, done is never called). done is
// not called when context is destroyed first.
bool removeInBackground(const Info &record, QObject *context, RemovalDone done,
                        QString *error = nullptr);

// Empties folder for the GUI thread: an empty folder takes its place at once, and what it held
// is removed on a worker, after which done reports on context's thread. A folder not there yet
// is made. False with the reason in error when the empty folder could not be made (a full disk)
// or the folder could not be renamed, for instance while a program holds files in it; nothing
// was removed then, and done is never called.
bool emptyFolderInBackground(const QString &folder, QObject *context, RemovalDone done,
                             QString *error = nullptr);

// The folder Reset may empty for record: the main instance's game folder, or an own instance's
// game folder when it lies below the instance's own folder as the file system resolves links;
// never the folder that holds its settings, never one elsewhere. Empty, with the reason in
// refusal, for an instance not copied yet, one that is not an own instance, one whose folder in
// the instances folder is a link (as remove() refuses it), and any other folder. Reads only.
QString resetFolder(const Info &record, QString *refusal);

// Removes the aside folders that deletions and resets left in folders when their process ended
// before the removal did, and the work folders of copies from the previous launcher whose process
// ended before the copy did. Aside folders set aside less than a minute ago may belong to a
// removal still under way, and work folders locked by a live process to a copy under way: they
// stay. Blocks; any thread.
void removeLeftovers(const QStringList &folders);

} // namespace Instances
