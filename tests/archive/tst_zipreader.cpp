/*
 * Runs listZipEntries(), readZipEntry(), extractZip(), inflateRaw() and verifyZip() against sound,
 * unusual and damaged input. ZipBuilder assembles archives in memory, patch() damages some of
 * them, and ZipSandbox puts them on disk; one test takes its archive from the JDK's jar tool
 * instead. Out-parameters are often preset, content to "stale" and written to -1, to tell a
 * cleared or counted value from an untouched one. An archive whose directory cannot be used leaves
 * written at -1, while one with bad entries sets it to the number extracted, which may be 0.
 */
#include "ZipBuilder.h"
#include "ZipSandbox.h"
#include "archive/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// The largest uncompressed size an entry may have, bound included: 16777216 bytes are accepted,
// 16777217 are refused.
constexpr qsizetype entryLimit = 16 * 1024 * 1024;
// The reader's first read from the end of an archive; a longer tail is read only when needed.
constexpr qsizetype firstTailSize = 4096;
// Length of the end record without its comment. An archive without a comment ends in exactly these
// 22 bytes.
constexpr qsizetype endRecordSize = 22;

} // namespace

class ZipReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a reader that trips over what a real archiver writes (data descriptors, folder
    // entries, the manifest) or extracts the manifest.
    void readsAndExtractsAJarMadeByJar()
    {
        const QString jar = QStandardPaths::findExecutable(u"jar"_s);
        if (jar.isEmpty())
            QSKIP("the JDK's jar tool is not installed");
        // The input for jar lies in a folder of its own, outside the sandbox, so that files()
        // later lists only the archive and what was extracted.
        QTemporaryDir source;
        const QHash<QString, QByteArray> files{
            {u"fabric.mod.json"_s, R"({"schemaVersion": 1, "id": "example"})"},
            {u"natives/libglfw.so"_s, sampleBytes(200000)},
            {u"natives/x64/lwjgl.dll"_s, sampleBytes(5000, 3)},
        };
        // Each QFile is closed at the end of its round, so the content is flushed to disk before
        // jar reads it.
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QVERIFY(QDir().mkpath(QFileInfo(source.filePath(it.key())).absolutePath()));
            QFile file(source.filePath(it.key()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(it.value()), it.value().size());
        }
        ZipSandbox sandbox;
        QProcess process;
        process.start(jar, {u"--create"_s, u"--file"_s, sandbox.archivePath(), u"-C"_s,
                            source.path(), u"."_s});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        QFile made(sandbox.archivePath());
        QVERIFY(made.open(QIODevice::ReadOnly));
        // jar wrote this archive itself, so it did not pass through writeArchive() and has to be
        // offered as a seed by hand.
        ZipSandbox::keepForFuzzing(made.readAll());

        const QStringList names = listZipEntries(sandbox.archivePath());
        QVERIFY2(names.contains(u"META-INF/MANIFEST.MF"_s), qPrintable(names.join(u' ')));
        // The folder entry has to be in the listing, although extraction does not count it below.
        QVERIFY(names.contains(u"natives/"_s));
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QByteArray content;
            QVERIFY2(readZipEntry(sandbox.archivePath(), it.key(), &content), qPrintable(it.key()));
            QCOMPARE(content, it.value());
        }

        int written = -1;
        QVERIFY(extractZip(sandbox.archivePath(), sandbox.destination(), &written));
        // Only the three source files count; the manifest and the folder entries listed above are
        // skipped without making extraction fail.
        QCOMPARE(written, 3);
        QCOMPARE(sandbox.files(),
                 QStringList({u"a/b/dest/fabric.mod.json"_s, u"a/b/dest/natives/libglfw.so"_s,
                              u"a/b/dest/natives/x64/lwjgl.dll"_s, u"archive.zip"_s}));
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QCOMPARE(sandbox.read(u"a/b/dest/"_s + it.key()), it.value());
    }

    void readsEntries_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("content");

        const QByteArray text = "a library\n"_ba.repeated(300);
        const QByteArray binary = sampleBytes(70000);
        // Puts first.txt ahead of the entry under test, so that its local header does not begin at
        // offset 0 and a reader ignoring the recorded offset would be caught. The builder is
        // returned unbuilt, which lets a row choose the layout.
        const auto one = [](const QByteArray &name, const QByteArray &content, bool deflated) {
            ZipBuilder builder;
            builder.addStored("first.txt", "first");
            deflated ? builder.addDeflated(name, content) : builder.addStored(name, content);
            return builder;
        };
        QTest::newRow("stored") << one("lib.so", binary, false).build() << "lib.so"_ba << binary;
        QTest::newRow("deflated") << one("a.txt", text, true).build() << "a.txt"_ba << text;
        QTest::newRow("empty deflated")
            << one("empty", {}, true).build() << "empty"_ba << QByteArray();
        QTest::newRow("empty stored")
            << one("empty", {}, false).build() << "empty"_ba << QByteArray();
        QTest::newRow("ZIP64 stored")
            << one("lib.so", binary, false).build(ZipBuilder::Layout::Zip64) << "lib.so"_ba
            << binary;
        QTest::newRow("ZIP64 deflated")
            << one("a.txt", text, true).build(ZipBuilder::Layout::Zip64) << "a.txt"_ba << text;

        // Only the offset holds the marker: the ZIP64 record must still be used for it.
        QByteArray offsetOnly = one("a.txt", text, true).build(ZipBuilder::Layout::Zip64);
        // Field positions used in this class: the ZIP64 end record has the directory's size at 40
        // and its offset at 48, 8 bytes each. The classic end record has the two entry counts at 8
        // and 10, 2 bytes each, then the directory's size at 12 and its offset at 16, 4 bytes
        // each.
        const qsizetype record = ZipBuilder::zip64EndRecordOffset(offsetOnly);
        const quint64 directorySize =
            qFromLittleEndian<quint64>(offsetOnly.constData() + record + 40);
        // The archive holds first.txt and a.txt, hence a count of 2. Both counts and the size get
        // their true values here, while the offset at 16 is left as it was built.
        ZipBuilder::patch(&offsetOnly, ZipBuilder::endRecordOffset(offsetOnly) + 8, 2, 2);
        ZipBuilder::patch(&offsetOnly, ZipBuilder::endRecordOffset(offsetOnly) + 10, 2, 2);
        ZipBuilder::patch(&offsetOnly, ZipBuilder::endRecordOffset(offsetOnly) + 12, directorySize,
                          4);
        QTest::newRow("ZIP64 offset only") << offsetOnly << "a.txt"_ba << text;

        QTest::newRow("UTF-8 name") << one("textures/blöck ☃.png", binary, false).build()
                                    << "textures/blöck ☃.png"_ba << binary;
        // The comment's length is a 16-bit field, so 65535 bytes is the longest there can be and
        // puts the end record as far from the end as the format allows.
        QTest::newRow("longest comment")
            << one("a.txt", text, true).build(ZipBuilder::Layout::Classic, QByteArray(65535, 'c'))
            << "a.txt"_ba << text;
        QTest::newRow("first of two with one name")
            << ZipBuilder().addStored("dup", "first").addStored("dup", "second").build() << "dup"_ba
            << "first"_ba;

        // A directory longer than the reader's first read from the end, and one that starts
        // before that read in a larger archive: both need a read of their own.
        ZipBuilder many;
        // A directory header takes 46 bytes plus the name. The shortest name here has 28
        // characters, so the 400 headers fill at least 400 * 74 = 29600 bytes, against a first
        // read of 4096. The entry looked up is added after them.
        for (int i = 0; i < 400; ++i)
            many.addStored("net/example/mod/Class" + QByteArray::number(i) + ".class", "x");
        many.addDeflated("fabric.mod.json", text);
        QTest::newRow("directory longer than the first read")
            << many.build() << "fabric.mod.json"_ba << text;
        ZipBuilder straddling = one("lib.so", binary, false);
        for (int i = 0; i < 60; ++i)
            straddling.addStored("assets/icon" + QByteArray::number(i) + ".png", "png");
        QTest::newRow("directory straddling the first read")
            << straddling.build() << "lib.so"_ba << binary;
    }

    void readsEntries()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, content);
        ZipSandbox sandbox;
        const QString path = sandbox.writeArchive(archive);

        QVERIFY(listZipEntries(path).contains(QString::fromUtf8(name)));
        QByteArray read;
        QVERIFY(readZipEntry(path, QString::fromUtf8(name), &read));
        QCOMPARE(read, content);
        // Names are matched exactly, never case-folded.
        QVERIFY(!readZipEntry(path, QString::fromUtf8(name).toUpper(), &read));
        // In rows with content, read still holds the bytes of the successful call, so an empty
        // value shows that a failed lookup clears it.
        QVERIFY(read.isEmpty());
    }

    // Catches an end record missed at the edge of the reader's first read from the end, or taken
    // there without the ZIP64 locator that lies before it, whatever the comment's length.
    void findsTheEndRecordWhateverTheComment_data()
    {
        QTest::addColumn<ZipBuilder::Layout>("layout");
        QTest::addColumn<qsizetype>("commentSize");
        // The end record begins this many bytes into the first read; negative: before it.
        const qsizetype last = firstTailSize - endRecordSize;
        // The ZIP64 locator is the 20 bytes just before the end record: at start 20 it still fits
        // into the first read, at 19 its first byte is cut off. At 0 the record alone fits, and at
        // -21 only its last fixed byte does.
        const QList<qsizetype> recordStarts{last, 3000, 21, 20,  19,  10,  1,
                                            0,    -1,   -2, -20, -21, -100};
        for (const auto layout : {ZipBuilder::Layout::Classic, ZipBuilder::Layout::Zip64}) {
            const char *layoutName = layout == ZipBuilder::Layout::Classic ? "classic" : "ZIP64";
            for (const qsizetype start : recordStarts) {
                const qsizetype commentSize = last - start;
                // addRow() formats like printf, so the arguments are cast to the type %lld
                // expects; qsizetype is narrower on 32-bit platforms.
                QTest::addRow("%s, record at %lld, %lld-byte comment", layoutName, qlonglong(start),
                              qlonglong(commentSize))
                    << layout << commentSize;
            }
            QTest::addRow("%s, longest comment", layoutName) << layout << qsizetype(65535);
        }
    }

    void findsTheEndRecordWhateverTheComment()
    {
        QFETCH(ZipBuilder::Layout, layout);
        QFETCH(qsizetype, commentSize);
        // At 10000 stored bytes the archive is longer than the first read, so that read cannot
        // cover the whole file by chance.
        const QByteArray library = sampleBytes(10000);
        ZipSandbox sandbox;
        const QString path = sandbox.writeArchive(ZipBuilder()
                                                      .addStored("lib.so", library)
                                                      .addDeflated("a.txt", "hello hello")
                                                      .build(layout, QByteArray(commentSize, 'c')));

        QCOMPARE(listZipEntries(path), QStringList({u"lib.so"_s, u"a.txt"_s}));
        QByteArray content;
        QVERIFY(readZipEntry(path, u"lib.so"_s, &content));
        QCOMPARE(content, library);
    }

    // Catches reads outside the file, huge allocations and offset arithmetic that wraps around:
    // each of these archives must be refused cleanly by all three readers.
    void refusesDamagedArchives_data()
    {
        QTest::addColumn<QByteArray>("archive");

        // Both archives hold a.txt, the name the test asks for, so that the damage and not a
        // missing name is what makes reading fail.
        const QByteArray valid = ZipBuilder().addDeflated("a.txt", "hello hello hello").build();
        const QByteArray valid64 =
            ZipBuilder().addDeflated("a.txt", "hello").build(ZipBuilder::Layout::Zip64);
        const qsizetype end = ZipBuilder::endRecordOffset(valid);
        // Takes the bytes by value and returns the changed copy, so the rows can all start from
        // the same intact archive, and calls can be nested to change two fields.
        const auto patched = [](QByteArray bytes, qsizetype at, quint64 value, int width) {
            ZipBuilder::patch(&bytes, at, value, width);
            return bytes;
        };

        // One byte less than the smallest possible end record.
        QTest::newRow("21 bytes") << valid.right(21);
        // Zeroes the 4-byte signature by which the end record is found; the rest of the archive
        // stays intact.
        QTest::newRow("no end record") << patched(valid, end, 0, 4);
        QTest::newRow("truncated") << valid.left(valid.size() / 2);
        QTest::newRow("end record cut short") << valid.chopped(1);
        // Longer than the first read of 4096 bytes, so a search that goes on further back must
        // also end in refusal.
        QTest::newRow("large archive's end record cut short")
            << ZipBuilder().addStored("b.bin", sampleBytes(20000)).build().chopped(4);
        // A record with the longest comment begins 22 + 65535 = 65557 bytes before the end. Here
        // it begins 22 + 65556 = 65578 bytes before it, too far back to be a valid end record.
        QTest::newRow("end record beyond the search window") << valid + QByteArray(65556, '\0');
        QTest::newRow("directory size 0") << patched(valid, end + 12, 0, 4);
        // The offset equals the file size, the first position with nothing left to read.
        QTest::newRow("directory past the end") << patched(valid, end + 16, valid.size(), 4);
        QTest::newRow("directory longer than the file")
            << patched(valid, end + 12, quint64(valid.size()) + 1, 4);
        // Reads the directory's offset from the end record and zeroes the signature of the first
        // header there. With no header before it, nothing can be listed.
        QTest::newRow("directory header damaged")
            << patched(valid, qFromLittleEndian<quint32>(valid.constData() + end + 16), 0, 4);
        // 0xFFFFFFFFFFFFFFF0 + 0x20 wraps to 0x10 in 64 bits, so a check that only adds offset and
        // size and compares the sum with the file size would let this through.
        QTest::newRow("ZIP64 directory offset wraps around") << patched(
            patched(valid64, ZipBuilder::zip64EndRecordOffset(valid64) + 48, 0xFFFFFFFFFFFFFFF0, 8),
            ZipBuilder::zip64EndRecordOffset(valid64) + 40, 0x20, 8);
        // 0x100000000000 is 2^44 bytes, or 16 TiB: the size has to be refused before memory is
        // reserved for the directory.
        QTest::newRow("ZIP64 directory size over 64 MiB")
            << patched(valid64, ZipBuilder::zip64EndRecordOffset(valid64) + 40, 0x100000000000, 8);
        // The locator has the ZIP64 record's offset at 8. With all bits set, adding even 1 to it
        // wraps to 0.
        QTest::newRow("ZIP64 record offset wraps around")
            << patched(valid64, ZipBuilder::zip64LocatorOffset(valid64) + 8, 0xFFFFFFFFFFFFFFFF, 8);
        QTest::newRow("ZIP64 record past the end") << patched(
            valid64, ZipBuilder::zip64LocatorOffset(valid64) + 8, quint64(valid64.size()), 8);
    }

    void refusesDamagedArchives()
    {
        QFETCH(QByteArray, archive);
        ZipSandbox sandbox;
        const QString path = sandbox.writeArchive(archive);

        QCOMPARE(listZipEntries(path), QStringList());
        QByteArray content = "stale";
        QVERIFY(!readZipEntry(path, u"a.txt"_s, &content));
        // A refused read must not leave the caller with what was in the buffer before.
        QVERIFY(content.isEmpty());
        int written = -1;
        QVERIFY(!extractZip(path, sandbox.destination(), &written));
        // The preset -1 has to survive: when the directory cannot be used, extractZip() fails
        // before it reports a count.
        QCOMPARE(written, -1);
        QCOMPARE(sandbox.files(), QStringList{u"archive.zip"_s});
    }

    // One bad entry beside a good one: the bad one is refused without a read outside the file,
    // the good one is still read and extracted.
    void refusesDamagedEntries_data()
    {
        QTest::addColumn<ZipBuilder::Layout>("layout");
        QTest::addColumn<int>("method");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<quint64>("uncompressedSize");
        QTest::addColumn<qint64>("claimedCompressedSize");    // -1: the true one
        QTest::addColumn<qint64>("claimedLocalHeaderOffset"); // -1: the true one
        QTest::addColumn<QByteArray>("crcOf");                // what the directory's CRC is of

        // 13 characters repeated 50 times make 650 bytes, the true size behind the "one short"
        // (649) and "one over" (651) rows.
        const QByteArray content = "some content "_ba.repeated(50);
        const QByteArray deflated = ZipBuilder::deflate(content);
        const quint64 size = quint64(content.size());
        const auto classic = ZipBuilder::Layout::Classic;
        const auto zip64 = ZipBuilder::Layout::Zip64;

        // Qt Test checks that a value has exactly its column's type, so the two claims are written
        // as -1ll; a plain -1 would be an int and stop the run.
        QTest::newRow("unsupported method (bzip2)")
            << classic << 12 << deflated << size << -1ll << -1ll << content;
        // The first three bits are all set, which announces a last block of the reserved type 3,
        // so inflating fails at once.
        QTest::newRow("damaged deflate stream")
            << classic << 8 << QByteArray(40, '\xff') << size << -1ll << -1ll << content;
        QTest::newRow("truncated deflate stream")
            << classic << 8 << deflated.left(deflated.size() / 2) << size << -1ll << -1ll
            << content;
        // The stream itself yields just 650 bytes; the size claimed in the directory is enough for
        // refusal.
        QTest::newRow("deflated size over 16 MiB")
            << classic << 8 << deflated << quint64(entryLimit) + 1 << -1ll << -1ll << content;
        // Claims 650 + 4096 = 4746 bytes. After the real data come only the short directory and
        // the end record, so the range runs past the end of the file.
        QTest::newRow("data past the end")
            << classic << 0 << content << size << qint64(size) + 4096 << -1ll << content;
        // 0xFFFFFFF0 still fits the classic 32-bit field and is not the all-ones ZIP64 marker, so
        // it has to be taken as a plain offset.
        QTest::newRow("local header past the end")
            << classic << 0 << content << size << -1ll << 0xFFFFFFF0ll << content;
        // Offset 3 lies within the local header of good.txt, which begins at 0. The position is
        // inside the file, so only the missing signature gives it away.
        QTest::newRow("no local header there")
            << classic << 0 << content << size << -1ll << 3ll << content;
        // As an unsigned value, -16 is 2^64 - 16. Adding the 30 bytes of a local header wraps to
        // 14, a position inside the file.
        QTest::newRow("ZIP64 local header offset wraps around")
            << zip64 << 0 << content << size << -1ll << qint64(-16) << content;
        QTest::newRow("ZIP64 compressed size of 16 EiB")
            << zip64 << 0 << content << size << qint64(-16) << -1ll << content;
        // Bytes that inflate cleanly into something else: only the size or CRC-32 tells.
        QTest::newRow("stored CRC of other bytes")
            << classic << 0 << content << size << -1ll << -1ll << "other"_ba;
        QTest::newRow("deflated CRC of other bytes")
            << classic << 8 << deflated << size << -1ll << -1ll << "other"_ba;
        QTest::newRow("ZIP64 deflated CRC of other bytes")
            << zip64 << 8 << deflated << size << -1ll << -1ll << "other"_ba;
        // The CRC-32 is that of the full 650 bytes, so in this row and the two deflated ones after
        // it the size alone is wrong.
        QTest::newRow("stored size one short")
            << classic << 0 << content << size - 1 << -1ll << -1ll << content;
        QTest::newRow("deflated size one over")
            << classic << 8 << deflated << size + 1 << -1ll << -1ll << content;
        QTest::newRow("deflated size one short")
            << classic << 8 << deflated << size - 1 << -1ll << -1ll << content;
    }

    void refusesDamagedEntries()
    {
        QFETCH(ZipBuilder::Layout, layout);
        QFETCH(int, method);
        QFETCH(QByteArray, data);
        QFETCH(quint64, uncompressedSize);
        QFETCH(qint64, claimedCompressedSize);
        QFETCH(qint64, claimedLocalHeaderOffset);
        QFETCH(QByteArray, crcOf);
        ZipBuilder::Entry bad{"bad.bin", quint16(method),       data, uncompressedSize, {},
                              {},        ZipBuilder::crc(crcOf)};
        // -1 means no claim and leaves the field unset. Other negative values reach the archive
        // through the cast to unsigned, -16 as 2^64 - 16.
        if (claimedCompressedSize != -1)
            bad.claimedCompressedSize = quint64(claimedCompressedSize);
        if (claimedLocalHeaderOffset != -1)
            bad.claimedLocalHeaderOffset = quint64(claimedLocalHeaderOffset);
        ZipSandbox sandbox;
        const QString path = sandbox.writeArchive(
            ZipBuilder().addDeflated("good.txt", "good").add(bad).build(layout));

        // Listing goes by the directory alone, so a bad entry still appears under its name.
        QCOMPARE(listZipEntries(path), QStringList({u"good.txt"_s, u"bad.bin"_s}));
        QByteArray content = "stale";
        QVERIFY(!readZipEntry(path, u"bad.bin"_s, &content));
        QVERIFY(content.isEmpty());
        // The same buffer is used again after the refusal, so a failed read must not affect the
        // next one.
        QVERIFY(readZipEntry(path, u"good.txt"_s, &content));
        QCOMPARE(content, "good");

        int written = -1;
        QVERIFY(!extractZip(path, sandbox.destination(), &written));
        // extractZip() returns false because of the bad entry, yet still counts the good one.
        QCOMPARE(written, 1);
        // No bad.bin may remain, not even an empty or partial one.
        QCOMPARE(sandbox.files(), QStringList({u"a/b/dest/good.txt"_s, u"archive.zip"_s}));
    }

    void entrySizeLimits_data()
    {
        QTest::addColumn<bool>("deflated");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("stored at the limit") << false << entryLimit << true;
        QTest::newRow("stored over the limit") << false << entryLimit + 1 << false;
        QTest::newRow("deflated at the limit") << true << entryLimit << true;
        QTest::newRow("deflated over the limit") << true << entryLimit + 1 << false;
    }

    void entrySizeLimits()
    {
        QFETCH(bool, deflated);
        QFETCH(qsizetype, size);
        QFETCH(bool, accepted);
        // A single repeated letter deflates to a small fraction of its length, so the deflated
        // rows show that the limit applies to the uncompressed size and not to the bytes in the
        // archive.
        const QByteArray content(size, 'z');
        ZipBuilder builder;
        deflated ? builder.addDeflated("big", content) : builder.addStored("big", content);
        ZipSandbox sandbox;
        const QString path = sandbox.writeArchive(builder.build());

        QByteArray read;
        QCOMPARE(readZipEntry(path, u"big"_s, &read), accepted);
        QCOMPARE(read.size(), accepted ? size : 0);
        int written = -1;
        QCOMPARE(extractZip(path, sandbox.destination(), &written), accepted);
        // A refused entry gives 0 and not the preset -1, since the archive itself could be read.
        QCOMPARE(written, accepted ? 1 : 0);
    }

    void inflatesRawDeflate_data()
    {
        QTest::addColumn<QByteArray>("compressed");
        QTest::addColumn<quint64>("expectedSize");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("content");
        const QByteArray content = sampleBytes(100000);
        const QByteArray deflated = ZipBuilder::deflate(content);
        const quint64 size = quint64(content.size());

        QTest::newRow("exact size") << deflated << size << true << content;
        // Deflating nothing still gives a stream with an end, which inflates to nothing
        // successfully. The "no input" row has no stream at all and must fail.
        QTest::newRow("empty stream")
            << ZipBuilder::deflate({}) << quint64(0) << true << QByteArray();
        // inflateRaw() accepts a stream that ends early: 100000 bytes come out where 100010 were
        // expected. For archive entries the size has to match exactly, as the row "deflated size
        // one over" above demands.
        QTest::newRow("shorter than expected") << deflated << size + 10 << true << content;
        QTest::newRow("truncated") << deflated.chopped(10) << size << false << QByteArray();
        QTest::newRow("garbage") << QByteArray(64, '\xff') << size << false << QByteArray();
        QTest::newRow("no input") << QByteArray() << size << false << QByteArray();
        // The stream would yield only 100000 bytes; the expected size alone is over the limit and
        // is refused.
        QTest::newRow("expected over 16 MiB")
            << deflated << quint64(entryLimit) + 1 << false << QByteArray();
    }

    void inflatesRawDeflate()
    {
        QFETCH(QByteArray, compressed);
        QFETCH(quint64, expectedSize);
        QFETCH(QByteArray, content);
        // Preset so that the failing rows, which expect empty content, show that the output is
        // cleared.
        QByteArray out = "stale";
        QTEST(inflateRaw(compressed, expectedSize, &out), "ok");
        QCOMPARE(out, content);
    }

    // Catches a reader that hands out wrong bytes as success: with one byte of its data flipped,
    // no entry may be read or extracted, and the file already at its target stays as it was.
    void flippedByteInAnyEntryIsRefused_data()
    {
        QTest::addColumn<bool>("deflated");
        QTest::addColumn<ZipBuilder::Layout>("layout");
        QTest::newRow("stored") << false << ZipBuilder::Layout::Classic;
        QTest::newRow("deflated") << true << ZipBuilder::Layout::Classic;
        QTest::newRow("ZIP64 deflated") << true << ZipBuilder::Layout::Zip64;
    }

    void flippedByteInAnyEntryIsRefused()
    {
        QFETCH(bool, deflated);
        QFETCH(ZipBuilder::Layout, layout);
        constexpr int entries = 40;
        // In the ZIP64 layout the local header carries an extra field: 4 bytes of id and length,
        // then two 8-byte sizes, 20 in all.
        const qsizetype localExtra = layout == ZipBuilder::Layout::Zip64 ? 20 : 0;
        ZipBuilder builder;
        QList<qsizetype> flips; // one byte in the middle half of each entry's data
        qsizetype at = 0;       // where the next local header begins
        for (int i = 0; i < entries; ++i) {
            const QByteArray name = "lib/" + QByteArray::number(i) + ".class";
            const QByteArray content = sampleBytes(3000 + 97 * i, char(i));
            deflated ? builder.addDeflated(name, content) : builder.addStored(name, content);
            // A local header has 30 fixed bytes, then the name and the extra field. For the first
            // entry, stored in the classic layout, the data begins at 0 + 30 + 11 = 41.
            const qsizetype data = at + 30 + name.size() + localExtra;
            // Deflates the content a second time just for its length, which has to match what the
            // builder stored, or the positions of later entries would be off.
            const qsizetype dataSize =
                deflated ? ZipBuilder::deflate(content).size() : content.size();
            // Starts a quarter into the data and adds less than half of its length. Stored entry 1
            // has 3097 bytes from 3082 on, so its flip is at 3082 + 774 + 131 = 3987.
            flips.append(data + dataSize / 4 + (i * 131) % (dataSize / 2));
            at = data + dataSize;
        }
        QByteArray archive = builder.build(layout);
        // One bit per entry, going through all eight bit positions in turn. CRC-32 detects every
        // single-bit change, so even a stored entry cannot pass.
        for (int i = 0; i < entries; ++i)
            archive[flips[i]] = char(archive[flips[i]] ^ (1 << (i % 8)));
        ZipSandbox sandbox;
        const QString path = sandbox.writeArchive(archive);
        // Stands where entry 0 would be extracted. Replacing or clearing it before the new content
        // is checked would lose "old".
        QVERIFY(sandbox.writeFile(u"a/b/dest/lib/0.class"_s, "old"));

        // The flips touch only entry data, so the directory is intact and still lists all 40
        // names.
        QCOMPARE(listZipEntries(path).size(), entries);
        for (int i = 0; i < entries; ++i) {
            QByteArray content;
            QVERIFY2(!readZipEntry(path, u"lib/%1.class"_s.arg(i), &content),
                     qPrintable(QString::number(i)));
            QVERIFY(content.isEmpty());
        }
        int written = -1;
        QVERIFY(!extractZip(path, sandbox.destination(), &written));
        QCOMPARE(written, 0);
        // The other 39 entries must leave no file behind, and neither may a temporary file remain.
        QCOMPARE(sandbox.files(), QStringList({u"a/b/dest/lib/0.class"_s, u"archive.zip"_s}));
        QCOMPARE(sandbox.read(u"a/b/dest/lib/0.class"_s), "old");
    }

    // Catches a check that passes a file which is no archive, a cut one or one with damaged
    // content, or that fails an archive only because it holds what the reader cannot unpack.
    void verifiesWholeArchives_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<bool>("sound");
        const QByteArray content = sampleBytes(20000);
        const QByteArray valid =
            ZipBuilder().addStored("a.class", "a").addDeflated("b.class", content).build();
        QByteArray flipped = valid;
        // The name first occurs in the entry's local header. Classic local headers here have no
        // extra field, so the 7 bytes of the name are followed directly by the deflated data, and
        // the flip hits its byte 100.
        flipped[flipped.indexOf("b.class") + 7 + 100] ^= 0x10;
        // Method 12 with two bytes that are no real bzip2 data. Its size and CRC-32 agree with
        // "zz", but the reader has no way to unpack it, so it must not count against the archive.
        ZipBuilder::Entry bzip2{"c.bin", 12, "??", 2, {}, {}, ZipBuilder::crc("zz")};

        QTest::newRow("sound") << valid << true;
        QTest::newRow("ZIP64")
            << ZipBuilder().addDeflated("b.class", content).build(ZipBuilder::Layout::Zip64)
            << true;
        QTest::newRow("other method not judged")
            << ZipBuilder().addStored("a.class", "a").add(bzip2).build() << true;
        QTest::newRow("not an archive") << "<html>Service Unavailable</html>"_ba << false;
        // Takes away the 22-byte end record and the last 8 bytes of the directory.
        QTest::newRow("cut short") << valid.left(valid.size() - 30) << false;
        QTest::newRow("flipped byte") << flipped << false;
        // Well formed but empty: verifyZip() has to report an archive without entries as unsound.
        QTest::newRow("no entries") << ZipBuilder().build() << false;
    }

    void verifiesWholeArchives()
    {
        QFETCH(QByteArray, archive);
        ZipSandbox sandbox;
        QTEST(verifyZip(sandbox.writeArchive(archive)), "sound");
    }

    void listingKeepsNamesBeforeADamagedHeader()
    {
        QByteArray archive = ZipBuilder()
                                 .addStored("one", "1")
                                 .addStored("two", "2")
                                 .addStored("three", "3")
                                 .build();
        // The end record has the directory's offset at 16, 4 bytes in little-endian order.
        const quint32 directory = qFromLittleEndian<quint32>(
            archive.constData() + ZipBuilder::endRecordOffset(archive) + 16);
        // Skips the first header, 46 fixed bytes plus the 3 of "one".
        ZipBuilder::patch(&archive, directory + 46 + 3, 0, 4); // the second header's signature
        ZipSandbox sandbox;
        const QString path = sandbox.writeArchive(archive);

        // Names read before the damage are kept, and the walk ends there: "three" is not listed
        // although its own header is intact, because the headers are reached one after another.
        QCOMPARE(listZipEntries(path), QStringList{u"one"_s});
        QByteArray content;
        QVERIFY(readZipEntry(path, u"one"_s, &content));
        // An entry behind the damaged header cannot be looked up either, while "one" before it
        // still reads.
        QVERIFY(!readZipEntry(path, u"three"_s, &content));
    }

    void missingArchiveIsRefused()
    {
        // Nothing is written into the sandbox, so archivePath() names a file that does not exist.
        ZipSandbox sandbox;
        QCOMPARE(listZipEntries(sandbox.archivePath()), QStringList());
        QByteArray content;
        QVERIFY(!readZipEntry(sandbox.archivePath(), u"a"_s, &content));
        int written = -1;
        QVERIFY(!extractZip(sandbox.archivePath(), sandbox.destination(), &written));
        // A missing file is treated like a damaged archive: no count is reported.
        QCOMPARE(written, -1);
    }
};

// No window is needed, so the macro creates a QCoreApplication; the moc file included after it
// supplies the meta-object code of the class above.
QTEST_GUILESS_MAIN(ZipReaderTest)
#include "tst_zipreader.moc"
