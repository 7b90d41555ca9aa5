// The hidden work folders of installs and copies: a folder that can't be made says why.
#include "FileSizeLimit.h"
#include "TestEnvironment.h"
#include "core/OwnedWorkFolder.h"

#include <QFileInfo>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;

class OwnedWorkFolderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a failure told without the file system's reason ("Couldn't save Generated Pack."
    // on a full disk), and a half-made folder left behind.
    void failureSaysWhy_data()
    {
        QTest::addColumn<bool>("parentIsAFile");
        QTest::addColumn<bool>("diskFull"); // the folder can be made, its lock file can't
        QTest::addColumn<int>("error");
        QTest::newRow("parent is a file") << true << false << ENOTDIR;
        QTest::newRow("disk full") << false << true << EFBIG;
    }
    void failureSaysWhy()
    {
        QFETCH(bool, parentIsAFile);
        QFETCH(bool, diskFull);
        QFETCH(int, error);
        TestEnvironment environment;
        if (parentIsAFile)
            environment.writeFile(u"instances"_s, "not a folder");
        const QString path = environment.path(u"instances/.work"_s);
        const auto make = [path] {
            OwnedWorkFolder folder(path);
            QString reason;
            return folder.make(&reason) ? QByteArray("made") : reason.toUtf8();
        };
        // The child's files may not grow, which the system refuses as it refuses a full disk.
        const std::optional<QByteArray> reason =
            diskFull ? runWithFileSizeLimit(0, make) : std::optional(make());
        QVERIFY(reason);
        QCOMPARE(QString::fromUtf8(*reason), qt_error_string(error));
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_GUILESS_MAIN(OwnedWorkFolderTest)
#include "tst_ownedworkfolder.moc"
