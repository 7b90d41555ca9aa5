/*
 * Checks the avatar and thumbnail painters by reading back pixels of the pictures they return, and
 * the choice of an avatar's letter by comparing strings. The skin tests draw their input with
 * numberedSkin, whose distinct face colours tell which source pixel landed where. The painters
 * take logical sizes, while the sampled coordinates are device pixels, so a size of 36 at ratio 2
 * is checked over 72 pixels.
 */
#include "TestEnvironment.h"
#include "ui/widgets/Faces.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A skin whose face pixels each have their own colour; the hat layer is transparent except
// for one opaque white pixel over face pixel (2, 3).
QImage numberedSkin(int width, int height)
{
    QImage skin(width, height, QImage::Format_ARGB32);
    skin.fill(Qt::transparent);
    // Both 8 x 8 areas written below must fit: the face starts at (8, 8) and the hat at (40, 8),
    // so the hat ends at column 47 and row 15. A smaller skin stays transparent.
    if (width < 48 || height < 16)
        return skin;
    for (int y = 0; y < 8; ++y) {
        // Red and green go from 20 to 20 + 7 * 28 = 216, so no channel overflows, and the fixed
        // blue of 90 keeps each face colour apart from the hat's white.
        for (int x = 0; x < 8; ++x)
            skin.setPixel(8 + x, 8 + y, qRgb(20 + x * 28, 20 + y * 28, 90));
    }
    skin.setPixel(40 + 2, 8 + 3, qRgb(255, 255, 255));
    return skin;
}

} // namespace

class FacesTest : public QObject
{
    Q_OBJECT

private slots:
    void faceIsBlocksOfSkinPixels();
    void skinSizeDecidesWhetherAFaceIsDrawn_data();
    void skinSizeDecidesWhetherAFaceIsDrawn();
    void avatarLetter_data();
    void avatarLetter();
    void roundAvatarDrawsTheLetterOnTheFill();
    void roundAvatarScalesTheSource();
    void thumbnailStretchesTheImage();

private:
    TestEnvironment m_environment; // icon cache of the icon tiles
};

void FacesTest::faceIsBlocksOfSkinPixels()
{
    const QImage skin = numberedSkin(64, 64);
    // With 0 as the last argument the corners stay uncut, so the loop can compare the whole
    // square.
    const QPixmap face = faceFromSkin(skin, 36, 0);
    QCOMPARE(face.size(), QSize(72, 72));
    QCOMPARE(face.devicePixelRatio(), 2.0);
    const QImage image = face.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 72; ++y) {
        for (int x = 0; x < 72; ++x) {
            // 72 device pixels over 8 skin pixels make blocks of 9: image pixel (20, 30) belongs
            // to skin pixel (2, 3), the one under the hat.
            const int skinX = x / 9;
            const int skinY = y / 9;
            // The hat's one opaque pixel covers face pixel (2, 3); the rest of the hat is clear.
            const QRgb expected = skinX == 2 && skinY == 3 ? qRgb(255, 255, 255)
                                                           : skin.pixel(8 + skinX, 8 + skinY);
            if (image.pixel(x, y) != expected)
                QFAIL(qPrintable(u"pixel %1,%2"_s.arg(x).arg(y)));
        }
    }
    // Rounded corners cut the face.
    QCOMPARE(qAlpha(renderFaceAvatar(skin, 36).toImage().pixel(0, 0)), 0);
}

void FacesTest::skinSizeDecidesWhetherAFaceIsDrawn_data()
{
    QTest::addColumn<QSize>("skinSize");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("64 x 64") << QSize(64, 64) << true;
    QTest::newRow("64 x 32 old layout") << QSize(64, 32) << true;
    QTest::newRow("32 x 32") << QSize(32, 32) << false;
    // This skin has a fully opaque face, so a blank result can only come from its size.
    QTest::newRow("63 x 64") << QSize(63, 64) << false;
    QTest::newRow("null") << QSize() << false;
}

void FacesTest::skinSizeDecidesWhetherAFaceIsDrawn()
{
    QFETCH(QSize, skinSize);
    QFETCH(bool, drawn);
    // A default QSize is -1 x -1 and invalid; it stands for a null image here.
    const QImage skin = skinSize.isValid() ? numberedSkin(skinSize.width(), skinSize.height()) : QImage();
    const QImage face = faceFromSkin(skin, 20, 4).toImage();
    // The pixmap keeps its full size even when no face is drawn.
    QCOMPARE(face.size(), QSize(40, 40));
    QCOMPARE(qAlpha(face.pixel(20, 20)) == 255, drawn);
    if (!drawn) {
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x)
                QCOMPARE(qAlpha(face.pixel(x, y)), 0);
        }
    }
}

