// Switching content files on and off: the rename each way, and every refusal, which names its
// reason and leaves the folder as it was.
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "Unprivileged.h"
#include "content/ContentSwitch.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Builds the expected text from the error number, since its wording depends on the platform and
// locale.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// One data-driven test covers success and refusal alike: a row lays out files, switches one entry,
// and gives the expected error and file list.
class ContentSwitchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void switchesByRenaming_data()
    {
        QTest::addColumn<QStringList>("files");  // below the game folder, written first
        QTest::addColumn<QString>("path");       // the entry switched, below the game folder
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("after");  // files below the game folder afterwards
        QTest::addColumn<QString>("reason");     // empty when the switch succeeds
        QTest::addColumn<bool>("readOnlyFolder"); // the entry's folder refuses changes

        // Enabling strips the suffix: mods/x.jar.disabled becomes mods/x.jar, and the error stays
        // empty.
        QTest::newRow("enable") << QStringList{u"mods/x.jar.disabled"_s}
                                << u"mods/x.jar.disabled"_s << true
                                << QStringList{u"mods/x.jar"_s} << QString() << false;
        QTest::newRow("disable") << QStringList{u"mods/x.jar"_s} << u"mods/x.jar"_s << false
                                 << QStringList{u"mods/x.jar.disabled"_s} << QString() << false;
        QTest::newRow("data pack in a world")
            << QStringList{u"saves/World/datapacks/tweaks.zip"_s}
            << u"saves/World/datapacks/tweaks.zip"_s << false
            << QStringList{u"saves/World/datapacks/tweaks.zip.disabled"_s} << QString() << false;

        // Refusals: the folder stays as it was.
        const QStringList both{u"mods/x.jar"_s, u"mods/x.jar.disabled"_s};
        // A plain POSIX rename would silently replace x.jar.disabled and lose its bytes, so a
        // taken name has to be refused. The reason gives the bare file name, not the path.
        QTest::newRow("target name taken") << both << u"mods/x.jar"_s << false << both
                                           << u"x.jar.disabled is already there"_s << false;
        QTest::newRow("enabling, enabled name taken")
            << both << u"mods/x.jar.disabled"_s << true << both
            << u"x.jar is already there"_s << false;
        // The other jar makes sure the mods folder exists, so the missing entry is the one cause
        // of ENOENT.
        QTest::newRow("file gone") << QStringList{u"mods/other.jar"_s} << u"mods/x.jar"_s << false
                                   << QStringList{u"mods/other.jar"_s} << systemReason(ENOENT)
                                   << false;
        // Renaming needs write permission on the folder, not on the file, so a read-only folder
        // gives EACCES.
        QTest::newRow("folder read-only") << QStringList{u"mods/x.jar"_s} << u"mods/x.jar"_s
                                          << false << QStringList{u"mods/x.jar"_s}
                                          << systemReason(EACCES) << true;
        // Switched off, a pack folder would no longer be listed, so never come back on.
        const QStringList packFolder{u"saves/World/datapacks/Pack/pack.mcmeta"_s};
        // The path names the folder Pack itself; the file inside it is there to make the folder
        // exist.
        QTest::newRow("data-pack folder")
            << packFolder << u"saves/World/datapacks/Pack"_s << false << packFolder
            << u"it is a folder"_s << false;
        QTest::newRow("enabling an enabled file")
            << QStringList{u"mods/x.jar"_s} << u"mods/x.jar"_s << true
            << QStringList{u"mods/x.jar"_s} << u"it is already enabled"_s << false;
        // Upper case is no suffix of ours: "x.jar.DISABLED.disabled" would follow.
        QTest::newRow("disabling a disabled file")
            << QStringList{u"mods/x.jar.disabled"_s} << u"mods/x.jar.disabled"_s << false
            << QStringList{u"mods/x.jar.disabled"_s} << u"it is already disabled"_s << false;
        // The suffix is matched case-sensitively: x.jar.DISABLED counts as an enabled file, so
        // switching it on is refused and the name stays.
        QTest::newRow("enabling an upper-case suffix")
            << QStringList{u"mods/x.jar.DISABLED"_s} << u"mods/x.jar.DISABLED"_s << true
            << QStringList{u"mods/x.jar.DISABLED"_s} << u"it is already enabled"_s << false;
    }

    void switchesByRenaming()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, path);
        QFETCH(bool, on);
        QFETCH(QStringList, after);
        QFETCH(QString, reason);
        QFETCH(bool, readOnlyFolder);
        // A process running as root ignores missing write permission and the rename would succeed,
        // so this row makes sense only without such privileges.
        if (readOnlyFolder)
            READ_ONLY_FOLDER_OR_SKIP();
        TestEnvironment environment;
        const QString game = environment.path(u"game"_s);
        // Each file's content is its own path below the game folder, so the bytes later show which
        // file ended up where.
        for (const QString &file : files)
            environment.writeFile(u"game/"_s + file, file.toUtf8());
        // The parent of the entry, such as game/mods for mods/x.jar. It is worked out from the
        // path alone, so it also holds when the entry is missing.
        const QString folder = QFileInfo(game + u'/' + path).path();
        const QFileDevice::Permissions mode = QFileInfo(folder).permissions();
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(folder, mode & ~(QFile::WriteOwner | QFile::WriteUser
                                                           | QFile::WriteGroup | QFile::WriteOther)));
        // A failing QCOMPARE returns early, so the guard puts the permissions back on every way
        // out. Declared after environment, it runs before environment is destroyed.
        const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, mode); });
        // Hashed after the permission change, so nothing but the switch lies between this hash and
        // the one compared at the end.
        const QByteArray before = InstanceFixtures::treeHash(game);

        QString error;
        const bool switched = switchContentFile(game + u'/' + path, on, &error);
        QCOMPARE(error, reason);
        // The reason column decides both checks: an empty one means the switch must succeed, any
        // other text means it must return false.
        QCOMPARE(switched, reason.isEmpty());
        // The lists are compared in order, so a row with several files must name them as
        // filesBelow returns them.
        QCOMPARE(InstanceFixtures::filesBelow(game), after);
        // Each succeeding row has exactly one file, so first() pairs old and new name: after
        // enabling, mods/x.jar must still hold the text "mods/x.jar.disabled".
        if (switched) // the bytes travel with the name
            QCOMPARE(InstanceFixtures::fileContent(game + u'/' + after.first()),
                     files.first().toUtf8());
        else
            QCOMPARE(InstanceFixtures::treeHash(game), before);
    }
};

QTEST_GUILESS_MAIN(ContentSwitchTest)
#include "tst_contentswitch.moc"
