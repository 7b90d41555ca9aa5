// A name or path from a downloaded document becomes a file or folder of the data folder: one that
// can lead out of its folder could write anywhere.
#include "game/DocumentPaths.h"

#include <QTest>

using namespace Qt::StringLiterals;

class DocumentPathsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void relativePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("contained"); // empty: refused
        QTest::newRow("plain") << u"a/b/c.jar"_s << u"a/b/c.jar"_s;
        QTest::newRow("backslashes") << u"a\\b\\c.jar"_s << u"a/b/c.jar"_s;
        // Empty and "." segments are dropped, so the five segments of "a//./b/" leave "a/b".
        QTest::newRow("empty and dot segments") << u"a//./b/"_s << u"a/b"_s;
        // Two dots are a parent step just when they are the whole segment; "..b" and "c..jar" are
        // ordinary names.
        QTest::newRow("dots inside names") << u"a/..b/c..jar"_s << u"a/..b/c..jar"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only dots") << u"./."_s << QString();
        QTest::newRow("parent steps") << u"a/../../b"_s << QString();
        QTest::newRow("parent steps with backslashes") << u"a\\..\\..\\b"_s << QString();
        // Refused although it leads no higher than the start: a parent step is not resolved
        // against the segments before it.
        QTest::newRow("parent step at the end") << u"a/.."_s << QString();
        QTest::newRow("absolute") << u"/etc/passwd"_s << QString();
        QTest::newRow("root of the drive") << u"\\Windows\\x.dll"_s << QString();
        QTest::newRow("UNC") << u"\\\\server\\share\\x"_s << QString();
        QTest::newRow("drive") << u"C:/x"_s << QString();
        QTest::newRow("drive-relative") << u"c:x"_s << QString();
        // On Windows a colon inside a name opens an alternate stream of the file "b".
        QTest::newRow("stream inside") << u"a/b:c"_s << QString();
        // System calls that take C strings would end the name at the NUL and open "b.jar".
        QTest::newRow("NUL in a segment") << u"a/b.jar\u0000.txt"_s << QString();
        QTest::newRow("device name segment") << u"a/CONOUT$/b.jar"_s << QString();
    }

    void relativePaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, contained);
        // A refusal becomes an empty string here, which is how the rows write it.
        QCOMPARE(containedRelativePath(path).value_or(QString()), contained);
    }
};

QTEST_GUILESS_MAIN(DocumentPathsTest)
#include "tst_documentpaths.moc"
