#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace Instances {
struct Info;
}

// The square, round-cornered icon of a game instance, drawn on the fly from a short icon key:
// "moon" (the main instance), "file" (the folder's own "icon.png"), a block key (pixel art) or
// anything else (the name's first letter on a colour tile). GUI thread only.

// The 14 keys the icon pickers offer: "letter" first, then the 13 block keys.
const QStringList &instanceIconKeys();

// The key to draw for an instance: "moon" for the main instance; its stored key when valid (a
// "file" key only while "icon.png" exists); a few old aliases; else "grass" for a name that
// starts with a digit and "letter" for the rest.
QString resolveIconKey(const Instances::Info &info);

// One of the eight letter-tile colours, the same for a name in any letter case.
QColor letterTileColor(const QString &name);

// The icon of size x size logical pixels at ratio dpr. Callers pass a resolved key, the
// instance's display name and its folder (read for "file" only). A "file" icon whose picture
// is still being decoded (InstanceIconPictures) is the plain tile: draw it again on
// InstanceIconPictures::pictureReady.
QPixmap renderInstanceIcon(const QString &iconKey, const QString &instanceName, int size,
                           const QString &instanceFolder, double dpr);
