#pragma once

#include <QString>
#include <QStringList>

// The four kinds of content an instance holds, as the pages number them, and how Modrinth names
// them. Free functions; any thread.
namespace ContentKind {
constexpr int mods = 0;
constexpr int resourcePacks = 1;
constexpr int shaders = 2;
constexpr int dataPacks = 3; // inside the worlds of the saves folder
constexpr int count = 4;
} // namespace ContentKind

// "mod", "resourcepack", "shader" or "datapack".
QString projectTypeForKind(int kind);
// The kind a Modrinth project type installs as; every unknown type counts as data packs.
int kindForProjectType(const QString &projectType);
// The Modrinth loader names that a project type's files are asked for.
QStringList loadersFor(const QString &projectType);
