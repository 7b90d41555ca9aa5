#include "ui/logic/BusyLocks.h"

#include <QList>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

BusyLocks::Reason reasonNamed(QStringView name)
{
    if (name == u"launch")
        return BusyLocks::Reason::Launch;
    if (name == u"signIn")
        return BusyLocks::Reason::SignIn;
    if (name == u"removal")
        return BusyLocks::Reason::Removal;
    return BusyLocks::Reason::Redownload;
}

} // namespace

class BusyLocksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Steps are "+reason" (hold) and "-reason" (release); after each step the buttons are locked
    // (L) or free (F), and the owner hears only of the first hold and the last release.
    void locksFollowEveryHolder_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("locked");
        QTest::addColumn<QList<bool>>("told");
        QTest::newRow("the first release keeps the other's lock")
            << u"+launch +signIn -launch -signIn"_s << u"LLLF"_s << QList<bool>{true, false};
        QTest::newRow("releasing twice is harmless")
            << u"+removal -removal -removal"_s << u"LFF"_s << QList<bool>{true, false};
        QTest::newRow("a reason held twice goes with one release")
            << u"+signIn +signIn -signIn"_s << u"LLF"_s << QList<bool>{true, false};
        QTest::newRow("another reason's release frees nothing")
            << u"+signIn -launch -removal -redownload"_s << u"LLLL"_s << QList<bool>{true};
        QTest::newRow("a release nobody held")
            << u"-redownload +redownload"_s << u"FL"_s << QList<bool>{true};
    }
    void locksFollowEveryHolder()
    {
        QFETCH(QString, steps);
        QFETCH(QString, locked);
        QFETCH(QList<bool>, told);
        BusyLocks locks;
        QList<bool> heard;
        locks.onChanged = [&heard](bool anyHeld) { heard.append(anyHeld); };
        QString seen;
        for (const QString &step : steps.split(u' ')) {
            const BusyLocks::Reason reason = reasonNamed(QStringView(step).mid(1));
            if (step.startsWith(u'+'))
                locks.hold(reason);
            else
                locks.release(reason);
            seen += locks.anyHeld() ? u'L' : u'F';
        }
        QCOMPARE(seen, locked);
        QCOMPARE(heard, told);
    }
};

QTEST_APPLESS_MAIN(BusyLocksTest)
#include "tst_busylocks.moc"
