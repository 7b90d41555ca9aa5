/*
 * Checks which icon key an instance ends up with, and the pixels drawn for letter, block, moon and
 * own-picture tiles. Most tests draw with renderInstanceIcon at a given size and pixel ratio, turn
 * the result into a QImage and read single pixels. Own pictures need two drawings: the first asks
 * for the picture in the instance's folder, and only after the shared InstanceIconPictures object
 * reports it ready does a later drawing show it. Tests that need files on disk share one
 * TestEnvironment and keep apart by using different folder names.
 */
#include "ImageBytes.h"
#include "TestEnvironment.h"
#include "core/InstanceRecord.h"
#include "ui/widgets/BlockPatterns.h"
#include "ui/widgets/InstanceIconPictures.h"
#include "ui/widgets/InstanceIconView.h"
#include "ui/widgets/InstanceIcons.h"

#include <QDir>
#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The colour expected at the centre of a "file" tile whose picture is broken, refused or not there
// yet.
constexpr QRgb plainTile = qRgb(0x22, 0x23, 0x29);

// The "file" tile once the folder's picture is decoded; the first drawing starts the decoding.
QImage decodedOwnTile(const QString &folder, int size)
{
    // The spy has to exist before the first drawing, since that drawing starts the decoding and a
    // signal sent before the spy listens would be lost.
    QSignalSpy ready(&InstanceIconPictures::shared(), &InstanceIconPictures::pictureReady);
    const QImage first = renderInstanceIcon(u"file"_s, u"x"_s, size, folder, 1.0).toImage();
    // The wait runs the event loop for up to ten seconds. On a timeout the first drawing is
    // returned, so the caller's colour check still has an image to judge.
    if (!ready.wait(10000))
        return first;
    return renderInstanceIcon(u"file"_s, u"x"_s, size, folder, 1.0).toImage();
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not run by itself:
// it fills the table for the slot of the same name, which then runs once per row.
class InstanceIconsTest : public QObject
{
    Q_OBJECT

private slots:
    void resolveIconKey_data();
    void resolveIconKey();
    void letterTileColor_data();
    void letterTileColor();
    void letterTileIgnoresLetterCase();
    void blockIconHasNoGaps_data();
    void blockIconHasNoGaps();
    void moonTileIsCrispAtRatio2();
    void ownPictureIsSqueezedIntoTheSquare();
    void unreadableOwnPictureLeavesThePlainTile();
    void hugeOwnPictureIsNeverDecoded();
    void viewShowsThePlainTileWhileThePictureDecodes();

private:
    // Lives as long as the test object, so files written by one test are still there for the next.
    // A new test needs a folder name of its own.
    TestEnvironment m_environment;
};

void InstanceIconsTest::resolveIconKey_data()
{
    QTest::addColumn<QString>("storedKey");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isMain");
    QTest::addColumn<QString>("picture"); // "file", "folder" or "" for what "icon.png" is
    QTest::addColumn<QString>("expected");
    // The stored "diamond" loses here: being the main instance outranks the key.
    QTest::newRow("main always shows the moon") << u"diamond"_s << u"Main"_s << true << u""_s << u"moon"_s;
    QTest::newRow("block key") << u"diamond"_s << u"Gems"_s << false << u""_s << u"diamond"_s;
    QTest::newRow("trimmed and lower-cased") << u"  TNT "_s << u"Boom"_s << false << u""_s << u"tnt"_s;
    QTest::newRow("stored letter") << u"letter"_s << u"1st"_s << false << u""_s << u"letter"_s;
    QTest::newRow("moon on an own instance") << u"Moon"_s << u"x"_s << false << u""_s << u"moon"_s;
    QTest::newRow("bricks alias") << u" Bricks "_s << u"x"_s << false << u""_s << u"brick"_s;
    QTest::newRow("oak alias") << u"OAK"_s << u"x"_s << false << u""_s << u"planks"_s;
    QTest::newRow("planks_oak alias") << u"planks_oak"_s << u"x"_s << false << u""_s << u"planks"_s;
    QTest::newRow("own picture") << u"file"_s << u"Pics"_s << false << u"file"_s << u"file"_s;
    // With no icon.png the "file" key cannot hold, and the choice falls back to the name: "7 Days"
    // starts with a digit and gives grass.
    QTest::newRow("own picture missing, digit")
        << u"file"_s << u"7 Days"_s << false << u""_s << u"grass"_s;
    // A directory called icon.png does not count as a picture. "Survival" starts with a letter, so
    // the fallback is the letter tile.
    QTest::newRow("own picture is a folder")
        << u"file"_s << u"Survival"_s << false << u"folder"_s << u"letter"_s;
    QTest::newRow("no key, digit name") << u""_s << u"1.20 pack"_s << false << u""_s << u"grass"_s;
    // U+0663 is the Arabic-Indic digit three. It must count as a digit, which a comparison with
    // '0' to '9' would miss.
    QTest::newRow("no key, digit of another script")
        << u""_s << u"\u0663 world"_s << false << u""_s << u"grass"_s;
    QTest::newRow("no key, letter name") << u""_s << u"Survival"_s << false << u""_s << u"letter"_s;
    // An unknown key is treated like no key, and an empty name has no first character to look at,
    // so the letter tile is the last resort.
    QTest::newRow("unknown key, empty name") << u"banana"_s << u""_s << false << u""_s << u"letter"_s;
}

void InstanceIconsTest::resolveIconKey()
{
    QFETCH(QString, storedKey);
    QFETCH(QString, name);
    QFETCH(bool, isMain);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    // The row's tag names the folder, so an icon.png made for one row is never seen by another.
    const QString folder = m_environment.path(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    // The content "x" is no picture. The key depends on the file being there, not on whether it
    // can be decoded.
    if (picture == "file"_L1)
        m_environment.writeFile(QString::fromLatin1(QTest::currentDataTag()) + u"/icon.png"_s, "x");
    else if (picture == "folder"_L1)
        QVERIFY(QDir(folder).mkpath(u"icon.png"_s));

    Instances::Info info;
    info.iconKey = storedKey;
    info.name = name;
    info.isMain = isMain;
    info.folder = folder;
    // The leading :: is needed because this slot has the same name as the function under test and
    // would hide it.
    QCOMPARE(::resolveIconKey(info), expected);
}

void InstanceIconsTest::letterTileColor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << u""_s << u"#ef4444"_s;
    QTest::newRow("abc") << u"abc"_s << u"#10b981"_s;
    QTest::newRow("Survival") << u"Survival"_s << u"#14b8a6"_s;
    // Must equal the row above: the colour is worked out without regard to case.
    QTest::newRow("SURVIVAL") << u"SURVIVAL"_s << u"#14b8a6"_s;
}

void InstanceIconsTest::letterTileColor()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // QColor::name() gives lower-case "#rrggbb", so the expected strings have to be lower-case
    // too.
    QCOMPARE(::letterTileColor(name).name(), expected);
}

