// How a Fabric loader is chosen from the loader list and merged into the game maker's version
// file: a wrong choice starts an unstable loader, a wrong merge a game with two copies of a
// library or without its loader.
#include "game/FabricProfile.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Paths are given below the "real" fixture folder. A missing file ends the whole program, as the
// rows of a data function could not be built without it.
QJsonDocument realDocument(const QString &relativePath)
{
    QFile file(QStringLiteral(HALVORAN_FIXTURES) + u"/real/"_s + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relativePath));
    return QJsonDocument::fromJson(file.readAll());
}

// Text that does not parse gives an empty object and no error, so a typing slip in a test's JSON
// shows up as a wrong result of the code under test.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QJsonArray array(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// A library without a name adds an empty string and is not skipped, so positions in the result
// match those in the array.
QStringList names(const QJsonArray &libraries)
{
    QStringList result;
    for (const QJsonValue &library : libraries)
        result.append(library.toObject().value("name"_L1).toString());
    return result;
}

} // namespace

// The tests follow the profile's way: the key that tells libraries apart, the choice of a loader,
// the merge, and the addresses the documents are fetched from. The merge tests rest on the key
// rules, so when both fail, look at libraryKeys first.
class FabricProfileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void libraryKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("group, artifact, version")
            << u"org.ow2.asm:asm:9.5"_s << u"org.ow2.asm:asm"_s;
        // The version, the third part, is left out and the fourth is kept. Otherwise a natives jar
        // and the main jar of one library would share a key and push each other out in a merge.
        QTest::newRow("classifier kept")
            << u"org.lwjgl:lwjgl:3.3.1:natives-windows"_s << u"org.lwjgl:lwjgl:natives-windows"_s;
        // Parts one, two and four make the key; the version "1" and the fifth part "d" are gone.
        QTest::newRow("fifth part ignored") << u"a:b:1:c:d"_s << u"a:b:c"_s;
        // The name splits into "a", "", "1" and "". The empty classifier still counts as a fourth
        // part and adds its colon, which gives "a::" and not "a:".
        QTest::newRow("empty parts kept") << u"a::1:"_s << u"a::"_s;
        QTest::newRow("two parts") << u"a:b"_s << u"a:b"_s;
        QTest::newRow("no colon is its own key") << u"loose"_s << u"loose"_s;
        QTest::newRow("no name") << QString() << QString();
    }

    void libraryKeys()
    {
        QFETCH(QString, name);
        QJsonObject library;
        // A null name leaves the member out altogether, which is what the "no name" row is about.
        if (!name.isNull())
            library.insert("name"_L1, name);
        QTEST(libraryKey(library), "key");
    }

    void loaderChoice_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("stable inside loader, unstable first")
            << QByteArray(R"([{"loader":{"version":"0.15.0-beta.1","stable":false}},
                              {"loader":{"version":"0.14.22","stable":true}}])")
            << u"0.14.22"_s;
        // The flag on the entry decides and the one inside loader is not asked: the first entry is
        // unstable, the second stable. Reading the inner flags would choose 0.2.
        QTest::newRow("stable on the entry wins over loader")
            << QByteArray(R"([{"stable":false,"loader":{"version":"0.2","stable":true}},
                              {"stable":true,"loader":{"version":"0.1","stable":false}}])")
            << u"0.1"_s;
        // A missing flag counts as stable, so the search ends at the first entry and does not
        // reach 0.2.
        QTest::newRow("entry saying nothing is stable")
            << QByteArray(R"([{"loader":{"version":"0.3"}},{"loader":{"version":"0.2"}}])")
            << u"0.3"_s;
        QTest::newRow("non-boolean stable counts as stable")
            << QByteArray(R"([{"stable":"no","loader":{"version":"0.3"}}])") << u"0.3"_s;
        QTest::newRow("none stable: the first version")
            << QByteArray(R"([{"loader":{"version":"0.3","stable":false}},
                              {"loader":{"version":"0.2","stable":false}}])")
            << u"0.3"_s;
        // With no stable entry the list is searched for a version to fall back on; the first entry
        // has none and is passed over.
        QTest::newRow("none stable: the first non-empty version")
            << QByteArray(R"([{"loader":{"stable":false}},
                              {"loader":{"version":"0.2","stable":false}}])")
            << u"0.2"_s;
        // The first stable entry ends the search even without a version. The result is empty:
        // neither the later stable 0.1 nor the unstable 0.3 steps in.
        QTest::newRow("first stable entry without a version")
            << QByteArray(R"([{"loader":{"version":"0.3","stable":false}},
                              {"loader":{"stable":true}},
                              {"loader":{"version":"0.1","stable":true}}])")
            << QString();
        QTest::newRow("entries that are not objects") << QByteArray(R"([1,"x"])") << QString();
        QTest::newRow("real documentation sample")
            << realDocument(u"fabric-meta/doc-example-v2-versions-loader-game.json"_s).toJson()
            << u"0.4.8+build.155"_s;
    }

    void loaderChoice()
    {
        QFETCH(QByteArray, list);
        QTEST(FabricProfile::chooseLoaderVersion(array(list)), "chosen");
    }

    // The real 1.20.1 version file with the real loader profile the Fabric installer wrote.
    void mergesRealProfiles()
    {
        const QJsonObject vanilla = realDocument(u"piston-meta/version-1.20.1.json"_s).object();
        const QJsonObject fabric =
            realDocument(u"fabric-meta/installed-profile-fabric-loader-0.14.22-1.20.1.json"_s)
                .object();
        const QJsonObject merged = FabricProfile::merge(vanilla, fabric);

        QCOMPARE(merged.value("mainClass"_L1).toString(),
                 u"net.fabricmc.loader.impl.launch.knot.KnotClient"_s);
        const QJsonArray libraries = merged.value("libraries"_L1).toArray();
        const QJsonArray vanillaLibraries = vanilla.value("libraries"_L1).toArray();
        const QJsonArray fabricLibraries = fabric.value("libraries"_L1).toArray();
        // The sizes add up because the two real files have no library key in common; a shared key
        // would drop the game's copy, as collidingLibraries shows.
        QCOMPARE(libraries.size(), vanillaLibraries.size() + fabricLibraries.size());
        QCOMPARE(libraries.first(), vanillaLibraries.first());
        // The game's libraries keep their places at the front and the loader's follow in their own
        // order.
        QCOMPARE(names(libraries).mid(vanillaLibraries.size()), names(fabricLibraries));
        QCOMPARE(libraries.last(), fabricLibraries.last());

        const QJsonObject arguments = merged.value("arguments"_L1).toObject();
        const QJsonObject vanillaArguments = vanilla.value("arguments"_L1).toObject();
        const QJsonArray jvm = arguments.value("jvm"_L1).toArray();
        QCOMPARE(jvm.size(), vanillaArguments.value("jvm"_L1).toArray().size() + 1);
        // The value begins and ends with a space, and both must come through: trimming or
        // splitting the argument would change what the loader is told.
        QCOMPARE(jvm.last().toString(), u"-DFabricMcEmu= net.minecraft.client.main.Main "_s);
        QCOMPARE(arguments.value("game"_L1), vanillaArguments.value("game"_L1));

        // Everything the loader profile does not name comes through unchanged, "id" included.
        for (const QString &member :
             {u"assetIndex"_s, u"downloads"_s, u"javaVersion"_s, u"logging"_s, u"type"_s, u"id"_s})
            QCOMPARE(merged.value(member), vanilla.value(member));
        // The loader's profile names the game version it builds on with this member. The merged
        // profile already holds that version's content, so nothing is left to inherit.
        QVERIFY(!merged.contains("inheritsFrom"_L1));
    }

    void collidingLibraries_data()
    {
        QTest::addColumn<QStringList>("vanilla");
        QTest::addColumn<QStringList>("fabric");
        QTest::addColumn<QStringList>("merged");
        // The game's asm 9.1 is removed and the loader's 9.5 goes to the end, not into the freed
        // place, so brigadier moves to the front.
        QTest::newRow("same group and artifact, other version")
            << QStringList{u"org.ow2.asm:asm:9.1"_s, u"com.mojang:brigadier:1.1.8"_s}
            << QStringList{u"org.ow2.asm:asm:9.5"_s}
            << QStringList{u"com.mojang:brigadier:1.1.8"_s, u"org.ow2.asm:asm:9.5"_s};
        // Three libraries differ in their classifier alone and so have three keys. The loader's
        // 3.3.3 matches one of them; the plain jar and the Linux natives stay at 3.3.1.
        QTest::newRow("classifier only replaced by the same classifier")
            << QStringList{u"org.lwjgl:lwjgl:3.3.1"_s, u"org.lwjgl:lwjgl:3.3.1:natives-linux"_s,
                           u"org.lwjgl:lwjgl:3.3.1:natives-windows"_s}
            << QStringList{u"org.lwjgl:lwjgl:3.3.3:natives-windows"_s}
            << QStringList{u"org.lwjgl:lwjgl:3.3.1"_s, u"org.lwjgl:lwjgl:3.3.1:natives-linux"_s,
                           u"org.lwjgl:lwjgl:3.3.3:natives-windows"_s};
        // Both nameless libraries have the key "", so the loader's takes the place of the game's,
        // while "a:b:1" is untouched.
        QTest::newRow("nameless libraries share the empty key")
            << QStringList{QString(), u"a:b:1"_s} << QStringList{QString()}
            << QStringList{u"a:b:1"_s, QString()};
        // Keys are compared between the two profiles, not within one: "c:d:1" and "c:d:2" share
        // the key "c:d" and both stay.
        QTest::newRow("Fabric libraries not de-duplicated among themselves")
            << QStringList{u"a:b:1"_s} << QStringList{u"c:d:1"_s, u"c:d:2"_s}
            << QStringList{u"a:b:1"_s, u"c:d:1"_s, u"c:d:2"_s};
    }

    void collidingLibraries()
    {
        QFETCH(QStringList, vanilla);
        QFETCH(QStringList, fabric);
        // Builds the smallest libraries array that will do: names alone, and an object without
        // members for a null name.
        const auto libraries = [](const QStringList &libraryNames) {
            QJsonArray result;
            for (const QString &name : libraryNames)
                result.append(name.isNull() ? QJsonObject() : QJsonObject{{"name"_L1, name}});
            return result;
        };
        const QJsonObject merged = FabricProfile::merge({{"libraries"_L1, libraries(vanilla)}},
                                                        {{"libraries"_L1, libraries(fabric)}});
        QTEST(names(merged.value("libraries"_L1).toArray()), "merged");
    }

    void sparseProfiles()
    {
        // The old style has one line of text in minecraftArguments and no arguments object, so the
        // merge has to create that object itself.
        const QJsonObject vanilla = object(R"({"mainClass":"net.minecraft.client.main.Main",
            "libraries":[{"name":"a:b:1"}],"minecraftArguments":"--username ${auth_player_name}"})");

        // A profile naming nothing keeps main class and libraries; the arguments object is
        // written back all the same.
        const QJsonObject unchanged = FabricProfile::merge(vanilla, {});
        QCOMPARE(unchanged.value("mainClass"_L1), vanilla.value("mainClass"_L1));
        QCOMPARE(unchanged.value("libraries"_L1), vanilla.value("libraries"_L1));
        // Both lists are present though empty, so later code finds arrays in either case.
        QCOMPARE(unchanged.value("arguments"_L1).toObject(), object(R"({"jvm":[],"game":[]})"));

        // An old-style version file gets only the loader's arguments; other argument members stay.
        const QJsonObject oldStyle = FabricProfile::merge(
            vanilla, object(R"({"arguments":{"jvm":["-Da=1"],"game":["x"]}})"));
        QCOMPARE(oldStyle.value("arguments"_L1).toObject(),
                 object(R"({"jvm":["-Da=1"],"game":["x"]})"));
        QCOMPARE(oldStyle.value("minecraftArguments"_L1), vanilla.value("minecraftArguments"_L1));
        // The loader's option comes after the game's own. A game list is added although neither
        // side has one, and the member "other" passes through.
        const QJsonObject kept =
            FabricProfile::merge(object(R"({"arguments":{"jvm":["-Dv"],"other":[1]}})"),
                                 object(R"({"arguments":{"jvm":["-Df"]}})"));
        QCOMPARE(kept.value("arguments"_L1).toObject(),
                 object(R"({"jvm":["-Dv","-Df"],"game":[],"other":[1]})"));
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("mcVersion");
        QTest::addColumn<QString>("loaderVersion");
        QTest::addColumn<QString>("listPath");    // below the base, encoded; empty: refused
        QTest::addColumn<QString>("profilePath"); // below the base, encoded; empty: refused

        const QString refused;
        QTest::newRow("release") << u"1.20.1"_s << u"0.16.0"_s << u"/versions/loader/1.20.1"_s
                                 << u"/versions/loader/1.20.1/0.16.0/profile/json"_s;
        // The plus goes out as %2B, since a server may read a bare plus as a space and look for
        // another loader.
        QTest::newRow("plus in the loader")
            << u"1.14"_s << u"0.4.8+build.155"_s << u"/versions/loader/1.14"_s
            << u"/versions/loader/1.14/0.4.8%2Bbuild.155/profile/json"_s;
        QTest::newRow("space") << u"1.14 Pre-Release 5"_s << u"0.16.0"_s
                               << u"/versions/loader/1.14%20Pre-Release%205"_s
                               << u"/versions/loader/1.14%20Pre-Release%205/0.16.0/profile/json"_s;
        // Filled in one pass: a "%1" in a version is not filled again.
        QTest::newRow("placeholder") << u"%2"_s << u"%1"_s << u"/versions/loader/%252"_s
                                     << u"/versions/loader/%252/%251/profile/json"_s;
        // The game version is part of both addresses, so a bad one refuses both. A bad loader
        // version refuses the profile address alone, as the rows further down show.
        QTest::newRow("query in the game version")
            << u"1.21?x=1"_s << u"0.16.0"_s << refused << refused;
        QTest::newRow("fragment in the game version")
            << u"1.21#x"_s << u"0.16.0"_s << refused << refused;
        QTest::newRow("path steps in the game version")
            << u"1.21/../../x"_s << u"0.16.0"_s << refused << refused;
        QTest::newRow("query in the loader")
            << u"1.21"_s << u"0.16.0?x=1"_s << u"/versions/loader/1.21"_s << refused;
        // Put in unchecked, ".." would cancel the game version before it in the path and so ask
        // for another document.
        QTest::newRow("parent as the loader")
            << u"1.21"_s << u".."_s << u"/versions/loader/1.21"_s << refused;
        QTest::newRow("line break in the loader")
            << u"1.21"_s << u"0.1\r\nHost: x"_s << u"/versions/loader/1.21"_s << refused;
        QTest::newRow("empty") << QString() << QString() << refused << refused;
    }

    // Catches a version from outside that changes which document is asked for.
    void addresses()
    {
        QFETCH(QString, mcVersion);
        QFETCH(QString, loaderVersion);
        QFETCH(QString, listPath);
        QFETCH(QString, profilePath);
        // Host and leading path are taken from the code under test, so the rows hold just what
        // follows the base.
        const QUrl base(fabricMetaBase());
        QVERIFY(fabricMetaBase().endsWith(u"/v2"_s));
        // A refused address must be an empty URL. An accepted one must keep the host, carry no
        // query or fragment and match the path in its encoded form; in a decoded form "%252" and
        // "%2" could no longer be told apart.
        const auto check = [&base](const QUrl &url, const QString &path) {
            if (path.isEmpty())
                return url.isEmpty();
            return url.isValid() && url.host() == base.host() && url.query().isEmpty()
                   && url.fragment().isEmpty()
                   && url.path(QUrl::FullyEncoded) == base.path(QUrl::FullyEncoded) + path;
        };
        QVERIFY2(check(FabricProfile::loaderListUrl(mcVersion), listPath),
                 qPrintable(FabricProfile::loaderListUrl(mcVersion).toString()));
        QVERIFY2(check(FabricProfile::profileUrl(mcVersion, loaderVersion), profilePath),
                 qPrintable(FabricProfile::profileUrl(mcVersion, loaderVersion).toString()));
    }

    void versionIdNamesBoth()
    {
        // The game version comes first, then the loader's, so one game with two loaders has two
        // ids.
        QCOMPARE(FabricProfile::versionId(u"1.21.11"_s, u"0.19.5"_s), u"1.21.11-fabric-0.19.5"_s);
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(FabricProfileTest)
#include "tst_fabricprofile.moc"
