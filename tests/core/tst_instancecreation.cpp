// Creation of own instances: ids, files, refusals and what is left on disk.
#include "FileSizeLimit.h"
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "core/InstanceCreation.h"
#include "core/Instances.h"
#include "core/JsonFile.h"
#include "core/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Only name, version and loader are filled in; loaderVersion, source and iconKey keep their
// defaults, so a test that cares about them sets them on the returned value before calling create.
Instances::NewInstance request(const QString &name, const QString &loader = u"fabric"_s)
{
    Instances::NewInstance newInstance;
    newInstance.name = name;
    newInstance.mcVersion = u"1.20.1"_s;
    newInstance.loader = loader;
    return newInstance;
}

// A refusal comes back as "failed: " plus the reason instead of an id. No expected id holds a
// colon or a blank, so a failed creation can't pass for a match, and the test log shows why it
// failed.
QString createdId(const Instances::NewInstance &newInstance)
{
    Instances::Info record;
    QString error;
    if (!Instances::create(newInstance, &record, &error))
        return u"failed: "_s + error;
    return record.id;
}

} // namespace

// Test functions with a _data partner run once per row, and each run builds its own
// TestEnvironment, so names such as "Pack" can be reused without clashing. Tests that go through
// the store call Paths::setDataDir before anything else; failedWritesAreReported hands its folder
// over directly and skips that step.
class InstanceCreationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Together the rows fix how a name becomes a folder id: blanks, hyphens, underscores and full
    // stops in a row shrink to one hyphen, other characters outside ASCII letters and digits are
    // dropped, hyphens at the ends of the name go, and the result is cut to 48 characters. "__Über
    // Welt__" loses its outer underscores and the Ü, which leaves "ber-Welt".
    void idFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::newRow("blanks and dots") << u"My Pack 1.20"_s << u"My-Pack-1-20"_s;
        QTest::newRow("underscores and accents") << u"__Über Welt__"_s << u"ber-Welt"_s;
        // Nothing usable is left once separators are trimmed, so the id falls back to "instance".
        // Names wholly in another script end up the same way.
        QTest::newRow("only full stops") << u"..."_s << u"instance"_s;
        QTest::newRow("Japanese") << u"日本語"_s << u"instance"_s;
        QTest::newRow("emoji between words") << u"a😀b"_s << u"ab"_s;
        // The id "halvoran" belongs to the main instance even when no folder exists yet, and the
        // comparison ignores case. The suffixed id comes out in lower case here, whereas the
        // device names below keep the case they were typed in.
        QTest::newRow("main instance") << u"Halvoran"_s << u"halvoran-2"_s;
        QTest::newRow("main instance shouted") << u"HALVORAN!"_s << u"halvoran-2"_s;
        QTest::newRow("runs of separators") << u"a -_. b"_s << u"a-b"_s;
        QTest::newRow("no-break and ideographic spaces")
            << u"a\u00a0b\u3000c\u0085d"_s << u"a-b-c-d"_s;
        QTest::newRow("other ASCII dropped") << u"a!b@c#(d)"_s << u"abcd"_s;
        QTest::newRow("tab inside") << u"a\tb"_s << u"a-b"_s;
        // Windows can't make a folder of a device name, in any case.
        QTest::newRow("console") << u"CON"_s << u"CON-2"_s;
        QTest::newRow("null device any case") << u"nUl"_s << u"nUl-2"_s;
        QTest::newRow("port") << u"COM1"_s << u"COM1-2"_s;
        QTest::newRow("port 0") << u"lpt0"_s << u"lpt0-2"_s;
        // The full stop turns into a hyphen before the device check matters: "aux-txt" is an
        // ordinary folder name and needs no suffix.
        QTest::newRow("device with an extension") << u"aux.txt"_s << u"aux-txt"_s;
        // Windows also reserves COM followed by a superscript digit, but the digit is dropped, and
        // the remaining "COM" is no device name.
        QTest::newRow("superscript dropped") << u"COM\u00b9"_s << u"COM"_s;
        QTest::newRow("60 letters") << QString(60, u'x') << QString(48, u'x');
        // The name turns into 47 letters plus "-tail", 52 characters. Cutting at 48 keeps the
        // hyphen as the last character, so trailing hyphens are not trimmed again after the cut.
        QTest::newRow("hyphen at the cut")
            << QString(47, u'x') + u" tail"_s << QString(47, u'x') + u'-';
    }

    void idFromName()
    {
        QFETCH(QString, name);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        // The data folder is new for each row, so a "-2" in the result can only come from a
        // reserved name, never from an earlier row.
        QTEST(createdId(request(name)), "id");
    }

    void idsAreUnique()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        QCOMPARE(createdId(request(u"My Pack 1.20"_s)), u"My-Pack-1-20"_s);
        QCOMPARE(createdId(request(u"My Pack 1.20"_s)), u"My-Pack-1-20-2"_s);
        QCOMPARE(createdId(request(u"日本語"_s)), u"instance"_s);
        // Uniqueness is judged on the id, not on the name: two different names that both fall back
        // to "instance" still collide.
        QCOMPARE(createdId(request(u"русский"_s)), u"instance-2"_s);
        QCOMPARE(createdId(request(QString(60, u'y'))), QString(48, u'y'));
        // Both names are cut to the same 48 letters. The suffix is added after the cut, so this id
        // is 50 characters long.
        QCOMPARE(createdId(request(QString(50, u'y'))), QString(48, u'y') + u"-2"_s);
        // A plain file blocks the id as much as a folder does, so the check must ask whether
        // anything of that name exists, not whether an instance does.
        InstanceFixtures::writeFile(Instances::instancesDir() + u"/Taken"_s, "a file");
        QCOMPARE(createdId(request(u"Taken"_s)), u"Taken-2"_s);
    }

    void writesTheInstanceFiles()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        // The line break must become a blank and the outer white space must go. The "%2" would be
        // damaged if the name were used as a pattern for QString::arg; it also gives the id its
        // final 2, which here is part of the name and not a duplicate's suffix.
        Instances::NewInstance newInstance = request(u" Line\nBreak %2 \r"_s);
        newInstance.loaderVersion = u"0.15.0"_s;
        newInstance.source = u"modrinth:cool-pack"_s;
        // The stored time has whole seconds only. A creation at 10.7 s is stored as 10 s, which
        // would be earlier than a start time taken at 10.6 s; going back one second absorbs that.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        Instances::Info record;
        QVERIFY(Instances::create(newInstance, &record));

        const QString folder = Instances::instancesDir() + u"/Line-Break-2"_s;
        QCOMPARE(record.id, u"Line-Break-2"_s);
        QCOMPARE(record.folder, folder);
        QCOMPARE(record.gameDir, folder + u"/minecraft"_s);
        QCOMPARE(record.name, u"Line Break %2"_s);
        // No icon was requested, so this is the default key that creation fills in.
        QCOMPARE(record.iconKey, u"letter"_s);
        QCOMPARE(record.loader, u"fabric"_s);
        QCOMPARE(record.loaderVersion, u"0.15.0"_s);
        QVERIFY(!record.isMain && !record.pending && record.maxMemoryMb == 0);
        QVERIFY(QFileInfo(folder + u"/minecraft/mods"_s).isDir());

        QFile cfg(folder + u"/instance.cfg"_s);
        QVERIFY(cfg.open(QIODevice::ReadOnly | QIODevice::Text));
        // The whole file is compared, so the order of the lines and the absence of further keys
        // are checked too.
        QCOMPARE(cfg.readAll(), QByteArray("[General]\nConfigVersion=1.2\nInstanceType=OneSix\n"
                                           "name=Line Break %2\niconKey=letter\n"));

        // QJsonObject keeps its keys sorted, which makes the compact text stable however the
        // objects were built. The order of the array is preserved and therefore part of the check.
        const QJsonArray components =
            readJsonFile(folder + u"/mmc-pack.json"_s)->value("components"_L1).toArray();
        QCOMPARE(
            QJsonDocument(components).toJson(QJsonDocument::Compact),
            QByteArray(
                R"([{"important":true,"uid":"net.minecraft","version":"1.20.1"},)"
                R"({"dependencyOnly":true,"uid":"net.fabricmc.intermediary","version":"1.20.1"},)"
                R"({"uid":"net.fabricmc.fabric-loader","version":"0.15.0"}])"));

        const QJsonObject marker = *readJsonFile(folder + u"/halvoran-instance.json"_s);
        QCOMPARE(marker.value("version"_L1).toInt(), 1);
        QCOMPARE(marker.value("source"_L1).toString(), u"modrinth:cool-pack"_s);
        const QString createdAt = marker.value("createdAt"_L1).toString();
        // Twenty characters ending in Z is the UTC form without milliseconds, as in
        // 2024-01-31T12:00:00Z.
        QVERIFY2(createdAt.endsWith(u'Z') && createdAt.size() == 20, qPrintable(createdAt));
        QVERIFY(QDateTime::fromString(createdAt, Qt::ISODate) >= before);
        QVERIFY(!marker.contains("copiedAt"_L1));

        // Looking the instance up again reads it through the listing, which shows that the files
        // alone are enough to find it under the same name.
        Instances::Info listed;
        QVERIFY(Instances::find(u"Line-Break-2"_s, &listed));
        QCOMPARE(listed.name, record.name);
    }

    void packComponents_data()
    {
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("loaderVersion");
        QTest::addColumn<QByteArray>("components");
        // With no loader version given, the component leaves the "version" key out altogether
        // instead of storing an empty string.
        QTest::newRow("fabric without loader version")
            << u"fabric"_s << QString()
            << QByteArray(
                   R"([{"important":true,"uid":"net.minecraft","version":"1.20.1"},)"
                   R"({"dependencyOnly":true,"uid":"net.fabricmc.intermediary","version":"1.20.1"},)"
                   R"({"uid":"net.fabricmc.fabric-loader"}])");
        // Vanilla has no loader component that could hold the version, so the value is dropped
        // without an error.
        QTest::newRow("vanilla ignores a loader version")
            << u"vanilla"_s << u"0.15.0"_s
            << QByteArray(R"([{"important":true,"uid":"net.minecraft","version":"1.20.1"}])");
    }

    void packComponents()
    {
        QFETCH(QString, loader);
        QFETCH(QString, loaderVersion);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        Instances::NewInstance newInstance = request(u"Pack"_s, loader);
        newInstance.loaderVersion = loaderVersion;
        newInstance.iconKey = u"diamond_block"_s;
        Instances::Info record;
        QVERIFY(Instances::create(newInstance, &record));
        QCOMPARE(record.iconKey, u"diamond_block"_s);
        QCOMPARE(record.loader, loader);
        const QJsonArray components =
            readJsonFile(record.folder + u"/mmc-pack.json"_s)->value("components"_L1).toArray();
        QTEST(QJsonDocument(components).toJson(QJsonDocument::Compact), "components");
    }

    // Some rows break several rules at once to fix the order of the checks. "only line breaks"
    // also lacks a version and names an unsupported loader, yet the name is reported; "no version"
    // has the same loader, yet the version is reported.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mcVersion");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("error");
        QTest::newRow("blank name")
            << u"   "_s << u"1.20.1"_s << u"fabric"_s << u"Give the instance a name."_s;
        QTest::newRow("only line breaks")
            << u"\r\n\n"_s << QString() << u"forge"_s << u"Give the instance a name."_s;
        QTest::newRow("no version")
            << u"Pack"_s << QString() << u"forge"_s << u"Pick a Minecraft version."_s;
        // Loader names are matched with their case, so "Fabric" is as unknown as "quilt".
        QTest::newRow("capitalised loader")
            << u"Pack"_s << u"1.20.1"_s << u"Fabric"_s << u"That loader isn't supported yet."_s;
        QTest::newRow("quilt") << u"Pack"_s << u"1.20.1"_s << u"quilt"_s
                               << u"That loader isn't supported yet."_s;
        const QString hidden = u"The name holds hidden characters Halvoran can't use."_s;
        // The _s literal carries its length, so the NUL and the text after it really reach the
        // check instead of ending the string.
        QTest::newRow("NUL") << u"Pack\u0000.cfg"_s << u"1.20.1"_s << u"fabric"_s << hidden;
        QTest::newRow("escape") << u"Pack\u001b[31m"_s << u"1.20.1"_s << u"fabric"_s << hidden;
        QTest::newRow("DEL") << u"Pack\u007f"_s << u"1.20.1"_s << u"fabric"_s << hidden;
        QTest::newRow("C1 control") << u"\u009fPack"_s << u"1.20.1"_s << u"fabric"_s << hidden;
        QTest::newRow("right-to-left override")
            << u"Pack\u202e"_s << u"1.20.1"_s << u"fabric"_s << hidden;
        QTest::newRow("isolate") << u"\u2066Pack"_s << u"1.20.1"_s << u"fabric"_s << hidden;
    }

    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, mcVersion);
        QFETCH(QString, loader);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        Instances::NewInstance newInstance = request(name, loader);
        newInstance.mcVersion = mcVersion;
        Instances::Info record;
        // The marker value shows that a refused creation leaves the caller's record as it was.
        record.id = u"untouched"_s;
        QString error;
        QVERIFY(!Instances::create(newInstance, &record, &error));
        QTEST(error, "error");
        QCOMPARE(record.id, u"untouched"_s);
        // Refusal has to come before any disk work: not even the folder that holds the instances
        // may appear.
        QVERIFY(!QFileInfo::exists(Instances::instancesDir()));
    }

    void leftOverWorkFolderIsReplaced()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        // The dotted folder stands for an earlier creation of the same id that never finished. Its
        // files must not leak into the new instance, and the folder itself must be gone
        // afterwards.
        const QString leftOver = Instances::instancesDir() + u"/.creating-Pack"_s;
        InstanceFixtures::writeFile(leftOver + u"/minecraft/mods/stale.jar"_s, "stale");
        InstanceFixtures::writeFile(leftOver + u"/instance.cfg"_s, "name=Stale\n");
        Instances::Info record;
        QVERIFY(Instances::create(request(u"Pack"_s), &record));
        QCOMPARE(record.name, u"Pack"_s);
        QVERIFY(!QFileInfo::exists(record.gameDir + u"/mods/stale.jar"_s));
        QCOMPARE(InstanceFixtures::entryNames(Instances::instancesDir()), QStringList{u"Pack"_s});
    }

    void unwritableInstancesFolder()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        // With a file in the place of the parent folder, no instance folder can be made. The call
        // passes no record, which create accepts, and the file in the way must survive.
        InstanceFixtures::writeFile(Instances::instancesDir(), "a file where the folder belongs");
        QString error;
        QVERIFY(!Instances::create(request(u"Pack"_s), nullptr, &error));
        QCOMPARE(error, u"Couldn't create the instance folder."_s);
        QVERIFY(QFileInfo(Instances::instancesDir()).isFile());
    }

    // Every file of a new instance is checked; the first that cannot be written is named with
    // the file system's reason.
    void failedWritesAreReported_data()
    {
        QTest::addColumn<QString>("blocked"); // a folder where this file goes; empty: a full disk
        QTest::addColumn<QString>("error");
        const QString folderInTheWay = u"Filename refers to a directory"_s;
        QTest::newRow("instance.cfg")
            << u"instance.cfg"_s << u"Couldn't write instance.cfg: "_s + folderInTheWay;
        QTest::newRow("mmc-pack.json")
            << u"mmc-pack.json"_s << u"Couldn't write mmc-pack.json: "_s + folderInTheWay;
        QTest::newRow("marker") << u"halvoran-instance.json"_s
                                << u"Couldn't write halvoran-instance.json: "_s + folderInTheWay;
        // The child's files may not grow, which the system refuses as it refuses a full disk.
        QTest::newRow("full disk")
            << QString() << u"Couldn't write instance.cfg: "_s + qt_error_string(EFBIG);
    }

    void failedWritesAreReported()
    {
        QFETCH(QString, blocked);
        TestEnvironment environment;
        const QString folder = environment.path(u"work"_s);
        // For the full disk row blocked is empty, so the path ends in a slash and only the work
        // folder itself is made. In the other rows a folder occupies the file's name.
        InstanceFixtures::makeDir(folder + u'/' + blocked);
        // The outcome is returned as bytes so that it can also be handed back from the child
        // process. "written" equals none of the expected errors, so an unexpected success fails
        // the comparison.
        const auto write = [&folder] {
            QString error;
            return Instances::writeNewInstanceFiles(folder, request(u"Pack"_s), u"Pack"_s, &error)
                       ? QByteArray("written")
                       : error.toUtf8();
        };
        // Only the full disk row needs the size limit, here 0 bytes, and thus the child; the other
        // rows call the lambda directly. The optional is tested before it is read, because it can
        // come back without a value.
        const std::optional<QByteArray> report =
            blocked.isEmpty() ? runWithFileSizeLimit(0, write) : write();
        QVERIFY(report);
        QTEST(QString::fromUtf8(*report), "error");
    }
};

QTEST_GUILESS_MAIN(InstanceCreationTest)
#include "tst_instancecreation.moc"
