/*
 * Holds LaidOutLabel to the pictures of a plain QLabel: both get the same text, font, size and
 * style, are grabbed as images and must match pixel for pixel, with no tolerance. One test goes
 * through styles, alignments and awkward texts and grabs twice, so that a repaint is checked as
 * well as the first paint. The other changes text and font after a first grab. The style sheet set
 * on the application before the tests supplies the looks, picked by object name.
 */
#include "ui/widgets/LaidOutLabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

using namespace Qt::StringLiterals;
using Pages::LaidOutLabel;

class tst_laidoutlabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. Set on the application, the sheet also reaches labels that have
    // no window around them; a label without one of these names gets only the transparent
    // background.
    void initTestCase()
    {
        qApp->setStyleSheet(u"QLabel { background: transparent; }"
                            "#title { color: #ffffff; font-size: 30px; font-weight: 800; }"
                            "#tag { color: #c9c2ff; font-size: 11px; font-weight: 700; }"
                            "#odd { color: #c9c9d6; font-size: 19px; font-weight: 600; }"
                            "#boxed { color: #ececf1; background: #202030; border: 1px solid #3a3b43; }"_s);
    }

    // Catches a kept layout that draws the text elsewhere (alignment, baseline), in another
    // colour or font, or skips what a plain label draws around it.
    void drawsWhatAPlainLabelDraws_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("spacing");
        const int leftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
        QTest::newRow("title") << u"Ready for another night?"_s << u"title"_s << leftMiddle << QSize(520, 44) << 0.0;
        QTest::newRow("tag") << u"HALVORAN CLIENT"_s << u"tag"_s << leftMiddle << QSize(300, 17) << 0.0;
        QTest::newRow("spaced tag") << u"HALVORAN CLIENT"_s << u"tag"_s << leftMiddle << QSize(300, 17) << 1.4;
        QTest::newRow("centred hint") << u"Drag to spin"_s << u"tag"_s << int(Qt::AlignCenter) << QSize(211, 23) << 0.0;
        QTest::newRow("odd line height") << u"Coins, capes and shared configs"_s << u"odd"_s << leftMiddle << QSize(330, 40) << 0.0;
        QTest::newRow("right, bottom") << u"Coins"_s << u"tag"_s << int(Qt::AlignRight | Qt::AlignBottom) << QSize(97, 31) << 0.0;
        QTest::newRow("styled box") << u"Boxed"_s << u"boxed"_s << leftMiddle << QSize(120, 30) << 0.0;
        // The title at 30 pixels is far wider than 90, so both labels have to cut it off at the
        // same place.
        QTest::newRow("too narrow: clipped") << u"Ready for another night?"_s << u"title"_s << leftMiddle << QSize(90, 44) << 0.0;
        // In a label's text a doubled ampersand stands for a single drawn one, so text drawn
        // without that step would show two.
        QTest::newRow("mnemonic") << u"Save && go"_s << u"tag"_s << leftMiddle << QSize(200, 20) << 0.0;
        QTest::newRow("two lines") << u"one\ntwo"_s << u"tag"_s << leftMiddle << QSize(200, 40) << 0.0;
    }
    void drawsWhatAPlainLabelDraws()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(int, alignment);
        QFETCH(QSize, size);
        QFETCH(double, spacing);
        QWidget window;
        window.setStyleSheet(u"QWidget#back { background: #15151d; }"_s);
        window.setObjectName(u"back"_s);
        window.setAttribute(Qt::WA_StyledBackground);
        // Room for both labels side by side with 10 pixels around each: for a width of 90 the
        // window is 210 wide, with the plain label from 10 and the kept one from 110.
        window.resize(size.width() * 2 + 30, size.height() + 20);
        QLabel plain(text, &window);
        LaidOutLabel kept(text, &window);
        // The cast gives both entries one type, so the two labels go through exactly the same
        // calls.
        for (QLabel *label : {&plain, static_cast<QLabel *>(&kept)}) {
            label->setObjectName(name);
            label->setAlignment(Qt::Alignment(alignment));
            label->resize(size);
            QFont font = label->font();
            font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
            label->setFont(font);
        }
        plain.move(10, 10);
        kept.move(20 + size.width(), 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int paint = 0; paint < 2; ++paint) { // laid out, then from the kept layout
            const QImage expected = plain.grab().toImage();
            const QImage shown = kept.grab().toImage();
            QCOMPARE(shown, expected);
        }
    }

    // Catches a layout kept after the text or the font changed.
    void followsNewTextAndFont()
    {
        LaidOutLabel kept(u"First"_s);
        QLabel plain(u"First"_s);
        kept.resize(200, 40);
        plain.resize(200, 40);
        // Without this first grab there might be no earlier layout to go stale, and the comparison
        // at the end could pass without testing anything.
        kept.grab(); // laid out for the first text and font
        plain.grab();
        for (QLabel *label : {static_cast<QLabel *>(&kept), &plain}) {
            // setText() isn't virtual in QLabel, so through this pointer QLabel's own version
            // runs; the kept label has to notice the new text by itself.
            label->setText(u"Second text"_s);
            QFont font = label->font();
            font.setPixelSize(19);
            label->setFont(font);
        }
        QCOMPARE(kept.grab().toImage(), plain.grab().toImage());
    }
};

QTEST_MAIN(tst_laidoutlabel)
#include "tst_laidoutlabel.moc"
