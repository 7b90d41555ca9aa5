// The new-instance page's rules without widgets: the step strip, the names, texts and requests
// of its last step, and which old-launcher instances it lists with which chip.
#include "ui/logic/NewInstanceChoice.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace NewInstanceChoice;

// Table-driven slots: Qt Test runs each one once per row of the matching _data slot, and QTEST
// compares a result with the column named in its string. The values of a row must follow the order
// of the addColumn calls above it. The class has no fields, so no slot depends on another having
// run.
class NewInstanceChoiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepStrip_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("step");
        QTest::addColumn<QList<StepLook>>("looks");
        QTest::newRow("source step")
            << QString() << 0
            << QList<StepLook>{StepLook::Current, StepLook::Dimmed, StepLook::Dimmed};
        QTest::newRow("fabric version step")
            << u"fabric"_s << 1
            << QList<StepLook>{StepLook::Done, StepLook::Current, StepLook::Dimmed};
        QTest::newRow("vanilla name step")
            << u"vanilla"_s << 2
            << QList<StepLook>{StepLook::Done, StepLook::Done, StepLook::Current};
        // Step 2 is reached from step 0 here, so label 1 lies behind the current step and still
        // has to be dimmed. Position alone would draw it as done, as it does for vanilla.
        QTest::newRow("pack skips the version step")
            << u"halvoran"_s << 2
            << QList<StepLook>{StepLook::Done, StepLook::Dimmed, StepLook::Current};
        QTest::newRow("copy skips the version step")
            << u"import"_s << 2
            << QList<StepLook>{StepLook::Done, StepLook::Dimmed, StepLook::Current};
    }

    // Catches a skipped Version step drawn as done, and Back leading into a skipped step.
    void stepStrip()
    {
        QFETCH(QString, source);
        QFETCH(int, step);
        QList<StepLook> looks;
        // The labels are collected into one list, so a failing row shows the whole strip and not
        // just the first wrong label.
        for (int label = 0; label < 3; ++label)
            looks.append(stepLook(label, step, source));
        QTEST(looks, "looks");
        // Ties two functions together: a source with a version to pick goes back to step 1, any
        // other to step 0. For "import" a result of 1 would lead into the dimmed step.
        QCOMPARE(stepBeforeName(source), picksVersion(source) ? 1 : 0);
    }

    void lastStep_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("defaultName"); // null: the field is left alone
        QTest::addColumn<QString>("summaryFirstLine");
        QTest::addColumn<QString>("button");
        QTest::newRow("fabric") << u"fabric"_s << u"Fabric 1.21.4"_s
                                << u"Fabric · Minecraft 1.21.4 · loader 0.19.5"_s
                                << u" Create instance"_s;
        QTest::newRow("vanilla") << u"vanilla"_s << u"Vanilla 1.21.4"_s
                                 << u"Vanilla · Minecraft 1.21.4"_s << u" Create instance"_s;
        // The version comes from the main instance, 1.21.11, although the test also passes a
        // picked version of 1.21.4.
        QTest::newRow("pack") << u"halvoran"_s << QString()
                              << u"Halvoran Client pack · Fabric · Minecraft 1.21.11 · Halvoran "
                                 "mods synced automatically"_s
                              << u" Create instance"_s;
        // The text in the brackets is importVersion as the test passes it. This is also the one
        // row whose button says Copy.
        QTest::newRow("copy") << u"import"_s << QString()
                              << u"Copied from your old launcher (Fabric 0.15.0 · 1.20.1). The "
                                 "original stays untouched."_s
                              << u" Copy instance"_s;
    }

    // Catches a typed name kept over the version's default, a name put over a copy's or the
    // pack's, and a summary or button that names the wrong source.
    void lastStep()
    {
        QFETCH(QString, source);
        QFETCH(QString, defaultName);
        const std::optional<QString> name = NewInstanceChoice::defaultName(source, u"1.21.4"_s);
        // A null column stands for no suggestion at all, so the optional must be empty. That
        // differs from a suggested empty name, which would clear what the user typed.
        QCOMPARE(name.has_value(), !defaultName.isNull());
        if (name)
            QCOMPARE(*name, defaultName);
        // The fields are filled alike for each source, so the summary has to choose among them
        // itself: vanilla must leave out the loader 0.19.5, and the copy must ignore both game
        // versions.
        const QString text = summary({.source = source,
                                      .mainVersion = u"1.21.11"_s,
                                      .importVersion = u"Fabric 0.15.0 · 1.20.1"_s,
                                      .version = u"1.21.4"_s,
                                      .loader = u"0.19.5"_s,
                                      .dataDir = u"/data/HalvoranLauncher"_s});
        QTEST(text.section(u'\n', 0, 0), "summaryFirstLine");
        // Takes everything after the first line break, so an unexpected third line fails as well.
        // The expected path is converted because Windows shows backslashes.
        QCOMPARE(text.section(u'\n', 1),
                 u"Saved in "_s + QDir::toNativeSeparators(u"/data/HalvoranLauncher/instances"_s));
        QTEST(finishButtonText(source), "button");
    }

    // Only the three sources that create something new are listed here; a copy has no row.
    void requests_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("mcVersion");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("loaderVersion");
        QTest::addColumn<QString>("marker");
        // The test passes 1.21.4 and 0.19.5 for this row too, and neither may reach the request.
        // The null loader version also matches an empty string, since QString compares the two as
        // equal.
        QTest::newRow("pack plays the main instance's version")
            << u"halvoran"_s << u"1.21.11"_s << u"fabric"_s << QString() << u"halvoran-pack"_s;
        QTest::newRow("fabric takes the chosen loader")
            << u"fabric"_s << u"1.21.4"_s << u"fabric"_s << u"0.19.5"_s << u"new"_s;
        QTest::newRow("vanilla takes no loader")
            << u"vanilla"_s << u"1.21.4"_s << u"vanilla"_s << QString() << u"new"_s;
    }

    // Catches a request that names the wrong game version, loader or origin.
    void requests()
    {
        QFETCH(QString, source);
        // Three version strings stand side by side in the call: main instance, picked game
        // version, loader. Each has its own value, so swapped arguments show up in the results.
        const Instances::NewInstance made =
            request(source, u"Mine"_s, u"1.21.11"_s, u"1.21.4"_s, u"0.19.5"_s, u"diamond"_s);
        QCOMPARE(made.name, u"Mine"_s);
        QCOMPARE(made.iconKey, u"diamond"_s);
        QTEST(made.mcVersion, "mcVersion");
        QTEST(made.loader, "loader");
        QTEST(made.loaderVersion, "loaderVersion");
        QTEST(made.source, "marker");
    }

    // The chip is checked even for rows that are not listed, so chipFor() must give an answer for
    // those instances too.
    void oldLauncherRows_data()
    {
        QTest::addColumn<bool>("isMain");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<OldInstanceChip>("chip");
        // Built from the root path so that it is absolute on each platform. The rows with this
        // folder as source are the listed ones; markers such as "new" and the main instance's null
        // source are not.
        const QString oldFolder = QDir::rootPath() + u"old/instances/Pack"_s;
        QTest::newRow("pending fabric")
            << false << true << oldFolder << u"fabric"_s << true << OldInstanceChip::Copy;
        QTest::newRow("copied vanilla")
            << false << false << oldFolder << u"vanilla"_s << true << OldInstanceChip::InHalvoran;
        // The loader outranks the pending state: with fabric the same instance would get the Copy
        // chip.
        QTest::newRow("pending forge")
            << false << true << oldFolder << u"forge"_s << true << OldInstanceChip::NotSupported;
        QTest::newRow("made here")
            << false << false << u"new"_s << u"fabric"_s << false << OldInstanceChip::InHalvoran;
        QTest::newRow("pack made here") << false << false << u"halvoran-pack"_s << u"fabric"_s
                                        << false << OldInstanceChip::InHalvoran;
        QTest::newRow("modpack") << false << false << u"modrinth:fabulously"_s << u"fabric"_s
                                 << false << OldInstanceChip::InHalvoran;
        QTest::newRow("main instance")
            << true << false << QString() << u"fabric"_s << false << OldInstanceChip::InHalvoran;
    }

    // Catches an instance made on this page listed as one of the old launcher's, and a Forge
    // instance offered for a copy.
    void oldLauncherRows()
    {
        // Only the four fields set below differ between rows; the others keep their defaults.
        Instances::Info instance;
        QFETCH(bool, isMain);
        QFETCH(bool, pending);
        QFETCH(QString, source);
        QFETCH(QString, loader);
        instance.isMain = isMain;
        instance.pending = pending;
        instance.source = source;
        instance.loader = loader;
        QTEST(isFromOldLauncher(instance), "listed");
        QTEST(chipFor(instance), "chip");
    }
};

QTEST_GUILESS_MAIN(NewInstanceChoiceTest)
#include "tst_newinstancechoice.moc"
