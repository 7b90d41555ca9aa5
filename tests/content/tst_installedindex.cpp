/*
 * Checks how the index of installed content decides whether a search hit is already there. Files
 * are put in a temporary folder, scanFiles turns the folder into a scan, adopt takes that scan
 * together with an instance, a content type and the meta cache, and isInstalled then answers for a
 * hit. Two other ways in are covered as well: a lookup reply keyed by file hash, which needs the
 * serial from beginLookup, and noteInstalled, which needs no new scan.
 */
#include "ModJar.h"
#include "TestEnvironment.h"
#include "content/ContentMetaCache.h"
#include "content/InstalledIndex.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Gives lower-case hex. The same form keys the meta cache and the lookup replies, so a file's
// bytes and its cache entry meet only through this string.
QString sha1Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

QJsonObject hit(const QString &projectId, const QString &slug)
{
    return {{u"project_id"_s, projectId}, {u"slug"_s, slug}};
}

// The value side of a lookup reply, filed under the SHA-1 of a file. The explicit QString matters
// if string builder is enabled: the + then yields a proxy type, which would need a second
// user-defined conversion to become a JSON value.
QJsonObject versionOf(const QString &projectId)
{
    return {{u"project_id"_s, projectId}, {u"id"_s, QString(projectId + u"-v"_s)},
            {u"version_number"_s, u"1.0"_s}};
}

} // namespace

