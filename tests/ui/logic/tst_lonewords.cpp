// Word wrap without a lone word: the width chosen for a text keeps its number of lines and gives
// a paragraph's last word company wherever a word above can come down to it.
#include "ui/logic/LoneWords.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

QFont testFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    return font;
}

// The number of lines the text wraps into at width, paragraph by paragraph.
int lineCount(const QString &text, int width)
{
    int lines = 0;
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    for (const QString &paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, testFont());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

int advance(const QString &text)
{
    return QFontMetrics(testFont()).horizontalAdvance(text);
}

} // namespace

class LoneWordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void widthGivesTheLastWordCompany_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("aloneAtWidth");
        QTest::addColumn<bool>("narrower");

        const QString caption = u"Every instance in one place."_s;
        const int allButLast = advance(u"Every instance in one"_s) + 2;
        QTest::newRow("one line") << caption << advance(caption) + 2 << false << false;
        QTest::newRow("the last word alone") << caption << allButLast << true << true;
        QTest::newRow("two lines of several words")
            << caption << advance(u"Every instance"_s) + 2 << false << false;
        QTest::newRow("the first paragraph ends alone")
            << caption + u"\nSecond one."_s << allButLast << true << true;
        QTest::newRow("a paragraph of one word")
            << u"Installed"_s << advance(u"Inst"_s) << false << false;
        const QString wide = u"WWWWWWWWWWWW"_s;
        QTest::newRow("a word too wide to join")
            << wide + u" i"_s << advance(wide) + 2 << true << false;
        QTest::newRow("no room") << caption << 0 << false << false;
    }

    // Catches a lone word left where a narrower layout would join it, a layout that takes more
    // lines than the full width, and one narrowed that needed no change.
    void widthGivesTheLastWordCompany()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, aloneAtWidth);
        QFETCH(bool, narrower);
        QCOMPARE(endsInLoneWord(text, testFont(), width), aloneAtWidth);
        const int chosen = widthWithoutLoneWord(text, testFont(), width);
        QCOMPARE(chosen < width, narrower);
        QVERIFY(chosen <= width);
        if (narrower) {
            QVERIFY(!endsInLoneWord(text, testFont(), chosen));
            QCOMPARE(lineCount(text, chosen), lineCount(text, width));
        }
    }
};

QTEST_MAIN(LoneWordsTest)
#include "tst_lonewords.moc"
