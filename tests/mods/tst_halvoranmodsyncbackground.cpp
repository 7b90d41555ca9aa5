// The mod-set sync's disk work runs on the thread pool: what happens when the object goes, or an
// end is asked for, while that work runs, and what a set choice sees meanwhile.
#include "JsonEdit.h"
#include "SyncWorld.h"
#include "mods/HalvoranModSync.h"
#include "mods/ModPrepResult.h"
#include "mods/ModSetChoice.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <future>

using namespace Qt::StringLiterals;

namespace {

const QString extraJar = u"extra-mod-1.0.jar"_s;
const QString updatedToSeq8 = u"Halvoran Client mods updated to epoch 2, seq 8 (2025.11-r7)."_s;

enum class Moment { LeftoverCleanUp, Download, Swap, EndAfterAnEarlyEnd };

// The fixture set as a newer release with the same jars, as served.
QByteArray serveSeq8(SyncWorld &world)
{
    const QByteArray served =
        QJsonDocument(withJsonValue(world.manifest(), u"release/seq"_s, 8)).toJson();
    world.serveManifest(served);
    return served;
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lets every piece of pool work and every result it posted run, including work those results
// started in turn.
void settle()
{
    for (int round = 0; round < 5; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
    }
}

// Holds the swap's first folder rename until the test lets it go.
class RenameGate
{
public:
    FolderRename rename()
    {
        return [this](const QString &from, const QString &to) {
            if (m_first.exchange(false)) {
                m_entered.release();
                m_go.tryAcquire(1, 60000);
            }
            return QDir().rename(from, to);
        };
    }
    bool waitUntilEntered() { return QTest::qWaitFor([this] { return m_entered.tryAcquire(); }); }
    void letGo() { m_go.release(); }

private:
    std::atomic_bool m_first = true;
    QSemaphore m_entered;
    QSemaphore m_go;
};

} // namespace

Q_DECLARE_METATYPE(Moment)

class TestHalvoranModSyncBackground : public QObject
{
    Q_OBJECT

private slots:
    void destroyedWhileDiskWorkRuns_data()
    {
        QTest::addColumn<Moment>("moment");
        QTest::addColumn<bool>("newSetInPlace");
        QTest::newRow("leftover clean-up") << Moment::LeftoverCleanUp << false;
        QTest::newRow("download") << Moment::Download << false;
        QTest::newRow("swap") << Moment::Swap << true;
        QTest::newRow("staging removal after an early end") << Moment::EndAfterAnEarlyEnd << false;
    }

    // Catches pool work that reaches into a destroyed sync (ASan) or a result delivered to it:
    // the work runs to its end without the object, the set in use stays whole, no finished()
    // comes, and the next start clears whatever was left.
    void destroyedWhileDiskWorkRuns()
    {
        QFETCH(Moment, moment);
        QFETCH(bool, newSetInPlace);
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        const QByteArray installed = SyncWorld::treeDigest(world.currentDir());
        const QByteArray installedManifest = fileContent(modsManifestPath(world.currentDir()));
        const QDir halvoran(QDir(world.dataDir()).filePath(u"halvoran"_s));
        const qsizetype ends = world.finished->size();
        RenameGate gate;
        QByteArray served;

        switch (moment) {
        case Moment::LeftoverCleanUp: {
            const QString aside =
                u"current.old-%1"_s.arg(QDateTime::currentMSecsSinceEpoch());
            QVERIFY(QDir().rename(world.currentDir(), halvoran.filePath(aside)));
            QVERIFY(halvoran.mkpath(u".staging-1/mods"_s));
            world.sync->check();
            break;
        }
        case Moment::Swap:
            served = serveSeq8(world);
            world.sync->setFolderRenameForTesting(gate.rename());
            world.sync->check();
            QVERIFY(gate.waitUntilEntered());
            break;
        case Moment::Download:
        case Moment::EndAfterAnEarlyEnd:
            world.serveNewerReleaseWith(extraJar, QByteArray(4096, 'x'));
            world.server.script(SyncWorld::jarPath(extraJar),
                                {FakeReply::ok(QByteArray(4096, 'x')).stalledAt(1000)});
            world.sync->check();
            QTRY_COMPARE(world.server.requests(SyncWorld::jarPath(extraJar)).size(), 1);
            if (moment == Moment::EndAfterAnEarlyEnd)
                world.sync->abortRun(false, u"stopped"_s);
            break;
        }
        world.sync.reset();
        gate.letGo();
        settle();

        QCOMPARE(world.finished->size(), ends);
        QVERIFY(verifyModSet(world.currentDir()));
        if (newSetInPlace) {
            QCOMPARE(fileContent(modsManifestPath(world.currentDir())), served);
            QCOMPARE(world.leftovers(), QStringList());
        } else {
            QCOMPARE(SyncWorld::treeDigest(world.currentDir()), installed);
            QCOMPARE(fileContent(modsManifestPath(world.currentDir())), installedManifest);
        }

        world.replaceSync();
        QVERIFY(world.runCheck());
        QCOMPARE(world.outcome().ok, true);
        QCOMPARE(world.leftovers(), QStringList());
        QVERIFY(verifyModSet(world.currentDir()));
    }

