/*
 * Tests how a mod set is verified and how one is chosen from the application folder's set and the
 * downloaded one. SetFolder writes a set to disk, two jars and a manifest with their digests; the
 * tests then alter a jar or a manifest entry and check what verifyModSet or chooseModSet makes of
 * it. The digests are taken when the jars are first written, so a jar changed later no longer
 * matches until its entry changes too. The rows of choice_data drive choice, which works out the
 * expected folder and note from them.
 */
#include "ModJar.h"
#include "ModWorld.h"
#include "mods/ModPrepResult.h"
#include "mods/ModSetChoice.h"
#include "mods/ModsManifest.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A set folder with a manifest of the given release and a client and a library jar, each listed
// with its digest.
class SetFolder
{
public:
    SetFolder(const ModWorld &world, const QString &relative, int epoch, qint64 seq)
        : m_dir(world.path(relative))
    {
        QJsonArray mods;
        for (const QString &id : {u"halvoran"_s, u"library"_s}) {
            // The last argument varies with the release: epoch 2, seq 0 gives 200, and epoch 1,
            // seq 999 gives 1099.
            const QByteArray jar = modJar(modJson(id, u"1.0"_s), 256, quint32(epoch * 100 + seq));
            const QString file = id + u"-1.0.jar"_s;
            // The jar must be on disk before its entry is built, because the digest is read back
            // from the file.
            world.put(m_dir + u"/mods"_s, file, jar);
            mods.append(
                QJsonObject{{u"id"_s, id},
                            {u"file"_s, file},
                            {u"sha256"_s, fileSha256(jarPath(file))},
                            {u"role"_s, id == "halvoran"_L1 ? u"client"_s : u"dependency"_s}});
        }
        m_manifest = QJsonObject{{u"release"_s, QJsonObject{{u"epoch"_s, epoch}, {u"seq"_s, seq}}},
                                 {u"mods"_s, mods}};
        save();
    }

    QString dir() const { return m_dir; }
    QString jarPath(const QString &file) const { return m_dir + u"/mods/"_s + file; }

    // Changes one member of the library's entry.
    void setLibrary(const QString &key, const QJsonValue &value)
    {
        // Qt's JSON getters return copies, so the entry is taken out, changed and put back level
        // by level; changing library alone would leave m_manifest as it was.
        QJsonArray mods = m_manifest.value("mods"_L1).toArray();
        // The constructor appends halvoran first, which puts the library at index 1.
        QJsonObject library = mods.at(1).toObject();
        library.insert(key, value);
        mods.replace(1, library);
        m_manifest.insert(u"mods"_s, mods);
        save();
    }

private:
    void save() const
    {
        // QFile creates no folders, so this relies on the constructor having put the jars below
        // m_dir first. WriteOnly empties the file, so nothing of a longer earlier manifest stays
        // behind.
        QFile file(modsManifestPath(m_dir));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the manifest");
        file.write(QJsonDocument(m_manifest).toJson());
    }

    QString m_dir;
    // The manifest as last saved; setLibrary changes this copy and then writes it out whole.
    QJsonObject m_manifest;
};

QString dataDir(const ModWorld &world)
{
    // downloadedModSetDir adds halvoran/current to this, so the tests write their downloaded set
    // to data/halvoran/current.
    return world.path(u"data"_s);
}

} // namespace

class TestModSetChoice : public QObject
{
    Q_OBJECT

private slots:
    void downloadedSetFolder()
    {
        QCOMPARE(downloadedModSetDir(u"/d"_s), u"/d/halvoran/current"_s);
        // An empty data folder gives an empty path, not /halvoran/current at the root of the file
        // system.
        QCOMPARE(downloadedModSetDir(QString()), QString());
    }

    void verification()
    {
        ModWorld world;
        SetFolder set(world, u"app/halvoran"_s, 1, 0);
        ModsManifest manifest;
        QString error;
        QVERIFY(verifyModSet(set.dir(), &manifest, &error));
        QCOMPARE(manifest.mods.size(), 2);
        QVERIFY(verifyModSet(set.dir()));

        QVERIFY(!verifyModSet(world.path(u"nowhere"_s), nullptr, &error));
        QCOMPARE(error, u"no folder"_s);
        // QDir takes an empty path for the current directory, so an empty set folder has to be
        // turned down explicitly.
        QVERIFY(!verifyModSet(QString(), nullptr, &error));
        QCOMPARE(error, u"no folder"_s);

        // Digests are hex in any case.
        set.setLibrary(u"sha256"_s, fileSha256(set.jarPath(u"library-1.0.jar"_s)).toUpper());
        QVERIFY(verifyModSet(set.dir(), nullptr, &error));

        // An altered jar, then a missing one; an optional missing jar passes.
        world.put(set.dir() + u"/mods"_s, u"library-1.0.jar"_s, "altered");
        QVERIFY(!verifyModSet(set.dir(), nullptr, &error));
        QCOMPARE(error, u"library-1.0.jar does not match its sha256"_s);
        QFile::remove(set.jarPath(u"library-1.0.jar"_s));
        QVERIFY(!verifyModSet(set.dir(), nullptr, &error));
        QCOMPARE(error, u"library-1.0.jar is missing"_s);
        set.setLibrary(u"required"_s, false);
        QVERIFY(verifyModSet(set.dir(), nullptr, &error));
    }

    // A set shipped without a manifest is read from its jars and has no digests to check.
    void setWithoutManifest()
    {
        ModWorld world;
        const QString dir = world.path(u"app/halvoran"_s);
        // The folder must exist, or the error would be "no folder" and not the one about missing
        // jars.
        QDir().mkpath(dir);
        QString error;
        QVERIFY(!verifyModSet(dir, nullptr, &error));
        QCOMPARE(error, u"No Halvoran mods-manifest.json and no bundled jars in "_s + dir);
        world.put(dir + u"/mods"_s, u"halvoran-client-1.jar"_s, "jar");
        QVERIFY(verifyModSet(dir, nullptr, &error));
    }

