// Edits of an instance's stored files: what is replaced, what stays, the backups, refusals.
#include "InstanceFixtures.h"
#include "FileSizeLimit.h"
#include "TestEnvironment.h"
#include "core/InstanceCreation.h"
#include "core/InstanceEdits.h"
#include "core/Instances.h"
#include "core/JsonFile.h"
#include "core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QByteArray textOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? file.readAll() : QByteArray("<none>");
}

// Returns bare file names, so callers put the folder in front again. The Hidden filter is needed
// for the main instance, whose settings file starts with a dot: its backups do too, and QDir would
// otherwise leave them out on Unix.
QStringList backupsOf(const QString &path)
{
    const QFileInfo file(path);
    return QDir(file.path()).entryList({file.fileName() + u".bak-*"_s}, QDir::Files | QDir::Hidden);
}

// An own instance "Pack" whose instance.cfg holds cfg; returns that file's path.
QString ownInstanceWithCfg(const QByteArray &cfg)
{
    // The fixture's own instance.cfg is overwritten at once, so an empty cfg gives an empty file,
    // not a missing one. Tests that need the folder take it from the returned path.
    const QString folder =
        InstanceFixtures::makeOwnInstance(Instances::instancesDir(), u"Pack"_s, "name=Pack\n");
    return InstanceFixtures::writeFile(folder + u"/instance.cfg"_s, cfg);
}

// A missing or unreadable pack file yields "[]", which shows up as an ordinary mismatch. Object
// keys come out sorted, so only the order of the components and their contents matter in a
// comparison.
QByteArray packComponents(const QString &folder)
{
    const QJsonArray components = readJsonFile(folder + u"/mmc-pack.json"_s)
                                      .value_or(QJsonObject())
                                      .value("components"_L1)
                                      .toArray();
    return QJsonDocument(components).toJson(QJsonDocument::Compact);
}

// One change of a stored instance file, filling the error it fails with.
using Edit = std::function<bool(QString *)>;

} // namespace

// Registers the function type with Qt's meta-type system so that a test data column can hold it.
// The macro specialises a template of Qt's and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)

class InstanceEditsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows describe a line-based rewrite: a known key is replaced where it stands, an unknown
    // one is appended, unrelated lines are kept, and the file ends in exactly one line feed.
    void rewritesKeyLines_data()
    {
        QTest::addColumn<QByteArray>("before"); // empty: no file
        QTest::addColumn<Instances::CfgValues>("values");
        QTest::addColumn<QByteArray>("after");

        const Instances::CfgValues nameValue{{u"name"_s, u"New"_s}};
        QTest::newRow("replace") << QByteArray("[General]\nname=Old\nx=1\n") << nameValue
                                 << QByteArray("[General]\nname=New\nx=1\n");
        QTest::newRow("append") << QByteArray("[General]\nx=1\n") << nameValue
                                << QByteArray("[General]\nx=1\nname=New\n");
        // The key is found despite the indentation, but the whole line is replaced, so the
        // indentation is lost.
        QTest::newRow("indented line replaced")
            << QByteArray("  name=Old\n") << nameValue << QByteArray("name=New\n");
        // Blanks are ignored only in front of the key. "name " with a blank before the equals sign
        // is a different key, so the old line stays and a new one is added.
        QTest::newRow("blank before equals sign is another key")
            << QByteArray("name =Old\n") << nameValue << QByteArray("name =Old\nname=New\n");
        // Later lines with the same key are left alone; only the first one takes the new value.
        QTest::newRow("only the first of two lines")
            << QByteArray("name=A\nname=B\n") << nameValue << QByteArray("name=New\nname=B\n");
        // Lines that are empty or hold only blanks are cut from the end before the new key is
        // appended; the one between a and b stays.
        QTest::newRow("blank lines at the end go, inner ones stay")
            << QByteArray("a=1\n\nb=2\n\n  \n\n") << nameValue
            << QByteArray("a=1\n\nb=2\nname=New\n");
        QTest::newRow("carriage returns") << QByteArray("[General]\r\nname=Old\r\nx=1\r\n")
                                          << nameValue << QByteArray("[General]\nname=New\nx=1\n");
        // The last line has no line feed, so one must be added before the new key or the two would
        // run together as "x=1name=New". Since the file has content, no section line is put in
        // front.
        QTest::newRow("no section line added")
            << QByteArray("x=1") << nameValue << QByteArray("x=1\nname=New\n");
        // A file of nothing but blank lines counts as empty and gets the section line, just as a
        // missing file does.
        QTest::newRow("empty file")
            << QByteArray("\n\n") << nameValue << QByteArray("[General]\nname=New\n");
        // An empty value keeps the key with nothing after the equals sign instead of removing the
        // line. In the second value the carriage return and the line feed each become a blank,
        // hence the two blanks inside, and the outer blanks are trimmed. A raw line break would
        // otherwise start a new line in the file.
        QTest::newRow("empty value and line break")
            << QByteArray("JvmArgs=-Xss2m\n")
            << Instances::CfgValues{{u"JvmArgs"_s, QString()}, {u"name"_s, u" two\r\nlines "_s}}
            << QByteArray("JvmArgs=\nname=two  lines\n");
        // An empty list of changes is no shortcut: the file is still tidied, and the test body
        // expects a backup for this row as well.
        QTest::newRow("no pairs still rewrites")
            << QByteArray("x=1\n\n") << Instances::CfgValues() << QByteArray("x=1\n");
    }

    void rewritesKeyLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(Instances::CfgValues, values);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString path = ownInstanceWithCfg(before);
        QString error;
        // The error text is passed as the failure message, so a refused write explains itself in
        // the test log.
        QVERIFY2(Instances::writeCfgValues(u"Pack"_s, values, &error), qPrintable(error));
        QTEST(textOf(path), "after");
        const QStringList backups = backupsOf(path);
        // Exactly one backup per rewrite, holding the text from before the change.
        QCOMPARE(backups.size(), 1);
        // The expected text loses its carriage returns because textOf drops them while reading,
        // not because the backup has to differ from the original.
        QCOMPARE(textOf(QFileInfo(path).path() + u'/' + backups.first()),
                 QByteArray(before).replace("\r", ""));
    }

    // Catches a full disk emptying an instance's file behind a reported success, and a failure
    // that hides the disk's reason from the player.
    void fullDiskKeepsTheFileAndSaysWhy_data()
    {
        // Each row carries the edit itself, so one test body covers several entry points. The
        // lambdas are wrapped in Edit because a data column accepts only its declared type, and a
        // bare lambda has a type of its own.
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("file");
        QTest::newRow("options saved") << Edit([](QString *error) {
            return Instances::writeCfgValues(u"Pack"_s, {{u"MaxMemAlloc"_s, u"2048"_s}}, error);
        }) << u"instance.cfg"_s;
        QTest::newRow("renamed") << Edit([](QString *error) {
            return Instances::setNameAndIcon(u"Pack"_s, u"New"_s, u"moon"_s, error);
        }) << u"instance.cfg"_s;
        QTest::newRow("launch settings reset")
            << Edit([](QString *error) { return Instances::resetLaunchSettings(u"Pack"_s, error); })
            << u"instance.cfg"_s;
        QTest::newRow("launch time") << Edit([](QString *error) {
            return Instances::recordLaunch(u"Pack"_s, 1700000000000, error);
        }) << u"instance.cfg"_s;
        // This is the one edit here that writes the component list and not the settings, which is
        // why the rows name the file to watch.
        QTest::newRow("game version") << Edit([](QString *error) {
            return Instances::setPlatform(u"Pack"_s, u"vanilla"_s, u"1.20.1"_s, {}, error);
        }) << u"mmc-pack.json"_s;
    }

    void fullDiskKeepsTheFileAndSaysWhy()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, file);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString folder =
            QFileInfo(ownInstanceWithCfg("[General]\nname=Pack\nMaxMemAlloc=4096\n")).path();
        const QString path = folder + u'/' + file;
        // Read before the edit runs, so that the comparison at the end has the true starting text.
        const QByteArray before = textOf(path);
        // The error string is filled inside the child process, so it has to travel back as the
        // returned bytes. What the child does to the disk, by contrast, is visible here
        // afterwards.
        const std::optional<QByteArray> report = runWithFileSizeLimit(0, [&edit] {
            QString error;
            return edit(&error) ? QByteArray("written") : error.toUtf8();
        });
        QVERIFY(report);
        // The child's files may not grow, which the system refuses as it refuses a full disk.
        QCOMPARE(QString::fromUtf8(*report),
                 u"Couldn't write %1: %2"_s.arg(file, qt_error_string(EFBIG)));
        // The file must not have been emptied or cut short: a write that starts by truncating the
        // stored file would fail here even if it reported the error correctly.
        QCOMPARE(textOf(path), before);
    }

    void missingFileGetsASectionLineAndNoBackup()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        // The helper is used for the rest of the instance, its folder and marker; the settings
        // file it leaves is then removed to get the missing case.
        const QString path = ownInstanceWithCfg({});
        QVERIFY(QFile::remove(path));
        QVERIFY(Instances::setNameAndIcon(u"Pack"_s, u"Renamed"_s, u"moon"_s));
        QCOMPARE(textOf(path), QByteArray("[General]\nname=Renamed\niconKey=moon\n"));
        // There was nothing to save, so no backup may appear, not even an empty one.
        QCOMPARE(backupsOf(path), QStringList());
        Instances::Info record;
        QVERIFY(Instances::find(u"Pack"_s, &record));
        QCOMPARE(record.name, u"Renamed"_s);
    }

    // An empty argument means "leave this as it is". For the name that is decided after cleaning,
    // so a name of blanks changes nothing. For the icon it is decided before: two blanks count as
    // a value, are trimmed and stored as an empty key.
    void nameAndIcon_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("iconKey");
        QTest::addColumn<QByteArray>("after"); // empty: untouched
        QTest::newRow("both") << u"New"_s << u"moon"_s << QByteArray("name=New\niconKey=moon\n");
        QTest::newRow("nothing") << QString() << QString() << QByteArray();
        QTest::newRow("blank name, icon")
            << u" \n "_s << u"moon"_s << QByteArray("name=Old\niconKey=moon\n");
        QTest::newRow("icon of blanks")
            << QString() << u"  "_s << QByteArray("name=Old\niconKey=\n");
    }

    void nameAndIcon()
    {
        QFETCH(QString, name);
        QFETCH(QString, iconKey);
        QFETCH(QByteArray, after);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString path = ownInstanceWithCfg("name=Old\n");
        QVERIFY(Instances::setNameAndIcon(u"Pack"_s, name, iconKey));
        // When nothing is asked for, the file must stay as it is and no backup may be made;
        // otherwise one call makes one backup, even if it changes both keys.
        QCOMPARE(textOf(path), after.isEmpty() ? QByteArray("name=Old\n") : after);
        QCOMPARE(backupsOf(path).size(), after.isEmpty() ? 0 : 1);
    }

    // A rename stored the control, bidirectional and invisible characters that creation
    // refuses (the options dialog saves through writeCfgValues, a copy's name through
    // setNameAndIcon): one rule for all three.
    void renamesFollowTheNameRule_data()
    {
        // White space of unusual kinds is turned into a blank and trimmed at the ends, while
        // control, direction and invisible characters refuse the whole name instead of being
        // stripped from it.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored"); // empty: refused, and the file untouched
        QTest::newRow("plain") << u"Sky Block"_s << u"Sky Block"_s;
        QTest::newRow("tab reads as a blank") << u"Sky\tBlock"_s << u"Sky Block"_s;
        QTest::newRow("line separator reads as a blank") << u"Sky\u2028Block "_s
                                                         << u"Sky Block"_s;
        QTest::newRow("NUL") << u"Sky\u0000Block"_s << QString();
        QTest::newRow("escape") << u"Sky\u001bBlock"_s << QString();
        QTest::newRow("right-to-left override") << u"kcolB\u202eSky"_s << QString();
        QTest::newRow("Arabic letter mark") << u"alm\u061cx"_s << QString();
        QTest::newRow("zero-width space") << u"Sky\u200bBlock"_s << QString();
        QTest::newRow("byte order mark") << u"\ufeffSky"_s << QString();
    }

    void renamesFollowTheNameRule()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString path = ownInstanceWithCfg("name=Old\n");
        // Each path has its own error string, so a message left by one call can't hide a missing
        // one from the next.
        QString saveError, renameError, createError;
        const bool saved = Instances::writeCfgValues(u"Pack"_s, {{u"name"_s, name}}, &saveError);
        // Passes an icon along with the name, so a refused name must also hold back the valid
        // icon. With an accepted name the final text is the work of both edits: the name line is
        // replaced and iconKey is appended.
        const bool renamed = Instances::setNameAndIcon(u"Pack"_s, name, u"moon"_s, &renameError);
        Instances::NewInstance request;
        request.name = name;
        // A version is needed even though only the name is under test: without one the request
        // would be refused for that reason, and the accepted names would look refused.
        request.mcVersion = u"1.21.11"_s;
        const bool creatable = Instances::checkNew(request, &createError);
        if (stored.isEmpty()) {
            const QString refusal = u"The name holds hidden characters Halvoran can't use."_s;
            QVERIFY(!saved && !renamed && !creatable);
            QCOMPARE(saveError, refusal);
            QCOMPARE(renameError, refusal);
            QCOMPARE(createError, refusal);
            QCOMPARE(textOf(path), QByteArray("name=Old\n"));
            QCOMPARE(backupsOf(path), QStringList());
        } else {
            QVERIFY2(saved && renamed && creatable, qPrintable(saveError + renameError));
            QCOMPARE(textOf(path), QByteArray("name=" + stored.toUtf8() + "\niconKey=moon\n"));
        }
    }

    // Reset switches the overrides off but keeps some stored values. OverrideMemory becomes false
    // while MaxMemAlloc stays 4096, and the loader override is no launch setting here and
    // survives.
    void resetKeepsSizesAndLoaderOverride()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString path = ownInstanceWithCfg(
            "[General]\nname=Pack\nOverrideMemory=true\nMaxMemAlloc=4096\nOverrideJavaArgs=true\n"
            "JvmArgs=-Xss2m\nFullscreen=true\nFabricLoaderOverride=0.15.0\n");
        QVERIFY(Instances::resetLaunchSettings(u"Pack"_s));
        // Keys already present change in place. The three that were missing, from OverrideWindow
        // on, are appended after the last line, so a reset also writes the defaults out in full.
        QCOMPARE(textOf(path),
                 QByteArray("[General]\nname=Pack\nOverrideMemory=false\nMaxMemAlloc=4096\n"
                            "OverrideJavaArgs=false\nJvmArgs=\nFullscreen=false\n"
                            "FabricLoaderOverride=0.15.0\nOverrideWindow=false\n"
                            "JoinServerOnLaunch=false\nJoinServerOnLaunchAddress=\n"));
    }

    // The main instance keeps its settings in its game folder, and its name and icon are fixed.
    void mainInstanceSettings()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString path = Paths::dataDir() + u"/instances/halvoran/.halvoran-instance.cfg"_s;
        // Neither the settings file nor a backup exists yet; this first write has to create the
        // file, section line included.
        QVERIFY(Instances::writeCfgValues(
            u"halvoran"_s, {{u"OverrideMemory"_s, u"true"_s}, {u"MaxMemAlloc"_s, u"6144"_s}}));
        QCOMPARE(textOf(path), QByteArray("[General]\nOverrideMemory=true\nMaxMemAlloc=6144\n"));
        // The main instance comes first in the listing, so its memory setting can be read back
        // there.
        QCOMPARE(Instances::list().first().maxMemoryMb, 6144);
        QVERIFY(Instances::resetLaunchSettings(u"halvoran"_s));
        // With the memory override switched off, the listing reports 0, its value for no limit of
        // the instance's own.
        QCOMPARE(Instances::list().first().maxMemoryMb, 0);
        QCOMPARE(backupsOf(path).size(), 1); // the first write made the file
        // The settings must go to the dotted file only; a plain instance.cfg beside it would be a
        // second place for the same values.
        QVERIFY(!QFileInfo::exists(Paths::dataDir() + u"/instances/halvoran/instance.cfg"_s));

        const QByteArray before = textOf(path);
        QString error;
        // One allowed key and one fixed key in the same call: the call is refused as a whole, and
        // the comparison at the end shows that Fullscreen was not written either.
        QVERIFY(!Instances::writeCfgValues(
            u"halvoran"_s, {{u"Fullscreen"_s, u"true"_s}, {u"iconKey"_s, u"x"_s}}, &error));
        QCOMPARE(error, u"Halvoran Client's name and icon are fixed."_s);
        QVERIFY(!Instances::setNameAndIcon(u"halvoran"_s, u"Mine"_s, QString(), &error));
        QCOMPARE(error, u"Halvoran Client's name and icon are fixed."_s);
        // With both arguments empty there is nothing to change, so the call succeeds even for the
        // main instance.
        QVERIFY(Instances::setNameAndIcon(u"halvoran"_s, QString(), QString()));
        QCOMPARE(textOf(path), before);
    }

    // A start is recorded where the listing reads it back, for own and main instances alike,
    // without a backup per start; an instance the store does not own is refused untouched.
    void launchTimeIsRecorded()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        // The old value 5 shows that the line is replaced in place and not added a second time.
        const QString cfg = ownInstanceWithCfg("[General]\nname=Pack\nlastLaunchTime=5\n");
        // The two times need 64 bits and differ in their last digits, so a value cut to 32 bits or
        // stored with the wrong instance would be noticed.
        QVERIFY(Instances::recordLaunch(u"Pack"_s, Q_INT64_C(1765000000123)));
        QVERIFY(Instances::recordLaunch(u"halvoran"_s, Q_INT64_C(1765000000456)));
        QCOMPARE(textOf(cfg),
                 QByteArray("[General]\nname=Pack\nlastLaunchTime=1765000000123\n"));
        QVERIFY(backupsOf(cfg).isEmpty());
        const QList<Instances::Info> listed = Instances::list();
        // The main instance is listed first and "Pack" second, and the main one appears although
        // no folder was made for it beforehand.
        QCOMPARE(listed.at(0).lastLaunchTime, Q_INT64_C(1765000000456));
        QCOMPARE(listed.at(1).lastLaunchTime, Q_INT64_C(1765000000123));

        QString error;
        // The id holds a path that leads out of the instances folder and back to a name in use. It
        // must be refused as an id, before it is joined to any folder.
        QVERIFY(!Instances::recordLaunch(u"../Pack"_s, 1, &error));
        QCOMPARE(error, u"This instance can't be changed here."_s);
        QCOMPARE(textOf(cfg),
                 QByteArray("[General]\nname=Pack\nlastLaunchTime=1765000000123\n"));
    }

    // There are two kinds of refusal. An id that can't name an own instance is rejected by its
    // form, and no folder is returned. An id of proper form without a marker file is rejected as
    // well, but the folder it would have is still filled in.
    void whoMayBeEdited_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("folderGiven");
        const QString cannot = u"This instance can't be changed here."_s;
        const QString notOwn = u"Only instances in the Halvoran folder can be changed."_s;
        QTest::newRow("empty") << QString() << cannot << false;
        // checkEditable refuses the main instance although writeCfgValues accepts it, as
        // mainInstanceSettings shows. That is why the checks at the end of the test leave this id
        // out.
        QTest::newRow("main") << u"halvoran"_s << cannot << false;
        QTest::newRow("slash") << u"a/b"_s << cannot << false;
        QTest::newRow("backslash") << u"a\\b"_s << cannot << false;
        QTest::newRow("dot") << u".creating-Pack"_s << cannot << false;
        QTest::newRow("parent") << u".."_s << cannot << false;
        // Nothing named "Old" is made on disk, so this row shows that the folder path is derived
        // from the id and returned even when no such folder exists.
        QTest::newRow("pending") << u"Old"_s << notOwn << true;
        QTest::newRow("no marker") << u"Bare"_s << notOwn << true;
        QTest::newRow("marker is a folder") << u"Odd"_s << notOwn << true;
        QTest::newRow("own") << u"Pack"_s << QString() << true;
    }

    void whoMayBeEdited()
    {
        QFETCH(QString, id);
        QFETCH(QString, error);
        QFETCH(bool, folderGiven);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString root = Instances::instancesDir();
        InstanceFixtures::makeOwnInstance(root, u"Pack"_s, "name=Pack\n");
        InstanceFixtures::makeInstance(root, u"Bare"_s, "name=Bare\n");
        // Makes a folder with the marker's name. A check that only asks whether the marker exists
        // would accept this instance; it has to be a file.
        InstanceFixtures::makeDir(InstanceFixtures::makeInstance(root, u"Odd"_s, "name=Odd\n")
                                  + u"/halvoran-instance.json"_s);
        QString folder;
        QString reason;
        // Both strings start empty, so the comparisons also show that success leaves the reason
        // empty and that a malformed id leaves the folder empty.
        QCOMPARE(Instances::checkEditable(id, &folder, &reason), error.isEmpty());
        QCOMPARE(reason, error);
        QCOMPARE(folder, folderGiven ? root + u'/' + id : QString());

        // Every edit of an own instance goes through the same guard and writes nothing.
        if (!error.isEmpty() && id != "halvoran"_L1) {
            QVERIFY(!Instances::writeCfgValues(id, {{u"x"_s, u"1"_s}}, &reason));
            QCOMPARE(reason, error);
            QVERIFY(!Instances::setPlatform(id, u"vanilla"_s, u"1.20.1"_s, {}, &reason));
            QCOMPARE(reason, error);
            // Checked after the refused edits of each row: the instance without a marker must
            // still have its original settings.
            QCOMPARE(textOf(root + u"/Bare/instance.cfg"_s), QByteArray("name=Bare\n"));
        }
    }

    void platformChange_data()
    {
        QTest::addColumn<QByteArray>("pack"); // empty: no file
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("loaderVersion");
        QTest::addColumn<QByteArray>("components");
        QTest::addColumn<int>("formatVersion");
        QTest::addColumn<QString>("readsAs");

        // The pack mixes entries the change replaces with ones it must not touch. The 7 is no
        // object at all and has to pass through unchanged, as does the unrelated LWJGL entry.
        const QByteArray fabricPack =
            R"({"formatVersion":2,"components":[)"
            R"({"uid":"net.minecraft","version":"1.19.2","cachedRequires":[]},)"
            R"({"uid":"org.lwjgl3","version":"3.3.1"},)"
            R"({"uid":"net.fabricmc.intermediary","version":"1.19.2"},)"
            R"({"uid":"net.fabricmc.fabric-loader","version":"0.14.0"},7]})";
        // The Minecraft entry is written anew, so cachedRequires, which belonged to 1.19.2, goes.
        // Both Fabric entries are removed, the other two keep their order, and formatVersion stays
        // 2.
        QTest::newRow("fabric to vanilla")
            << fabricPack << u"vanilla"_s << u"0.15.0"_s
            << QByteArray(R"([{"important":true,"uid":"net.minecraft","version":"1.20.1"},)"
                          R"({"uid":"org.lwjgl3","version":"3.3.1"},7])")
            << 2 << u"vanilla"_s;
        // The new entries go in front and the Forge one is kept. The instance then reads back as
        // "forge" although Fabric was asked for, because the listing goes by the components it
        // finds and puts Forge first. With no formatVersion in the old file, 1 is written.
        QTest::newRow("fabric next to forge")
            << QByteArray(R"({"components":[{"uid":"net.minecraftforge","version":"47.1"}]})")
            << u"fabric"_s << QString()
            << QByteArray(
                   R"([{"important":true,"uid":"net.minecraft","version":"1.20.1"},)"
                   R"({"dependencyOnly":true,"uid":"net.fabricmc.intermediary","version":"1.20.1"},)"
                   R"({"uid":"net.fabricmc.fabric-loader"},)"
                   R"({"uid":"net.minecraftforge","version":"47.1"}])")
            << 1 << u"forge"_s;
        // Text that can't be parsed is treated like an empty pack and does not stop the change.
        // Nothing is lost by that, since the broken text is kept in the backup.
        QTest::newRow("malformed pack starts afresh")
            << QByteArray("{\"components\":") << u"vanilla"_s << QString()
            << QByteArray(R"([{"important":true,"uid":"net.minecraft","version":"1.20.1"}])") << 1
            << u"vanilla"_s;
    }

    void platformChange()
    {
        QFETCH(QByteArray, pack);
        QFETCH(QString, loader);
        QFETCH(QString, loaderVersion);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString folder = QFileInfo(ownInstanceWithCfg("name=Pack\n")).path();
        const QString packPath = InstanceFixtures::writeFile(folder + u"/mmc-pack.json"_s, pack);
        // The test fails unless exactly this line is logged, so the wording is part of what is
        // checked. The loader version is logged as requested: the first row expects loader=0.15.0
        // although vanilla stores none.
        QTest::ignoreMessage(QtInfoMsg,
                             qPrintable(u"INSTANCE_PLATFORM Pack %1 mc=1.20.1 loader=%2"_s.arg(
                                 loader, loaderVersion)));
        QString error;
        QVERIFY2(Instances::setPlatform(u"Pack"_s, loader, u"1.20.1"_s, loaderVersion, &error),
                 qPrintable(error));
        QTEST(packComponents(folder), "components");
        QTEST(readJsonFile(packPath)->value("formatVersion"_L1).toInt(), "formatVersion");
        const QStringList backups = backupsOf(packPath);
        QCOMPARE(backups.size(), 1);
        // The backup must hold the old pack byte for byte, the malformed one included, so it has
        // to be a copy of the file and not a rewritten form of its parsed contents.
        QCOMPARE(textOf(folder + u'/' + backups.first()), pack);
        Instances::Info record;
        QVERIFY(Instances::find(u"Pack"_s, &record));
        // Read back through the listing, not taken from the request, because the two can differ
        // when another loader's component remains.
        QTEST(record.loader, "readsAs");
    }

    void platformRefusals()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString folder = QFileInfo(ownInstanceWithCfg("name=Pack\n")).path();
        // The pack holds another version than the requests, so an edit that got through would show
        // in the text.
        const QByteArray pack = InstanceFixtures::pack(u"1.19.2"_s);
        InstanceFixtures::writeFile(folder + u"/mmc-pack.json"_s, pack);
        QString error;
        QVERIFY(!Instances::setPlatform(u"Pack"_s, u"fabric"_s, QString(), {}, &error));
        QCOMPARE(error, u"Pick a Minecraft version."_s);
        QVERIFY(!Instances::setPlatform(u"Pack"_s, u"quilt"_s, u"1.20.1"_s, {}, &error));
        QCOMPARE(error, u"That loader isn't supported yet."_s);
        QVERIFY(!Instances::setPlatform(u"halvoran"_s, u"fabric"_s, u"1.20.1"_s, {}, &error));
        QCOMPARE(error, u"This instance can't be changed here."_s);
        // One comparison after all three calls is enough: a change or a backup made by any of them
        // would still be there.
        QCOMPARE(textOf(folder + u"/mmc-pack.json"_s), pack);
        QCOMPARE(backupsOf(folder + u"/mmc-pack.json"_s), QStringList());
    }

    // A failed write is reported with the file system's reason and leaves the stored file as it
    // was.
    void failedWritesLoseNothing()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString folder = QFileInfo(ownInstanceWithCfg("name=Pack\n")).path();
        QVERIFY(QFile::remove(folder + u"/instance.cfg"_s));
        // The folder has something in it, so the test can see afterwards that the failed edit did
        // not remove what stood in the way.
        InstanceFixtures::makeDir(folder + u"/instance.cfg/inside"_s);
        QVERIFY(QFile::remove(folder + u"/mmc-pack.json"_s));
        InstanceFixtures::makeDir(folder + u"/mmc-pack.json"_s);

        QString error;
        QVERIFY(!Instances::setNameAndIcon(u"Pack"_s, u"New"_s, {}, &error));
        // The two files report the same kind of obstacle in different words, this one as "not a
        // regular file" and mmc-pack.json as a directory, so the expected texts can't be shared.
        QCOMPARE(error, u"Couldn't write instance.cfg: not a regular file"_s);
        QVERIFY(QFileInfo(folder + u"/instance.cfg/inside"_s).isDir());
        QVERIFY(!Instances::setPlatform(u"Pack"_s, u"vanilla"_s, u"1.20.1"_s, {}, &error));
        QCOMPARE(error, u"Couldn't write mmc-pack.json: Filename refers to a directory"_s);

        // A file now stands where the main instance's folder belongs, so its settings file has no
        // folder to go into.
        InstanceFixtures::writeFile(Paths::dataDir() + u"/instances/halvoran"_s,
                                    "a file, not a folder");
        QVERIFY(!Instances::resetLaunchSettings(u"halvoran"_s, &error));
        // The message names instance.cfg even though the main instance's settings live in a dotted
        // file of another name.
        QCOMPARE(error, u"Couldn't write instance.cfg: Not a directory"_s);
    }

    void backupStampForm()
    {
        const QString stamp = backupStamp();
        // The anchors make the whole stamp count: eight digits, a hyphen and six digits, as in
        // 20240131-235959. It holds no colon or blank, so it can be part of a file name on Windows
        // too.
        QVERIFY2(QRegularExpression(u"^\\d{8}-\\d{6}$"_s).match(stamp).hasMatch(),
                 qPrintable(stamp));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(InstanceEditsTest)
#include "tst_instanceedits.moc"
