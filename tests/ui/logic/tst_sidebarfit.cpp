#include "ui/logic/SidebarFit.h"

#include <QTest>

#include <cmath>
#include <numeric>

namespace {

// The window's sidebar: page buttons, separators and the more button; the logo; the gaps from
// the top margin to the bottom one; one instance button with room for its focus ring.
const SidebarColumn sidebar{.fixedHeight = 364,
                            .optionalHeight = 48,
                            .gaps = {18, 20, 6, 6, 6, 6, 14, 10, 6, 12, 12, 12, 14},
                            .railNeeds = 56};

int sum(const QList<int> &gaps)
{
    return std::accumulate(gaps.cbegin(), gaps.cend(), 0);
}

} // namespace

class SidebarFitTest : public QObject
{
    Q_OBJECT

private slots:
    void railKeepsOneButton_data();
    void railKeepsOneButton();
};

void SidebarFitTest::railKeepsOneButton_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("gapsTotal");
    QTest::addColumn<bool>("logo");
    QTest::newRow("designed minimum: every gap as designed") << 640 << 142 << true;
    QTest::newRow("just room for the designed gaps") << 610 << 142 << true;
    QTest::newRow("1920 x 1200 at scale 2: gaps give way") << 560 << 92 << true;
    QTest::newRow("no gaps left, logo kept") << 468 << 0 << true;
    QTest::newRow("one pixel less: the logo goes, gaps come back") << 467 << 47 << false;
    QTest::newRow("1080p at 225 %") << 440 << 20 << false;
    QTest::newRow("too short for the rail at all") << 360 << 0 << false;
}

// Catches a rail squeezed out of a short window, or gaps that overshoot or miss the room: the
// gaps shrink together to leave the rail one button, never below nothing, and the logo goes only
// when the gaps alone cannot make the room.
void SidebarFitTest::railKeepsOneButton()
{
    QFETCH(int, height);
    QFETCH(int, gapsTotal);
    QFETCH(bool, logo);
    const SidebarFit fit = fitSidebar(sidebar, height);
    QCOMPARE(fit.optionalShown, logo);
    QCOMPARE(fit.gaps.size(), sidebar.gaps.size());
    QCOMPARE(sum(fit.gaps), gapsTotal);
    for (qsizetype i = 0; i < fit.gaps.size(); ++i) {
        QVERIFY(fit.gaps.at(i) >= 0);
        QVERIFY(fit.gaps.at(i) <= sidebar.gaps.at(i));
        // In proportion: no gap more than a pixel away from its share.
        const double share = double(sidebar.gaps.at(i)) * gapsTotal / sum(sidebar.gaps);
        QVERIFY2(std::abs(fit.gaps.at(i) - share) < 1.0, qPrintable(QString::number(i)));
    }
}

QTEST_APPLESS_MAIN(SidebarFitTest)
#include "tst_sidebarfit.moc"
