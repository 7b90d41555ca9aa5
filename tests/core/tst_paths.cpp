/*
 * Checks where the launcher keeps its data: the default folder under APPDATA, a folder given by
 * hand, the subfolders below it and the game folder of an instance. The data folder is
 * process-wide state behind Paths::setDataDir, so each test sets it again before it asks for a
 * path and none relies on what an earlier one left. Each test also has its own TestEnvironment,
 * which supplies the folders and variables to compare with.
 */
#include "TestEnvironment.h"
#include "core/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

class PathsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:

    void defaultDataFolderFollowsAppData()
    {
        TestEnvironment environment;
        // An empty argument chooses the default folder below APPDATA; asking for that folder also
        // has to create it.
        Paths::setDataDir({});
        QCOMPARE(Paths::dataDir(), environment.appDataDir() + u"/HalvoranLauncher"_s);
        QVERIFY(QFileInfo(Paths::dataDir()).isDir());

        environment.unset("APPDATA");
        QCOMPARE(Paths::appDataBase(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        // A variable that is set but empty gets the same fallback as a missing one, since an empty
        // base names no folder.
        environment.set("APPDATA", "");
        QCOMPARE(Paths::appDataBase(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }

    void dirOptionIsMadeAbsoluteAndClean_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected"); // relative to the working folder
        QTest::newRow("relative") << u"data"_s << u"data"_s;
        QTest::newRow("trailing separator") << u"data/"_s << u"data"_s;
        QTest::newRow("dot-dot parts") << u"a/../b/./data"_s << u"b/data"_s;
        QTest::newRow("doubled separators") << u"b//data"_s << u"b/data"_s;
    }

    void dirOptionIsMadeAbsoluteAndClean()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        TestEnvironment environment;
        const QString previous = QDir::currentPath();
        // The working folder is changed only around setDataDir and put back before dataDir() is
        // read. A relative path must therefore be resolved when it is set: resolved later, "data"
        // would land below the test's own working folder.
        QDir::setCurrent(environment.root());
        Paths::setDataDir(given);
        QDir::setCurrent(previous);
        // The system may report the working folder with its links resolved while root() is spelled
        // through one, so the expected path starts from the canonical form.
        QCOMPARE(Paths::dataDir(), QDir(environment.root()).canonicalPath() + u'/' + expected);
        QVERIFY(QFileInfo(Paths::dataDir()).isDir());
    }

    void gettersCreateTheirFoldersButDataFileCreatesNothing()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        QCOMPARE(Paths::dataFile(u"settings.json"_s), environment.dataDir() + u"/settings.json"_s);
        QVERIFY(!QFileInfo::exists(Paths::dataFile(u"settings.json"_s)));
        // The start-up clean-up lists these; a start must not create them.
        const QStringList gameDownloads = Paths::gameDownloadDirs();
        for (const QString &folder : gameDownloads)
            QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
        // This has to come after the loop above, because these four getters create the very
        // folders the loop expects to be missing.
        QCOMPARE(gameDownloads, (QStringList{Paths::librariesDir(), Paths::assetsDir(),
                                             Paths::versionsDir(), Paths::runtimeDir()}));

        const QList<std::pair<QString (*)(), QString>> getters{
            {&Paths::librariesDir, u"libraries"_s},
            {&Paths::assetsDir, u"assets"_s},
            {&Paths::versionsDir, u"versions"_s},
            {&Paths::runtimeDir, u"runtime"_s},
            {&Paths::nativesDir, u"natives"_s},
            {&Paths::logsDir, u"logs"_s},
            {&Paths::defaultGameDir, u"instances/halvoran"_s},
        };
        for (const auto &[getter, name] : getters) {
            const QString expected = environment.dataDir() + u'/' + name;
            QCOMPARE(getter(), expected);
            QVERIFY2(QFileInfo(expected).isDir(), qPrintable(name));
            // Deleting the folder between two calls catches a getter that creates it once and then
            // only remembers having done so.
            QVERIFY(QDir(expected).removeRecursively());
            QCOMPARE(getter(), expected);
            QVERIFY2(QFileInfo(expected).isDir(), qPrintable(name + u" after deletion"_s));
        }
    }

    void gameDirForAnInstance()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        QCOMPARE(Paths::gameDirFor(QString()), Paths::defaultGameDir());

        const QString other = environment.path(u"data/instances/other/minecraft"_s);
        QCOMPARE(Paths::gameDirFor(other), other);
        QVERIFY(QFileInfo(other).isDir());

        // The default folder written another way still means the default.
        QCOMPARE(Paths::gameDirFor(environment.dataDir() + u"/instances/./halvoran/"_s),
                 Paths::defaultGameDir());
    }
};

QTEST_GUILESS_MAIN(PathsTest)
#include "tst_paths.moc"
