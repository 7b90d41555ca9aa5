#include "mods/ModPlacement.h"

#include "core/PortableNames.h"
#include "mods/DottedVersion.h"
#include "mods/ModPrepPass.h"
#include "mods/PlacedModsRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

struct Match {
    QString name;
    QString base;             // name without ".disabled"
    QString foundVersion;     // from its fabric.mod.json, when that gave an id
    bool rejectsGame = false; // its fabric.mod.json excludes the set's game version
};

QString withoutDisabled(const QString &name)
{
    return name.endsWith(disabledSuffix, Qt::CaseInsensitive) ? name.chopped(disabledSuffix.size())
                                                              : name;
}

// Patterns come from a downloaded manifest and decide which jars are taken out, so one must
// name a file, not a folder, and begin with at least two fixed characters: never "*", "*.jar"
// or "f*", which would sweep up many of a player's jars.
bool isSafePattern(const QString &pattern)
{
    static const QRegularExpression firstWildcard(u"[*?\\[]"_s);
    const qsizetype literalPrefix = pattern.indexOf(firstWildcard);
    return !pattern.contains(u'/') && !pattern.contains(u'\\')
           && (literalPrefix < 0 ? pattern.size() : literalPrefix) >= 2;
}

QString derivedPattern(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    const qsizetype dash = name.indexOf(u'-', 1);
    return dash > 0 ? name.left(dash + 1) + u"*.jar"_s : name;
}

QList<QRegularExpression> recognisers(const ModsManifest::Mod &mod, ModPrepResult &result)
{
    QList<QRegularExpression> expressions;
    const auto add = [&expressions](const QString &pattern) {
        expressions.append(
            QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)));
    };
    for (const QString &pattern : mod.patterns) {
        if (isSafePattern(pattern))
            add(pattern);
        else
            result.note(u"Ignoring unsafe file pattern \"%1\" of %2."_s.arg(pattern, mod.id));
    }
    if (expressions.isEmpty() && isSafePattern(derivedPattern(mod.file)))
        add(derivedPattern(mod.file));
    return expressions;
}

// The leftmost run of at least two dot-separated numbers in the name without its extensions:
// sodium-fabric-0.6.13+mc1.21.4.jar gives 0.6.13.
QString versionFromFileName(const QString &name)
{
    static const QRegularExpression dottedNumbers(u"(\\d+(?:\\.\\d+)+)"_s);
    QString stem = name.left(name.lastIndexOf(u'.'));
    if (stem.endsWith(".jar"_L1))
        stem.chop(4);
    return dottedNumbers.match(stem).captured(1);
}

QList<Match> findMatches(const QDir &target, const ModsManifest::Mod &mod,
                         const QList<QRegularExpression> &patterns, const QString &minecraft,
                         ModPrepPass &pass)
{
    QList<Match> matches;
    const QStringList names = pass.files(target.path());
    for (const QString &name : names) {
        if (!isModJarName(name))
            continue;
        Match match{name, withoutDisabled(name), {}};
        const FabricModInfo info = pass.modInfo(target.filePath(name));
        // The name decides only for a jar whose metadata names no mod; matching every jar's name
        // against the patterns of every set mod cost more than the rest of the search.
        const bool recognised = info.id.isEmpty()
                                    ? std::any_of(patterns.cbegin(), patterns.cend(),
                                                  [&](const auto &pattern) {
                                                      return pattern.match(match.base).hasMatch();
                                                  })
                                    : info.id.compare(mod.id, Qt::CaseInsensitive) == 0;
        if (!recognised)
            continue;
        if (!info.id.isEmpty())
            match.foundVersion = info.version;
        match.rejectsGame = !minecraft.isEmpty() && info.rejectsMinecraft(minecraft);
        matches.append(match);
    }
    return matches;
}

