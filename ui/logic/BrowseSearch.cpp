/*
 * Turns the browse page's choices into the pieces of a Modrinth search: tab index to project type,
 * type and game version to facets, and total to the line above the results. Modpacks are the
 * special case throughout: their search and their count line leave the game version out.
 */
#include "ui/logic/BrowseSearch.h"

#include "core/CountedText.h"
#include "ui/logic/WindowText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

const QString modpackType = u"modpack"_s;

} // namespace

const QStringList &browseProjectTypes()
{
    static const QStringList types{modpackType, u"mod"_s, u"resourcepack"_s, u"datapack"_s,
                                   u"shader"_s};
    return types;
}

QString browseProjectType(int tab)
{
    // value() gives an empty string for a negative or too large index, where at() would assert.
    return browseProjectTypes().value(tab);
}

QString browseFacets(const QString &projectType, const QString &gameVersion)
{
    // Modrinth joins the outer groups with AND and the entries in a group with OR, so each
    // condition needs a group of its own. A mod search for 1.21 gets three groups: type, fabric
    // and version; a modpack search gets the first two.
    QJsonArray groups{QJsonArray{QString(u"project_type:"_s + projectType)}};
    if (projectType == "mod"_L1 || projectType == modpackType)
        groups.append(QJsonArray{u"categories:fabric"_s});
    if (projectType != modpackType && !gameVersion.isEmpty())
        groups.append(QJsonArray{QString(u"versions:"_s + gameVersion)});
    return QString::fromUtf8(QJsonDocument(groups).toJson(QJsonDocument::Compact));
}

QString browseCountLine(const QString &projectType, qint64 total, const QString &gameVersion)
{
    // The C locale leaves group separators out by default; a count of results reads better with.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const QString count = locale.toString(total);
    if (projectType == modpackType)
        return countedText(total, windowText("%1 Fabric modpack on Modrinth"),
                           windowText("%1 Fabric modpacks on Modrinth"))
            .arg(count);
    return countedText(total, windowText("%1 result for Minecraft %2 on Modrinth"),
                       windowText("%1 results for Minecraft %2 on Modrinth"))
        .arg(count, gameVersion);
}
