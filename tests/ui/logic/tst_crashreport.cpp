// Which crash report belongs to a run: the newest plain report written since shortly before
// its start, and never a file outside the game folder.
#include "TestEnvironment.h"
#include "ui/logic/CrashReport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void setAge(const QString &path, qint64 startMs, qint64 offsetMs)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::fromMSecsSinceEpoch(startMs + offsetMs),
                             QFileDevice::FileModificationTime));
}

} // namespace

class CrashReportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row: report names with their times relative to the start, and the one expected.
    void findsThisRunsReport_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<qint64>>("offsetsMs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList() << QList<qint64>() << QString();
        QTest::newRow("after start") << QStringList{u"crash-a.txt"_s} << QList<qint64>{5000}
                                     << u"crash-a.txt"_s;
        QTest::newRow("just before start")
            << QStringList{u"crash-a.txt"_s} << QList<qint64>{-1500} << u"crash-a.txt"_s;
        QTest::newRow("an earlier run's")
            << QStringList{u"crash-a.txt"_s} << QList<qint64>{-3000} << QString();
        QTest::newRow("newest wins")
            << QStringList{u"crash-a.txt"_s, u"crash-b.txt"_s} << QList<qint64>{1000, 3000}
            << u"crash-b.txt"_s;
        QTest::newRow("other names ignored")
            << QStringList{u"crash-a.log"_s, u"latest.txt"_s} << QList<qint64>{1000, 1000}
            << QString();
    }
    void findsThisRunsReport()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<qint64>, offsetsMs);
        QFETCH(QString, expected);
        TestEnvironment environment;
        const QString gameDir = environment.path(u"game"_s);
        QVERIFY(QDir().mkpath(gameDir + u"/crash-reports"_s));
        const qint64 startMs = QDateTime::currentMSecsSinceEpoch() - 60000;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString path =
                environment.writeFile(u"game/crash-reports/"_s + names.at(i), "report");
            setAge(path, startMs, offsetsMs.at(i));
        }
        const QString found = findCrashReport(gameDir, startMs);
        QCOMPARE(found.isEmpty() ? QString() : found.section(u'/', -1), expected);
    }

    // A planted link, or a reports folder that leads elsewhere, is never offered for opening.
    void passesOverLinksOutOfTheGameFolder()
    {
        TestEnvironment environment;
        const qint64 startMs = QDateTime::currentMSecsSinceEpoch() - 1000;
        const QString outside = environment.writeFile(u"secret/crash-x.txt"_s, "not a report");
        const QString gameDir = environment.path(u"game"_s);
        QVERIFY(QDir().mkpath(gameDir + u"/crash-reports"_s));
        QVERIFY(QFile::link(outside, gameDir + u"/crash-reports/crash-z.txt"_s));
        QCOMPARE(findCrashReport(gameDir, startMs), QString());

        const QString plain = environment.writeFile(u"game/crash-reports/crash-a.txt"_s, "r");
        setAge(plain, startMs, -1000);
        QCOMPARE(findCrashReport(gameDir, startMs), plain);

        const QString otherGame = environment.path(u"other"_s);
        QVERIFY(QDir().mkpath(otherGame));
        QVERIFY(QFile::link(environment.path(u"secret"_s), otherGame + u"/crash-reports"_s));
        QCOMPARE(findCrashReport(otherGame, startMs), QString());
        QCOMPARE(findCrashReport(environment.path(u"missing"_s), startMs), QString());
    }
};

QTEST_GUILESS_MAIN(CrashReportTest)
#include "tst_crashreport.moc"
