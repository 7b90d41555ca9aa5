// Tooltips of outside text (instance, account and project names) show it as it stands.
#include "ui/widgets/PlainToolTip.h"

#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

class PlainToolTipTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheTextAsItStands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unchanged"); // plain text keeps its plain look
        QTest::newRow("bold markup") << u"Play <b>x</b>"_s << false;
        QTest::newRow("entity") << u"Fish &amp; Chips"_s << true;
        QTest::newRow("tag and entity") << u"<i>Fish</i> &amp; Chips"_s << false;
        QTest::newRow("line break tag") << u"a<br>b"_s << false;
        QTest::newRow("two lines with a tag") << u"<b>x</b>\nsecond line"_s << false;
        QTest::newRow("ampersand") << u"Tom & Jerry"_s << true;
        QTest::newRow("comparison") << u"1 < 2 > 0"_s << true;
        QTest::newRow("plain") << u"Play Survival"_s << true;
        QTest::newRow("empty") << QString() << true;
    }

    // Catches a name taken for markup: QToolTip shows rich text when it guesses so.
    void showsTheTextAsItStands()
    {
        QFETCH(QString, text);
        QFETCH(bool, unchanged);
        const QString tip = plainToolTip(text);
        QCOMPARE(tip == text, unchanged);
        QString shown = tip;
        if (Qt::mightBeRichText(tip)) {
            QTextDocument document;
            document.setHtml(tip);
            // A paragraph's line breaks come back as the paragraph separator.
            shown = document.toPlainText().replace(QChar::ParagraphSeparator, u'\n')
                        .replace(QChar::LineSeparator, u'\n');
        }
        QCOMPARE(shown, text);
    }
};

QTEST_MAIN(PlainToolTipTest)
#include "tst_plaintooltip.moc"