    // Catches the older set winning, and a damaged set being handed out.
    void choice_data()
    {
        QTest::addColumn<int>("appEpoch"); // 0: no application-folder set
        QTest::addColumn<qint64>("appSeq");
        QTest::addColumn<int>("downloadedEpoch"); // 0: no downloaded set
        QTest::addColumn<qint64>("downloadedSeq");
        QTest::addColumn<QString>("damaged"); // "app", "downloaded" or both
        QTest::addColumn<QString>("chosen");  // "app", "downloaded" or empty
        QTest::newRow("same release: downloaded")
            << 1 << qint64(5) << 1 << qint64(5) << QString() << u"downloaded"_s;
        QTest::newRow("higher seq, lower epoch loses")
            << 2 << qint64(0) << 1 << qint64(999) << QString() << u"app"_s;
        QTest::newRow("higher epoch wins whatever the seq")
            << 1 << qint64(999) << 2 << qint64(0) << QString() << u"downloaded"_s;
        QTest::newRow("lower seq loses")
            << 1 << qint64(5) << 1 << qint64(4) << QString() << u"app"_s;
        // By release the downloaded set would win here, 3 against 1; only the damage hands the
        // choice to the application's set.
        QTest::newRow("damaged downloaded set falls back")
            << 1 << qint64(0) << 3 << qint64(0) << u"downloaded"_s << u"app"_s;
        QTest::newRow("damaged application set falls back")
            << 3 << qint64(0) << 1 << qint64(0) << u"app"_s << u"downloaded"_s;
        QTest::newRow("only downloaded")
            << 0 << qint64(0) << 1 << qint64(0) << QString() << u"downloaded"_s;
        QTest::newRow("only application")
            << 1 << qint64(0) << 0 << qint64(0) << QString() << u"app"_s;
        QTest::newRow("neither verifies")
            << 1 << qint64(0) << 1 << qint64(0) << u"app downloaded"_s << QString();
        QTest::newRow("no set at all")
            << 0 << qint64(0) << 0 << qint64(0) << QString() << QString();
    }
    void choice()
    {
        QFETCH(int, appEpoch);
        QFETCH(qint64, appSeq);
        QFETCH(int, downloadedEpoch);
        QFETCH(qint64, downloadedSeq);
        QFETCH(QString, damaged);
        QFETCH(QString, chosen);
        ModWorld world;
        const QString appDir = world.path(u"app/halvoran"_s);
        const QString downloadedDir = downloadedModSetDir(dataDir(world));
        // The temporary is built just for the files its constructor writes, which stay after it is
        // gone. Epoch 0 leaves the set out.
        if (appEpoch > 0)
            SetFolder(world, u"app/halvoran"_s, appEpoch, appSeq);
        if (downloadedEpoch > 0)
            SetFolder(world, u"data/halvoran/current"_s, downloadedEpoch, downloadedSeq);
        // The application's jar is altered and the downloaded one removed, so the two messages in
        // the note tell which set was turned down. "app downloaded" contains both words and
        // damages both sets.
        if (damaged.contains("app"_L1))
            world.put(appDir + u"/mods"_s, u"library-1.0.jar"_s, "damaged");
        if (damaged.contains("downloaded"_L1))
            QFile::remove(downloadedDir + u"/mods/library-1.0.jar"_s);

        const QString expected = chosen == "app"_L1          ? appDir
                                 : chosen == "downloaded"_L1 ? downloadedDir
                                                             : QString();
        QString note;
        QCOMPARE(chooseModSet(appDir, dataDir(world), &note), expected);
        // In the rows with damage, the damaged set would win by its release or both are damaged,
        // so its reason has to appear in the note.
        QCOMPARE(note.contains(u"library-1.0.jar does not match its sha256"_s),
                 damaged.contains("app"_L1));
        QCOMPARE(note.contains(u"library-1.0.jar is missing"_s), damaged.contains("downloaded"_L1));

        // The chosen set's manifest comes with it, so a caller need not verify that set again.
        ModsManifest manifest;
        QCOMPARE(chooseModSet(appDir, dataDir(world), nullptr, &manifest), expected);
        const bool appChosen = chosen == "app"_L1;
        // With nothing chosen the manifest has epoch 1, seq 0 and no mods. Where neither set
        // verifies, both have that same release, so the empty mods list is what shows that no
        // rejected manifest was handed out.
        QCOMPARE(manifest.epoch, chosen.isEmpty() ? 1 : appChosen ? appEpoch : downloadedEpoch);
        QCOMPARE(manifest.seq, chosen.isEmpty() ? 0 : appChosen ? appSeq : downloadedSeq);
        QCOMPARE(manifest.mods.size(), chosen.isEmpty() ? 0 : 2);
    }

    void emptyFolderPaths()
    {
        ModWorld world;
        SetFolder downloaded(world, u"data/halvoran/current"_s, 1, 0);
        QCOMPARE(chooseModSet(QString(), dataDir(world)), downloaded.dir());
        // Both sets exist from here on with the same release, a tie the downloaded one would win;
        // only the empty data folder leaves it out.
        SetFolder app(world, u"app/halvoran"_s, 1, 0);
        QCOMPARE(chooseModSet(app.dir(), QString()), app.dir()); // no downloaded set looked for
    }
};

QTEST_GUILESS_MAIN(TestModSetChoice)
#include "tst_modsetchoice.moc"
