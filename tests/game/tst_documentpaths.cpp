// A name or path from a downloaded document becomes a file or folder of the data folder: one that
// can lead out of its folder could write anywhere.
#include "game/DocumentPaths.h"

#include <QTest>

using namespace Qt::StringLiterals;

class DocumentPathsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("release") << u"1.21.11"_s << true;
        QTest::newRow("fabric version") << u"1.20.1-fabric-0.4.8+build.155"_s << true;
        QTest::newRow("space and dots inside") << u"1.14 Pre-Release 5"_s << true;
        QTest::newRow("dots in a longer name") << u"..x"_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << u"."_s << false;
        QTest::newRow("dot-dot") << u".."_s << false;
        QTest::newRow("parent step") << u"x/../y"_s << false;
        QTest::newRow("parent step with backslashes") << u"x\\..\\y"_s << false;
        QTest::newRow("absolute") << u"/etc"_s << false;
        QTest::newRow("UNC") << u"\\\\server\\share"_s << false;
        QTest::newRow("drive letter") << u"C:evil"_s << false;
        QTest::newRow("stream") << u"1.0:stream"_s << false;
        QTest::newRow("NUL inside") << u"1.0\u0000x"_s << false;
        QTest::newRow("newline") << u"1.0\n"_s << false;
    }

    void fileNames()
    {
        QFETCH(QString, name);
        QTEST(isSafeFileName(name), "safe");
    }
    void relativePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("contained"); // empty: refused
        QTest::newRow("plain") << u"a/b/c.jar"_s << u"a/b/c.jar"_s;
        QTest::newRow("backslashes") << u"a\\b\\c.jar"_s << u"a/b/c.jar"_s;
        QTest::newRow("empty and dot segments") << u"a//./b/"_s << u"a/b"_s;
        QTest::newRow("dots inside names") << u"a/..b/c..jar"_s << u"a/..b/c..jar"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only dots") << u"./."_s << QString();
        QTest::newRow("parent steps") << u"a/../../b"_s << QString();
        QTest::newRow("parent steps with backslashes") << u"a\\..\\..\\b"_s << QString();
        QTest::newRow("parent step at the end") << u"a/.."_s << QString();
        QTest::newRow("absolute") << u"/etc/passwd"_s << QString();
        QTest::newRow("root of the drive") << u"\\Windows\\x.dll"_s << QString();
        QTest::newRow("UNC") << u"\\\\server\\share\\x"_s << QString();
        QTest::newRow("drive") << u"C:/x"_s << QString();
        QTest::newRow("drive-relative") << u"c:x"_s << QString();
        QTest::newRow("stream inside") << u"a/b:c"_s << QString();
    }

    void relativePaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, contained);
        QCOMPARE(containedRelativePath(path).value_or(QString()), contained);
    }
};

QTEST_GUILESS_MAIN(DocumentPathsTest)
#include "tst_documentpaths.moc"