// Qt Test runs a slot once per row of its _data partner. Each run builds its own index, so the
// order of rows and slots does not matter.
class InstalledIndexTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One instance's files against one search hit: every piece of evidence, and the cases where
    // a name must not count.
    void detection_data()
    {
        QTest::addColumn<QString>("projectType");
        QTest::addColumn<QString>("file");       // below the kind folder; "/" ends a folder
        QTest::addColumn<QString>("modId");      // a mod jar's fabric.mod.json id, if any
        QTest::addColumn<QString>("knownAs");    // the project the meta cache knows the file as
        QTest::addColumn<QString>("projectId");  // the hit
        QTest::addColumn<QString>("slug");
        QTest::addColumn<bool>("installed");
        // The file name shares nothing with the slug and there is no mod id, so only the cached
        // project id can give the match.
        QTest::newRow("project id") << u"mod"_s << u"whatever.jar"_s << QString() << u"AANobbMI"_s
                                    << u"AANobbMI"_s << u"sodium"_s << true;
        QTest::newRow("prefix with dash, disabled")
            << u"mod"_s << u"sodium-fabric-0.6.0+mc1.21.jar.disabled"_s << QString() << QString()
            << u"AANobbMI"_s << u"sodium"_s << true;
        // "sod" does begin "sodium-fabric", but the next character is "i", not a separator.
        QTest::newRow("prefix needs a separator") << u"mod"_s << u"sodium-fabric.jar"_s
                                                  << QString() << QString() << u"x"_s << u"sod"_s
                                                  << false;
        // "s.jar" cannot match by name, so the id inside the jar decides, and "Sodium" has to
        // equal "sodium" with case ignored.
        QTest::newRow("fabric mod id") << u"mod"_s << u"s.jar"_s << u"Sodium"_s << QString()
                                       << u"x"_s << u"sodium"_s << true;
        QTest::newRow("pack folder name") << u"resourcepack"_s << u"faithful-32x/"_s << QString()
                                          << QString() << u"x"_s << u"faithful-32x"_s << true;
        // A space is not treated as a dash: even with case ignored, "Faithful 32x" is not
        // "faithful-32x".
        QTest::newRow("pack folder with a space") << u"resourcepack"_s << u"Faithful 32x/"_s
                                                  << QString() << QString() << u"x"_s
                                                  << u"faithful-32x"_s << false;
        QTest::newRow("longer word is another mod") << u"mod"_s << u"okzoomer.jar"_s << QString()
                                                    << QString() << u"x"_s << u"ok"_s << false;
        QTest::newRow("exact zip name") << u"resourcepack"_s << u"ok.zip"_s << QString()
                                        << QString() << u"x"_s << u"ok"_s << true;
        // By name alone this would match, since "sodium-extra-0.5" starts with "sodium-". Once the
        // cache knows the file as another project, that knowledge overrules the name.
        QTest::newRow("known other project is not this one")
            << u"mod"_s << u"sodium-extra-0.5.jar"_s << QString() << u"sodiumExtra"_s
            << u"AANobbMI"_s << u"sodium"_s << false;
        QTest::newRow("known other project by its own id")
            << u"mod"_s << u"sodium-extra-0.5.jar"_s << QString() << u"sodiumExtra"_s
            << u"sodiumExtra"_s << u"sodium-extra"_s << true;
        QTest::newRow("other type") << u"shader"_s << u"sodium.zip"_s << QString() << QString()
                                    << u"x"_s << u"sodium"_s << true;
        // The name would fit the slug exactly, so the false comes from the type asked for.
        QTest::newRow("modpacks never") << u"modpack"_s << u"sodium.jar"_s << QString()
                                        << QString() << u"x"_s << u"sodium"_s << false;
    }

    void detection()
    {
        QFETCH(QString, projectType);
        QFETCH(QString, file);
        QFETCH(QString, modId);
        QFETCH(QString, knownAs);
        QFETCH(QString, projectId);
        QFETCH(QString, slug);
        QFETCH(bool, installed);
        TestEnvironment environment;
        const QString folder = environment.path(u"game/content"_s);
        // With a mod id the bytes must be a real jar, or there would be no id to read. They also
        // supply the cache key below, so the file and its entry share one hash.
        const QByteArray bytes = modId.isEmpty() ? QByteArray("bytes of " + file.toUtf8())
                                                 : modJar(modJson(modId, u"1.0"_s));
        if (file.endsWith(u'/'))
            QVERIFY(QDir().mkpath(folder + u'/' + file));
        else
            environment.writeFile(u"game/content/"_s + file, bytes);
        ContentMetaCache meta;
        // Filled before adopt is called, as adopt is handed the cache. Without knownAs the hash
        // stays unknown and only names and mod ids are left as evidence.
        if (!knownAs.isEmpty())
            meta.setMeta(sha1Of(bytes), {{u"project_id"_s, knownAs}});
        // Modpack rows are scanned as mods, so the index does hold a file, while the question at
        // the end still uses the modpack type.
        const QString scannedType = projectType == "modpack"_L1 ? u"mod"_s : projectType;
        InstalledIndex index;
        index.adopt(u"own"_s, scannedType, InstalledIndex::scanFiles(scannedType, folder, {}), meta);
        QCOMPARE(index.isInstalled(hit(projectId, slug), projectType), installed);
    }

    // The managed mod set two levels above the mods folder counts as installed.
    void managedModSetCounts()
    {
        TestEnvironment environment;
        environment.writeFile(u"instances/.halvoran-managed/mods/fabric-api-0.1.jar"_s, "api");
        QVERIFY(QDir().mkpath(environment.path(u"instances/own/mods"_s)));
        InstalledIndex index;
        // The scan is given only the empty "own/mods" folder, so the jar has to be found from that
        // path: up past "mods" and "own" to "instances", then down into the managed set. adopt
        // returns the hashes the cache does not know.
        const QStringList unknown = index.adopt(
            u"own"_s, u"mod"_s,
            InstalledIndex::scanFiles(u"mod"_s, environment.path(u"instances/own/mods"_s), {}), {});
        QCOMPARE(unknown, QStringList{sha1Of("api")});
        QVERIFY(index.isInstalled(hit(u"P7dR8mSH"_s, u"fabric-api"_s), u"mod"_s));
    }

    // An install checks the file it is about to write: the hash decides, never a look-alike
    // name, so "sodium" installs beside "sodium-extra".
    void installIsNeverRefusedByName()
    {
        TestEnvironment environment;
        environment.writeFile(u"mods/sodium-extra-0.5.jar"_s, "extra");
        InstalledIndex index;
        index.adopt(u"own"_s, u"mod"_s,
                    InstalledIndex::scanFiles(u"mod"_s, environment.path(u"mods"_s), {}), {});
        // With hash and file name given, the "sodium-" prefix of the jar on disk no longer counts:
        // neither the hash nor the name of the new file is there.
        QVERIFY(!index.isInstalled(hit(u"AANobbMI"_s, u"sodium"_s), u"mod"_s, sha1Of("sodium"),
                                   u"sodium-0.6.jar"_s));
        // The hash is passed in upper case and still has to match, although "x.jar" is not the
        // name on disk.
        QVERIFY(index.isInstalled(hit(u"other"_s, u"sodium-extra"_s), u"mod"_s,
                                  sha1Of("extra").toUpper(), u"x.jar"_s));
    }

    // Known hashes are not read again, and what the scan had to read comes back for the cache.
    void scanReportsNewHashesOnly()
    {
        TestEnvironment environment;
        environment.writeFile(u"mods/a.jar"_s, "a");
        environment.writeFile(u"mods/b.jar"_s, "b");
        const InstalledIndex::Scan first =
            InstalledIndex::scanFiles(u"mod"_s, environment.path(u"mods"_s), {});
        QCOMPARE(first.newHashes.size(), 2);
        const InstalledIndex::Scan second =
            InstalledIndex::scanFiles(u"mod"_s, environment.path(u"mods"_s), first.newHashes);
        QVERIFY(second.newHashes.isEmpty());
        // Skipping the hashing must not drop a file from the scan: both are still listed.
        QCOMPARE(second.files.size(), 2);
    }

    // A lookup reply counts only for the lookup, instance and type it was started for; a stale
    // one is dropped and leaves the meta cache alone.
    void staleLookupIsDropped_data()
    {
        QTest::addColumn<bool>("newerLookup");
        QTest::addColumn<QString>("nowType");
        QTest::addColumn<bool>("applied");
        QTest::newRow("current") << false << u"mod"_s << true;
        QTest::newRow("a newer lookup started") << true << u"mod"_s << false;
        QTest::newRow("switched to shaders") << false << u"shader"_s << false;
    }

    void staleLookupIsDropped()
    {
        QFETCH(bool, newerLookup);
        QFETCH(QString, nowType);
        QFETCH(bool, applied);
        TestEnvironment environment;
        // Both files hold the same byte, so the reply's hash is present under either type. In the
        // shader row the reply is therefore refused for its type, not for want of a matching file.
        environment.writeFile(u"game/mods/x.jar"_s, "x");
        environment.writeFile(u"game/shaderpacks/x.zip"_s, "x");
        ContentMetaCache meta;
        InstalledIndex index;
        index.adopt(u"own"_s, u"mod"_s,
                    InstalledIndex::scanFiles(u"mod"_s, environment.path(u"game/mods"_s), {}), meta);
        const int serial = index.beginLookup();
        // Starting another lookup is enough to make the first serial stale, even though no reply
        // to the newer one arrives.
        if (newerLookup)
            index.beginLookup();
        if (nowType != "mod"_L1) {
            const QString folder = environment.path(u"game/shaderpacks"_s);
            index.adopt(u"own"_s, nowType, InstalledIndex::scanFiles(nowType, folder, {}), meta);
        }
        const QJsonObject reply{{sha1Of("x"), versionOf(u"xProject"_s)}};
        QCOMPARE(index.applyLookup(serial, u"own"_s, u"mod"_s, reply, meta), applied);
        // A dropped reply must not mark the hash as asked.
        QCOMPARE(meta.asked(sha1Of("x")), applied);
        // The slug "unrelated" fits no file name, so a match can come only from the project id the
        // reply brought.
        QCOMPARE(index.isInstalled(hit(u"xProject"_s, u"unrelated"_s), nowType), applied);
    }

    void noteInstalledMarksAtOnce()
    {
        InstalledIndex index;
        // An empty scan still sets the instance and type the index stands for, which the next
        // calls are measured against.
        index.adopt(u"own"_s, u"mod"_s, {}, {});
        QVERIFY(!index.isInstalled(hit(u"AANobbMI"_s, u"sodium"_s), u"mod"_s));
        // An install into another instance must leave this one's answer unchanged, even with the
        // same file and hit.
        index.noteInstalled(u"other"_s, u"mod"_s, u"sodium.jar"_s, hit(u"AANobbMI"_s, u"sodium"_s),
                            sha1Of("s"));
        QVERIFY(!index.isInstalled(hit(u"AANobbMI"_s, u"sodium"_s), u"mod"_s));
        index.noteInstalled(u"own"_s, u"mod"_s, u"sodium.jar"_s, hit(u"AANobbMI"_s, u"sodium"_s),
                            sha1Of("s"));
        QVERIFY(index.isInstalled(hit(u"AANobbMI"_s, u"sodium"_s), u"mod"_s));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(InstalledIndexTest)
#include "tst_installedindex.moc"
