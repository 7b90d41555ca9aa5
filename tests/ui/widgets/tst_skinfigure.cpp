/*
 * Checks the geometry behind the skin figure without painting it: which faces are produced for a
 * pose, where they lie, and whether a skin image has slim arms. quadsFor() runs buildQuads() into
 * a fresh list, and the tests then recognise a face by its texture rectangle. A missing rectangle
 * therefore means a face turned away, and one found twice means a texture used for two limbs. Most
 * poses use squareYaw, at which x coordinates can be compared directly.
 */
#include "DiagnosticSkin.h"
#include "ui/widgets/SkinFigure.h"

#include <QTest>

#include <algorithm>
#include <numbers>

using namespace Qt::StringLiterals;

using namespace DiagnosticSkin;

namespace {

std::vector<SkinQuad> quadsFor(const SkinPose &pose, bool slim = false, bool legacy = false)
{
    std::vector<SkinQuad> quads;
    SkinFigure::buildQuads(pose, slim, legacy, quads);
    return quads;
}

SkinPose turnedBy(double yaw)
{
    SkinPose pose;
    pose.yaw = yaw;
    return pose;
}

// Yaw at which the figure faces the viewer squarely (x stays x on screen).
constexpr double squareYaw = -SkinFigure::viewYawOffset;

int countTexture(const std::vector<SkinQuad> &quads, const QRect &texture)
{
    return int(std::count_if(quads.begin(), quads.end(),
                             [&](const SkinQuad &quad) { return quad.texture == texture; }));
}

// The pointer leads into the given vector, so it is valid only as long as that vector lives and is
// not changed. Null means that no face uses this texture; where a texture occurs twice, the first
// one is returned.
const SkinQuad *findTexture(const std::vector<SkinQuad> &quads, const QRect &texture)
{
    const auto it = std::find_if(quads.begin(), quads.end(),
                                 [&](const SkinQuad &quad) { return quad.texture == texture; });
    return it == quads.end() ? nullptr : &*it;
}

QImage opaqueSkin()
{
    QImage skin(64, 64, QImage::Format_ARGB32);
    skin.fill(qRgb(90, 120, 150));
    return skin;
}

// QRect's right() and bottom() are the last pixels inside, hence the <= in both loops: a 2 x 12
// area at 54, 20 covers columns 54 to 55 and rows 20 to 31.
void clearArea(QImage &skin, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            skin.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
}

} // namespace

