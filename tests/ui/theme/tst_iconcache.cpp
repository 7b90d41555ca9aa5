/*
 * Checks how an icon goes from a name, colour, size and ratio to pixels, and what is left on disk
 * on the way. Expected pictures are drawn here straight from the SVG file, then compared with what
 * iconPixmap() returns when it draws, reads its raster copy or finds the pixmap in memory. Other
 * tests damage a cached file and look for the right picture and the file's old content afterwards.
 * The tests share one cache folder and the process-wide QPixmapCache, so a step meant to reach the
 * files has to clear that cache first. Files may be written after the pixmap is returned, so
 * waitForIconFiles() comes before any look at a raster copy.
 */
#include "FileBytes.h"
#include "TestEnvironment.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/IconSet.h"
#include "ui/theme/MoonLogo.h"
#include "ui/theme/Palette.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Counts pixels with any alpha above 0, so a faint antialiased edge weighs as much as a solid
// pixel. A null image has no rows and gives 0.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    }
    return count;
}

// The icon drawn straight from its SVG file, as it looks before any copy of it exists.
QImage drawnFromSvg(const QString &name, const QColor &colour, int size, double dpr)
{
    QImage image(int(size * dpr), int(size * dpr), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter opens, so that painting happens in logical units: at size 24 and
    // ratio 2 the 24x24 rectangle below covers all 48x48 pixels. Set later, the icon would fill
    // just a quarter of the image.
    image.setDevicePixelRatio(dpr);
    QSvgRenderer renderer(iconSvgFile(name, colour));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return image;
}

// The pixmap as the window gets it after a fresh start: nothing held in memory. Returns once
// the files it drew are written.
QImage pixmapOfAFreshStart(const QString &name, const QColor &colour, int size, double dpr)
{
    // Without this the pixmap could come from memory, and the callers would learn nothing about
    // the files.
    QPixmapCache::clear();
    // QImage's comparison takes images of different formats as unequal, so the result is brought
    // to the format that drawnFromSvg() uses.
    const QImage image = iconPixmap(name, colour, size, dpr).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    waitForIconFiles();
    return image;
}

// The path of the icon's raster copy at a size and ratio, once the icon has been asked for.
QString rasterCopyPath(const QString &name, const QColor &colour, int size, double dpr)
{
    waitForIconFiles();
    const QString pattern = u"%1-%2-*-%3@%4x.raster"_s.arg(name, colour.name(QColor::HexArgb).mid(1))
                                .arg(size)
                                .arg(dpr);
    const QStringList found = QDir(iconCacheDir()).entryList({pattern}, QDir::Files);
    // No match and several matches both give an empty path, so a stale second copy is not picked
    // by chance. Callers have to treat an empty path as a failure.
    return found.size() == 1 ? QDir(iconCacheDir()).filePath(found.first()) : QString();
}

const QColor halfRed(240, 80, 60, 128); // partly transparent: colours must survive premultiplying

} // namespace

class IconCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void everyIconRenders_data();
    void everyIconRenders();
    void iconsArePairwiseDistinct();
    void cacheFilesLiveInTheUserCache();
    void templateCarriesColourAndOpacity_data();
    void templateCarriesColourAndOpacity();
    void unknownNameGivesAnEmptyIconInTheCache();
    void brokenSvgFileIsWrittenAgain_data();
    void brokenSvgFileIsWrittenAgain();
    void brokenPngFileIsWrittenAgain();
    void rasterCopyHoldsTheDrawnPixels();
    void damagedRasterCopyIsWrittenAgain_data();
    void damagedRasterCopyIsWrittenAgain();
    void iconFollowsModeColours();
    void moonIsScaledByWholePixels_data();
    void moonIsScaledByWholePixels();

private:
    // One test object serves the whole run, so files written by one test are still there for the
    // next.
    TestEnvironment m_environment; // its cache folder is the icon cache's parent
};

