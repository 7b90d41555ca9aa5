/*
 * Checks what is read from a jar's fabric.mod.json and when the result rejects a Minecraft
 * version. The reading tests pack metadata with modJar(), write it to a temporary file and read it
 * back, covering real metadata, broken JSON, members of unexpected types and unusable jars. The
 * rejection tests mostly skip the jar and fill a record through withMinecraft(), so they depend on
 * the constraint rules alone.
 */
#include "ModJar.h"
#include "ModWorld.h"
#include "ZipBuilder.h"
#include "mods/FabricModInfo.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Reads metadata through a jar, as the preparation does.
FabricModInfo read(const QByteArray &jar, bool *found = nullptr)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mod.jar.disabled"_s); // the name is not looked at
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jar) != jar.size())
        qFatal("cannot write the jar");
    // Closed before the read, so that buffered bytes have reached the disk.
    file.close();
    FabricModInfo info;
    const bool ok = FabricModInfo::readFromJar(path, info);
    if (found)
        *found = ok;
    return info;
}

FabricModInfo readMetadata(const QByteArray &metadata, bool *found = nullptr)
{
    return read(modJar(metadata), found);
}

FabricModInfo withMinecraft(const QStringList &entries)
{
    FabricModInfo info;
    info.id = u"mod"_s;
    info.minecraft = entries;
    // Set even for an empty list, which lets a test tell a dependency without entries from no
    // dependency.
    info.hasMinecraftDep = true;
    return info;
}

} // namespace

class TestFabricModInfo : public QObject
{
    Q_OBJECT

private slots:
    void realSodium()
    {
        bool found = false;
        const FabricModInfo info =
            readMetadata(realModJson(u"sodium"_s, u"0.6.13+mc1.21.4"_s), &found);
        QVERIFY(found);
        QCOMPARE(info.id, u"sodium"_s);
        QCOMPARE(info.version, u"0.6.13+mc1.21.4"_s);
        QCOMPARE(info.provides, QStringList{u"indium"_s});
        QCOMPARE(info.breaks.size(), 24);
        QVERIFY(info.breaks.contains(u"optifabric"_s) && info.breaks.contains(u"iris"_s));
        // The extra parentheses keep the macro from splitting the braced list at its comma.
        QCOMPARE(info.minecraft, (QStringList{u"1.21.2"_s, u"1.21.3"_s}));
        QVERIFY(info.hasMinecraftDep);
        // Both entries are bare versions and match exactly: 1.21.4 equals neither, while 1.21.3
        // equals the second.
        QVERIFY(info.rejectsMinecraft(u"1.21.4"_s));
        QVERIFY(!info.rejectsMinecraft(u"1.21.3"_s));
    }

    void realLithiumAndFabricApi()
    {
        const FabricModInfo lithium = readMetadata(realModJson(u"lithium"_s, u"0.15.0"_s));
        QCOMPARE(lithium.id, u"lithium"_s);
        QCOMPARE(lithium.breaks, QStringList{u"optifabric"_s});
        QCOMPARE(lithium.minecraft, QStringList{u"26.1.2"_s});
        QVERIFY(lithium.rejectsMinecraft(u"1.21.11"_s));

        // "~1.16-alpha.20.14.a" is no constraint this reader understands: it never rejects.
        const FabricModInfo fabric = readMetadata(realModJson(u"fabric-api-root"_s, u"0.42.0"_s));
        QCOMPARE(fabric.id, u"fabric"_s);
        QCOMPARE(fabric.minecraft, QStringList{u"~1.16-alpha.20.14.a"_s});
        QVERIFY(!fabric.rejectsMinecraft(u"1.21.11"_s));
    }

    // Catches the fallback being taken for metadata whose strings hold raw line breaks.
    void rawLineBreaksStayOnTheJsonPath()
    {
        QByteArray metadata = realModJson(u"sodium"_s, u"0.6.13"_s);
        // JSON forbids raw line breaks and tabs inside strings, so a strict parser would refuse
        // this. The filled lists checked below prove that the fallback, which leaves them empty,
        // was not used.
        metadata.replace("Sodium is a powerful", "Sodium\r\nis a\tpowerful");
        const FabricModInfo info = readMetadata(metadata);
        QCOMPARE(info.id, u"sodium"_s);
        QCOMPARE(info.provides, QStringList{u"indium"_s});
        QCOMPARE(info.breaks.size(), 24);
        QCOMPARE(info.minecraft.size(), 2);
    }