    // Catches an early end that undoes or hides a swap already under way: the new set is in
    // place, so the check ends as updated, once, right after its line.
    void anEndAskedForDuringTheSwapComesTooLate()
    {
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        const QByteArray served = serveSeq8(world);
        RenameGate gate;
        world.sync->setFolderRenameForTesting(gate.rename());
        const qsizetype ends = world.finished->size();

        world.sync->check();
        QVERIFY(gate.waitUntilEntered());
        world.sync->abortRun(false, u"stopped"_s);
        gate.letGo();
        QTRY_COMPARE(world.finished->size(), ends + 1);
        settle();

        QCOMPARE(world.finished->size(), ends + 1);
        QCOMPARE(world.outcome(), (SyncOutcome{true, true, updatedToSeq8}));
        QCOMPARE(world.endsOutOfStep, QStringList());
        QCOMPARE(fileContent(modsManifestPath(world.currentDir())), served);
        QCOMPARE(world.leftovers(), QStringList());
    }

    // Catches a set choice made while the swap has moved the set in use aside and not yet moved
    // the new one in: it would find no set and launch without mods. It waits for the swap.
    void theActiveSetDuringTheSwap()
    {
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        serveSeq8(world);
        const HalvoranModSync *sync = world.sync.get();
        std::future<QString> choice;
        world.sync->setFolderRenameForTesting([&](const QString &from, const QString &to) {
            const bool moved = QDir().rename(from, to);
            if (!choice.valid()) {
                choice = std::async(std::launch::async, [sync] { return sync->activeModSetDir(); });
                // Time enough for a choice that does not wait to see the missing set.
                choice.wait_for(std::chrono::milliseconds(300));
            }
            return moved;
        });

        QVERIFY(world.runCheck());
        QCOMPARE(world.outcome(), (SyncOutcome{true, true, updatedToSeq8}));
        QVERIFY(choice.valid());
        QCOMPARE(choice.get(), world.currentDir());
    }

    // Catches a part file left open under a staging folder being removed, a request sent after
    // the end, or a second end: a receiver ends the check at the line that announces a download.
    void aReceiverEndsTheCheckAtTheDownloadLine()
    {
        SyncWorld world;
        QVERIFY(world.installFixtureSet());
        const QByteArray installed = SyncWorld::treeDigest(world.currentDir());
        world.serveNewerReleaseWith(extraJar, QByteArray(4096, 'x'));
        QObject::connect(world.sync.get(), &HalvoranModSync::progress, world.sync.get(),
                         [&world](const QString &line) {
                             if (line.startsWith("Downloading"_L1))
                                 world.sync->abortRun(false, u"stopped"_s);
                         });
        const qsizetype ends = world.finished->size();

        QVERIFY(world.runCheck());
        settle();

        QCOMPARE(world.finished->size(), ends + 1);
        QCOMPARE(world.outcome(), (SyncOutcome{false, false, u"stopped"_s}));
        QCOMPARE(world.endsOutOfStep, QStringList());
        QCOMPARE(world.jarRequests().size(), 0);
        QCOMPARE(SyncWorld::treeDigest(world.currentDir()), installed);
        QCOMPARE(world.leftovers(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestHalvoranModSyncBackground)
#include "tst_halvoranmodsyncbackground.moc"