// The match with the highest version meeting the mod's minimum, when the mod lets a player's
// copy stand in for the set's jar. A copy made for another game version never does: the clean-up
// would take it out after the placement, and the game would start without the mod.
QString bestExistingJar(const ModsManifest::Mod &mod, const QList<Match> &matches)
{
    if (mod.forceExact || mod.minVersion.isEmpty())
        return {};
    QString best;
    QString bestVersion;
    for (const Match &match : matches) {
        if (match.rejectsGame)
            continue;
        const QString version =
            match.foundVersion.isEmpty() ? versionFromFileName(match.name) : match.foundVersion;
        if (version.isEmpty() || compareDottedVersions(version, mod.minVersion) < 0)
            continue;
        if (best.isEmpty() || compareDottedVersions(version, bestVersion) > 0) {
            best = match.name;
            bestVersion = version;
        }
    }
    return best;
}

class Placement
{
public:
    Placement(const QString &targetDir, const QString &minecraft, ModPrepPass &pass,
              PlacedModsRecord *record, ModPrepResult &result)
        : m_target(targetDir)
        , m_minecraft(minecraft)
        , m_pass(pass)
        , m_record(record)
        , m_result(result)
    {
    }

    // Places one mod; false after a failure.
    bool place(const ModsManifest::Mod &mod, const QDir &setMods, ModPlacements &placed);

private:
    QString path(const QString &name) const { return m_target.filePath(name); }
    // Takes a file that is in the way of name out for the mod forMod, into the backup folder
    // unless it holds the same bytes as replacement; false when it stays, and error says why.
    bool clearWay(const QString &name, const QString &replacement, const QString &forMod,
                  QString *error);
    bool enable(const QString &disabledName, const QString &enabledName, const QString &forMod);
    bool isPresent(const QString &file, const QString &source) const;
    bool install(const ModsManifest::Mod &mod, const QString &source);
    void adoptFound(const QString &name, const QString &source, bool setBytes);
    bool clearOtherCopies(const ModsManifest::Mod &mod, const QList<Match> &matches,
                          const QString &keep);

    QDir m_target;
    QString m_minecraft; // the set's game version
    ModPrepPass &m_pass;
    PlacedModsRecord *m_record; // null: the jars installed are not recorded
    ModPrepResult &m_result;
};

bool Placement::place(const ModsManifest::Mod &mod, const QDir &setMods, ModPlacements &placed)
{
    if (!PortableNames::isPortable(mod.file)) {
        m_result.fail(u"Bundled %1 has an unsafe file name (%2)."_s.arg(mod.id, mod.file));
        return false;
    }
    const QList<QRegularExpression> patterns = recognisers(mod, m_result);
    const QString source = setMods.filePath(mod.file);
    if (!QFileInfo::exists(source)) {
        if (!mod.required) {
            m_result.note(u"Optional bundled %1 (%2) is missing; skipped."_s.arg(mod.id, mod.file));
            return true;
        }
        m_result.fail(u"Bundled %1 is missing (%2)."_s.arg(mod.id, mod.file));
        return false;
    }

    const QList<Match> matches = findMatches(m_target, mod, patterns, m_minecraft, m_pass);
    QString keep = bestExistingJar(mod, matches);
    const bool keptExisting = !keep.isEmpty();
    if (keep.endsWith(disabledSuffix, Qt::CaseInsensitive)) {
        const QString enabled = withoutDisabled(keep);
        if (!enable(keep, enabled, mod.id))
            return false;
        m_result.note(u"Re-enabled %1 as %2"_s.arg(keep, enabled));
        keep = enabled;
    }
    bool setBytes = false; // keep is known to hold the set's jar
    if (keep.isEmpty()) {
        keep = mod.file;
        if (QFileInfo::exists(path(keep + disabledSuffix))) {
            if (!enable(keep + disabledSuffix, keep, mod.id))
                return false;
            m_result.note(u"Re-enabled %1"_s.arg(keep));
        }
        setBytes = isPresent(keep, source);
        if (setBytes)
            m_result.note(u"%1 is already present."_s.arg(keep));
        else if (!install(mod, source))
            return false;
    }
    if (keptExisting)
        m_result.note(
            u"Keeping existing %1 for %2 (meets %3)."_s.arg(keep, mod.id, mod.minVersion));
    adoptFound(keep, source, setBytes);

    placed.insert(mod.id.toLower(), keep);
    return clearOtherCopies(mod, matches, keep);
}