void InstanceIconsTest::letterTileIgnoresLetterCase()
{
    // Same colour and the same capital letter, whatever the case of the name.
    const QImage upper = renderInstanceIcon(u"letter"_s, u"Survival"_s, 40, QString(), 2.0).toImage();
    const QImage lower = renderInstanceIcon(u"letter"_s, u"survival"_s, 40, QString(), 2.0).toImage();
    QCOMPARE(upper, lower);
    // A different name has to look different, otherwise a drawing that ignored the name would pass
    // the comparison above.
    const QImage other = renderInstanceIcon(u"letter"_s, u"Tundra"_s, 40, QString(), 2.0).toImage();
    QVERIFY(upper != other);
}

void InstanceIconsTest::blockIconHasNoGaps_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("dpr");
    // The first key is left out because only keys with a block pattern belong in this table. The
    // loop checks that for each key that remains.
    const QStringList keys = instanceIconKeys().mid(1);
    QCOMPARE(keys.size(), 13);
    for (const QString &key : keys) {
        QVERIFY(findBlockPattern(key));
        // 36 puts cell edges on half units, the case where seams would show.
        QTest::addRow("%s 36 at 1", qPrintable(key)) << key << 36 << 1.0;
        // At ratio 2 an edge on half a unit, such as 4.5, falls on a whole pixel, 9. The two
        // ratios therefore cover both shared and clean pixel edges.
        QTest::addRow("%s 36 at 2", qPrintable(key)) << key << 36 << 2.0;
    }
}