class tst_skinfigure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches mirrored normals or a wrong view turn: only faces toward the viewer are kept.
    void facesTowardViewer_data()
    {
        QTest::addColumn<double>("yaw");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QList<int>>("hidden");
        // Yaw 0 is not the square view: the built-in view turn still applies, which is why one
        // side shows beside the front. Half a turn swaps front with back and left with right,
        // while the top stays in sight.
        QTest::newRow("yaw 0 shows front, top and left side")
            << 0.0 << QList<int>{Front, Top, LeftSide} << QList<int>{Back, Bottom, RightSide};
        QTest::newRow("yaw 180 shows back, top and right side")
            << 180.0 << QList<int>{Back, Top, RightSide} << QList<int>{Front, Bottom, LeftSide};
    }
    void facesTowardViewer()
    {
        QFETCH(double, yaw);
        QFETCH(QList<int>, shown);
        QFETCH(QList<int>, hidden);
        const std::vector<SkinQuad> quads = quadsFor(turnedBy(yaw));
        for (const Part part : {Head, Body, RightArm, LeftArm, RightLeg, LeftLeg}) {
            for (const int face : shown)
                QVERIFY2(findTexture(quads, faceRect(part, Face(face))),
                         qPrintable(QString::number(part) + u'/' + QString::number(face)));
            for (const int face : hidden)
                QVERIFY2(!findTexture(quads, faceRect(part, Face(face))),
                         qPrintable(QString::number(part) + u'/' + QString::number(face)));
        }
        // Shading may darken a face to 0.55 at most and never brighten it beyond the texture's own
        // colour.
        for (const SkinQuad &quad : quads)
            QVERIFY(quad.shade >= 0.55 && quad.shade <= 1.0);
    }

    // Catches slim arms that keep the classic width or position.
    void slimArmsAreThreePixelsWide_data()
    {
        QTest::addColumn<bool>("slim");
        QTest::addColumn<double>("armLeft");
        QTest::addColumn<double>("armRight");
        // Slim arms lose their outer pixel: the edge at the body stays at -4 and the outer one
        // moves from -8 to -7. The left arm is the mirror image, so for slim it runs from 4 to 7.
        QTest::newRow("classic") << false << -8.0 << -4.0;
        QTest::newRow("slim") << true << -7.0 << -4.0;
    }
    void slimArmsAreThreePixelsWide()
    {
        QFETCH(bool, slim);
        QFETCH(double, armLeft);
        QFETCH(double, armRight);
        const std::vector<SkinQuad> quads = quadsFor(turnedBy(squareYaw), slim);
        // The texture rectangle narrows along with the arm, so a slim arm still using the 4 wide
        // front is not found at all.
        const int width = slim ? 3 : 4;
        const SkinQuad *right = findTexture(quads, QRect(44, 20, width, 12));
        const SkinQuad *left = findTexture(quads, QRect(36, 52, width, 12));
        QVERIFY(right && left);
        // Rounding to thousandths keeps tiny errors from the rotation out of the comparison.
        QCOMPARE(qRound(right->p0.x * 1000), qRound(armLeft * 1000));
        QCOMPARE(qRound(right->p1.x * 1000), qRound(armRight * 1000));
        QCOMPARE(qRound(left->p0.x * 1000), qRound(-armRight * 1000));
        QCOMPARE(qRound(left->p1.x * 1000), qRound(-armLeft * 1000));
    }

    // Catches overlays read past the bottom of an old skin, or left limbs without a texture.
    void legacyLayoutReusesRightLimbs()
    {
        const std::vector<SkinQuad> quads = quadsFor(turnedBy(squareYaw), false, true);
        for (const SkinQuad &quad : quads) {
            QVERIFY(QRect(0, 0, 64, 32).contains(quad.texture));
            if (quad.overlay)
                QVERIFY(QRect(32, 0, 32, 16).contains(quad.texture)); // the hat only
        }
        // The old layout has no left limbs of its own, so the right arm's and leg's fronts must
        // each occur twice. In the full layout below, each arm has its own texture and occurs
        // once.
        QCOMPARE(countTexture(quads, faceRect(RightArm, Front)), 2);
        QCOMPARE(countTexture(quads, faceRect(RightLeg, Front)), 2);

        const std::vector<SkinQuad> full = quadsFor(turnedBy(squareYaw));
        QCOMPARE(countTexture(full, faceRect(RightArm, Front)), 1);
        QCOMPARE(countTexture(full, faceRect(LeftArm, Front)), 1);
        QCOMPARE(countTexture(full, faceRect(Jacket, Front)), 1);
    }

    // Catches a head look that turns the whole figure, or breathing that lifts the legs.
    void poseMovesOnlyItsParts()
    {
        SkinPose pose = turnedBy(squareYaw);
        pose.headYaw = 100; // the head's front turns past the figure's left
        std::vector<SkinQuad> quads = quadsFor(pose);
        QVERIFY(!findTexture(quads, faceRect(Head, Front)));
        QVERIFY(findTexture(quads, faceRect(Head, RightSide)));
        QVERIFY(findTexture(quads, faceRect(Body, Front)));
        // Seen squarely the body shows no side, so finding one here would mean that the head's
        // turn had leaked into the body.
        QVERIFY(!findTexture(quads, faceRect(Body, RightSide)));

        const std::vector<SkinQuad> still = quadsFor(turnedBy(squareYaw));
        pose = turnedBy(squareYaw);
        pose.bob = 0.25;
        quads = quadsFor(pose);
        const auto heightOf = [](const std::vector<SkinQuad> &list, const QRect &texture) {
            return findTexture(list, texture)->p0.y;
        };
        // The view looks at the figure at a pitch, so a rise of 0.25 along the body appears on
        // screen shortened by the cosine of that angle.
        const double lift = 0.25 * std::cos(SkinFigure::viewPitch * std::numbers::pi / 180);
        QVERIFY(
            qAbs(heightOf(quads, faceRect(Head, Top)) - heightOf(still, faceRect(Head, Top)) - lift)
            < 1e-9);
        // Breathing must leave the legs exactly where they were, so no tolerance is added here.
        QCOMPARE(heightOf(quads, faceRect(LeftLeg, Front)),
                 heightOf(still, faceRect(LeftLeg, Front)));
    }

    // Catches a detection that checks the wrong texels or accepts a partly drawn area.
    void slimDetection_data()
    {
        QTest::addColumn<QImage>("skin");
        QTest::addColumn<bool>("slim");
        const QImage opaque = opaqueSkin();
        QTest::newRow("all opaque") << opaque << false;
        // These are the texels a slim arm leaves unused. Around a classic arm the strip takes 4 +
        // 4 + 4 + 4 = 16 columns, around a slim one 4 + 3 + 4 + 3 = 14; for the right arm,
        // starting at column 40, that frees 54 and 55. Clearing any one of the areas is enough to
        // count as slim.
        for (const auto &[name, area] : {std::pair{"right arm back edge", QRect(54, 20, 2, 12)},
                                         std::pair{"left arm back edge", QRect(46, 52, 2, 12)},
                                         std::pair{"right arm bottom", QRect(50, 16, 2, 4)}}) {
            QImage skin = opaque;
            clearArea(skin, area);
            QTest::newRow(name) << skin << true;
            // An alpha of 1 is the faintest a texel can be and still be drawn, and it must already
            // rule out slim arms. The row above keeps its own copy of the image, so changing it
            // now does not alter that row.
            skin.setPixel(area.right(), area.bottom(), qRgba(0, 0, 0, 1));
            QTest::newRow(qPrintable(QString::fromLatin1(name) + u" with one texel left"_s))
                << skin << false;
        }
        // The cleared area would mean slim arms in a 64 x 64 skin, so here the height alone
        // decides.
        QImage legacy = opaque.copy(0, 0, 64, 32);
        clearArea(legacy, QRect(54, 20, 2, 12));
        QTest::newRow("64 x 32 is never slim") << legacy << false;
    }
    void slimDetection()
    {
        QFETCH(QImage, skin);
        QFETCH(bool, slim);
        QCOMPARE(SkinFigure::hasSlimArms(skin), slim);
    }
};

// QImage works without a GUI application, so this test needs no display.
QTEST_GUILESS_MAIN(tst_skinfigure)
#include "tst_skinfigure.moc"
