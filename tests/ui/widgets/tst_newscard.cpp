#include "TestEnvironment.h"
#include "WidgetPicture.h"
#include "ui/widgets/NewsCard.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A picture whose every pixel differs from its neighbours, so a cover scaled for another size
// or ratio shows.
QImage newsPicture()
{
    QImage picture(320, 150, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 3 % 256, y * 5 % 256, (x * y) % 256));
    }
    return picture;
}

} // namespace

class NewsCardTest : public QObject
{
    Q_OBJECT

private slots:
    // Catches the picture kept at rest shown after the card's size or the screen's ratio
    // changed, and a picture prepared ahead that differs from the plain one: the card paints as
    // a card that had its final size and ratio from the start.
    void restingPictureFollowsSizeAndRatio_data()
    {
        QTest::addColumn<QSize>("firstSize");
        QTest::addColumn<double>("firstRatio");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("ratio");
        QTest::newRow("resized") << QSize(420, 172) << 1.0 << QSize(530, 172) << 1.0;
        QTest::newRow("ratio 2") << QSize(420, 172) << 1.0 << QSize(420, 172) << 2.0;
        QTest::newRow("ratio 1.25") << QSize(420, 172) << 1.0 << QSize(421, 172) << 1.25;
    }
    void restingPictureFollowsSizeAndRatio()
    {
        QFETCH(QSize, firstSize);
        QFETCH(double, firstRatio);
        QFETCH(QSize, size);
        QFETCH(double, ratio);
        const QImage picture = newsPicture();
        NewsCard card(picture, u"Title"_s, u"2026-01-01"_s, u"UPDATE"_s);
        card.resize(firstSize);
        paintedAt(card, firstRatio);
        card.resize(size);
        NewsCard fresh(picture, u"Title"_s, u"2026-01-01"_s, u"UPDATE"_s);
        fresh.resize(size);
        QCOMPARE(paintedAt(card, ratio), paintedAt(fresh, ratio));
    }

    // Catches a picture of another shape than the card's: the cover then crops it to a strip
    // of cut-off shapes. The launcher's own picture keeps its whole height on the home page's
    // card from the smallest window to a wide one, and only its sides are cropped.
    void ownPictureKeepsItsHeight_data()
    {
        QTest::addColumn<int>("width");
        for (int width : {440, 520, 720, 1000, 1380})
            QTest::newRow(qPrintable(QString::number(width))) << width;
    }
    void ownPictureKeepsItsHeight()
    {
        QFETCH(int, width);
        const QImage picture(u":/halvoran/news-mac.jpg"_s);
        QVERIFY(!picture.isNull());
        const QSizeF cover = QSizeF(picture.size()).scaled(QSizeF(width, 172), Qt::KeepAspectRatioByExpanding);
        QVERIFY2(cover.height() < 173, qPrintable(QString::number(cover.height())));
        // The middle of the picture, where its scene stands, stays in view.
        QVERIFY(cover.width() * 0.25 <= width);
    }

private:
    TestEnvironment m_environment; // keeps the icon cache out of the user's
};

QTEST_MAIN(NewsCardTest)
#include "tst_newscard.moc"