void FacesTest::avatarLetter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << u"zed"_s << u"Z"_s;
    QTest::newRow("empty") << u""_s << u""_s;
    QTest::newRow("digit") << u"9lives"_s << u"9"_s;
    QTest::newRow("punctuation first") << u"__x"_s << u"X"_s;
    // An emoji is two UTF-16 units: taking the first unit drew half a surrogate pair.
    QTest::newRow("emoji first") << u"\U0001F600bob"_s << u"B"_s;
    QTest::newRow("only emoji") << u"\U0001F600\U0001F680"_s << u""_s;
    // This letter takes two UTF-16 units and has no upper-case mapping, so it must come back whole
    // and unchanged.
    QTest::newRow("letter beyond 16 bits") << u"\U0001D49Cbc"_s << u"\U0001D49C"_s;
    // QString compares code units without normalizing, so the result must keep the accent as a
    // separate mark; a single composed letter would not match.
    QTest::newRow("combining accent stays with its letter") << u"e\u0301lan"_s << u"E\u0301"_s;
}

void FacesTest::avatarLetter()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // The slot has the same name as the function under test; the leading :: reaches past the
    // member to the free function.
    QCOMPARE(::avatarLetter(name), expected);
}

void FacesTest::roundAvatarDrawsTheLetterOnTheFill()
{
    const QColor fill(0x30, 0x60, 0x90);
    // A null source pixmap makes the avatar fall back to the letter.
    const QPixmap avatar = roundAvatar(QPixmap(), u"zed"_s, 40, fill, 2.0);
    QCOMPARE(avatar.size(), QSize(80, 80));
    QCOMPARE(avatar.devicePixelRatio(), 2.0);
    const QImage image = avatar.toImage();
    QCOMPARE(qAlpha(image.pixel(2, 2)), 0);            // outside the circle
    QCOMPARE(image.pixelColor(40, 6).rgb(), fill.rgb()); // above the letter
    // Only pure white counts, which leaves out the letter's blended edges; more than 60 of the
    // 1600 pixels in the middle square are enough, as the exact number depends on the font.
    int white = 0;
    for (int y = 20; y < 60; ++y) {
        for (int x = 20; x < 60; ++x)
            white += image.pixelColor(x, y).rgb() == qRgb(255, 255, 255);
    }
    QVERIFY2(white > 60, qPrintable(QString::number(white)));

    // No letter: only the fill.
    const QImage blank = roundAvatar(QPixmap(), u"\U0001F600"_s, 40, fill, 2.0).toImage();
    for (int y = 20; y < 60; ++y) {
        for (int x = 20; x < 60; ++x)
            QCOMPARE(blank.pixelColor(x, y).rgb(), fill.rgb());
    }
}

void FacesTest::roundAvatarScalesTheSource()
{
    QPixmap source(10, 10);
    source.fill(Qt::green);
    const QImage image = roundAvatar(source, u"ignored"_s, 30, Qt::black, 1.0).toImage();
    QCOMPARE(image.size(), QSize(30, 30));
    QCOMPARE(image.pixelColor(15, 15).rgb(), qRgb(0, 255, 0));
    // Near the left edge: a 10-pixel source merely centred would cover columns 10 to 19 and miss
    // this one.
    QCOMPARE(image.pixelColor(2, 15).rgb(), qRgb(0, 255, 0));
    QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
}

void FacesTest::thumbnailStretchesTheImage()
{
    QImage wide(40, 10, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int y = 0; y < 10; ++y) {
        for (int x = 20; x < 40; ++x)
            wide.setPixel(x, y, qRgb(0, 0, 255));
    }
    const QImage image = makeRoundedThumbnail(wide, 32, 6, 2.0).toImage();
    QCOMPARE(image.size(), QSize(64, 64));
    QCOMPARE(image.pixelColor(16, 32).rgb(), qRgb(255, 0, 0));
    QCOMPARE(image.pixelColor(48, 32).rgb(), qRgb(0, 0, 255));
    // Scaled with its proportions kept, the 40 x 10 image would be 64 x 16 and fill only rows 24
    // to 39, so red in row 4 shows the stretch.
    QCOMPARE(image.pixelColor(16, 4).rgb(), qRgb(255, 0, 0)); // stretched over the full height
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);

    const QImage empty = makeRoundedThumbnail(QImage(), 32, 6, 1.0).toImage();
    // A null image still gives a filled tile, in this exact colour at its centre.
    QCOMPARE(empty.pixelColor(16, 16).rgb(), qRgb(0x22, 0x23, 0x29));
}

QTEST_MAIN(FacesTest)
#include "tst_faces.moc"
