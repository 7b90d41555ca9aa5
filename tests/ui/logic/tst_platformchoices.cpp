/*
 * Pins down which game versions and loader entries a choice list offers, in what order, and which
 * loader entry is preselected. QTest calls each slot once per row that its _data partner adds, and
 * QFETCH reads the row's columns by name and type. The two constant lists below feed every game
 * version row, so an expected list can only be understood next to them. The loader tests pass
 * their own short lists, and nothing carries over from one row to the next.
 */
#include "ui/logic/PlatformChoices.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QList<VersionLists::GameVersion> manifest = {{u"24w14a"_s, u"snapshot"_s},
                                                   {u"1.21.4"_s, u"release"_s},
                                                   {u"1.21.4-pre1"_s, u"snapshot"_s},
                                                   {u"1.20.1"_s, u"release"_s},
                                                   {u"b1.7.3"_s, u"old_beta"_s}};
// The flag decides what stays with snapshots off: only 1.21.4 and 1.20.1 are true here.
const QList<VersionLists::FabricVersion> fabricGames = {{u"24w14a"_s, false},
                                                        {u"1.21.4"_s, true},
                                                        {u"1.20.1"_s, true},
                                                        {u"1.14 Pre-Release 5"_s, false}};

} // namespace

class PlatformChoicesTest : public QObject
{
    Q_OBJECT

private slots:
    void gameVersionsForAPlatform_data();
    void gameVersionsForAPlatform();
    void loaderEntries_data();
    void loaderEntries();
    void noLoaderLeavesTheDefault();
};

void PlatformChoicesTest::gameVersionsForAPlatform_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("snapshots");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("choices");
    QTest::newRow("fabric, stable only")
        << u"fabric"_s << false << u"1.20.1"_s << QStringList{u"1.21.4"_s, u"1.20.1"_s};
    QTest::newRow("fabric keeps the instance's unstable version")
        << u"fabric"_s << false << u"1.14 Pre-Release 5"_s
        << QStringList{u"1.21.4"_s, u"1.20.1"_s, u"1.14 Pre-Release 5"_s};
    QTest::newRow("fabric with snapshots")
        << u"fabric"_s << true << u"1.20.1"_s
        << QStringList{u"24w14a"_s, u"1.21.4"_s, u"1.20.1"_s, u"1.14 Pre-Release 5"_s};
    QTest::newRow("vanilla releases")
        << u"vanilla"_s << false << u"1.20.1"_s << QStringList{u"1.21.4"_s, u"1.20.1"_s};
    // The switch adds entries of kind snapshot only; b1.7.3 stays out although it is in the
    // manifest.
    QTest::newRow("vanilla with snapshots")
        << u"vanilla"_s << true << u"1.20.1"_s
        << QStringList{u"24w14a"_s, u"1.21.4"_s, u"1.21.4-pre1"_s, u"1.20.1"_s};
    // The kept version returns to its place in the manifest, here the front, and is not appended
    // at the end.
    QTest::newRow("vanilla keeps the instance's snapshot")
        << u"vanilla"_s << false << u"24w14a"_s
        << QStringList{u"24w14a"_s, u"1.21.4"_s, u"1.20.1"_s};
    QTest::newRow("an old beta only when it is the instance's")
        << u"vanilla"_s << false << u"b1.7.3"_s
        << QStringList{u"1.21.4"_s, u"1.20.1"_s, u"b1.7.3"_s};
}

void PlatformChoicesTest::gameVersionsForAPlatform()
{
    QFETCH(QString, platform);
    QFETCH(bool, snapshots);
    QFETCH(QString, current);
    QFETCH(QStringList, choices);
    QCOMPARE(gameVersionChoices(platform, manifest, fabricGames, snapshots, current), choices);
}

// The instance's loader is preselected only on its own game version; otherwise the default.
void PlatformChoicesTest::loaderEntries_data()
{
    QTest::addColumn<bool>("isMain");
    QTest::addColumn<bool>("ownGameVersion");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("defaultText");
    // Index into entries, where 0 is the default entry, 1 is 0.17.0 and 2 is 0.16.9.
    QTest::addColumn<int>("selected");
    QTest::newRow("own loader on own version")
        << false << true << u"0.16.9"_s << u"Latest (recommended)"_s << 2;
    QTest::newRow("own loader on another version")
        << false << false << u"0.16.9"_s << u"Latest (recommended)"_s << 0;
    // 0.15.0 is not among the two loaders, so the selection falls back to 0 and never points
    // outside the list.
    QTest::newRow("loader not published")
        << false << true << u"0.15.0"_s << u"Latest (recommended)"_s << 0;
    QTest::newRow("main instance") << true << true << QString() << u"Halvoran default"_s << 0;
}

void PlatformChoicesTest::loaderEntries()
{
    QFETCH(bool, isMain);
    QFETCH(bool, ownGameVersion);
    QFETCH(QString, current);
    QFETCH(QString, defaultText);
    QFETCH(int, selected);
    const LoaderChoices choices =
        loaderChoices({{u"0.17.0"_s, true}, {u"0.16.9"_s, false}}, isMain, ownGameVersion, current);
    // The size comes first because a failed QCOMPARE leaves the function, which keeps the at()
    // calls below within range.
    QCOMPARE(choices.entries.size(), 3);
    QCOMPARE(choices.entries.at(0).text, defaultText);
    QCOMPARE(choices.entries.at(0).version, QString());
    // The flag adds the suffix to the text only; version stays the bare number.
    QCOMPARE(choices.entries.at(1).text, u"0.17.0 (latest)"_s);
    QCOMPARE(choices.entries.at(1).version, u"0.17.0"_s);
    QCOMPARE(choices.entries.at(2).text, u"0.16.9"_s);
    QCOMPARE(choices.selected, selected);
}

// A game version without a published loader still offers the default entry, preselected.
void PlatformChoicesTest::noLoaderLeavesTheDefault()
{
    // Even with a current loader on its own game version, an empty list leaves nothing but index 0
    // to select.
    const LoaderChoices choices = loaderChoices({}, true, true, u"0.16.9"_s);
    QCOMPARE(choices.entries.size(), 1);
    QCOMPARE(choices.entries.first().text, u"Halvoran default"_s);
    QCOMPARE(choices.selected, 0);
}

QTEST_GUILESS_MAIN(PlatformChoicesTest)
#include "tst_platformchoices.moc"
