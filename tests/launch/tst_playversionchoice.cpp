// What a Play asks of the resolver and which mod set the game gets, per kind of instance.
#include "mods/ModsManifest.h"
#include "launch/PlayVersionChoice.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks choosePlayVersion() as a table: choice_data() describes an instance, whether a mod set is
// at hand and the expected answer, and choice() builds both inputs from the row and compares. No
// network or disk is set up, so the decision has to rest on the arguments alone. A new rule needs
// only a new row, unless it depends on a value that choice() fixes for every row.
class PlayVersionChoiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choice_data()
    {
        QTest::addColumn<bool>("isMain");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("mcVersion");
        QTest::addColumn<QString>("loaderOverride");
        QTest::addColumn<bool>("withManifest");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("resolverLoader");
        QTest::addColumn<bool>("getsModSet");
        // The set's manifest names 1.21.11 and loader 0.17.2.
        QTest::newRow("main from the set") << true << u"fabric"_s << QString() << QString()
                                           << true << true << u"1.21.11"_s << u"0.17.2"_s << true;
        // The override wins over the set's 0.17.2, while the game version still comes from the
        // set.
        QTest::newRow("main loader override")
            << true << u"fabric"_s << QString() << u"0.16.0"_s << true << true << u"1.21.11"_s
            << u"0.16.0"_s << true;
        // Still supported, but with version and loader left empty rather than an error.
        QTest::newRow("main without a readable set") << true << u"fabric"_s << QString()
                                                     << QString() << false << true << QString()
                                                     << QString() << false;
        // A non-main instance keeps its own loader 0.15.0, even where the set names 0.17.2; equal
        // game versions alone get it the set.
        QTest::newRow("fabric of the set's version")
            << false << u"fabric"_s << u"1.21.11"_s << QString() << true << true << u"1.21.11"_s
            << u"0.15.0"_s << true;
        QTest::newRow("fabric of another version")
            << false << u"fabric"_s << u"1.20.1"_s << QString() << true << true << u"1.20.1"_s
            << u"0.15.0"_s << false;
        // The loader passed on is the word vanilla, not a version number, and a matching game
        // version doesn't bring the set.
        QTest::newRow("vanilla") << false << u"vanilla"_s << u"1.21.11"_s << QString() << true
                                 << true << u"1.21.11"_s << u"vanilla"_s << false;
        QTest::newRow("forge refused") << false << u"forge"_s << u"1.20.1"_s << QString()
                                       << true << false << QString() << QString() << false;
        QTest::newRow("quilt refused") << false << u"quilt"_s << u"1.20.1"_s << QString() << true
                                       << false << QString() << QString() << false;
        QTest::newRow("neoforge refused") << false << u"neoforge"_s << u"1.20.1"_s << QString()
                                          << true << false << QString() << QString() << false;
    }
    void choice()
    {
        QFETCH(bool, isMain);
        QFETCH(QString, loader);
        QFETCH(QString, mcVersion);
        QFETCH(QString, loaderOverride);
        QFETCH(bool, withManifest);
        QFETCH(bool, supported);
        QFETCH(QString, version);
        QFETCH(QString, resolverLoader);
        QFETCH(bool, getsModSet);

        Instances::Info instance;
        instance.isMain = isMain;
        instance.loader = loader;
        instance.mcVersion = mcVersion;
        // The three loader versions in play, 0.15.0 here, 0.16.0 as override and 0.17.2 in the
        // manifest, all differ, so the result shows which source was used.
        instance.loaderVersion = u"0.15.0"_s;
        instance.fabricLoaderOverride = loaderOverride;
        ModsManifest manifest;
        manifest.minecraft = u"1.21.11"_s;
        manifest.loaderVersion = u"0.17.2"_s;
        // Folder and manifest are given or withheld together, so a folder without a readable
        // manifest isn't covered by these rows.
        const QString setDir = withManifest ? u"/sets/current"_s : QString();

        const PlayVersionChoice choice =
            choosePlayVersion(instance, setDir, withManifest ? &manifest : nullptr);
        QCOMPARE(choice.supported, supported);
        // The refusal text must be there exactly when the loader isn't supported.
        QCOMPARE(choice.refusal.isEmpty(), supported);
        // Refused rows end here, so their empty version and loader columns are placeholders that
        // are never compared.
        if (!supported) {
            QVERIFY(choice.refusal.contains(loader));
            QVERIFY(choice.refusal.contains(u"not supported yet"_s));
            return;
        }
        QCOMPARE(choice.version, version);
        QCOMPARE(choice.loader, resolverLoader);
        QCOMPARE(choice.modSetDir, getsModSet ? setDir : QString());
    }
};

QTEST_GUILESS_MAIN(PlayVersionChoiceTest)
#include "tst_playversionchoice.moc"