    void fallbackForBrokenJson_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("version");
        // The bare word at the end breaks the JSON; the blanks around the id are still trimmed.
        QTest::newRow("padded values")
            << QByteArray("{ \"id\" :  \"  sodium \" , \"version\":\"0.6.0\", broken")
            << u"sodium"_s << u"0.6.0"_s;
        // The fallback takes the first "id" in the text whatever its depth, so the inner one is
        // found.
        QTest::newRow("first occurrence wins, even nested")
            << QByteArray("{\"custom\": {\"id\": \"inner\"}, \"id\": \"outer\", trailing,}")
            << u"inner"_s << QString();
        // Without an id the read counts as failed, yet the version is still filled in.
        QTest::newRow("version alone")
            << QByteArray("\"version\": \"1.0\" }") << QString() << u"1.0"_s;
    }
    void fallbackForBrokenJson()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(QString, id);
        bool found = false;
        const FabricModInfo info = readMetadata(metadata, &found);
        QCOMPARE(found, !id.isEmpty());
        QCOMPARE(info.id, id);
        // QTEST compares with the row's "version" column directly, so it needs no QFETCH.
        QTEST(info.version, "version");
        QVERIFY(info.provides.isEmpty() && info.breaks.isEmpty() && info.minecraft.isEmpty());
        QVERIFY(!info.hasMinecraftDep);
    }

    void membersOfOtherTypes()
    {
        // Starts as true, so only the read can have made it false.
        bool found = true;
        FabricModInfo info = readMetadata(R"({"id": 42, "version": "1"})", &found);
        QVERIFY(!found); // parsed, but a number is no id
        QVERIFY(info.id.isEmpty());

        // In provides, the number keeps its place as an empty string and " c " is trimmed. A
        // breaks array yields nothing, and a null minecraft counts as no dependency.
        info = readMetadata(R"({"id": "a", "provides": ["b", 3, " c "], "breaks": ["x"],
                               "depends": {"minecraft": null}})");
        QCOMPARE(info.provides, (QStringList{u"b"_s, QString(), u"c"_s}));
        QVERIFY(info.breaks.isEmpty());
        QVERIFY(!info.hasMinecraftDep);

        // A value that is neither text nor a list still counts as a dependency, but gives no entry
        // that could reject.
        info = readMetadata(R"({"id": "a", "depends": {"minecraft": true}})");
        QVERIFY(info.hasMinecraftDep);
        QVERIFY(info.minecraft.isEmpty());
        QVERIFY(!info.rejectsMinecraft(u"1.21"_s));

        info = readMetadata(R"({"id": "a", "depends": {"minecraft": ["~1.21", 5]}})");
        QCOMPARE(info.minecraft, (QStringList{u"~1.21"_s, QString()}));
    }

    void unreadableJars_data()
    {
        QTest::addColumn<QByteArray>("jar");
        QTest::newRow("not a zip") << QByteArray("plain text");
        QTest::newRow("no metadata") << ZipBuilder().addStored("a.class", "x").build();
        // The entry must sit at the jar's root; the same file name in a folder doesn't count.
        QTest::newRow("metadata in a folder")
            << ZipBuilder().addStored("sub/fabric.mod.json", modJson(u"a"_s, u"1"_s)).build();
        // A zip's directory stands at its end, so the first 40 bytes hold none.
        QTest::newRow("truncated") << modJar(modJson(u"a"_s, u"1"_s)).left(40);
    }
    void unreadableJars()
    {
        QFETCH(QByteArray, jar);
        bool found = true;
        const FabricModInfo info = read(jar, &found);
        QVERIFY(!found);
        QVERIFY(info.id.isEmpty() && info.version.isEmpty() && !info.hasMinecraftDep);
    }

    // A failed read must clear the record as well, or a reused one would show the previous mod's
    // values.
    void readingResetsTheRecord()
    {
        FabricModInfo info;
        info.id = u"stale"_s;
        info.breaks = {u"stale"_s};
        QVERIFY(!FabricModInfo::readFromJar(u"/nonexistent/mod.jar"_s, &info));
        QVERIFY(info.id.isEmpty() && info.breaks.isEmpty());
    }

    // Catches operators read the wrong way round, wildcards taken as numbers, a failing
    // constraint of an entry not failing the entry, and unknown constraints rejecting.
    void rejectsMinecraft_data()
    {
        QTest::addColumn<QString>("game");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("rejects");
        const auto row = [](const char *name, const char *game, const QStringList &entries,
                            bool rejects) {
            QTest::newRow(name) << QString::fromLatin1(game) << entries << rejects;
        };
        row("x wildcard as prefix", "1.21.4", {u"1.21.x"_s}, false);
        row("tilde minor range", "1.21.4", {u"~1.21"_s}, false);
        row("caret major range", "1.21.4", {u"^1.0"_s}, false);
        // The missing part counts as 0, so "1.21" means 1.21.0 and not every 1.21 release.
        row("bare version is exact", "1.21.4", {u"1.21"_s}, true);
        // "~1.20" runs from 1.20 up to but not including 1.21.
        row("below the tilde range", "1.21.4", {u"~1.20"_s}, true);
        // Constraints separated by blanks must all hold: 1.21.4 meets the first but not the
        // second.
        row("and within an entry", "1.21.4", {u">=1.21 <1.21.3"_s}, true);
        // Entries are alternatives, so one that accepts is enough.
        row("second alternative accepts", "1.21.4", {u">=1.22"_s, u"1.21.4"_s}, false);
        row("numeric equality", "1.21", {u"1.21.0"_s}, false);
        // The wildcard also covers the bare "1.21", which has no further dot.
        row("wildcard on the exact text", "1.21", {u"1.21.x"_s}, false);
        row("equals with star", "1.21", {u"=1.21.*"_s}, false);
        row("upper-case X", "1.21.4", {u"1.21.X"_s}, false);
        // "1.210" begins with the text "1.21" but is another minor version.
        row("wildcard needs the dot", "1.210", {u"1.21.x"_s}, true);
        // An entry that can't be understood counts as accepting, so the failing ">=1.22" beside it
        // doesn't reject.
        row("unparsable entry never rejects", "1.21.4", {u"1.21-beta"_s, u">=1.22"_s}, false);
        row("unparsable later entry", "1.21.4", {u">=1.22"_s, u"1.21+"_s}, false);
        row("star", "1.21.4", {u"*"_s}, false);
        row("blank entry", "1.21.4", {u"  "_s}, false);
        row("greater", "1.21.4", {u">1.21.4"_s}, true);
        row("at most", "1.21.4", {u"<=1.21.4"_s}, false);
        row("less", "1.21.4", {u"<1.21.4"_s}, true);
        row("equals", "1.21.4", {u"=1.21.4"_s}, false);
        // The upper bound of "~1.21.4" is 1.22, which is itself outside.
        row("tilde patch bound", "1.22", {u"~1.21.4"_s}, true);
        row("tilde single part", "2.5", {u"~2"_s}, false);
        // With a single part the tilde bounds the major version: "~2" takes 2.5 but not 3.
        row("tilde single part bound", "3", {u"~2"_s}, true);
        row("caret bound", "2.0", {u"^1.20.1"_s}, true);
        // 1.20 counts as 1.20.0, just below the lower bound.
        row("caret below", "1.20", {u"^1.20.1"_s}, true);
        row("several blanks", "1.21.4", {u"  >=1.21   <1.22 "_s}, false);
    }
    void rejectsMinecraft()
    {
        QFETCH(QString, game);
        QFETCH(QStringList, entries);
        QTEST(withMinecraft(entries).rejectsMinecraft(game), "rejects");
    }

    void noMinecraftDependency()
    {
        FabricModInfo info = withMinecraft({u">=1.22"_s});
        // The entry alone would reject 1.21; with the flag off it isn't consulted. The second
        // check keeps the flag on but has no entries, which rejects nothing either.
        info.hasMinecraftDep = false;
        QVERIFY(!info.rejectsMinecraft(u"1.21"_s));
        QVERIFY(!withMinecraft({}).rejectsMinecraft(u"1.21"_s));
    }
};

QTEST_GUILESS_MAIN(TestFabricModInfo)
#include "tst_fabricmodinfo.moc"
