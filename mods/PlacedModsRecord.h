#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Which jars of an instance's mods folder hold the mod set's jars, each with the SHA-256 it had
// when the preparation copied it in or found it in place. Only these are the set's while it
// applies: any other jar is the player's, and so is a claimed jar whose bytes have changed since.
// A jar found in place (adopted) may be the player's own download of the set's file, so it is the
// player's again once the set stops applying; one the set copied in is the set's. The record
// is the file ".halvoran-placed-mods.json" beside the mods folder, so it goes wherever the
// instance is copied. A missing, unreadable, malformed or oversized record claims nothing, and so
// does a link of that name, which is neither read nor written through; the launcher never writes
// one larger than it reads.
//
// It also keeps the player's jars that a preparation took aside into the backup folder, so that
// they come back, once, when the set stops applying or no longer places a jar in their place.
// Each is written down before it moves, those of one step of a preparation together, so a
// preparation that dies half-way leaves none unlisted. Jars taken aside before it kept them (by
// earlier builds) are not known, and stay where they are; the record notes once the player has
// been told where those holding the set's bytes lie.
//
// Builds before and after this one read the same file: every field added since the first
// ("aside", its "mod", a claim's "adopted", "setCopiesTold", "formatVersion") is optional, and a
// build that doesn't know it passes it over. A record without "formatVersion" 2 was written by an
// earlier build, which claimed the jars it found in place as if it had copied them in, and took
// aside the jars it knew by their bytes under an empty mod, as it did the jars it took out for
// other reasons: its claims read as adopted, and its entries with an empty mod as jars of their
// own mod. Written again, it takes this build's shape.
//
// One object per preparation; any thread. Claiming and checking claims hash the jars.
class PlacedModsRecord
{
public:
    // A jar of the player's that a preparation took aside.
    struct Aside {
        QString file;   // its path in the mods folder, "/" separators
        QString backup; // its path in the backup folder, likewise
        // The lower-case id of the set's mod it made way for, or that it is a copy of when it
        // left for another game; empty when it left for another reason; none when the record
        // does not tell, which reads as the jar's own mod.
        std::optional<QString> forMod;
    };

    // Reads the record of modsDir (absolute and cleaned).
    explicit PlacedModsRecord(const QString &modsDir);

    static QString pathFor(const QString &modsDir);

    // A record was there but could not be read (malformed or oversized): the set applied here,
    // and the jars it listed to come back are not known.
    bool unreadable() const { return m_unreadable; }

    // The jar name in the mods folder holds a set jar's bytes, which the preparation copied in.
    void claim(const QString &name);
    // The same for a jar the preparation found in place, unless it is claimed already.
    void adopt(const QString &name);
    bool claims(const QString &name) const { return m_claims.contains(name); }
    // True when the claimed jar name (or name without ".disabled") was found in place, or is
    // claimed by an earlier build's record, which does not tell.
    bool adopted(const QString &name) const;
    // Drops the claims of jars that are gone or hold other bytes now, and returns the names of
    // the claimed jars still there: the name claimed, or that name with ".disabled" once the
    // player switched the jar off.
    QStringList checkClaims();
    // Drops the claims of jars gone under both names, without reading any jar: a jar put back
    // later, even with the same bytes, is the player's. Returns the names of those still there,
    // as checkClaims does.
    QStringList forgetRemoved();
    // True when the claimed jar name still holds the bytes claimed; it is hashed.
    bool holdsClaimedBytes(const QString &name) const;
    // The digests claimed, lower-case hex.
    QStringList claimedDigests() const;
    // The jar, under either name, has left the mods folder.
    void release(const QString &name);

    // The preparation is about to move these jars (file below the mods folder, backup below the
    // backup folder, forMod the set's mod each makes way for, empty for another reason) in this
    // order. Each that is not a claimed jar still holding the bytes claimed (hashed only then)
    // is the player's, and so is an adopted one; they are listed in one write of the record
    // before any of them moves.
    // Returns how many, from the first, may move: all of them, or, with error saying why, up to
    // the first that cannot be listed, or up to the first of the player's when the record
    // cannot be written. A jar listed that never moved is passed over when the jars come back.
    qsizetype takingAside(const QList<Aside> &jars, QString *error);
    // The player's jars taken aside, in the order they were.
    QList<Aside> asides() const { return m_asides; }
    // The jar taken aside is back, or is not to come back.
    void forgetAside(const Aside &aside);

    // The player has been told where the backups of earlier builds that hold the set's bytes
    // lie, or there were none to tell of. Noted now, or, with WithNextChange, kept only when
    // the record is written for another reason.
    enum class Write { Now, WithNextChange };
    bool earlierSetCopiesTold() const { return m_setCopiesTold; }
    void markEarlierSetCopiesTold(Write write);

    // Writes the record when it changed, and removes it once it claims and lists nothing, and
    // notes nothing of backups that are there. On false error says why; the claims of this
    // preparation are then lost, never a player's file. A record that would be too large to be
    // read back is not written.
    bool save(QString *error = nullptr);

private:
    struct Claim {
        QString digest; // lower-case hex SHA-256
        bool adopted = false;
    };

    void claim(const QString &name, const Claim &entry);
    // Keeps the claims of jars still there and returns their names as found; with compareBytes,
    // only of those still holding the bytes claimed.
    QStringList keepPlaced(bool compareBytes);
    // The name under which the claimed jar is there (with its bytes, when digest is given);
    // empty when it is not.
    QString placedName(const QString &name, const QString &digest) const;

    QString m_modsDir;
    QMap<QString, Claim> m_claims; // by jar name
    QList<Aside> m_asides;
    bool m_setCopiesTold = false;
    bool m_unreadable = false;
    bool m_changed = false;
};
