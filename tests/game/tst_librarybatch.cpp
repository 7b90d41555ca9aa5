// The first batch of an installation, planned from a profile: every download with the hash and
// size the profile gives, and the jars that come without any hash listed for the archive check.
#include "TestEnvironment.h"
#include "core/Paths.h"
#include "game/LibraryBatch.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

class LibraryBatchTest : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;

private Q_SLOTS:
    void initTestCase() { Paths::setDataDir(m_environment.dataDir()); }

    // The real loader profile gives hash and size beside the name for most libraries: they are
    // checked like any download; the rest are the ones the archive check guards.
    void realLoaderProfileHashes()
    {
        QFile file(QStringLiteral(HALVORAN_REAL_FIXTURES)
                   + u"/fabric-meta/installed-profile-fabric-loader-0.16.9-1.21.1.json"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const LibraryBatch plan =
            planLibraryBatch(QJsonDocument::fromJson(file.readAll()).object(), u"v"_s);
        QCOMPARE(plan.jobs.size(), 8);
        const Downloader::Job &asm_ = plan.jobs.first();
        QVERIFY(asm_.path.endsWith("org/ow2/asm/asm/9.7.1/asm-9.7.1.jar"_L1));
        QCOMPARE(asm_.sha1, u"f0ed132a49244b042cd0e15702ab9f2ce3cc8436"_s);
        QCOMPARE(asm_.size, 126093);
        QStringList unhashed;
        for (const QString &path : plan.unhashedJars)
            unhashed.append(QFileInfo(path).fileName());
        QCOMPARE(unhashed,
                 QStringList({u"intermediary-1.21.1.jar"_s, u"fabric-loader-0.16.9.jar"_s}));
    }
};

QTEST_GUILESS_MAIN(LibraryBatchTest)
#include "tst_librarybatch.moc"
