#pragma once

#include "mods/FabricModInfo.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>

class PlacedModsRecord;
struct ModPrepResult;

// The folder that keeps the jars a preparation takes out of modsDir: "../.halvoran-removed-mods"
// from modsDir, one "yyyyMMdd-HHmmss" sub-folder per pass.
QString removedModsDir(const QString &modsDir);

// The folder of a pass's backup folder that keeps the jars taken out of the managed folder.
inline constexpr QLatin1StringView managedBackupsFolder(".halvoran-managed");

// True when a and b name one file: the same path, or, where the file system ignores letter case,
// names of one folder that differ only in case.
bool isSameFile(const QString &a, const QString &b);

// What the steps of one mods-folder preparation share.
//
// Each jar's fabric.mod.json is read at most once per pass, and each folder listed once until
// the pass changes it: the answers are kept by path and follow the files that this class moves or
// copies. Files changed behind its back during the pass are not noticed. What a jar's metadata
// said is also kept for later passes in this process, as long as the jar's size and times stay
// the same, so the preparation before the next launch reads only the jars that changed.
//
// No jar is deleted through it unless a byte-identical copy stays: jars taken out of the mods
// folder or the managed folder go into the pass's backup folder, under their path relative to
// the mods folder, or to the managed folder below ".halvoran-managed".
//
// The backup folder and the folders below it are the launcher's own: a link found there was made
// by someone else, and no jar is moved through one.
//
// One object per pass, used on one thread at a time (the launch runs it on the thread pool).
class ModPrepPass
{
public:
    // With asides, each jar of modsDir that the pass backs up is noted there before it moves,
    // so that the player's own come back once the set stops applying.
    explicit ModPrepPass(const QString &modsDir, PlacedModsRecord *asides = nullptr,
                         const QDateTime &start = QDateTime::currentDateTime());

    // The absolute, cleaned backup root, where the preparation never looks for mods.
    QString removedRoot() const { return m_removedRoot; }
    // removedRoot() plus the pass's stamp.
    QString backupDir() const { return m_backupDir; }

    // The jar's fabric.mod.json; an empty id when it cannot be read.
    FabricModInfo modInfo(const QString &jarPath);
    // The plain, non-hidden files of folder, in the folder's own order.
    QStringList files(const QString &folder);

    // Moves a jar within or between the folders the game loads jars from, as move does. A
    // target in the backup folder is refused: only backUp goes there, noting the player's jars
    // first.
    bool relocate(const QString &from, const QString &to, QString *error = nullptr);
    // Moves a file out of the backup folder to to, as move does; one from anywhere else is
    // refused.
    bool putBack(const QString &backup, const QString &to, QString *error = nullptr);
    // Copies without replacing an existing target; on false error, when given, says why (a full
    // disk as "No space left on device").
    bool copy(const QString &from, const QString &to, QString *error = nullptr);
    // Deletes duplicate when it is a file other than original holding the same bytes.
    bool removeDuplicate(const QString &duplicate, const QString &original);

    // Moves the jar into the backup folder, at the first free name (".1", ".2", ... appended),
    // which backupPath receives; false when it is still where it was, and then error, when
    // given, says why. A jar of modsDir is noted in the pass's record first (forMod: the set's
    // mod it makes way for), and stays when that cannot be written.
    bool backUp(const QString &path, QString *backupPath = nullptr, QString *error = nullptr,
                const QString &forMod = {});

    // A jar to back up, the set's mod it makes way for or is a copy of (empty for another
    // reason), and why it leaves, for the log.
    struct Leaving {
        QString path;
        QString forMod;
        QString reason;
    };
    // Backs the jars up in order as backUp does, but notes those of modsDir in the record all
    // in one write before the first of them moves. Returns how many moved; when not all did,
    // the next one is still where it was, error says why, and the jars from it on are tried no
    // further and noted no more.
    qsizetype backUpAll(const QList<Leaving> &jars, QString *error = nullptr);
    // backUpAll, with a line in result for each jar moved ("Moved … out of mods: " its reason),
    // and the failure of the first that could not move.
    void takeOut(const QList<Leaving> &jars, ModPrepResult &result);

    // How the pass moves a file; Platform::moveEntry unless replaced (a test watching the moves).
    using Move = std::function<bool(const QString &from, const QString &to, QString *error)>;
    void setMove(Move move) { m_move = std::move(move); }

    // Why nothing may be moved into or out of folder (the backup root or below it): the first
    // folder on the way down from the root that is a link. Empty when there is none.
    QString linkRefusalFor(const QString &folder) const;

private:
    // Renames, or copies and then deletes the source; never replaces an existing target. On
    // false both files are as they were, and error, when given, has the system's reason.
    bool move(const QString &from, const QString &to, QString *error = nullptr);
    bool remove(const QString &path);
    QString backupPathFor(const QString &key) const;
    // backUpAll, which also gives the backup path of the last jar moved.
    qsizetype backUpInOrder(const QList<Leaving> &jars, QString *error, QString *lastBackupPath);
    void forgetListingOf(const QString &path);

    QString m_modsDir;     // absolute, cleaned
    QString m_managedDir;  // absolute, cleaned
    QString m_removedRoot; // absolute, cleaned
    QString m_backupDir;
    PlacedModsRecord *m_asides; // null: backups are not noted
    Move m_move;
    QHash<QString, FabricModInfo> m_infos;  // by absolute, cleaned path
    QHash<QString, QStringList> m_listings; // likewise
};