void IconCacheTest::everyIconRenders_data()
{
    QTest::addColumn<QString>("name");
    // Spelled out rather than taken from iconNames(). These 43 different names must all be in that
    // list, and iconsArePairwiseDistinct() holds the list to 43 entries, so an icon added or
    // dropped on one side makes a test fail.
    for (const char *name :
         {"home", "library", "compass", "settings", "plus", "search", "chevron-down", "chevron-left",
          "arrow-left", "more", "folder", "globe", "play", "trash", "refresh", "box", "image", "sun",
          "map", "server", "terminal", "user", "download", "upload", "x", "check", "pencil",
          "wrench", "cpu", "monitor", "rocket", "copy", "layers", "link", "arrow-up-right", "heart",
          "puzzle", "palette", "package", "database", "clock", "chevron-right", "sparkles"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void IconCacheTest::everyIconRenders()
{
    QFETCH(QString, name);
    QVERIFY(iconNames().contains(name));
    QSvgRenderer renderer(iconSvgFile(name, textColor));
    QVERIFY(renderer.isValid());
    const QPixmap pixmap = iconPixmap(name, textColor, 24, 2.0);
    QCOMPARE(pixmap.size(), QSize(48, 48));
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    // Drawn, but a line drawing: never a filled square.
    const int drawn = opaquePixels(pixmap.toImage());
    // The limit is 48 * 48 * 3 / 4 = 1728 of 2304 pixels, so 41 to 1727 drawn pixels pass. The
    // lower bound catches a blank or nearly blank icon.
    QVERIFY2(drawn > 40 && drawn < 48 * 48 * 3 / 4, qPrintable(QString::number(drawn)));
}

void IconCacheTest::iconsArePairwiseDistinct()
{
    QHash<QByteArray, QString> seen;
    const QStringList names = iconNames();
    QCOMPARE(names.size(), 43);
    for (const QString &name : names) {
        // The same colour, size and ratio for all names leaves the shape as the one thing that can
        // tell two icons apart.
        const QImage image = iconPixmap(name, Qt::white, 24, 1.0).toImage();
        const QByteArray digest = QCryptographicHash::hash(
            QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha1);
        // The digest maps back to the name that first had it, so a failure names both icons.
        QVERIFY2(!seen.contains(digest), qPrintable(name + u" looks like "_s + seen.value(digest)));
        seen.insert(digest, name);
    }
}

void IconCacheTest::cacheFilesLiveInTheUserCache()
{
    const QString expectedDir = m_environment.path(u"home/.cache"_s);
    QVERIFY2(iconCacheDir().startsWith(expectedDir), qPrintable(iconCacheDir()));
    QVERIFY(iconCacheDir().endsWith(u"/halvoran-icons"_s));

    // The file name carries the colour as alpha, red, green, blue: opaque white is "ffffffff", and
    // mutedTextColor below is "ffa0a1aa".
    const QString svg = iconSvgFile(u"check"_s, Qt::white);
    QCOMPARE(QFileInfo(svg).absolutePath(), iconCacheDir());
    QVERIFY2(QFileInfo(svg).fileName().startsWith(u"check-ffffffff-"_s), qPrintable(svg));
    QVERIFY(svg.endsWith(u".svg"_s));

    const QString png = iconPngPath(u"chevron-down"_s, mutedTextColor);
    QCOMPARE(QFileInfo(png).absolutePath(), iconCacheDir());
    QVERIFY2(QFileInfo(png).fileName().startsWith(u"chevron-down-ffa0a1aa-"_s), qPrintable(png));
    QVERIFY(png.endsWith(u"-32.png"_s));
    QCOMPARE(QImage(png).size(), QSize(32, 32));
}

void IconCacheTest::templateCarriesColourAndOpacity_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("filePrefix");
    QTest::addColumn<QStringList>("attributes");
    // Alpha 128 shows up in two forms: as hex 80 at the front of the file name's colour, and as
    // 128 / 255 = 0.502 in the opacity attributes. The colour attribute itself stays "#123456",
    // without alpha.
    QTest::newRow("half transparent line")
        << u"x"_s << QColor(0x12, 0x34, 0x56, 128) << u"x-80123456-"_s
        << QStringList{u"fill=\"none\""_s, u"stroke=\"#123456\""_s, u"stroke-opacity=\"0.502\""_s,
                       u"fill-opacity=\"0.502\""_s, u"stroke-width=\"1.75\""_s};
    // Unlike the line icon above, this one has the colour as its fill too, and a thinner stroke.
    QTest::newRow("play is filled")
        << u"play"_s << QColor(Qt::white) << u"play-ffffffff-"_s
        << QStringList{u"fill=\"#ffffff\""_s, u"stroke-opacity=\"1.000\""_s, u"stroke-width=\"1.5\""_s};
}

void IconCacheTest::templateCarriesColourAndOpacity()
{
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    QFETCH(QString, filePrefix);
    QFETCH(QStringList, attributes);
    const QString path = iconSvgFile(name, colour);
    QVERIFY2(QFileInfo(path).fileName().startsWith(filePrefix), qPrintable(path));
    const QString text = QString::fromUtf8(readFileBytes(path));
    // Looked for as plain text, so the order of the attributes and the element they stand on do
    // not matter.
    for (const QString &attribute : attributes)
        QVERIFY2(text.contains(attribute), qPrintable(attribute));
}

void IconCacheTest::unknownNameGivesAnEmptyIconInTheCache()
{
    // Used as it is, this name would lead out of the cache folder. The file must carry "unknown"
    // in its place and still be a valid SVG that draws nothing.
    const QString path = iconSvgFile(u"../../escape"_s, Qt::white);
    QCOMPARE(QFileInfo(path).absolutePath(), iconCacheDir());
    QVERIFY2(QFileInfo(path).fileName().startsWith(u"unknown-ffffffff-"_s), qPrintable(path));
    QVERIFY(QSvgRenderer(path).isValid());
    QCOMPARE(opaquePixels(iconPixmap(u"../../escape"_s, Qt::white, 24, 1.0).toImage()), 0);
}

void IconCacheTest::brokenSvgFileIsWrittenAgain_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::newRow("cut to nothing") << QByteArray();
    QTest::newRow("cut half way") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\"");
    // A well-formed SVG in the same colour: it parses without error, so a check for validity alone
    // would accept it as the heart.
    QTest::newRow("another icon") << readFileBytes(iconSvgFile(u"plus"_s, errorColor));
}

