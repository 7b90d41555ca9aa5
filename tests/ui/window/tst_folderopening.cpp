#include "TestEnvironment.h"
#include "platform/Platform.h"
#include "ui/window/FolderOpening.h"

#include <QFileInfo>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Catches a folder opened before it exists, and an opening that bypasses the platform's door
// (a test run would start the desktop's file manager).
class FolderOpeningTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingFolderIsMadeThenOpened()
    {
        TestEnvironment environment;
        QList<QUrl> opened;
        Platform::setOpenUrlHook([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        const QString folder = environment.path(u"logs/of a game"_s);
        openFolder(folder);
        Platform::setOpenUrlHook({});
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
    }
};

QTEST_GUILESS_MAIN(FolderOpeningTest)
#include "tst_folderopening.moc"
