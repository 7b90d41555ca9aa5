/*
 * Checks how a modpack index, the JSON inside a pack, is read before anything is downloaded. Each
 * test builds index bytes, by way of PackArchive or from a stored real index, hands them to
 * ModpackIndex::parse() and looks only at what the parsed object answers: whether it is a Fabric
 * pack, which limit it exceeds, and which download jobs it gives for a target folder. Nothing is
 * fetched and no pack file is written, so the addresses are compared as text and the hashes can be
 * short markers.
 */
#include "PackArchive.h"
#include "TestEnvironment.h"
#include "content/ModpackIndex.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Prefix for addresses that must pass the host check, so that a row fails only for the property it
// varies.
const QString cdn = u"https://cdn.modrinth.com/data/"_s;

// A fixture that can't be opened comes back as empty bytes, not as an error of its own, so check
// the fixture folder first when a test on a real index fails. The macro has to be a string
// literal, since QStringLiteral puts a prefix on it.
QByteArray readFixture(const QString &name)
{
    QFile file(QStringLiteral(HALVORAN_REAL_FIXTURES) + u"/mrpack/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole "dependencies" object of the generated index, so a row must list everything
// it wants there, the game version included.
QByteArray indexJson(const QJsonObject &dependencies)
{
    QJsonObject index = PackArchive::fabricIndex();
    index.insert(u"dependencies"_s, dependencies);
    return QJsonDocument(index).toJson();
}

} // namespace

// Qt Test pairs each test slot with the slot of the same name plus "_data" and runs it once a row.
// The names and types in QFETCH must match the addColumn calls, which is only checked at run time.
class ModpackIndexTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before each row, not once for the class, so the variable is cleared
    // again every time.
    void init() { m_environment.unset("HALVORAN_SERVICES_BASE"); }

    // A pack for another loader would become an instance that can't start.
    void fabricOnly_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fabric");
        QTest::newRow("fabric") << indexJson({{u"minecraft"_s, u"1.21.11"_s},
                                              {u"fabric-loader"_s, u"0.16.9"_s}})
                                << true;
        // Having fabric-loader isn't enough: one further loader beside it turns the answer to
        // false.
        QTest::newRow("also quilt") << indexJson({{u"minecraft"_s, u"1.21.11"_s},
                                                  {u"fabric-loader"_s, u"0.16.9"_s},
                                                  {u"quilt-loader"_s, u"0.26"_s}})
                                    << false;
        QTest::newRow("also forge") << indexJson({{u"minecraft"_s, u"1.20.1"_s},
                                                  {u"fabric-loader"_s, u"0.16.9"_s},
                                                  {u"forge"_s, u"47.2"_s}})
                                    << false;
        QTest::newRow("neoforge") << indexJson({{u"minecraft"_s, u"1.21.1"_s},
                                                {u"neoforge"_s, u"21.1"_s}})
                                  << false;
        // A requirement Halvoran doesn't know is no Fabric pack either.
        QTest::newRow("also liteloader") << indexJson({{u"minecraft"_s, u"1.12.2"_s},
                                                       {u"fabric-loader"_s, u"0.16.9"_s},
                                                       {u"liteloader"_s, u"1.12.2"_s}})
                                         << false;
        // The key alone decides, so an empty version string still counts as a requirement.
        QTest::newRow("also optifine, empty") << indexJson({{u"minecraft"_s, u"1.21.11"_s},
                                                            {u"fabric-loader"_s, u"0.16.9"_s},
                                                            {u"optifine"_s, QString()}})
                                              << false;
        // Keys are compared with their case: "Fabric-Loader" is an unknown second requirement, not
        // a repeat of the first.
        QTest::newRow("key of another case") << indexJson({{u"minecraft"_s, u"1.21.11"_s},
                                                           {u"fabric-loader"_s, u"0.16.9"_s},
                                                           {u"Fabric-Loader"_s, u"0.16.9"_s}})
                                             << false;
        // Game and loader are both needed; this row and the next each leave one out.
        QTest::newRow("no loader") << indexJson({{u"minecraft"_s, u"1.21.11"_s}}) << false;
        QTest::newRow("no game") << indexJson({{u"fabric-loader"_s, u"0.16.9"_s}}) << false;
        QTest::newRow("not json") << QByteArray("<html>") << false;
        QTest::newRow("real 128mb pack") << readFixture(u"128mbpack-modrinth.index.json"_s) << true;
        QTest::newRow("real felix pack") << readFixture(u"felix-qol-modrinth.index.json"_s) << true;
    }
    void fabricOnly()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, fabric);
        QCOMPARE(ModpackIndex::parse(json).isFabricPack(), fabric);
    }

    // A file the client doesn't use, with an unsafe path or without an allowed address would be
    // fetched; a usable one would be lost.
    void jobs_data()
    {
        QTest::addColumn<QJsonObject>("file");
        QTest::addColumn<QString>("expectedUrl"); // empty: left out
        const QString url = cdn + u"a/versions/b/x.jar"_s;
        QTest::newRow("kept") << PackArchive::fileEntry(u"mods/x.jar"_s, {url}, u"ab"_s) << url;
        QTest::newRow("client required")
            << PackArchive::fileEntry(u"mods/x.jar"_s, {url}, u"ab"_s,
                                      {{u"client"_s, u"required"_s}})
            << url;
        QTest::newRow("client optional")
            << PackArchive::fileEntry(u"mods/x.jar"_s, {url}, u"ab"_s,
                                      {{u"client"_s, u"optional"_s}})
            << url;
        QTest::newRow("client unsupported")
            << PackArchive::fileEntry(u"mods/x.jar"_s, {url}, u"ab"_s,
                                      {{u"client"_s, u"unsupported"_s}})
            << QString();
        QTest::newRow("parent path")
            << PackArchive::fileEntry(u"../options.txt"_s, {url}, u"ab"_s) << QString();
        // Only a path segment that is exactly ".." climbs out, so dots within a name must not cost
        // the pack a file.
        QTest::newRow("two dots inside a name")
            << PackArchive::fileEntry(u"config/a..b.txt"_s, {url}, u"ab"_s) << url;
        QTest::newRow("managed file")
            << PackArchive::fileEntry(u"config/halvoran-wallet.json"_s, {url}, u"ab"_s)
            << QString();
        // An interface taking C strings would stop at the NUL and open the managed file itself,
        // though the full name looks different.
        QTest::newRow("managed file behind a NUL")
            << PackArchive::fileEntry(u"config/halvoran-wallet.json\u0000.txt"_s, {url}, u"ab"_s)
            << QString();
        QTest::newRow("control character")
            << PackArchive::fileEntry(u"mods/x\u0085.jar"_s, {url}, u"ab"_s) << QString();
        QTest::newRow("bidirectional override")
            << PackArchive::fileEntry(u"mods/raj\u202e.exe"_s, {url}, u"ab"_s) << QString();
        // The first address has the wrong scheme, the second a host that is only a sub-domain of a
        // listed one. Both have to fail for the file to be left out.
        QTest::newRow("plain http then sub-domain")
            << PackArchive::fileEntry(u"mods/x.jar"_s,
                                      {u"http://cdn.modrinth.com/x.jar"_s,
                                       u"https://www.github.com/x.jar"_s},
                                      u"ab"_s)
            << QString();
        // The pack's order decides among allowed addresses: example.com is passed over, gitlab.com
        // is taken, and the CDN address after it is never reached.
        QTest::newRow("first allowed wins")
            << PackArchive::fileEntry(u"mods/x.jar"_s,
                                      {u"https://example.com/x.jar"_s,
                                       u"https://gitlab.com/o/x.jar"_s, url},
                                      u"ab"_s)
            << u"https://gitlab.com/o/x.jar"_s;
        QTest::newRow("no hash is still a job (it fails later)")
            << PackArchive::fileEntry(u"mods/x.jar"_s, {url}, QString()) << url;
    }
    void jobs()
    {
        QFETCH(QJsonObject, file);
        QFETCH(QString, expectedUrl);
        const ModpackIndex index = ModpackIndex::parse(
            QJsonDocument(PackArchive::fabricIndex(QJsonArray{file})).toJson());
        const QList<ModpackIndex::Job> jobs = index.jobs(u"/games/pack/"_s);
        if (expectedUrl.isEmpty()) {
            QVERIFY(jobs.isEmpty());
            return;
        }
        // Must come before first(), which may not be called on an empty list; a failed QCOMPARE
        // returns from the test.
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().url, QUrl(expectedUrl));
        // The folder was given with a trailing slash here and is given without one in the tests
        // below; jobs() has to put exactly one slash between folder and path either way.
        QCOMPARE(jobs.first().path,
                 u"/games/pack/"_s + file.value("path"_L1).toString());
    }

    // An index past its bounds (the number of files, a path's or a name's length) would have
    // the install fail its way through every entry, and a name no file system holds is only
    // found out at the disk.
    void limits_data()
    {
        // A negative number means that many entries marked as unsupported on the client.
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("path");
        QTest::addColumn<ModpackIndex::Limit>("exceeded");
        // Builds a path of exactly the given length from segments short enough to pass the name
        // rule, so only the total is tested. pathOf(450, 200) gives 200 + "/" + 200 + "/" + 48
        // characters. The rest is worked out after the slash is added, so a length of 201 would
        // end in a slash.
        const auto pathOf = [](qsizetype length, qsizetype segment) {
            QString path;
            while (path.size() < length) {
                if (!path.isEmpty())
                    path += u'/';
                path += QString(std::min(segment, length - path.size()), u'x');
            }
            return path;
        };
        QTest::newRow("most files") << int(ModpackIndex::maxFiles) << u"mods/a.jar"_s
                                    << ModpackIndex::Limit::None;
        QTest::newRow("one file too many") << int(ModpackIndex::maxFiles) + 1 << u"mods/a.jar"_s
                                           << ModpackIndex::Limit::FileCount;
        QTest::newRow("longest path") << 1 << pathOf(ModpackIndex::maxPathLength, 200)
                                      << ModpackIndex::Limit::None;
        QTest::newRow("path too long") << 1 << pathOf(ModpackIndex::maxPathLength + 1, 200)
                                       << ModpackIndex::Limit::PathLength;
        QTest::newRow("longest name") << 1 << u"mods/"_s + QString(255, u'n')
                                      << ModpackIndex::Limit::None;
        // The long name is a folder here: every segment is measured, not just the last.
        QTest::newRow("name too long") << 1 << u"mods/"_s + QString(256, u'n') + u"/a.jar"_s
                                       << ModpackIndex::Limit::PathLength;
        // The limits cover entries that jobs() would leave out, so they are judged before the
        // client filter.
        QTest::newRow("name too long in a file the client skips")
            << -1 << u"mods/"_s + QString(256, u'n') << ModpackIndex::Limit::PathLength;
    }
    void limits()
    {
        QFETCH(int, files);
        QFETCH(QString, path);
        QJsonArray entries;
        // One entry is repeated for all files, so the count limit applies to entries as listed,
        // before repeats of a path are merged.
        const QJsonObject entry = PackArchive::fileEntry(
            path, {cdn + u"x.jar"_s}, u"ab"_s,
            files < 0 ? QJsonObject{{u"client"_s, u"unsupported"_s}} : QJsonObject{});
        for (int i = 0; i < std::abs(files); ++i)
            entries.append(entry);
        const ModpackIndex index =
            ModpackIndex::parse(QJsonDocument(PackArchive::fabricIndex(entries)).toJson());
        QTEST(index.exceededLimit(), "exceeded");
        // The two answers are independent: an index over a limit still reports Fabric, so a caller
        // has to ask for both.
        QVERIFY(index.isFabricPack());
    }

    // An index read top to bottom: the last entry for a file is the one fetched, at its own
    // place in the order, where otherwise the first body would stay and the second count as
    // failed.
    void sameFileTwice_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("expected"); // "path <- entry number"
        QTest::newRow("twice")
            << QStringList{u"mods/x.jar"_s, u"mods/x.jar"_s} << QStringList{u"mods/x.jar <- 1"_s};
        // Entry 0 is dropped, not overwritten in place, so y.jar (entry 1) now comes before x.jar
        // (entry 2).
        QTest::newRow("later one moves after another file")
            << QStringList{u"mods/x.jar"_s, u"mods/y.jar"_s, u"mods/x.jar"_s}
            << QStringList{u"mods/y.jar <- 1"_s, u"mods/x.jar <- 2"_s};
        QTest::newRow("three times")
            << QStringList{u"a.txt"_s, u"a.txt"_s, u"a.txt"_s} << QStringList{u"a.txt <- 2"_s};
        // The paths match without regard to case, and the job takes the spelling of the later
        // entry.
        QTest::newRow("letter case aside")
            << QStringList{u"mods/X.jar"_s, u"mods/x.JAR"_s} << QStringList{u"mods/x.JAR <- 1"_s};
        QTest::newRow("same name in two folders")
            << QStringList{u"mods/x.jar"_s, u"config/x.jar"_s}
            << QStringList{u"mods/x.jar <- 0"_s, u"config/x.jar <- 1"_s};
    }
    void sameFileTwice()
    {
        QFETCH(QStringList, paths);
        QJsonArray files;
        // The entry's number goes into both its address and its hash, so a job shows which entry
        // it came from.
        for (qsizetype i = 0; i < paths.size(); ++i)
            files.append(PackArchive::fileEntry(paths[i], {cdn + QString::number(i)},
                                                QString::number(i)));
        const ModpackIndex index =
            ModpackIndex::parse(QJsonDocument(PackArchive::fabricIndex(files)).toJson());
        QStringList jobs;
        for (const ModpackIndex::Job &job : index.jobs(u"/g"_s)) {
            // Address and hash must stem from the same entry; a mix of two would fail every
            // download's check.
            QCOMPARE(job.url, QUrl(cdn + job.sha1));
            // mid(3) cuts off "/g/", so "/g/mods/x.jar" with hash "1" becomes "mods/x.jar <- 1".
            jobs.append(job.path.mid(3) + u" <- "_s + job.sha1);
        }
        QTEST(jobs, "expected");
    }

    // Real indexes: every file kept with its hash and an address whose "%2B" survives; a
    // declared size of 0 (as some packs write) means no size, not an empty file.
    void realIndexes()
    {
        const ModpackIndex felix = ModpackIndex::parse(readFixture(u"felix-qol-modrinth.index.json"_s));
        const QList<ModpackIndex::Job> jobs = felix.jobs(u"/g"_s);
        QCOMPARE(jobs.size(), 34);
        QCOMPARE(jobs.first().path, u"/g/mods/fabric-api-0.134.0+1.21.9.jar"_s);
        QCOMPARE(jobs.first().sha1, u"1f5ba40f85c96c4f8b661097d3e3f8906cc55c4f"_s);
        // The file name on disk has a plain "+", while the address must keep the escaped form,
        // since some servers read a bare "+" as a space.
        QVERIFY(jobs.first().url.toString(QUrl::FullyEncoded).contains("%2B"_L1));
        QCOMPARE(jobs.first().size, 0);
        const ModpackIndex small = ModpackIndex::parse(readFixture(u"128mbpack-modrinth.index.json"_s));
        QCOMPARE(small.gameVersion(), u"1.20.2"_s);
        QCOMPARE(small.loaderVersion(), u"0.14.24"_s);
        // The counterpart to the size of 0 above: a real declared size comes through unchanged.
        QCOMPARE(small.jobs(u"/g"_s).first().size, 719016);
    }

private:
    TestEnvironment m_environment;
};

// Runs without a GUI application, so no display is needed. The .moc include after it has to stay,
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(ModpackIndexTest)
#include "tst_modpackindex.moc"
