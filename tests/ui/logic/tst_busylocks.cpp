#include "ui/logic/BusyLocks.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

class BusyLocksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Steps are "+task" (the task takes its hold) and "-task" (it lets go of it); a task's words
    // are its name, but for "launch", which has none. After each step the buttons are locked (L)
    // or free (F) and the status has the newest words to come back to ("." for none); the owner
    // hears only of the first hold and the last release.
    void locksFollowEveryHolder_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("locked");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QList<bool>>("told");
        QTest::newRow("the first release keeps the other's lock")
            << u"+launch +signIn -launch -signIn"_s << u"LLLF"_s
            << QStringList{u"."_s, u"signIn"_s, u"signIn"_s, u"."_s} << QList<bool>{true, false};
        QTest::newRow("releasing twice is harmless")
            << u"+delete -delete -delete"_s << u"LFF"_s << QStringList{u"delete"_s, u"."_s, u"."_s}
            << QList<bool>{true, false};
        QTest::newRow("a deletion's end leaves a reset of another instance holding")
            << u"+delete +reset -delete -reset"_s << u"LLLF"_s
            << QStringList{u"delete"_s, u"reset"_s, u"reset"_s, u"."_s}
            << QList<bool>{true, false};
        QTest::newRow("the newest task's end gives the word back to the older one")
            << u"+signIn +redownload -redownload +launch"_s << u"LLLL"_s
            << QStringList{u"signIn"_s, u"redownload"_s, u"signIn"_s, u"signIn"_s}
            << QList<bool>{true};
        QTest::newRow("a release nobody held")
            << u"-redownload +redownload"_s << u"FL"_s << QStringList{u"."_s, u"redownload"_s}
            << QList<bool>{true};
    }
    void locksFollowEveryHolder()
    {
        QFETCH(QString, steps);
        QFETCH(QString, locked);
        QFETCH(QStringList, words);
        QFETCH(QList<bool>, told);
        BusyLocks locks;
        QList<bool> heard;
        locks.onChanged = [&heard](bool anyHeld) { heard.append(anyHeld); };
        QHash<QString, BusyLocks::Hold> holds;
        QString seen;
        QStringList said;
        for (const QString &step : steps.split(u' ')) {
            const QString task = step.mid(1);
            if (step.startsWith(u'+'))
                holds.insert(task, locks.hold(task == "launch"_L1 ? QString() : task));
            else
                locks.release(holds.value(task, BusyLocks::noHold));
            seen += locks.anyHeld() ? u'L' : u'F';
            said.append(locks.newestWords().isEmpty() ? u"."_s : locks.newestWords());
        }
        QCOMPARE(seen, locked);
        QCOMPARE(said, words);
        QCOMPARE(heard, told);
    }
};

QTEST_APPLESS_MAIN(BusyLocksTest)
#include "tst_busylocks.moc"
