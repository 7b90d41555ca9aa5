// The registry of game runs: numbering, the "#n" rule of the shared console, what counts as
// running, and pruning that hands finished runs back instead of freeing one still in use.
#include "ui/logic/RunningGames.h"

#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

RunningGame *addRun(RunningGames &games, const QString &instanceId)
{
    auto run = std::make_unique<RunningGame>();
    run->instanceId = instanceId;
    run->instanceName = instanceId.toUpper();
    run->account.name = u"Steve"_s;
    return games.add(std::move(run));
}

} // namespace

class RunningGamesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Run numbers only grow; a failed launch's number is not handed out again.
    void numbersAreNeverReused()
    {
        RunningGames games;
        RunningGame *first = addRun(games, u"a"_s);
        QCOMPARE(first->number, 1);
        QCOMPARE(first->tagColor, QColor(0x9d, 0x92, 0xf2));
        QCOMPARE(runningGameLabel(*first), u"#1 A · Steve"_s);
        QVERIFY(games.consoleTag(*first).isEmpty());

        RunningGame *failed = addRun(games, u"b"_s);
        std::unique_ptr<RunningGame> taken = games.take(failed);
        QCOMPARE(taken.get(), failed);
        QCOMPARE(games.size(), 1);
        QVERIFY(!games.take(failed));

        RunningGame *third = addRun(games, u"b"_s);
        QCOMPARE(third->number, 3);
        QCOMPARE(third->tagColor, QColor(0xfb, 0xbf, 0x24));
        QCOMPARE(games.find(3), third);
        QVERIFY(!games.find(2));
        // Once a second game was started, every line is tagged, the first run's too.
        QCOMPARE(games.consoleTag(*first), u"#1"_s);
        QCOMPARE(games.consoleTag(*third), u"#3"_s);
        QCOMPARE(runTagColor(5), runTagColor(1));
    }

    void aliveCountsFollowExactIds()
    {
        RunningGames games;
        addRun(games, u"a"_s);
        RunningGame *second = addRun(games, u"a"_s);
        addRun(games, u"A"_s)->alive = false;
        QVERIFY(games.anyAlive());
        QCOMPARE(games.aliveCountFor(u"a"_s), 2);
        QCOMPARE(games.aliveCountFor(u"A"_s), 0);
        QCOMPARE(games.aliveNumbersFor(u"a"_s), (QList<int>{1, 2}));
        second->alive = false;
        QCOMPARE(games.aliveNumbersFor(u"a"_s), QList<int>{1});
        games.find(1)->alive = false;
        QVERIFY(!games.anyAlive());
    }

    // The seventh finished run drops the oldest finished one; running ones stay. The dropped
    // record reaches the caller intact, so the exit handling of that very run can still read it.
    void pruningHandsBackTheOldestFinished()
    {
        RunningGames games;
        RunningGame *longRunner = addRun(games, u"main"_s);
        longRunner->lines = {u"first line"_s};
        auto *document = new QTextDocument;
        longRunner->console = document;
        RunningGame *stillRunning = addRun(games, u"other"_s);
        for (int i = 0; i < RunningGames::keptFinished; ++i)
            addRun(games, u"x"_s)->alive = false;
        QVERIFY(games.pruneFinished().empty());

        longRunner->alive = false; // the first game ends after six others
        std::vector<std::unique_ptr<RunningGame>> pruned = games.pruneFinished();
        QCOMPARE(pruned.size(), size_t(1));
        QCOMPARE(pruned.front().get(), longRunner);
        QCOMPARE(longRunner->lines, QStringList{u"first line"_s});
        QCOMPARE(games.size(), RunningGames::keptFinished + 1);
        QVERIFY(games.runs().contains(stillRunning));
        QPointer<QTextDocument> watched(document);
        pruned.clear();
        QVERIFY(watched.isNull()); // the console document goes with its record
    }

    void linesKeepTheNewest()
    {
        RunningGame run;
        for (int i = 1; i <= RunningGame::keptLines + 1; ++i)
            run.addLine(QString::number(i));
        QCOMPARE(run.lines.size(), RunningGame::keptLines);
        QCOMPARE(run.lines.first(), u"2"_s);
        QCOMPARE(run.lines.last(), QString::number(RunningGame::keptLines + 1));
    }
};

QTEST_MAIN(RunningGamesTest)
#include "tst_runninggames.moc"
