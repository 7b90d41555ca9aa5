/*
 * Runs the launcher with --capture-skin and inspects the pictures it leaves on disk. One run
 * writes a PNG for each of eight angles, named from the prefix and the angle, and loadCaptures()
 * reads them back in the order of captureYaws. The slots then check size, backdrop and difference
 * between neighbours, or compare two complete sets with each other. Exit code and result line are
 * checked beside the files, so a run that reports success without saving is noticed.
 */
#include "ImageBytes.h"
#include "LauncherRunner.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QList<int> captureYaws{0, 45, 90, 135, 180, 216, 270, 315};

// Joined piece by piece instead of with arg(), so a prefix such as "skin %2 %1" keeps its percent
// signs: angle 45 gives "skin %2 %1-45.png".
QString capturePath(const QString &prefix, int yaw)
{
    return prefix + u'-' + QString::number(yaw) + u".png"_s;
}

// A file that is missing or unreadable gives a null QImage, so the list still has eight entries.
// Callers have to check size or exit code before trusting a comparison.
QList<QImage> loadCaptures(const QString &prefix)
{
    QList<QImage> images;
    for (const int yaw : captureYaws)
        images.append(QImage(capturePath(prefix, yaw)));
    return images;
}

// A skin unlike the built-in one: plain colours, every texel opaque.
QByteArray plainSkinPng(int size)
{
    return plainPng(QSize(size, size), QColor(40, 200, 120));
}

} // namespace

class tst_skincapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a missing angle, a wrong file name or size, or a wrong result line.
    void writesEightImages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain prefix") << u"skin"_s;
        QTest::newRow("prefix with a placeholder") << u"skin %2 %1"_s;
    }
    void writesEightImages()
    {
        QFETCH(QString, name);
        TestEnvironment environment;
        // The folder must exist beforehand, because the capture does not create it;
        // missingFolderFails() relies on that.
        QDir().mkpath(environment.path(u"shots"_s));
        const QString prefix = environment.path(u"shots/"_s + name);
        const LauncherRun run = runLauncher(environment, {u"--capture-skin"_s, prefix});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.lines.contains(u"SKIN_CAPTURE OK"_s));
        // Counting the files also catches extra ones, which loadCaptures() would not see.
        QCOMPARE(QDir(environment.path(u"shots"_s)).entryList(QDir::Files).size(), 8);
        const QList<QImage> images = loadCaptures(prefix);
        for (int i = 0; i < images.size(); ++i) {
            QCOMPARE(images[i].size(), QSize(600, 840));
            QCOMPARE(images[i].pixelColor(0, 0), QColor(0x18, 0x16, 0x28)); // the backdrop
            // Equal neighbours would mean that the figure did not turn between two angles. The
            // first picture has no predecessor and is skipped.
            if (i > 0)
                QVERIFY(images[i] != images[i - 1]);
        }
    }

    // Catches a failed save reported as success.
    void missingFolderFails()
    {
        TestEnvironment environment;
        const LauncherRun run =
            runLauncher(environment, {u"--capture-skin"_s, environment.path(u"missing/skin"_s)});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 6);
        QVERIFY(run.lines.contains(u"SKIN_CAPTURE FAIL"_s));
        QVERIFY(!QFileInfo::exists(environment.path(u"missing"_s)));
    }

    // Catches a capture that also starts another road or lays out a data folder.
    void captureWinsOverOtherModes()
    {
        TestEnvironment environment;
        const QString prefix = environment.path(u"skin"_s);
        const LauncherRun run =
            runLauncher(environment, {u"--smoke"_s, u"--capture-skin"_s, prefix});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines.filter(u"SMOKE"_s), QStringList());
        QVERIFY(run.lines.contains(u"SKIN_CAPTURE OK"_s));
        QVERIFY(QFileInfo::exists(capturePath(prefix, 216)));
        // No --dir is given, so a data folder laid out by mistake would appear at this default
        // place.
        QVERIFY(!QFileInfo::exists(environment.appDataDir() + u"/HalvoranLauncher"_s));
    }

    // Catches a skin option that is ignored, or an unusable image that replaces the default.
    void skinOption_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<bool>("showsDefault");
        QTest::newRow("64 x 64 skin") << plainSkinPng(64) << false;
        QTest::newRow("128 x 128 image") << plainSkinPng(128) << true;
        QTest::newRow("not an image") << QByteArray("not a png") << true;
    }
    void skinOption()
    {
        QFETCH(QByteArray, png);
        QFETCH(bool, showsDefault);
        TestEnvironment environment;
        const QString defaultPrefix = environment.path(u"default"_s);
        // This run supplies the reference set. Its exit code is checked because two sets of null
        // images would compare equal.
        QCOMPARE(runLauncher(environment, {u"--capture-skin"_s, defaultPrefix}).exitCode, 0);

        const QString skinPath = environment.writeFile(u"skin.png"_s, png);
        const QString prefix = environment.path(u"custom"_s);
        const LauncherRun run =
            runLauncher(environment, {u"--capture-skin"_s, prefix, u"--skin"_s, skinPath});
        QCOMPARE(run.exitCode, 0);
        // A usable skin must make the sets differ; an unusable one must leave them identical and
        // still exit with 0, as checked above.
        QCOMPARE(loadCaptures(prefix) == loadCaptures(defaultPrefix), showsDefault);
    }
};

QTEST_GUILESS_MAIN(tst_skincapture)
#include "tst_skincapture.moc"
