// Which instances the home grid and the Library show, and in which order.
#include "ui/logic/InstanceOrdering.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An empty name falls back to the id, so a caller can leave it out and the instance still has a
// name to sort and search by.
Instances::Info instance(const QString &id, const QString &loader, const QString &mcVersion,
                         qint64 lastLaunch, const QString &name = {})
{
    Instances::Info info;
    info.id = id;
    info.name = name.isEmpty() ? id : name;
    info.loader = loader;
    info.mcVersion = mcVersion;
    info.lastLaunchTime = lastLaunch;
    return info;
}

// The main instance first, as the store lists it, then own instances and a pending one.
QList<Instances::Info> listing()
{
    // The empty version ties with "bare", and the launch time of 0 ties with "quilted", "bare" and
    // "legacy-old". Changing either value moves the main instance in several expected lists below.
    Instances::Info main = instance(u"halvoran"_s, u"fabric"_s, QString(), 0, u"Halvoran Client"_s);
    main.isMain = true;
    Instances::Info pending = instance(u"legacy-old"_s, u"fabric"_s, u"1.20.1"_s, 0, u"Old Pack"_s);
    pending.pending = true;
    return {main,
            instance(u"skyblock"_s, u"fabric"_s, u"1.21.4"_s, 300, u"Skyblock"_s),
            instance(u"classic"_s, u"vanilla"_s, u"1.8.9"_s, 500, u"classic"_s),
            instance(u"quilted"_s, u"quilt"_s, u"1.9"_s, 0, u"Quilted"_s),
            instance(u"bare"_s, u"vanilla"_s, QString(), 0, u"Bare"_s),
            instance(u"capital"_s, u"Fabric"_s, u"1.20.6"_s, 100, u"Capital"_s),
            pending};
}

// Comparing ids checks both which instances are in a result and their order, and leaves their
// other fields out of it.
QStringList ids(const QList<Instances::Info> &instances)
{
    QStringList result;
    for (const Instances::Info &info : instances)
        result.append(info.id);
    return result;
}

} // namespace

// Qt Test runs library and gameVersions once for each row of the slot of the same name ending in
// _data; homeGrid has no table and runs once.
class InstanceOrderingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Main first however old its last launch, then last played, ties in listing order; at most
    // four.
    void homeGrid()
    {
        QList<Instances::Info> listed = listing();
        listed.swapItemsAt(0, 3); // a main instance elsewhere in the listing still comes first
        // The swapped listing reads quilted, skyblock, classic, halvoran, bare, capital,
        // legacy-old. Main leads despite its time of 0, then 500, 300 and 100 take the other three
        // places.
        QCOMPARE(ids(homeGridInstances(listed, 4)),
                 (QStringList{u"halvoran"_s, u"classic"_s, u"skyblock"_s, u"capital"_s}));
        QCOMPARE(ids(homeGridInstances(listed, 6)),
                 (QStringList{u"halvoran"_s, u"classic"_s, u"skyblock"_s, u"capital"_s,
                              u"quilted"_s, u"bare"_s}));
        // Since the swap, index 3 holds the main instance. A list shorter than the limit comes
        // back at its own length.
        QCOMPARE(ids(homeGridInstances(listed.mid(3, 1), 4)), QStringList{u"halvoran"_s});
    }

    void library_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("shown");
        const QString main = u"halvoran"_s;
        // Main is not pinned here as it is on the home grid: its time of 0 puts it after capital's
        // 100, and it leads the ties only because listing() has it first.
        QTest::newRow("all by last played, ties in listing order")
            << QString() << 0 << 0
            << QStringList{u"classic"_s, u"skyblock"_s, u"capital"_s, main, u"quilted"_s,
                           u"bare"_s, u"legacy-old"_s};
        QTest::newRow("name without regard to case")
            << QString() << 0 << 1
            << QStringList{u"bare"_s, u"capital"_s, u"classic"_s, main, u"legacy-old"_s,
                           u"quilted"_s, u"skyblock"_s};
        // The parts compare as numbers, 21 above 20 above 9 above 8, where plain text order would
        // put 1.9 first. The two empty versions keep their listing order, main before bare.
        QTest::newRow("version numbers newest first, empty last")
            << QString() << 0 << 2
            << QStringList{u"skyblock"_s, u"capital"_s, u"legacy-old"_s, u"quilted"_s,
                           u"classic"_s, main, u"bare"_s};
        QTest::newRow("trimmed version search") << u"  1.21 "_s << 0 << 0
                                                << QStringList{u"skyblock"_s};
        QTest::newRow("name search in any case") << u"OLD p"_s << 0 << 0
                                                 << QStringList{u"legacy-old"_s};
        QTest::newRow("loader words are not searched") << u"fab"_s << 0 << 0 << QStringList();
        QTest::newRow("Halvoran: the main instance only") << QString() << 1 << 0
                                                          << QStringList{main};
        // The filter drops "capital", whose loader is spelled "Fabric", and the main instance
        // although its loader is exactly "fabric".
        QTest::newRow("Fabric: exact loader, never the main instance")
            << QString() << 2 << 0 << QStringList{u"skyblock"_s, u"legacy-old"_s};
        // Sorted by name; by last played, classic with its 500 would come before bare.
        QTest::newRow("Vanilla") << QString() << 3 << 1
                                 << QStringList{u"bare"_s, u"classic"_s};
        // Both 9 and -1 fall back to what index 0 gives, so the list equals the first row's.
        QTest::newRow("indexes out of range: all, last played")
            << QString() << 9 << -1
            << QStringList{u"classic"_s, u"skyblock"_s, u"capital"_s, main, u"quilted"_s,
                           u"bare"_s, u"legacy-old"_s};
        QTest::newRow("nothing matches") << u"zzz"_s << 0 << 0 << QStringList();
    }

    void library()
    {
        QFETCH(QString, search);
        QFETCH(int, filter);
        QFETCH(int, sort);
        QFETCH(QStringList, shown);
        QCOMPARE(ids(libraryInstances(listing(), search, libraryFilterAt(filter),
                                      librarySortAt(sort))),
                 shown);
    }

    void gameVersions_data()
    {
        QTest::addColumn<QString>("newer");
        QTest::addColumn<QString>("older");
        QTest::newRow("two-digit minor") << u"1.21.4"_s << u"1.9"_s;
        QTest::newRow("shorter but newer") << u"1.9"_s << u"1.8.9"_s;
        QTest::newRow("patch") << u"1.20.6"_s << u"1.20"_s;
        QTest::newRow("anything above empty") << u"1.0"_s << QString();
    }

    void gameVersions()
    {
        QFETCH(QString, newer);
        QFETCH(QString, older);
        // Only the sign counts, not the size of the result. Both directions are checked because a
        // sort needs the sign to flip when the arguments change places.
        QVERIFY(compareGameVersions(newer, older) > 0);
        QVERIFY(compareGameVersions(older, newer) < 0);
        QCOMPARE(compareGameVersions(newer, newer), 0);
    }
};

QTEST_GUILESS_MAIN(InstanceOrderingTest)
#include "tst_instanceordering.moc"
