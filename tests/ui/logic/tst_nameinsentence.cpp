// A sentence naming a file in a short room: the name gives way, the sentence's words stay whole.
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
const QString longName = u"huge-world-pregen-9.9.9.jar"_s;

} // namespace

class NameInSentenceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches "Closing once huge-world-pregen-9.9.9.j…" in a short chip: the words after the
    // name were cut, and the player no longer read what the window waits for.
    void nameGivesWay_data()
    {
        QTest::addColumn<int>("spare"); // room beyond the words around the name; -1: all of it
        QTest::newRow("room for all") << -1;
        QTest::newRow("room for part of the name") << advance(longName) / 2;
        QTest::newRow("room for the words only") << 0;
    }

    void nameGivesWay()
    {
        QFETCH(int, spare);
        const int words = advance(closing.arg(QString()));
        const int width = spare < 0 ? advance(closing.arg(longName)) : words + spare;
        const QString shown = sentenceWithFittingName(closing, longName, testFont(), width);
        QVERIFY2(shown.startsWith("Closing once "_L1) && shown.endsWith(u" is in the trash…"_s),
                 qPrintable(shown));
        const QString name = shown.sliced(13, shown.size() - 13 - 17);
        if (spare < 0) {
            QCOMPARE(name, longName);
            return;
        }
        QVERIFY(advance(shown) <= std::max(width, advance(closing.arg(u"…"_s))));
        QVERIFY2(name.contains(u'…'), qPrintable(name));
        if (spare > 0) {
            // The start and the extension stay, as far as the room allows.
            QVERIFY2(name.startsWith("huge"_L1) && name.endsWith("jar"_L1), qPrintable(name));
        }
    }
};

QTEST_MAIN(NameInSentenceTest)
#include "tst_nameinsentence.moc"
