// The one rule of a game version and loader change, for the settings card and the options
// dialog alike: which instances may change, the order of the refusals with each place's
// wording, and what is written to the instance's files.
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "core/InstanceCreation.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "ui/logic/PlatformChange.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using PlatformChange::Choice;
using PlatformChange::Outcome;
using PlatformChange::Subject;
using PlatformChange::Wording;

// Lets both types be used as test columns. The macro has to stand outside any namespace, hence the
// full names despite the using lines above.
Q_DECLARE_METATYPE(PlatformChange::Wording)
Q_DECLARE_METATYPE(PlatformChange::Choice)

namespace {

// The stored files an apply may touch: the own instance's pack and the main instance's cfg.
QByteArray storedFiles(const QString &ownId)
{
    // Joins both contents into one value, so a single comparison before and after shows whether
    // either file changed.
    return InstanceFixtures::fileContent(Instances::instancesDir() + u'/' + ownId
                                         + u"/mmc-pack.json"_s)
           + InstanceFixtures::fileContent(Paths::defaultGameDir() + u"/.halvoran-instance.cfg"_s);
}

} // namespace

// Most tests hand apply() a Subject, a Choice and a Wording, then check the Outcome it returns and
// the files on disk. init() runs before each data row and cleanup() after it, so a row starts from
// a fresh data folder and never sees what another wrote.
class PlatformChangeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        // Has to come before create(), so that the instance lands in this test's own folder.
        QVERIFY(Paths::setDataDir(m_environment->dataDir()));
        Instances::NewInstance request;
        request.name = u"Pack"_s;
        // No row in writes() picks 1.20.1 or 0.14.21, so a change that was not stored cannot pass
        // for one that was.
        request.mcVersion = u"1.20.1"_s;
        request.loaderVersion = u"0.14.21"_s;
        Instances::Info created;
        QString error;
        QVERIFY2(Instances::create(request, &created, &error), qPrintable(error));
        // The tests address the instance by this id, since the store assigns it and the name alone
        // need not match.
        m_ownId = created.id;
    }

    void cleanup() { m_environment.reset(); }

    // Two loader names are accepted, in exactly this spelling. The main instance is accepted
    // whatever its loader field says, and its row uses a name that would be refused elsewhere.
    void changeableInstances_data()
    {
        QTest::addColumn<bool>("isMain");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<bool>("changeable");
        QTest::newRow("fabric") << false << u"fabric"_s << true;
        QTest::newRow("vanilla") << false << u"vanilla"_s << true;
        QTest::newRow("another tool's loader") << false << u"forge"_s << false;
        QTest::newRow("a loader's name in capitals") << false << u"Fabric"_s << false;
        QTest::newRow("main, whatever it reads") << true << u"unknown"_s << true;
    }

    void changeableInstances()
    {
        QFETCH(bool, isMain);
        QFETCH(QString, loader);
        Instances::Info instance;
        instance.isMain = isMain;
        instance.loader = loader;
        QTEST(PlatformChange::isChangeable(instance), "changeable");
    }

    // The checks run in a fixed order: running game, kind of instance, then the choice. Several
    // rows break more than one rule at once, so the text they expect shows which check came first.
    void refusals_data()
    {
        QTest::addColumn<Wording>("wording");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("changeable");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("gameVersion");
        QTest::addColumn<bool>("loaderListed");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("toast");
        const QString closeFirst = u"Close Minecraft first."_s;
        const QString pickFirst = u"Pick a game version and a Fabric version first."_s;
        const QString cannot = u"This instance can't change versions here."_s;
        QTest::newRow("running, on the card")
            << Wording::SettingsCard << true << true << u"fabric"_s << u"1.20.1"_s << true
            << u"Close Minecraft first, then change the version."_s << closeFirst;
        // The options report a running game only as a toast, while the card also fills its status
        // line.
        QTest::newRow("running, in the options")
            << Wording::OptionsDialog << true << true << u"fabric"_s << u"1.20.1"_s << true
            << QString() << closeFirst;
        QTest::newRow("a running game comes before the loader kind")
            << Wording::SettingsCard << true << false << u"fabric"_s << u"1.20.1"_s << true
            << u"Close Minecraft first, then change the version."_s << closeFirst;
        // This refusal goes to the status line alone, with the same text in both places.
        QTest::newRow("unchangeable, on the card")
            << Wording::SettingsCard << false << false << u"fabric"_s << u"1.20.1"_s << true
            << cannot << QString();
        QTest::newRow("unchangeable, in the options")
            << Wording::OptionsDialog << false << false << u"vanilla"_s << u"1.20.1"_s << false
            << cannot << QString();
        QTest::newRow("the kind comes before the choice")
            << Wording::OptionsDialog << false << false << u"fabric"_s << QString() << false
            << cannot << QString();
        // Vanilla needs no loader, so the missing game version is what stops this one. The vanilla
        // row in writes() goes through with the loader list out as well.
        QTest::newRow("no game version") << Wording::SettingsCard << false << true << u"vanilla"_s
                                         << QString() << false << pickFirst << QString();
        // The game version is picked and the test passes a loader version too, so the unlisted
        // loader alone causes the refusal.
        QTest::newRow("Fabric while its loader list is out")
            << Wording::OptionsDialog << false << true << u"fabric"_s << u"1.21.4"_s << false
            << pickFirst << QString();
    }

    // A refused change writes nothing and says why, in the order above.
    void refusals()
    {
        QFETCH(Wording, wording);
        QFETCH(bool, running);
        QFETCH(bool, changeable);
        QFETCH(QString, platform);
        QFETCH(QString, gameVersion);
        QFETCH(bool, loaderListed);
        // Read before the loop, so the comparison after it covers the attempts on both instances.
        const QByteArray before = storedFiles(m_ownId);
        for (const bool isMain : {false, true}) {
            // changeable is handed in rather than worked out by apply(), which is why even the
            // main instance can be refused for its kind here.
            const Subject subject{isMain ? Instances::mainId() : m_ownId, u"Pack"_s, isMain,
                                  changeable, running};
            const Outcome outcome = PlatformChange::apply(
                subject, {platform, gameVersion, u"0.16.9"_s, loaderListed}, wording);
            QVERIFY(!outcome.written);
            QTEST(outcome.status, "status");
            QTEST(outcome.toast, "toast");
        }
        QCOMPARE(storedFiles(m_ownId), before);
    }

    // In the options a successful change leaves the status line empty and speaks through the
    // toast. On the card the same sentence goes to both, with "Saved." in front.
    void writes_data()
    {
        QTest::addColumn<bool>("isMain");
        QTest::addColumn<Wording>("wording");
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("toast");
        // What the instance reads back: its loader, game version and loader version, and the
        // main instance's override.
        QTest::addColumn<QStringList>("stored");
        // An empty loader version means the default one, so the stored override ends up empty and
        // the text says "(default)".
        QTest::newRow("main, default loader, on the card")
            << true << Wording::SettingsCard << Choice{u"fabric"_s, u"1.21.11"_s, QString(), true}
            << u"Saved. Halvoran Client will use Fabric loader (default) the next time you press "
               "Play."_s
            << u"Saved. Halvoran Client will use Fabric loader (default) the next time you press "
               "Play."_s
            << QStringList{QString()};
        QTest::newRow("main, a loader, in the options")
            << true << Wording::OptionsDialog
            << Choice{u"fabric"_s, u"1.21.11"_s, u"0.16.9"_s, true} << QString()
            << u"Halvoran Client will use Fabric loader 0.16.9 next time you press Play."_s
            << QStringList{u"0.16.9"_s};
        // The choice still carries 0.16.9, as a form might after switching from Fabric. It must
        // not be stored, since Vanilla has no loader, and the unlisted loader must not block the
        // change.
        QTest::newRow("own to Vanilla drops the loader version, on the card")
            << false << Wording::SettingsCard
            << Choice{u"vanilla"_s, u"1.21.4"_s, u"0.16.9"_s, false}
            << u"Saved. Pack now uses Vanilla 1.21.4. Game files download the next time you "
               "press Play."_s
            << u"Saved. Pack now uses Vanilla 1.21.4. Game files download the next time you "
               "press Play."_s
            << QStringList{u"vanilla"_s, u"1.21.4"_s, QString()};
        QTest::newRow("own on another Fabric, in the options")
            << false << Wording::OptionsDialog
            << Choice{u"fabric"_s, u"1.21.11"_s, u"0.17.2"_s, true} << QString()
            << u"Pack now uses Fabric 1.21.11. Game files download the next time you press "
               "Play."_s
            << QStringList{u"fabric"_s, u"1.21.11"_s, u"0.17.2"_s};
    }

    void writes()
    {
        QFETCH(bool, isMain);
        QFETCH(Wording, wording);
        QFETCH(Choice, choice);
        QFETCH(QStringList, stored);
        const QString id = isMain ? Instances::mainId() : m_ownId;
        // Changeable and not running, so the first two checks pass and the choice decides the
        // result.
        const Outcome outcome =
            PlatformChange::apply({id, u"Pack"_s, isMain, true, false}, choice, wording);
        QVERIFY(outcome.written);
        QTEST(outcome.status, "status");
        QTEST(outcome.toast, "toast");
        // The loader version is the last entry in both shapes of the column: the only one for the
        // main instance, the third for an own one.
        QCOMPARE(outcome.applied.loaderVersion, stored.last());
        // Looked up again through the store, so the test sees what was saved and not what apply()
        // claims.
        Instances::Info read;
        QVERIFY(Instances::find(id, &read));
        // For the main instance only the override is compared, because a change there stores no
        // game version or loader name.
        const QStringList readBack =
            isMain ? QStringList{read.fabricLoaderOverride}
                   : QStringList{read.loader, read.mcVersion, read.loaderVersion};
        QCOMPARE(readBack, stored);
        if (isMain) {
            // Only the override: the own instance is untouched.
            Instances::Info own;
            // The main rows ask for 1.21.11, so a write that went to the wrong instance would show
            // here.
            QVERIFY(Instances::find(m_ownId, &own));
            QCOMPARE(own.mcVersion, u"1.20.1"_s);
        }
    }

    // The store's reason reaches the status line, and nothing else is said.
    void theStoresRefusalIsShown()
    {
        const QString root = Instances::instancesDir();
        // Written straight to disk with a bare cfg, not through Instances::create() as in init().
        InstanceFixtures::makeInstance(root, u"Bare"_s, "name=Bare\n",
                                       InstanceFixtures::pack(u"1.20.1"_s));
        const QByteArray before = InstanceFixtures::fileContent(root + u"/Bare/mmc-pack.json"_s);
        // The subject claims to be changeable and the choice is complete, so apply() finds nothing
        // to refuse itself and the text below must come from the store.
        const Outcome outcome = PlatformChange::apply({u"Bare"_s, u"Bare"_s, false, true, false},
                                                      {u"vanilla"_s, u"1.21.4"_s, QString(), false},
                                                      Wording::OptionsDialog);
        QVERIFY(!outcome.written);
        QCOMPARE(outcome.status, u"Only instances in the Halvoran folder can be changed."_s);
        QCOMPARE(outcome.toast, QString());
        QCOMPARE(InstanceFixtures::fileContent(root + u"/Bare/mmc-pack.json"_s), before);
    }

private:
    // Held by pointer so that init() can build a new environment for each row and cleanup() can
    // end it at a set moment.
    std::unique_ptr<TestEnvironment> m_environment;
    QString m_ownId;
};

QTEST_GUILESS_MAIN(PlatformChangeTest)
#include "tst_platformchange.moc"
