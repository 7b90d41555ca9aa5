// The shot saver every tour shares: where a picture goes, the line it prints and how one failed
// picture marks the whole run.
#include "LogCapture.h"
#include "selftest/ShotRun.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QPixmap filled(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::magenta);
    return pixmap;
}

} // namespace

class ShotRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The outcome, the exact result line and the flag for each way a save can go.
    void saveReportsEachOutcome_data()
    {
        QTest::addColumn<QString>("outputDir"); // relative to a temporary folder; "-" = none
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QPixmap>("image");
        QTest::addColumn<QString>("expectedLine"); // "<dir>" stands for the output folder
        QTest::addColumn<bool>("expectedSaved");
        QTest::addColumn<bool>("expectedAllSaved");

        QTest::newRow("written into a folder made on the way")
            << u"new/nested"_s << QString() << filled(40, 30)
            << u"MOCK OK <dir>/01-home.png (40x30)"_s << true << true;
        QTest::newRow("prefix goes before the name")
            << u"shots"_s << u"b314-"_s << filled(12, 8)
            << u"MOCK OK <dir>/b314-01-home.png (12x8)"_s << true << true;
        QTest::newRow("folder that cannot be made: FAIL with the real size")
            << u"blocker/inside"_s << QString() << filled(40, 30)
            << u"MOCK FAIL <dir>/01-home.png (40x30)"_s << false << false;
        QTest::newRow("null picture fails as 0x0")
            << u"shots"_s << QString() << QPixmap()
            << u"MOCK FAIL <dir>/01-home.png (0x0)"_s << false << false;
        QTest::newRow("no output folder: skipped, never at the root")
            << u"-"_s << QString() << filled(40, 30)
            << u"MOCK SKIP 01-home.png (no output folder)"_s << false << true;
    }
    void saveReportsEachOutcome()
    {
        QFETCH(QString, outputDir);
        QFETCH(QString, prefix);
        QFETCH(QPixmap, image);
        QFETCH(QString, expectedLine);
        QFETCH(bool, expectedSaved);
        QFETCH(bool, expectedAllSaved);

        QTemporaryDir root;
        QFile blocker(root.filePath(u"blocker"_s)); // a file where a folder would have to be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString dir = outputDir == u"-"_s ? QString() : root.filePath(outputDir);

        const LogCapture log;
        ShotRun run(dir, prefix);
        QCOMPARE(run.saveMockShot(image, u"01-home.png"_s), expectedSaved);

        QCOMPARE(log.lines(), QStringList{QString(expectedLine).replace(u"<dir>"_s, dir)});
        QCOMPARE(run.allSaved(), expectedAllSaved);
        if (expectedSaved) {
            const QImage written(run.pathFor(u"01-home.png"_s));
            QCOMPARE(written.size(), image.size());
        }
        QCOMPARE(QDir(root.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList{u"blocker"_s});
        QVERIFY(!QFile::exists(u"/01-home.png"_s));
    }

    // One failure marks the run for good: later pictures still get written, the flag stays off.
    void failureIsNeverForgotten()
    {
        QTemporaryDir root;
        ShotRun run(root.path());
        QVERIFY(run.saveMockShot(filled(4, 4), u"01.png"_s));
        QVERIFY(!run.saveMockShot(QPixmap(), u"02.png"_s));
        QVERIFY(run.saveMockShot(filled(4, 4), u"03.png"_s));
        QVERIFY(!run.allSaved());
        QVERIFY(QFile::exists(root.filePath(u"03.png"_s)));
    }

    // A picture whose state never came about fails the run, with or without an output folder,
    // and writes nothing.
    void failedShotMarksTheRun_data()
    {
        QTest::addColumn<QString>("outputDir"); // relative to a temporary folder; "-" = none
        QTest::addColumn<QString>("expectedLine");
        QTest::newRow("into a folder") << u"shots"_s << u"MOCK FAIL <dir>/r2-34.png (0x0)"_s;
        QTest::newRow("no output folder") << u"-"_s << u"MOCK FAIL 34.png (0x0)"_s;
    }
    void failedShotMarksTheRun()
    {
        QFETCH(QString, outputDir);
        QFETCH(QString, expectedLine);
        QTemporaryDir root;
        const QString dir = outputDir == u"-"_s ? QString() : root.filePath(outputDir);
        const LogCapture log;
        ShotRun run(dir, u"r2-"_s);
        run.failMockShot(u"34.png"_s);
        QCOMPARE(log.lines(), QStringList{QString(expectedLine).replace(u"<dir>"_s, dir)});
        QVERIFY(!run.allSaved());
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 dir.isEmpty() ? QStringList() : QStringList{outputDir});
        if (!dir.isEmpty())
            QVERIFY(QDir(dir).isEmpty());
    }

    // A second run over the same folder replaces the old pictures.
    void overwritesAnEarlierPicture()
    {
        QTemporaryDir root;
        ShotRun run(root.path());
        QVERIFY(run.saveMockShot(filled(4, 4), u"01.png"_s));
        QVERIFY(run.saveMockShot(filled(9, 7), u"01.png"_s));
        QCOMPARE(QImage(root.filePath(u"01.png"_s)).size(), QSize(9, 7));
    }
};

QTEST_MAIN(ShotRunTest)
#include "tst_shotrun.moc"
