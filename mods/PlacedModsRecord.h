#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Which jars of an instance's mods folder the mod set's preparation copied in, each with the
// SHA-256 it was copied with. Only these are the set's: any other jar is the player's, one with
// a set jar's name included, and so is a placed jar whose bytes have changed since. The record
// is the file ".halvoran-placed-mods.json" beside the mods folder, so it goes wherever the
// instance is copied. A missing, unreadable or malformed record claims nothing.
//
// One object per preparation; any thread. Claiming and checking claims hash the jars.
class PlacedModsRecord
{
public:
    // Reads the record of modsDir (absolute and cleaned).
    explicit PlacedModsRecord(const QString &modsDir);

    static QString pathFor(const QString &modsDir);

    // The jar name in the mods folder holds a set jar's bytes: the preparation copied it in, or
    // found it in place.
    void claim(const QString &name);
    bool claims(const QString &name) const { return m_claims.contains(name); }
    // Drops the claims of jars that are gone or hold other bytes now, and returns the names of
    // the claimed jars still there: the name claimed, or that name with ".disabled" once the
    // player switched the jar off.
    QStringList checkClaims();
    // Drops the claims of jars gone under both names, without reading any jar: a jar put back
    // later, even with the same bytes, is the player's.
    void forgetRemoved();
    // The jar, under either name, has left the mods folder.
    void release(const QString &name);

    // Writes the record when its claims changed, and removes it once it claims nothing. On
    // false error says why; the claims of this preparation are then lost, never a player's file.
    bool save(QString *error = nullptr);

private:
    // Keeps the claims of jars still there and returns their names as found; with compareBytes,
    // only of those still holding the bytes claimed.
    QStringList keepPlaced(bool compareBytes);
    // The name under which the claimed jar is there (with its bytes, when digest is given);
    // empty when it is not.
    QString placedName(const QString &name, const QString &digest) const;

    QString m_modsDir;
    QMap<QString, QString> m_claims; // jar name -> lower-case hex SHA-256
    bool m_changed = false;
};
