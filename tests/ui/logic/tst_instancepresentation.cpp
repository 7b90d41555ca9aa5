// What the instance page shows for each kind of instance and run state.
#include "ui/logic/InstancePresentation.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Kind = InstanceBadge::Kind;

Instances::Info mainInstance()
{
    Instances::Info info;
    info.id = u"halvoran"_s;
    info.name = u"Halvoran Client"_s;
    info.loader = u"fabric"_s;
    info.isMain = true;
    return info;
}

// Without a loader version there is no "Loader" badge; only the row that passes 0.15.0 expects
// one.
Instances::Info ownInstance(const QString &loader, const QString &loaderVersion = {})
{
    Instances::Info info;
    info.id = u"pack"_s;
    info.name = u"Pack"_s;
    info.loader = loader;
    // Differs on purpose from the 1.21.11 that kinds() passes in: the expected badges show the
    // passed version, so a badge reading 1.20.1 would mean the stored one was used.
    info.mcVersion = u"1.20.1"_s;
    info.loaderVersion = loaderVersion;
    return info;
}

Instances::Info pendingInstance()
{
    Instances::Info info = ownInstance(u"fabric"_s);
    info.id = u"legacy-Pack"_s;
    info.pending = true;
    return info;
}

// Keeps the badges in display order and compares their texts only.
QStringList badgeTexts(const InstancePresentation &shown)
{
    QStringList texts;
    for (const InstanceBadge &badge : shown.badges)
        texts.append(badge.text);
    return texts;
}

} // namespace

// Table columns carry their values through Qt's meta-type system, so both structs are declared to
// it before addColumn and QFETCH use them. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Instances::Info)
Q_DECLARE_METATYPE(InstanceRunState)

class InstancePresentationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an instance with a run state. The second value of InstanceRunState is matched
    // against the instance's id, "pack" for own instances, to tell whether this one or another is
    // being launched.
    void kinds_data()
    {
        QTest::addColumn<Instances::Info>("instance");
        QTest::addColumn<InstanceRunState>("run");
        QTest::addColumn<QStringList>("badges");
        QTest::addColumn<QString>("statusLine");
        QTest::addColumn<QString>("launchText");
        QTest::addColumn<bool>("launchEnabled");
        QTest::addColumn<bool>("killEnabled");
        QTest::addColumn<bool>("syncMods");
        QTest::addColumn<bool>("copyNotice");

        const QString never = u"Never played"_s;
        // With no launch recorded, the main instance's status line names the host handed to
        // presentInstance. This is the only row that expects the mod sync to show.
        QTest::newRow("main, idle")
            << mainInstance() << InstanceRunState{}
            << QStringList{u"Halvoran · Fabric"_s, u"Minecraft 1.21.11"_s}
            << u"Mods synced from example.net"_s << u"  Launch"_s << true << false << true
            << false;
        QTest::newRow("own Fabric with loader")
            << ownInstance(u"fabric"_s, u"0.15.0"_s) << InstanceRunState{}
            << QStringList{u"Fabric"_s, u"Minecraft 1.21.11"_s, u"Loader 0.15.0"_s} << never
            << u"  Launch"_s << true << false << false << false;
        QTest::newRow("own vanilla") << ownInstance(u"vanilla"_s) << InstanceRunState{}
                                     << QStringList{u"Vanilla"_s, u"Minecraft 1.21.11"_s}
                                     << never << u"  Launch"_s << true << false << false << false;
        // An unsupported loader is shown as stored, here in lower case, and gets a badge saying
        // so. The button keeps its "Launch" text but is disabled.
        QTest::newRow("Quilt is not supported")
            << ownInstance(u"quilt"_s) << InstanceRunState{}
            << QStringList{u"quilt"_s, u"Minecraft 1.21.11"_s, u"Not supported yet"_s} << never
            << u"  Launch"_s << false << false << false << false;
        // The loader is matched by exact case. The first badge looks the same as for "fabric", so
        // only the extra badge and the disabled button tell the two apart.
        QTest::newRow("capitalised Fabric is not supported")
            << ownInstance(u"Fabric"_s) << InstanceRunState{}
            << QStringList{u"Fabric"_s, u"Minecraft 1.21.11"_s, u"Not supported yet"_s} << never
            << u"  Launch"_s << false << false << false << false;
        // A pending instance can be launched, since playing it is what makes the copy; its status
        // line says so in place of "Never played".
        QTest::newRow("pending")
            << pendingInstance() << InstanceRunState{}
            << QStringList{u"Fabric"_s, u"Minecraft 1.21.11"_s, u"In your old launcher"_s}
            << u"Copied into Halvoran the first time you play it. The old folder is never "
               u"changed."_s
            << u"  Launch"_s << true << false << false << true;
        // The badge already says "Running" while the button says "Starting…", and neither
        // launching nor killing is possible yet.
        QTest::newRow("being launched")
            << ownInstance(u"fabric"_s) << InstanceRunState{0, u"pack"_s, false}
            << QStringList{u"Fabric"_s, u"Minecraft 1.21.11"_s, u"Running"_s} << never
            << u"  Starting…"_s << false << false << false << false;
        // Launching another instance does not take the kill button away from one that is running,
        // marked here by the first value of 1.
        QTest::newRow("running while another is launched")
            << ownInstance(u"fabric"_s) << InstanceRunState{1, u"other"_s, false}
            << QStringList{u"Fabric"_s, u"Minecraft 1.21.11"_s, u"Running"_s} << never
            << u"  Running"_s << false << true << false << false;
        // A launch elsewhere blocks this one, but its badges and button text stay those of an idle
        // instance.
        QTest::newRow("idle while another is launched")
            << ownInstance(u"fabric"_s) << InstanceRunState{0, u"other"_s, false}
            << QStringList{u"Fabric"_s, u"Minecraft 1.21.11"_s} << never << u"  Launch"_s
            << false << false << false << false;
        // The third value is copyingPending. It blocks launching even though no id is being
        // launched.
        QTest::newRow("idle while a copy runs")
            << ownInstance(u"fabric"_s) << InstanceRunState{0, QString(), true}
            << QStringList{u"Fabric"_s, u"Minecraft 1.21.11"_s} << never << u"  Launch"_s
            << false << false << false << false;
    }

    void kinds()
    {
        QFETCH(Instances::Info, instance);
        QFETCH(InstanceRunState, run);
        const InstancePresentation shown =
            presentInstance(instance, run, u"1.21.11"_s, u"example.net"_s);
        // QTEST compares with the current row's column of that name, so the strings here must
        // match those given to addColumn.
        QTEST(badgeTexts(shown), "badges");
        QTEST(shown.statusLine, "statusLine");
        QTEST(shown.launchText, "launchText");
        QTEST(shown.launchEnabled, "launchEnabled");
        QTEST(shown.killEnabled, "killEnabled");
        QTEST(shown.syncModsShown, "syncMods");
        QTEST(shown.copyNoticeShown, "copyNotice");
        // These three follow from the inputs, so they need no columns: the mods folder is closed
        // to a pending instance, and copying and options wait while a copy runs.
        QCOMPARE(shown.modsFolderEnabled, !instance.pending);
        QCOMPARE(shown.copyEnabled, !run.copyingPending);
        QCOMPARE(shown.optionsEnabled, !run.copyingPending);
    }

    // A recorded launch wins over every kind's own line; an empty game version has no badge.
    void lastPlayedAndMissingVersion()
    {
        Instances::Info main = mainInstance();
        main.lastLaunchTime = Q_INT64_C(1765000000000);
        // Built with the system's locale and time zone, so the expected text fits whatever machine
        // runs the test.
        const QString when = QLocale::system().toString(
            QDateTime::fromMSecsSinceEpoch(main.lastLaunchTime).toLocalTime(),
            QLocale::ShortFormat);
        const InstancePresentation shown = presentInstance(main, {}, QString(), u"x"_s);
        QCOMPARE(shown.statusLine, u"Last played "_s + when);
        QCOMPARE(badgeTexts(shown), QStringList{u"Halvoran · Fabric"_s});
        // A loader name outside the known ones counts as unsupported.
        QVERIFY(!isSupportedInstance(ownInstance(u"unknown"_s)));
    }
};

QTEST_GUILESS_MAIN(InstancePresentationTest)
#include "tst_instancepresentation.moc"
