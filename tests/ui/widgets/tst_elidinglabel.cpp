// A label that gives way in a crowded layout: it draws its text cut with an ellipsis and tells
// the whole of it in its tool tip.
#include "ui/widgets/ElidingLabel.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

class ElidingLabelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutOnlyWhenNarrow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short name in room") << u"Alex"_s << 200 << false;
        QTest::newRow("long name in room") << u"Abcdefghijklmnop"_s << 600 << false;
        QTest::newRow("long name squeezed") << u"Abcdefghijklmnop"_s << 60 << true;
    }

    // Catches a squeezed name cut mid-letter with no ellipsis and no way to read it whole.
    void cutOnlyWhenNarrow()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, elided);
        QWidget host;
        auto *row = new QHBoxLayout(&host);
        auto *label = new ElidingLabel(text, &host);
        row->addWidget(label);
        host.setFixedWidth(width);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(label->width() <= width);
        QCOMPARE(label->isElided(), elided);
        QCOMPARE(label->text(), text);

        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(label, &help);
        if (elided)
            QTRY_COMPARE(QToolTip::text(), text);
        else
            QVERIFY(!QToolTip::isVisible());
    }

    // Catches the whole name told in the label's own style sheet (a 26 px bold heading runs off
    // the window as a tool tip) rather than in the window's tool-tip style.
    void toolTipTakesTheWindowsStyle_data()
    {
        QTest::addColumn<bool>("sheetOnWindow");
        QTest::newRow("the window's sheet") << true;
        // As in the main window, whose theme sits on its central widget.
        QTest::newRow("the central widget's sheet") << false;
    }

    void toolTipTakesTheWindowsStyle()
    {
        QFETCH(bool, sheetOnWindow);
        QWidget host;
        auto *central = new QWidget(&host);
        (sheetOnWindow ? &host : central)->setStyleSheet(u"QToolTip { font-size: 12px; }"_s);
        (new QHBoxLayout(&host))->addWidget(central);
        auto *row = new QHBoxLayout(central);
        auto *label = new ElidingLabel(u"Abcdefghijklmnop"_s, central);
        label->setStyleSheet(u"font-size: 26px; font-weight: 800;"_s);
        row->addWidget(label);
        host.setFixedWidth(80);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(label, &help);
        QTRY_COMPARE(QToolTip::text(), u"Abcdefghijklmnop"_s);
        QWidget *tip = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = top;
        QVERIFY(tip);
        QCOMPARE(tip->font().pixelSize(), 12);
    }

    // A tool tip the owner set stays: the label does not replace it with its text.
    void ownToolTipWins()
    {
        QWidget host;
        auto *row = new QHBoxLayout(&host);
        auto *label = new ElidingLabel(u"Abcdefghijklmnop"_s, &host);
        label->setToolTip(u"Remove Abcdefghijklmnop"_s);
        row->addWidget(label);
        host.setFixedWidth(60);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(label, &help);
        QTRY_COMPARE(QToolTip::text(), u"Remove Abcdefghijklmnop"_s);
    }
};

QTEST_MAIN(ElidingLabelTest)
#include "tst_elidinglabel.moc"