void InstanceIconsTest::blockIconHasNoGaps()
{
    QFETCH(QString, key);
    QFETCH(int, size);
    QFETCH(double, dpr);
    const QImage image = renderInstanceIcon(key, u"x"_s, size, QString(), dpr).toImage();
    // The image is measured in device pixels: 36 at ratio 2 gives 72 by 72.
    QCOMPARE(image.size(), QSize(int(size * dpr), int(size * dpr)));
    // Every pixel a little inside the rounded outline is fully covered.
    QPainterPath inner;
    const double radius = 0.26 * size;
    // The inset of 1.5 units keeps the smoothed, partly transparent edge pixels out of the check.
    // For size 36 this leaves a 33-unit square with corners of radius 9.36.
    inner.addRoundedRect(QRectF(0, 0, size, size).adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Turns a device pixel into the logical position of its centre: pixel 3 at ratio 2 is
            // (3 + 0.5) / 2 = 1.75, just inside the inset of 1.5.
            const QPointF centre((x + 0.5) / dpr, (y + 0.5) / dpr);
            if (inner.contains(centre) && qAlpha(image.pixel(x, y)) != 255)
                QFAIL(qPrintable(u"gap at %1,%2"_s.arg(x).arg(y)));
        }
    }
    // The corner lies outside the rounded outline, so a tile filled out to a full square fails
    // here.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void InstanceIconsTest::moonTileIsCrispAtRatio2()
{
    // 48 logical at ratio 2: the moon is 30 logical (60 pixels) placed 9 logical in, its
    // 18-pixel drawing tripled to 54 pixels and centred, so it starts at pixel 21.
    const QImage tile = renderInstanceIcon(u"moon"_s, u"Main"_s, 48, QString(), 2.0).toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(tile.size(), QSize(96, 96));
    // Cuts out the 18-pixel drawing, leaving off the 3-pixel margin at the left and top that would
    // shift each comparison below.
    const QImage art = QImage(u":/halvoran/moon-24.png"_s).copy(3, 3, 18, 18)
                           .convertToFormat(QImage::Format_ARGB32);
    int checked = 0;
    for (int artY = 0; artY < 18; ++artY) {
        for (int artX = 0; artX < 18; ++artX) {
            const QRgb expected = art.pixel(artX, artY);
            // Partly transparent pixels mix with the tile behind them, so only opaque ones can be
            // compared exactly.
            if (qAlpha(expected) != 255)
                continue;
            // Each drawing pixel must fill a whole 3 by 3 block in one colour. The last one, at
            // 17, covers pixels 21 + 51 = 72 to 74; smooth scaling would blur the block edges.
            for (int dy = 0; dy < 3; ++dy) {
                for (int dx = 0; dx < 3; ++dx)
                    QCOMPARE(tile.pixel(21 + artX * 3 + dx, 21 + artY * 3 + dy), expected);
            }
            ++checked;
        }
    }
    // If the picture failed to load, every pixel would be skipped and the loop would prove
    // nothing. This demands that over 100 of the 324 were compared.
    QVERIFY(checked > 100);
    QCOMPARE(qAlpha(tile.pixel(0, 0)), 0); // outside the rounded corner
    // Left of the moon, which has its area from pixel 18 on, and halfway down: here the tile
    // itself must be opaque.
    QCOMPARE(qAlpha(tile.pixel(10, 48)), 255);
}

void InstanceIconsTest::ownPictureIsSqueezedIntoTheSquare()
{
    QImage picture(40, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 10; ++y) {
        for (int x = 20; x < 40; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    }
    const QString folder = m_environment.path(u"pictured"_s);
    QVERIFY(QDir().mkpath(folder));
    // PNG keeps colours exactly, so pure red and blue can be compared without a tolerance.
    QVERIFY(picture.save(folder + u"/icon.png"_s));
    const QImage tile = decodedOwnTile(folder, 32);
    // The whole picture, left half red and right half blue, stretched over the square.
    QCOMPARE(tile.pixelColor(8, 16).rgb(), qRgb(255, 0, 0));
    // The 40 columns shrink to 32, so the colour border moves from column 20 to 16. Columns 8 and
    // 24 stand for source columns 10 and 30, far enough from the border that smoothing does not
    // reach them.
    QCOMPARE(tile.pixelColor(24, 16).rgb(), qRgb(0, 0, 255));
}

void InstanceIconsTest::unreadableOwnPictureLeavesThePlainTile()
{
    const QString folder = m_environment.path(u"broken"_s);
    m_environment.writeFile(u"broken/icon.png"_s, "not a picture");
    QCOMPARE(decodedOwnTile(folder, 32).pixelColor(16, 16).rgb(), plainTile);
}

// A 133 KB picture of 5600 x 5600 pixels took the window almost two seconds to decode: one
// that large is refused and leaves the plain tile.
void InstanceIconsTest::hugeOwnPictureIsNeverDecoded()
{
    const QString folder = m_environment.path(u"huge"_s);
    // 5600 x 5600 is 31,360,000 pixels, about 125 MB at four bytes each, however small the file
    // is. The red fill would show at the centre if the picture were decoded after all.
    m_environment.writeFile(u"huge/icon.png"_s, hugePlainPng({5600, 5600}, Qt::red));
    QCOMPARE(decodedOwnTile(folder, 32).pixelColor(16, 16).rgb(), plainTile);
}

// The window's thread never decodes: the icon shows the plain tile until the picture arrives.
void InstanceIconsTest::viewShowsThePlainTileWhileThePictureDecodes()
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString folder = m_environment.path(u"arriving"_s);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(picture.save(folder + u"/icon.png"_s));
    InstanceIconView view(u"file"_s, u"x"_s, folder, 40);
    // This grab has to come before anything runs the event loop, while the picture cannot have
    // been delivered yet.
    QCOMPARE(view.grab().toImage().pixelColor(20, 20).rgb(), plainTile);
    // Grabs the view again on each try and runs the event loop in between, which is what lets the
    // decoded picture arrive.
    QTRY_COMPARE(view.grab().toImage().pixelColor(20, 20).rgb(), qRgb(255, 0, 0));
}

// Creates the application object and runs the slots. The moc file is included below because a
// Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(InstanceIconsTest)
#include "tst_instanceicons.moc"
