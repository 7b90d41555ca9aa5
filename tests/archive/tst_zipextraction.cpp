// Extraction writes only below its destination, each file whole, and never through a link that
// is already there.
#include "ZipBuilder.h"
#include "ZipSandbox.h"
#include "archive/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

// Each slot builds its own ZipSandbox, so no test sees the files of another. Qt Test runs a slot
// ending in _data first and then calls the slot of the same name once per row. Where files() is
// compared as a whole, a stray or temporary file left beside the expected ones fails the test too.
class ZipExtractionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches path traversal: nothing may land outside the destination, whatever the name.
    void extractionStaysInside_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("target"); // relative to the destination; empty: skipped
        QTest::newRow("parent folder") << "../x"_ba << QString();
        QTest::newRow("out through two parents") << "a/../../x"_ba << QString();
        // Six steps up leave the sandbox itself, whose root is three above the destination, so
        // files() cannot see such a file; the count in written has to catch it.
        QTest::newRow("far out") << "../../../../../../tmp/x"_ba << QString();
        // The cleaned path would be x, inside the destination, yet the entry is still to be
        // skipped. The row for lib/a..b.so asks the same of a name that merely contains two dots.
        QTest::newRow("parent that stays inside") << "a/../x"_ba << QString();
        QTest::newRow("backslash parents") << "..\\..\\x"_ba << QString();
        QTest::newRow("two dots in a file name") << "lib/a..b.so"_ba << QString();
        // Leading slashes are dropped and the rest is taken as relative, so /abs/x lands in
        // a/b/dest/abs/x.
        QTest::newRow("absolute path") << "/abs/x"_ba << u"abs/x"_s;
        QTest::newRow("network path") << "//server/share/x"_ba << u"server/share/x"_s;
        QTest::newRow("manifest") << "META-INF/MANIFEST.MF"_ba << QString();
        QTest::newRow("lower-case meta-inf") << "meta-inf/SIGN.SF"_ba << QString();
        QTest::newRow("folder entry") << "lib/"_ba << QString();
        QTest::newRow("empty name") << QByteArray() << QString();
        QTest::newRow("current folder") << "./x"_ba << u"x"_s;
        QTest::newRow("library in a sub-folder")
            << "lib/natives/libx.so"_ba << u"lib/natives/libx.so"_s;
    }

    void extractionStaysInside()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, target);
        ZipSandbox sandbox;
        const QString path =
            sandbox.writeArchive(ZipBuilder().addDeflated(name, "payload").build());

        int written = -1;
        // Skipping a name is no failure: extractZip() has to return true even when it writes
        // nothing.
        QVERIFY(extractZip(path, sandbox.destination(), &written));
        QCOMPARE(written, target.isEmpty() ? 0 : 1);
        QStringList expected{u"archive.zip"_s};
        // files() is sorted and '/' comes before 'r', so a/b/dest/... stands ahead of archive.zip.
        if (!target.isEmpty())
            expected.prepend(u"a/b/dest/"_s + target);
        QCOMPARE(sandbox.files(), expected);
    }

    // Catches half-written files and a failed entry that stops the rest.
    void extractionReplacesFilesWholeAndGoesOn()
    {
        ZipSandbox sandbox;
        const QString destination = sandbox.destination();
        QVERIFY(QDir().mkpath(destination + u"/lib/blocked.so"_s)); // a folder in the way
        // Longer than its 3-byte replacement: a file overwritten in place without being shortened
        // would keep 4997 old bytes and fail the comparison below.
        QVERIFY(sandbox.writeFile(u"a/b/dest/lib/old.so"_s, QByteArray(5000, 'o')));
        const QString path = sandbox.writeArchive(ZipBuilder()
                                                      .addDeflated("lib/blocked.so", "new")
                                                      .addDeflated("lib/old.so", "new")
                                                      .addStored("lib/fresh.so", "fresh")
                                                      .build());

        int written = -1;
        QVERIFY(!extractZip(path, destination, &written));
        // The blocked entry comes first in the archive, so a count of 2 shows that both entries
        // after it were still handled.
        QCOMPARE(written, 2);
        QCOMPARE(sandbox.read(u"a/b/dest/lib/old.so"_s), "new");
        QCOMPARE(sandbox.read(u"a/b/dest/lib/fresh.so"_s), "fresh");
        QVERIFY(QFileInfo(destination + u"/lib/blocked.so"_s).isDir());
        QCOMPARE(sandbox.files(), QStringList({u"a/b/dest/lib/fresh.so"_s, u"a/b/dest/lib/old.so"_s,
                                               u"archive.zip"_s}));
    }

    // Catches extraction that lets a later entry of the same name win over the one every reader
    // of the archive sees.
    void extractionWritesTheFirstOfEntriesWithOneName()
    {
        ZipSandbox sandbox;
        const QString path = sandbox.writeArchive(
            ZipBuilder().addStored("mod.json", "seen").addStored("mod.json", "hidden").build());
        int written = -1;
        QVERIFY(extractZip(path, sandbox.destination(), &written));
        // The count is of entries, not files: both are counted, though a single file results and
        // it keeps the first content.
        QCOMPARE(written, 2);
        QCOMPARE(sandbox.read(u"a/b/dest/mod.json"_s), "seen");
    }

    // Catches extraction that writes through a link already inside the destination, to wherever
    // it points: a link at a file's place is replaced by the file, a link on a file's way fails
    // that file alone, and nothing outside the destination changes.
    void extractionNeverWritesThroughLinks_data()
    {
        QTest::addColumn<QString>("linkName");   // inside the destination
        QTest::addColumn<QString>("linkTarget"); // relative to the sandbox
        QTest::addColumn<bool>("ok");
        QTest::newRow("link at the file to a file outside")
            << u"lib/x.so"_s << u"outside/victim"_s << true;
        QTest::newRow("dangling link at the file") << u"lib/x.so"_s << u"outside/new"_s << true;
        QTest::newRow("link at a folder to a folder outside") << u"lib"_s << u"outside"_s << false;
        QTest::newRow("link at a deeper folder") << u"lib/deeper"_s << u"outside"_s << false;
        // The target is inside the destination, but the link is refused all the same: what counts
        // is that a link lies on the way, not where it leads.
        QTest::newRow("link at a folder to a folder inside")
            << u"lib"_s << u"a/b/dest/real"_s << false;
    }

    void extractionNeverWritesThroughLinks()
    {
#ifdef Q_OS_WIN
        QSKIP("making links needs a privilege on Windows");
#endif
        QFETCH(QString, linkName);
        QFETCH(QString, linkTarget);
        QFETCH(bool, ok);
        ZipSandbox sandbox;
        const QString destination = sandbox.destination();
        const QString outside = sandbox.path(u"outside"_s);
        QVERIFY(QDir().mkpath(destination + u"/real"_s) && QDir().mkpath(destination + u"/lib"_s));
        QVERIFY(sandbox.writeFile(u"outside/victim"_s, "precious"));
        const QString link = destination + u'/' + linkName;
        // QFile::link() fails if something already has that name, so the lib folder made above has
        // to go when the link takes its place. In the other rows nothing exists there yet and the
        // call changes nothing.
        QDir(link).removeRecursively();
        QVERIFY(QFile::link(sandbox.path(linkTarget), link));
        const QString archive = sandbox.writeArchive(ZipBuilder()
                                                         .addDeflated("lib/x.so", "payload")
                                                         .addDeflated("lib/deeper/y.so", "payload")
                                                         .addStored("top.so", "top")
                                                         .build());

        int written = -1;
        QCOMPARE(extractZip(archive, destination, &written), ok);
        QCOMPARE(sandbox.read(u"outside/victim"_s), "precious");
        // Matters for the dangling link, where writing through it would create outside/new and
        // leave the victim as it was.
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"victim"_s});
        QVERIFY(QDir(destination + u"/real"_s)
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QCOMPARE(sandbox.read(u"a/b/dest/top.so"_s), "top");
        if (ok) {
            QCOMPARE(written, 3);
            QVERIFY(!QFileInfo(link).isSymLink());
            QCOMPARE(sandbox.read(u"a/b/dest/lib/x.so"_s), "payload");
        } else {
            QVERIFY(QFileInfo(link).isSymLink());
            // A link at lib blocks both entries below it, which leaves 1 written; a link at
            // lib/deeper blocks only y.so, which leaves 2.
            QVERIFY(written >= 1 && written < 3);
        }
    }
};

// The Q_OBJECT class is declared in this source file, so its moc output has to be included here,
// after the class.
QTEST_GUILESS_MAIN(ZipExtractionTest)
#include "tst_zipextraction.moc"
