#include "ui/widgets/PieceRefresh.h"

#include <QtTest>

class PieceRefreshTest : public QObject
{
    Q_OBJECT

private slots:
    void newPiecesAreAllDue();
    void driftIsShownInSteps_data();
    void driftIsShownInSteps();
    void aPieceIsComparedWithWhatItLastShowed();
    void everyColumnOfAPieceCounts();
};

namespace {

const QList<QRect> twoPieces = {QRect(0, 0, 4, 4), QRect(4, 0, 4, 4)};

QImage picture(QRgb colour)
{
    QImage image(8, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

} // namespace

void PieceRefreshTest::newPiecesAreAllDue()
{
    // Would catch a first frame, a resize or a new layout leaving the rim unpainted.
    PieceRefresh refresh(2);
    QCOMPARE(refresh.due(picture(qRgb(10, 10, 10)), twoPieces), QList<int>({0, 1}));
    QCOMPARE(refresh.due(picture(qRgb(10, 10, 10)), twoPieces), QList<int>());
    QCOMPARE(refresh.due(picture(qRgb(10, 10, 10)), {QRect(0, 0, 8, 4)}), QList<int>({0}));
    QImage wider(9, 4, QImage::Format_ARGB32_Premultiplied);
    wider.fill(qRgb(10, 10, 10));
    QCOMPARE(refresh.due(wider, {QRect(0, 0, 8, 4)}), QList<int>({0}));
}

void PieceRefreshTest::driftIsShownInSteps_data()
{
    QTest::addColumn<QRgb>("next");
    QTest::addColumn<bool>("due");
    QTest::newRow("same") << qRgb(10, 10, 10) << false;
    QTest::newRow("two levels of red") << qRgb(12, 10, 10) << false;
    QTest::newRow("three levels of blue") << qRgb(10, 10, 13) << true;
    QTest::newRow("three levels down") << qRgb(10, 7, 10) << true;
    QTest::newRow("alpha") << qRgba(10, 10, 10, 250) << true;
}

void PieceRefreshTest::driftIsShownInSteps()
{
    // Would catch a moving star being held back, or every faint drift repainting the rim.
    QFETCH(QRgb, next);
    QFETCH(bool, due);
    PieceRefresh refresh(2);
    refresh.due(picture(qRgb(10, 10, 10)), twoPieces);
    QImage changed = picture(qRgb(10, 10, 10));
    changed.setPixel(6, 3, next);
    QCOMPARE(refresh.due(changed, twoPieces), due ? QList<int>({1}) : QList<int>());
}

void PieceRefreshTest::aPieceIsComparedWithWhatItLastShowed()
{
    // A drift of one level per frame adds up: the piece is due on the third frame, and then
    // counts from the colour it showed, not from the start.
    PieceRefresh refresh(2);
    refresh.due(picture(qRgb(10, 10, 10)), twoPieces);
    QCOMPARE(refresh.due(picture(qRgb(11, 11, 11)), twoPieces), QList<int>());
    QCOMPARE(refresh.due(picture(qRgb(12, 12, 12)), twoPieces), QList<int>());
    QCOMPARE(refresh.due(picture(qRgb(13, 13, 13)), twoPieces), QList<int>({0, 1}));
    QCOMPARE(refresh.due(picture(qRgb(15, 15, 15)), twoPieces), QList<int>());
    QCOMPARE(refresh.due(picture(qRgb(16, 16, 16)), twoPieces), QList<int>({0, 1}));
}

void PieceRefreshTest::everyColumnOfAPieceCounts()
{
    // Would catch columns skipped where pixels are compared several at a time (the last few of a
    // row, or the first of a piece that starts mid-row).
    for (int left = 0; left < 3; ++left) {
        for (int width = 1; width <= 9; ++width) {
            const QList<QRect> piece = {QRect(left, 1, width, 2)};
            for (int column = left; column < left + width; ++column) {
                QImage before(13, 4, QImage::Format_ARGB32_Premultiplied);
                before.fill(qRgb(10, 10, 10));
                PieceRefresh refresh(2);
                refresh.due(before, piece);
                QImage after = before;
                after.setPixel(column, 2, qRgb(10, 13, 10));
                QVERIFY2(refresh.due(after, piece) == QList<int>({0}),
                         qPrintable(QStringLiteral("%1 %2 %3").arg(left).arg(width).arg(column)));
            }
            QImage before(13, 4, QImage::Format_ARGB32_Premultiplied);
            before.fill(qRgb(10, 10, 10));
            PieceRefresh refresh(2);
            refresh.due(before, piece);
            QImage beside = before;
            beside.setPixel(left + width, 2, qRgb(200, 13, 10));
            if (left > 0)
                beside.setPixel(left - 1, 1, qRgb(200, 13, 10));
            QCOMPARE(refresh.due(beside, piece), QList<int>());
        }
    }
}

QTEST_MAIN(PieceRefreshTest)
#include "tst_piecerefresh.moc"
