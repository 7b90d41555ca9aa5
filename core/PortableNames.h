#pragma once

#include <QString>
#include <QStringView>

// The one rule for names the launcher makes from outside text: paths in packs, file names from
// web services and downloaded documents, instance names and the folders made from them. A name
// passes when every platform's file system holds it as exactly that name, so what is refused on
// Windows is refused everywhere and a name never turns into another file or device on the way.
// Callers keep their own extra rules on top. Free functions; any thread.
namespace PortableNames {

// A character no name may hold: the C0 and C1 control characters and DEL (a NUL cuts the name
// short in the file system), the line and paragraph separators, the bidirectional marks,
// embeddings, overrides and isolates (they make a name read as another, "gpj.exe" shown as
// "exe.jpg"), and the characters that show as nothing (zero-width space and joiners, word
// joiner, invisible operators, zero-width no-break space), which hide part of a name.
bool isUnsafeCharacter(QChar character);
bool hasUnsafeCharacter(QStringView text);

// One of the nine characters Windows forbids in a name: \ / : * ? " < > |
bool isForbiddenOnWindows(QChar character);
QString withoutForbiddenCharacters(QString name);

// True for a name Windows takes as a device or changes on the way to the disk: CON, PRN, AUX,
// NUL, CONIN$, CONOUT$, COM0-COM9 and LPT0-LPT9 (superscript 1 to 3 count as digits there), in
// any case, alone or before an extension (blanks before the dot included); or a name ending in
// a dot or a blank, which Windows drops.
bool isReservedOnWindows(QStringView name);

// True when name can stand as exactly one file or folder name on every platform: not empty,
// not "." or "..", no character forbidden on Windows, no unsafe character, not reserved on
// Windows.
bool isPortable(QStringView name);

} // namespace PortableNames
