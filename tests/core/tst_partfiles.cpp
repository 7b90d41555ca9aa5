// The launcher's own part files: names no player uses, and a clean-up that takes only those,
// only when no one has written to them for a minute, and never through a link.
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "core/PartFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString markedName = u".halvoran-0123456789abcdef.part"_s;
const QString linkedName = u".halvoran-fedcba9876543210.part"_s;

QString plantOld(const QString &path)
{
    InstanceFixtures::writeFile(path, "half a file");
    InstanceFixtures::setModified(path, QDateTime::currentDateTimeUtc().addSecs(-2 * 3600));
    return path;
}

} // namespace

class PartFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a name that leaves the target's folder, repeats, or outgrows the file-name limit
    // with a long target name.
    void namesAreFreshAndShort()
    {
        const QString longName = QString(251, u'a') + u".jar"_s; // at the 255-byte limit
        QSet<QString> seen;
        for (const QString &target : QStringList{u"/game/mods/sodium.jar"_s, u"/game/mods/"_s + longName}) {
            for (int i = 0; i < 100; ++i) {
                const QString path = PartFiles::pathBeside(target);
                QCOMPARE(QFileInfo(path).path(), u"/game/mods"_s);
                const QString name = QFileInfo(path).fileName();
                QVERIFY2(PartFiles::isPartFileName(name), qPrintable(name));
                QCOMPARE(name.toUtf8().size(), markedName.size());
                seen.insert(path);
            }
        }
        QCOMPARE(seen.size(), 200);
    }

    // Catches a player's file taken for the launcher's: only the exact shape counts.
    void recognisesOnlyItsOwnNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QTest::newRow("the launcher's") << markedName << true;
        QTest::newRow("a player's notes") << u"notes.part"_s << false;
        QTest::newRow("a pack with dots") << u"my.pack.part"_s << false;
        QTest::newRow("hidden jar part") << u".b.jar.part"_s << false;
        QTest::newRow("prefix, no digits") << u".halvoran-notes.part"_s << false;
        QTest::newRow("upper-case digits") << u".halvoran-0123456789ABCDEF.part"_s << false;
        QTest::newRow("one digit short") << u".halvoran-0123456789abcde.part"_s << false;
        QTest::newRow("one digit more") << u".halvoran-0123456789abcdef0.part"_s << false;
        QTest::newRow("disabled") << markedName + u".disabled"_s << false;
        QTest::newRow("something before") << u"x"_s + markedName << false;
        QTest::newRow("empty") << QString() << false;
    }
    void recognisesOnlyItsOwnNames()
    {
        QFETCH(QString, name);
        QTEST(PartFiles::isPartFileName(name), "ours");
    }

    // Catches the clean-up taking a player's file, a part file still being written, or
    // anything through a link; and a walk that reaches too far or not far enough.
    void removesOnlyAbandonedOwnFiles_data()
    {
        QTest::addColumn<int>("reach");
        QTest::addColumn<QStringList>("left"); // files below the folder afterwards
        const QStringList always{u".b.jar.part"_s, linkedName, u"fresh/"_s + markedName,
                                 u"my.pack.part"_s, u"notes.part"_s};
        QStringList folderOnly = always + QStringList{u"deep/er/"_s + markedName};
        folderOnly.sort();
        QTest::newRow("folder only") << int(PartFiles::Reach::folderOnly) << folderOnly;
        QTest::newRow("subfolders") << int(PartFiles::Reach::subfolders) << always;
    }
    void removesOnlyAbandonedOwnFiles()
    {
        QFETCH(int, reach);
        TestEnvironment environment;
        const QString folder = environment.path(u"game"_s);
        for (const QString &name : {u"notes.part"_s, u"my.pack.part"_s, u".b.jar.part"_s})
            plantOld(folder + u'/' + name);
        plantOld(folder + u'/' + markedName);
        plantOld(folder + u"/deep/er/"_s + markedName);
        InstanceFixtures::writeFile(folder + u"/fresh/"_s + markedName, "being written");
        // Links, one of them named like a part file, lead to a player's files elsewhere.
        const QString elsewhere = environment.path(u"elsewhere"_s);
        const QString players = plantOld(elsewhere + u'/' + markedName);
        QVERIFY(QFile::link(elsewhere, folder + u"/linked"_s));
        QVERIFY(QFile::link(players, folder + u'/' + linkedName));

        for (int start = 0; start < 3; ++start)
            PartFiles::removeAbandoned(folder, PartFiles::Reach(reach));

        QTEST(InstanceFixtures::filesBelow(folder), "left");
        QVERIFY(QFileInfo(folder + u"/linked"_s).isSymLink());
        QCOMPARE(InstanceFixtures::fileContent(players), "half a file");
    }

    // Catches the clean-up reaching into the place a folder that is itself a link leads to.
    void leavesAFolderThatIsALink_data()
    {
        QTest::addColumn<int>("reach");
        QTest::newRow("folder only") << int(PartFiles::Reach::folderOnly);
        QTest::newRow("subfolders") << int(PartFiles::Reach::subfolders);
    }
    void leavesAFolderThatIsALink()
    {
        QFETCH(int, reach);
        TestEnvironment environment;
        const QString elsewhere = environment.path(u"elsewhere"_s);
        plantOld(elsewhere + u'/' + markedName);
        plantOld(elsewhere + u"/deep/"_s + markedName);
        const QString folder = environment.path(u"game"_s);
        QVERIFY(QFile::link(elsewhere, folder));

        PartFiles::removeAbandoned(folder, PartFiles::Reach(reach));

        QCOMPARE(InstanceFixtures::filesBelow(elsewhere),
                 QStringList({markedName, u"deep/"_s + markedName}));
    }
};

QTEST_GUILESS_MAIN(PartFilesTest)
#include "tst_partfiles.moc"