bool Placement::clearWay(const QString &name, const QString &replacement, const QString &forMod,
                         QString *error)
{
    if (!QFileInfo::exists(path(name)) || m_pass.removeDuplicate(path(name), replacement))
        return true;
    if (!m_pass.backUp(path(name), nullptr, error, forMod))
        return false;
    m_result.note(u"Backed up %1 before replacing it"_s.arg(name));
    return true;
}

bool Placement::enable(const QString &disabledName, const QString &enabledName,
                       const QString &forMod)
{
    QString error;
    if (clearWay(enabledName, path(disabledName), forMod, &error)
        && m_pass.relocate(path(disabledName), path(enabledName)))
        return true;
    m_result.fail(error.isEmpty() ? u"Couldn't re-enable %1"_s.arg(disabledName)
                                  : u"Couldn't re-enable %1: %2"_s.arg(disabledName, error));
    return false;
}

// The copy in the target folder is what the game loads, so it is the one checked. Comparing it
// with the set's jar byte for byte gives what its digest would, without hashing both on every
// launch: the set's jars were checked against the manifest's digests when the set was chosen.
bool Placement::isPresent(const QString &file, const QString &source) const
{
    return QFileInfo::exists(path(file)) && sameFileContents(path(file), source);
}

bool Placement::install(const ModsManifest::Mod &mod, const QString &source)
{
    QString reason;
    if (!clearWay(mod.file, source, mod.id, &reason)) {
        m_result.fail(u"Couldn't replace %1: %2"_s.arg(path(mod.file), reason));
        return false;
    }
    if (!m_pass.copy(source, path(mod.file), &reason)) {
        m_result.fail(u"Couldn't install %1 (%2)"_s.arg(mod.file, reason));
        return false;
    }
    m_result.note(u"Installed %1"_s.arg(mod.file));
    if (m_record)
        m_record->claim(mod.file);
    return true;
}

// A jar found in place that holds the set's bytes serves as the set's while it applies, but who
// put it there is not known (an earlier build, the previous launcher, or the player's own
// download of the same file): it is adopted, and the player's again once the set stops applying.
// Compared once; the claim spares later launches the comparison.
void Placement::adoptFound(const QString &name, const QString &source, bool setBytes)
{
    if (m_record && !m_record->claims(name) && (setBytes || sameFileContents(path(name), source)))
        m_record->adopt(name);
}

bool Placement::clearOtherCopies(const ModsManifest::Mod &mod, const QList<Match> &matches,
                                 const QString &keep)
{
    for (const Match &match : matches) {
        const QString jar = path(match.name);
        if (match.name == keep || !QFileInfo::exists(jar))
            continue;
        // A disabled twin of the kept jar, or its name in other letter case.
        const bool twin = match.base.compare(keep, Qt::CaseInsensitive) == 0;
        if (twin && (isSameFile(jar, path(keep)) || m_pass.removeDuplicate(jar, path(keep))))
            continue;
        if (!twin) {
            const QString id = m_pass.modInfo(jar).id;
            if (!id.isEmpty() && id.compare(mod.id, Qt::CaseInsensitive) != 0)
                continue;
        }
        m_result.note(u"Removing other %1 jar: %2"_s.arg(mod.id, match.name));
        if (QString error; !m_pass.backUp(jar, nullptr, &error, mod.id)) {
            m_result.fail(u"Couldn't remove %1: %2"_s.arg(match.name, error));
            return false;
        }
    }
    return true;
}

} // namespace

ModPrepResult placeSetMods(const QString &targetDir, const ModsManifest &set,
                           const QString &setModsDir, ModPlacements &placed, ModPrepPass &pass,
                           PlacedModsRecord *record)
{
    ModPrepResult result;
    if (!ensureFolder(targetDir, result))
        return result;
    const QDir setMods(setModsDir);
    if (setModsDir.isEmpty() || !setMods.exists()) {
        result.fail(u"Bundled Halvoran mods folder is missing: %1"_s.arg(setModsDir));
        return result;
    }
    Placement placement(targetDir, set.minecraft, pass, record, result);
    for (const ModsManifest::Mod &mod : set.mods) {
        if (!placement.place(mod, setMods, placed))
            break;
    }
    return result;
}
