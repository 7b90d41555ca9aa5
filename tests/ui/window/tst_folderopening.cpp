#include "TestEnvironment.h"
#include "platform/Platform.h"
#include "ui/window/FolderOpening.h"

#include <QFileInfo>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Catches a folder opened before it exists, a file handed to the file manager (which would run
// it), and an opening that bypasses the platform's door (a test run would start the desktop's
// file manager).
class FolderOpeningTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnlyFolders_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<bool>("opened");
        QTest::newRow("missing folder is made, then opened") << u"logs/of a game"_s << false
                                                            << true;
        QTest::newRow("a file of that name is left alone") << u"mods"_s << true << false;
    }

    void opensOnlyFolders()
    {
        QFETCH(QString, relative);
        QFETCH(bool, fileThere);
        QFETCH(bool, opened);
        TestEnvironment environment;
        const QString path = environment.path(relative);
        if (fileThere)
            environment.writeFile(relative, "jar");
        QList<QUrl> urls;
        Platform::setOpenUrlHook([&urls](const QUrl &url) {
            urls.append(url);
            return true;
        });
        openFolder(path);
        openFolder(QString());
        Platform::setOpenUrlHook({});
        QCOMPARE(QFileInfo(path).isDir(), !fileThere);
        QCOMPARE(urls, opened ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>());
    }
};

QTEST_GUILESS_MAIN(FolderOpeningTest)
#include "tst_folderopening.moc"