void IconCacheTest::brokenSvgFileIsWrittenAgain()
{
    QFETCH(QByteArray, damage);
    const QString path = iconSvgFile(u"heart"_s, errorColor);
    const QByteArray good = readFileBytes(path);
    // Done before the damage, so that both the pixmap in memory and the raster copy exist. The
    // steps below then take these away one after the other.
    const QImage before = pixmapOfAFreshStart(u"heart"_s, errorColor, 24, 2.0);

    writeFileBytes(path, damage);
    // Kept in memory or in its raster copy, the icon shows right without a look at the file;
    // drawn again, as when the copy is lost, it writes the file anew.
    QCOMPARE(iconPixmap(u"heart"_s, errorColor, 24, 2.0).toImage().convertToFormat(
                 QImage::Format_ARGB32_Premultiplied),
             before);
    QCOMPARE(pixmapOfAFreshStart(u"heart"_s, errorColor, 24, 2.0), before);
    // The damage is still in place, which shows that the picture came from the raster copy and the
    // SVG file was left alone.
    QCOMPARE(readFileBytes(path), damage);
    // Removing fails on an empty path, so this also proves that there was exactly one copy.
    QVERIFY(QFile::remove(rasterCopyPath(u"heart"_s, errorColor, 24, 2.0)));
    QCOMPARE(pixmapOfAFreshStart(u"heart"_s, errorColor, 24, 2.0), before);
    QCOMPARE(readFileBytes(path), good);
}

void IconCacheTest::brokenPngFileIsWrittenAgain()
{
    const QString path = iconPngPath(u"check"_s, Qt::white);
    const QImage good(path);
    // Two null images compare equal, so without this check the comparison at the end could pass
    // with nothing read.
    QVERIFY(!good.isNull());
    writeFileBytes(path, QByteArray());
    // The second request is what repairs the file; the path must stay the same.
    QCOMPARE(iconPngPath(u"check"_s, Qt::white), path);
    QCOMPARE(QImage(path), good);
}

// Later starts read the icons from their raster copies; catches a copy that looks different
// from the drawing, for any icon.
void IconCacheTest::rasterCopyHoldsTheDrawnPixels()
{
    for (const QString &name : iconNames()) {
        const QImage drawn = drawnFromSvg(name, halfRed, 20, 2.0);
        // The first pass may have to draw the icon and then leaves its raster copy behind. With
        // the copy's presence checked and memory cleared, the second pass below takes its pixels
        // from the copy.
        QCOMPARE(pixmapOfAFreshStart(name, halfRed, 20, 2.0), drawn);
        QVERIFY2(!rasterCopyPath(name, halfRed, 20, 2.0).isEmpty(), qPrintable(name));
        const QImage copied = pixmapOfAFreshStart(name, halfRed, 20, 2.0);
        QCOMPARE(copied, drawn);
        // Checked by itself because comparing QImages does not look at the device pixel ratio.
        QCOMPARE(iconPixmap(name, halfRed, 20, 2.0).devicePixelRatio(), 2.0);
    }
}

void IconCacheTest::damagedRasterCopyIsWrittenAgain_data()
{
    QTest::addColumn<QByteArray>("damage");
    // Called for the file it leaves behind, whose bytes the rows below cut and edit.
    pixmapOfAFreshStart(u"plus"_s, Qt::white, 24, 2.0);
    const QByteArray good = readFileBytes(rasterCopyPath(u"plus"_s, Qt::white, 24, 2.0));
    QTest::newRow("cut to nothing") << QByteArray();
    QTest::newRow("cut half way") << good.left(good.size() / 2);
    QTest::newRow("not a copy") << QByteArray("<svg/>");
    QByteArray flipped = good;
    // Turns over a single bit close to the end. The length stays as it was, so a check of the file
    // size alone would not notice.
    flipped[flipped.size() - 5] = char(flipped[flipped.size() - 5] ^ 0x40);
    QTest::newRow("one pixel edited") << flipped;
    // Writes an intact copy of 32x32 pixels, where the test asks for 24 at ratio 2, which is
    // 48x48.
    iconPixmap(u"plus"_s, Qt::white, 16, 2.0);
    QTest::newRow("another size") << readFileBytes(rasterCopyPath(u"plus"_s, Qt::white, 16, 2.0));
}

