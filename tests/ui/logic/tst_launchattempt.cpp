// One attempt at a time, working on the instance and account of the Play press, and the
// refusals of selection and account changes while it lasts.
#include "ui/logic/LaunchAttempt.h"

#include <QTest>

using namespace Qt::StringLiterals;

class LaunchAttemptTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void snapshotAndGuards()
    {
        LaunchAttempt attempt;
        QVERIFY(attempt.selectionRefusal(u"other"_s).isEmpty());
        QVERIFY(attempt.accountChangeRefusal().isEmpty());

        Instances::Info instance;
        instance.id = u"pack"_s;
        Account account;
        account.name = u"Alex"_s;
        QVERIFY(attempt.begin(instance, account));
        instance.id = u"changed later"_s;
        account.name = u"Changed"_s;
        QCOMPARE(attempt.instanceId(), u"pack"_s);
        QCOMPARE(attempt.account().name, u"Alex"_s);

        Instances::Info second;
        second.id = u"second"_s;
        QVERIFY(!attempt.begin(second, account));
        QCOMPARE(attempt.instanceId(), u"pack"_s);

        QVERIFY(attempt.selectionRefusal(u"pack"_s).isEmpty());
        QCOMPARE(attempt.selectionRefusal(u"other"_s),
                 u"A game is still starting. Pick another instance in a moment."_s);
        QVERIFY(!attempt.accountChangeRefusal().isEmpty());

        // The copy of a pending instance moves the attempt on to the copy.
        Instances::Info copy;
        copy.id = u"pack-copy"_s;
        attempt.replaceInstance(copy);
        QVERIFY(attempt.selectionRefusal(u"pack-copy"_s).isEmpty());

        attempt.end();
        QVERIFY(!attempt.active());
        QVERIFY(attempt.instanceId().isEmpty());
        QVERIFY(attempt.selectionRefusal(u"other"_s).isEmpty());
        attempt.replaceAccount(account); // no attempt: nothing to move on
        QVERIFY(attempt.account().name.isEmpty());
    }
};

QTEST_GUILESS_MAIN(LaunchAttemptTest)
#include "tst_launchattempt.moc"
