#include "core/InstanceRecord.h"
#include "game/VersionResolver.h"
#include "ui/logic/MainInstanceVersions.h"
#include "ui/logic/ModSetGameVersion.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

enum class SetState { None, Verified, Damaged };

// A mod set beside the program for game 1.20.1 and loader 0.15.0, with one listed jar that
// matches its digest unless the set is damaged.
void writeAppSet(const QString &setDir, SetState state)
{
    if (state == SetState::None)
        return;
    QVERIFY(QDir().mkpath(setDir + u"/mods"_s));
    const QByteArray jar = "jar bytes";
    QFile jarFile(setDir + u"/mods/client.jar"_s);
    QVERIFY(jarFile.open(QIODevice::WriteOnly));
    jarFile.write(state == SetState::Damaged ? QByteArray("altered") : jar);
    jarFile.close();
    const QJsonObject manifest{
        {u"minecraft"_s, u"1.20.1"_s},
        {u"loader"_s, QJsonObject{{u"version"_s, u"0.15.0"_s}}},
        {u"mods"_s,
         QJsonArray{QJsonObject{
             {u"id"_s, u"client"_s},
             {u"file"_s, u"client.jar"_s},
             {u"sha256"_s, QString::fromLatin1(
                               QCryptographicHash::hash(jar, QCryptographicHash::Sha256).toHex())},
         }}},
    };
    QFile manifestFile(setDir + u"/mods-manifest.json"_s);
    QVERIFY(manifestFile.open(QIODevice::WriteOnly));
    manifestFile.write(QJsonDocument(manifest).toJson());
}

} // namespace

class MainInstanceVersionsTest : public QObject
{
    Q_OBJECT

private slots:
    void versionsFromTheSetInUse_data();
    void versionsFromTheSetInUse();
    void setGameVersionFollowsTheSameChoice();
    void playedGameVersionIsOneRule_data();
    void playedGameVersionIsOneRule();
};

void MainInstanceVersionsTest::versionsFromTheSetInUse_data()
{
    QTest::addColumn<SetState>("state");
    QTest::addColumn<QString>("loaderOverride");
    QTest::addColumn<QString>("gameVersion"); // empty: the resolver's default
    QTest::addColumn<QString>("loaderVersion");

    QTest::newRow("no set") << SetState::None << QString() << QString() << QString();
    QTest::newRow("no set, override") << SetState::None << u"0.14.0"_s << QString()
                                      << u"0.14.0"_s;
    QTest::newRow("set") << SetState::Verified << QString() << u"1.20.1"_s << u"0.15.0"_s;
    QTest::newRow("set, override") << SetState::Verified << u"0.14.0"_s << u"1.20.1"_s
                                   << u"0.14.0"_s;
    // A jar that does not match its digest may be altered: that set is not played.
    QTest::newRow("damaged set") << SetState::Damaged << QString() << QString() << QString();
}

// Catches the main instance offering other versions than a Play of it would resolve.
void MainInstanceVersionsTest::versionsFromTheSetInUse()
{
    QFETCH(SetState, state);
    QFETCH(QString, loaderOverride);
    QFETCH(QString, gameVersion);
    QFETCH(QString, loaderVersion);
    QTemporaryDir root;
    writeAppSet(root.filePath(u"app"_s), state);

    const MainInstanceVersions versions = chooseMainInstanceVersions(
        loaderOverride, root.filePath(u"app"_s), root.filePath(u"data"_s));
    QCOMPARE(versions.gameVersion,
             gameVersion.isEmpty() ? VersionResolver::defaultGameVersion() : gameVersion);
    QCOMPARE(versions.loaderVersion, loaderVersion);
}

// Catches the instance page's game version drifting from the versions the pages offer.
void MainInstanceVersionsTest::setGameVersionFollowsTheSameChoice()
{
    QTemporaryDir root;
    const QString appSetDir = root.filePath(u"app"_s);
    ModSetGameVersion version(appSetDir, root.filePath(u"data"_s));
    QSignalSpy changed(&version, &ModSetGameVersion::changed);
    QCOMPARE(version.value(), QString());
    QVERIFY(changed.wait());
    QCOMPARE(version.value(), VersionResolver::defaultGameVersion());

    writeAppSet(appSetDir, SetState::Verified);
    version.forget();
    version.value();
    QVERIFY(changed.wait());
    QCOMPARE(version.value(), u"1.20.1"_s);
}

void MainInstanceVersionsTest::playedGameVersionIsOneRule_data()
{
    QTest::addColumn<bool>("main");
    QTest::addColumn<QString>("resolved");
    QTest::addColumn<QString>("setVersion");
    QTest::addColumn<QString>("played"); // empty: the resolver's default

    QTest::newRow("own instance, its stored version")
        << false << u"1.21.4"_s << u"1.21.5"_s << u"1.20.1"_s;
    QTest::newRow("main, its last play first") << true << u"1.21.4"_s << u"1.21.5"_s << u"1.21.4"_s;
    QTest::newRow("main, its set") << true << QString() << u"1.21.5"_s << u"1.21.5"_s;
    // Never empty: the page shows a game badge while the set is read.
    QTest::newRow("main, set still being read") << true << QString() << QString() << QString();
}

// Catches the options dialog, the instance page and the settings card each applying a rule of
// their own to the main instance, and a main instance without a game version.
void MainInstanceVersionsTest::playedGameVersionIsOneRule()
{
    QFETCH(bool, main);
    QFETCH(QString, resolved);
    QFETCH(QString, setVersion);
    QFETCH(QString, played);
    Instances::Info instance;
    instance.isMain = main;
    instance.mcVersion = u"1.20.1"_s;
    QCOMPARE(playedGameVersion(instance, resolved, setVersion),
             played.isEmpty() ? VersionResolver::defaultGameVersion() : played);
}

QTEST_MAIN(MainInstanceVersionsTest)
#include "tst_maininstanceversions.moc"
