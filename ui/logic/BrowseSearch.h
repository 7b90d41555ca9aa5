#pragma once

#include <QString>
#include <QStringList>

// What the browse page asks Modrinth's search for: the project type of each kind tab and the
// facet groups of a search. Free functions; any thread.

// The Modrinth project types in the order of the kind tabs: "modpack", "mod", "resourcepack",
// "datapack", "shader".
const QStringList &browseProjectTypes();

// The project type of a kind tab; empty for an index outside the list.
QString browseProjectType(int tab);

// The facet groups as compact JSON: always the project type, "categories:fabric" for mods and
// modpacks, and the game version for every kind but modpacks when it is known.
QString browseFacets(const QString &projectType, const QString &gameVersion);

// The count line above the results: the total with group separators, for the game version
// (which may be empty), or the number of Fabric modpacks.
QString browseCountLine(const QString &projectType, qint64 total, const QString &gameVersion);
