/*
 * Tests the result that preparation steps report into, and the helpers that create folders, list
 * managed jars and compare or hash files. Apart from firstFailureWins, which touches no disk, each
 * test builds its own ModWorld and writes files with put, whose return value is used as the path
 * of the file written.
 */
#include "ModWorld.h"
#include "mods/ModPrepResult.h"

#include <QCryptographicHash>
#include <QTest>

using namespace Qt::StringLiterals;

class TestModPrepResult : public QObject
{
    Q_OBJECT

private slots:
    // Catches a later failure overwriting the first one's message.
    void firstFailureWins()
    {
        ModPrepResult result;
        result.note(u"Installed a.jar"_s);
        result.fail(u"first"_s);
        result.fail(u"second"_s);
        QVERIFY(!result.ok);
        QCOMPARE(result.error, u"first"_s);
        QCOMPARE(result.log, (QStringList{u"Installed a.jar"_s, u"first"_s, u"second"_s}));

        // merge returns false when the result taken in has failed, and carries over its error and
        // log lines.
        ModPrepResult pass;
        QVERIFY(!pass.merge(result));
        QCOMPARE(pass.error, u"first"_s);
        QCOMPARE(pass.log, result.log);
    }

    void ensureFolderBelowAFile()
    {
        ModWorld world;
        world.put(world.path(u"game"_s), u"file"_s, "x");
        // game/file is a regular file, so no folder can be made beneath it, whatever the user's
        // rights.
        const QString folder = world.path(u"game/file/mods"_s);
        ModPrepResult result;
        QVERIFY(!ensureFolder(folder, result));
        QCOMPARE(result.error, u"Couldn't create folder "_s + folder);
        QCOMPARE(result.log, QStringList{result.error});
        // result still holds the earlier failure, so the return value speaks for this call alone.
        QVERIFY(ensureFolder(world.path(u"a/b/c"_s), result));
    }

    // Catches disabled jars, "._" files or a case-insensitive sort reaching the class path.
    void managedJarsForTheClassPath()
    {
        ModWorld world;
        QCOMPARE(managedModsDir(world.modsDir()), world.managedDir());
        QVERIFY(managedModJars(world.modsDir()).isEmpty());
        for (const QString &name :
             {u"a.jar"_s, u"B.JAR"_s, u"c.jar.disabled"_s, u"._d.jar"_s, u"notes.txt"_s})
            world.put(world.managedDir(), name, "x");
        // B.JAR comes before a.jar because capitals have lower code points; its suffix shows that
        // .jar matches in any case.
        QCOMPARE(managedModJars(world.modsDir()),
                 (QStringList{world.managedDir() + u"/B.JAR"_s, world.managedDir() + u"/a.jar"_s}));
    }

    void sameContents()
    {
        ModWorld world;
        const QString folder = world.path(u"f"_s);
        const QByteArray large(3 * 1024 * 1024 + 5, 'q'); // more than one read
        QByteArray almost = large;
        // Only the last byte differs, so neither the sizes nor the first read can tell the two
        // files apart.
        almost[almost.size() - 1] = 'r';
        QVERIFY(
            sameFileContents(world.put(folder, u"a"_s, large), world.put(folder, u"b"_s, large)));
        QVERIFY(!sameFileContents(folder + u"/a"_s, world.put(folder, u"c"_s, almost)));
        QVERIFY(!sameFileContents(folder + u"/a"_s, world.put(folder, u"d"_s, large.left(10))));
        QVERIFY(sameFileContents(world.put(folder, u"e"_s, {}), world.put(folder, u"f"_s, {})));
        // An unreadable file equals nothing, not even itself.
        QVERIFY(!sameFileContents(folder + u"/missing"_s, folder + u"/missing"_s));
    }

    void sha256OfFiles()
    {
        ModWorld world;
        const QByteArray content(100000, 'z');
        const QString path = world.put(world.path(u"f"_s), u"x.jar"_s, content);
        QCOMPARE(fileSha256(path),
                 QString::fromLatin1(
                     QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(fileSha256(world.path(u"missing.jar"_s)), QString());
        QCOMPARE(fileSha256(world.path(u"f"_s)), QString()); // a folder cannot be read
    }
};

// The moc output has to be included after the class, since Q_OBJECT stands in a .cpp file.
QTEST_GUILESS_MAIN(TestModPrepResult)
#include "tst_modprepresult.moc"
