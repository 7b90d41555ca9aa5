// The one reader and writer of key=value files.
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "core/CfgFile.h"

#include <QFile>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

// Pins down the format by writing exact bytes and reading them back through readCfgValue, then
// covers CfgFile's line reader, value cleaning and writing. A missing key, an empty value and an
// unreadable file give equal results from readCfgValue, because QCOMPARE treats a null and an
// empty QString as the same.
class CfgFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheFirstMatchingLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("[General]\nname=Pack\n") << u"name"_s << u"Pack"_s;
        // The carriage return must not end up in the value: "Pack\r" would not equal "Pack".
        QTest::newRow("carriage returns")
            << QByteArray("[General]\r\nname=Pack\r\nx=1\r\n") << u"name"_s << u"Pack"_s;
        QTest::newRow("indented key, padded value")
            << QByteArray("  \tname=  Pack 2  \n") << u"name"_s << u"Pack 2"_s;
        // Blanks before the key are skipped, but blanks between the key and the equals sign count
        // as part of the key, so this line holds "name " and does not match.
        QTest::newRow("blank before the equals sign")
            << QByteArray("name =Wrong\n") << u"name"_s << QString();
        QTest::newRow("first of two lines")
            << QByteArray("name=A\nname=B\n") << u"name"_s << u"A"_s;
        QTest::newRow("longer key is another key")
            << QByteArray("nameX=1\nname=2\n") << u"name"_s << u"2"_s;
        QTest::newRow("case matters") << QByteArray("Name=A\n") << u"name"_s << QString();
        // The line is split at its first equals sign, and later ones belong to the value.
        QTest::newRow("equals sign in the value")
            << QByteArray("JvmArgs=-Da=b\n") << u"JvmArgs"_s << u"-Da=b"_s;
        // An empty value still counts as a match and ends the search, so "Later" is not reached.
        QTest::newRow("empty value") << QByteArray("name=\nname=Later\n") << u"name"_s << QString();
        QTest::newRow("no final line feed")
            << QByteArray("a=1\nname=Pack") << u"name"_s << u"Pack"_s;
        QTest::newRow("UTF-8") << QByteArray("name=Über Welt\n") << u"name"_s << u"Über Welt"_s;
    }

    void readsTheFirstMatchingLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        TestEnvironment environment;
        const QString path = environment.writeFile(u"instance.cfg"_s, content);
        QTEST(readCfgValue(path, key), "expected");
    }

    void unreadableFilesReadAsEmpty()
    {
        TestEnvironment environment;
        QCOMPARE(readCfgValue(environment.path(u"missing.cfg"_s), u"name"_s), QString());
        // readLines tells a file it could not read apart from an empty one by returning a result
        // that tests as false, whereas readCfgValue turns both into an empty string.
        QVERIFY(!CfgFile::readLines(environment.path(u"missing.cfg"_s)));
        QCOMPARE(readCfgValue(environment.root(), u"name"_s), QString()); // a folder
#ifdef Q_OS_UNIX
        // A pipe would wait for a writer for good.
        const QString pipe = environment.path(u"instance.cfg"_s);
        // The pipe has the name of an ordinary settings file, so the reader has to look at the
        // type of the entry before opening it.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(!CfgFile::readLines(pipe));
        QCOMPARE(readCfgValue(pipe, u"name"_s), QString());
#endif
    }

    void cleanValueKeepsOneLine()
    {
        // The blanks at both ends go, and each line-break character becomes one space: "\r\n"
        // turns into the two spaces after "a", and "\n" into the single space after "b".
        QCOMPARE(CfgFile::cleanValue(u"  a\r\nb\nc  "_s), u"a  b c"_s);
    }

    // A write that cannot land reports false and leaves the old file as it was.
    void writeTextIsAtomic()
    {
        TestEnvironment environment;
        const QString path = environment.writeFile(u"instance.cfg"_s, "name=Old\n");
        QVERIFY(CfgFile::writeText(path, u"name=New\n"_s));
#ifdef Q_OS_WIN
        // The file is written in text mode, which ends lines with "\r\n" on Windows. It is read
        // back below without text mode, so the real bytes are compared.
        const QByteArray expected = "name=New\r\n";
#else
        const QByteArray expected = "name=New\n";
#endif
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);

        // A folder already has the target's name, so the new content cannot be put in its place.
        const QString folder = InstanceFixtures::makeDir(environment.path(u"folder.cfg"_s));
        QString error;
        QVERIFY(!CfgFile::writeText(folder, u"x=1\n"_s, &error));
        QVERIFY(!error.isEmpty());
        // The parent of this path is a regular file, so nothing can be created there. The error
        // argument is left out, which callers may do.
        QVERIFY(!CfgFile::writeText(path + u"/below-a-file.cfg"_s, u"x=1\n"_s));
    }
};

QTEST_GUILESS_MAIN(CfgFileTest)
#include "tst_cfgfile.moc"