// Catches a damaged copy that is shown, or kept for the next start.
void IconCacheTest::damagedRasterCopyIsWrittenAgain()
{
    QFETCH(QByteArray, damage);
    const QImage drawn = drawnFromSvg(u"heart"_s, halfRed, 24, 2.0);
    pixmapOfAFreshStart(u"heart"_s, halfRed, 24, 2.0);
    const QString path = rasterCopyPath(u"heart"_s, halfRed, 24, 2.0);
    QVERIFY(!path.isEmpty());
    const QByteArray good = readFileBytes(path);

    writeFileBytes(path, damage);
    QCOMPARE(pixmapOfAFreshStart(u"heart"_s, halfRed, 24, 2.0), drawn);
    // Compared byte for byte, so writing the same icon at the same size and ratio must give the
    // same file again.
    QCOMPARE(readFileBytes(path), good);
}

void IconCacheTest::iconFollowsModeColours()
{
    const QIcon icon = makeIcon(u"plus"_s, accentColor, 16);
    const auto dominant = [&icon](QIcon::Mode mode) {
        const QImage image = icon.pixmap(QSize(16, 16), 2.0, mode).toImage();
        // The two strokes of the plus cross in the middle, at pixel 16,16 of 32x32, away from
        // blended edges. rgb() reports full alpha, so just the colour channels count.
        return image.pixelColor(image.width() / 2, image.height() / 2).rgb();
    };
    QCOMPARE(dominant(QIcon::Normal), accentColor.rgb());
    QCOMPARE(dominant(QIcon::Active), textColor.rgb());
    QCOMPARE(dominant(QIcon::Selected), textColor.rgb());
    QCOMPARE(dominant(QIcon::Disabled), dimTextColor.rgb());
}

void IconCacheTest::moonIsScaledByWholePixels_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("dpr");
    // The largest whole number of times 18 fits into the device pixels, but at least 1. For 24 at
    // ratio 2 that is 48 / 18, so 2; the drawing is 36 wide and starts at (48 - 36) / 2 = 6. For 8
    // at ratio 1 the factor stays 1 and the start is (8 - 18) / 2 = -5, which leaves columns 5 to
    // 12 visible.
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("offset"); // where the 18-pixel drawing starts, in device pixels
    QTest::newRow("18 at 1: unscaled") << 18 << 1.0 << 1 << 0;
    QTest::newRow("24 at 2: doubled with a margin") << 24 << 2.0 << 2 << 6;
    QTest::newRow("64 at 1: triple") << 64 << 1.0 << 3 << 5;
    QTest::newRow("8 at 1: cut at the edges") << 8 << 1.0 << 1 << -5;
}

void IconCacheTest::moonIsScaledByWholePixels()
{
    QFETCH(int, size);
    QFETCH(double, dpr);
    QFETCH(int, factor);
    QFETCH(int, offset);
    const QImage art = QImage(u":/halvoran/moon-24.png"_s).copy(3, 3, 18, 18)
                           .convertToFormat(QImage::Format_ARGB32);
    // A resource that fails to load gives a null image and a count of 0, so the loop below is not
    // run against blank art.
    QVERIFY(opaquePixels(art) > 100);
    const QPixmap moon = moonPixmap(size, dpr);
    QCOMPARE(moon.devicePixelRatio(), dpr);
    const QImage image = moon.toImage().convertToFormat(QImage::Format_ARGB32);
    const int extent = int(size * dpr);
    QCOMPARE(image.size(), QSize(extent, extent));
    for (int y = 0; y < extent; ++y) {
        for (int x = 0; x < extent; ++x) {
            const int artX = x - offset;
            const int artY = y - offset;
            // Tested before dividing, because integer division rounds towards zero: with factor 2,
            // -1 / 2 is 0, and the margin would be taken for the first column.
            const bool inArt = artX >= 0 && artY >= 0 && artX < 18 * factor && artY < 18 * factor;
            // Maps a device pixel back to its art pixel: with offset 6 and factor 2, x = 9 gives 3
            // / 2 = column 1. The match must be exact, so smooth scaling fails here. Outside the
            // art the pixel must be fully transparent.
            const QRgb expected = inArt ? art.pixel(artX / factor, artY / factor) : 0;
            if (image.pixel(x, y) != expected)
                QFAIL(qPrintable(u"pixel %1,%2"_s.arg(x).arg(y)));
        }
    }
}

// QPixmap needs a running GUI application, which this macro creates.
QTEST_MAIN(IconCacheTest)
#include "tst_iconcache.moc"
