// A sentence naming a file in a short room: the name gives way, the sentence's words stay whole,
// and a shorter sentence is said where none of the name has room.
#include "ui/logic/NameInSentence.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QFont testFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    return font;
}

int advance(const QString &text)
{
    return QFontMetrics(testFont()).horizontalAdvance(text);
}

const QString closing = u"Closing once %1 is in the trash…"_s;
const QString closingSoon = u"Closing soon…"_s;
const QString longName = u"huge-world-pregen-9.9.9.jar"_s;

} // namespace

class NameInSentenceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches "Closing once huge-world-pregen-9.9.9.j…" in a short chip: the words after the
    // name were cut, and the player no longer read what the window waits for; and "Closing
    // once … is in th…" in a shorter one, which named nothing and was cut all the same.
    void nameGivesWay_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shows"); // "whole", "elided" or "nameless"
        const int words = advance(closing.arg(QString()));
        QTest::newRow("room for all") << advance(closing.arg(longName)) << u"whole"_s;
        QTest::newRow("room for part of the name") << words + advance(longName) / 2 << u"elided"_s;
        QTest::newRow("room for an ellipsis alone") << words + advance(u"…"_s) << u"nameless"_s;
        QTest::newRow("room for the words only") << words << u"nameless"_s;
        QTest::newRow("room for part of the words") << words / 2 << u"nameless"_s;
    }

    void nameGivesWay()
    {
        QFETCH(int, width);
        QFETCH(QString, shows);
        const QString shown =
            sentenceWithFittingName(closing, longName, closingSoon, testFont(), width);
        if (shows == "whole"_L1) {
            QCOMPARE(shown, closing.arg(longName));
        } else if (shows == "nameless"_L1) {
            QCOMPARE(shown, closingSoon);
        } else {
            QVERIFY2(shown.startsWith("Closing once "_L1) && shown.endsWith(u" is in the trash…"_s),
                     qPrintable(shown));
            QVERIFY(advance(shown) <= width);
            // The start and the extension stay, as far as the room allows.
            const QString name = shown.sliced(13, shown.size() - 13 - 17);
            QVERIFY2(name.contains(u'…') && name.startsWith("huge"_L1) && name.endsWith("jar"_L1),
                     qPrintable(name));
        }
    }
};

QTEST_MAIN(NameInSentenceTest)
#include "tst_nameinsentence.moc"
