// Paths from downloaded documents: whatever a document made for any system says, the result
// stays inside its folder.
#include "game/SafePath.h"

#include <QTest>

using namespace Qt::StringLiterals;

class SafePathTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void containedRelativePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("contained"); // empty: refused
        QTest::newRow("plain") << u"a/b/c.jar"_s << u"a/b/c.jar"_s;
        QTest::newRow("backslashes") << u"a\\b\\c.jar"_s << u"a/b/c.jar"_s;
        // Empty and "." segments are dropped, so "a//./b/" keeps only a and b.
        QTest::newRow("empty and dot segments") << u"a//./b/"_s << u"a/b"_s;
        // Only a segment that is exactly ".." is refused; dots within a longer name are ordinary
        // characters.
        QTest::newRow("dots inside names") << u"a/..b/c..jar"_s << u"a/..b/c..jar"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only dots") << u"./."_s << QString();
        QTest::newRow("dot-dot") << u"a/../../b"_s << QString();
        QTest::newRow("dot-dot through backslashes") << u"a\\..\\..\\b"_s << QString();
        // A ".." is refused and not resolved, even here where the result would be the folder
        // itself.
        QTest::newRow("dot-dot at the end") << u"a/.."_s << QString();
        QTest::newRow("absolute") << u"/etc/passwd"_s << QString();
        QTest::newRow("root of the drive") << u"\\Windows\\x.dll"_s << QString();
        QTest::newRow("network share") << u"\\\\server\\share\\x"_s << QString();
        QTest::newRow("drive") << u"C:/x"_s << QString();
        // There is no slash to give this one away, yet on Windows it would resolve against drive
        // C.
        QTest::newRow("drive-relative") << u"c:x"_s << QString();
    }

    void containedRelativePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, contained);
        // The leading :: picks the tested function over this slot of the same name. A refusal
        // becomes an empty string, so it matches the empty cells of the table.
        QCOMPARE(::containedRelativePath(path).value_or(QString()), contained);
    }

    void isPlainName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("name") << u"java-runtime-gamma"_s << true;
        QTest::newRow("hash") << u"2dc7096b288a21c5f1bb7c17a8a7132cb32ca6cd"_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << u"."_s << false;
        QTest::newRow("dot-dot") << u".."_s << false;
        QTest::newRow("slash") << u"a/b"_s << false;
        // Backslash is refused on every system, although outside Windows it is a legal character
        // in a file name.
        QTest::newRow("backslash") << u"a\\b"_s << false;
        QTest::newRow("trailing slash") << u"a/"_s << false;
        QTest::newRow("drive") << u"C:"_s << false;
    }

    void isPlainName()
    {
        QFETCH(QString, name);
        QTEST(::isPlainName(name), "plain");
    }
};

QTEST_GUILESS_MAIN(SafePathTest)
#include "tst_safepath.moc"
