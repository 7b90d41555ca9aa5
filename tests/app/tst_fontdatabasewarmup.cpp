#include "app/FontDatabaseWarmUp.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

class FontDatabaseWarmUpTest : public QObject
{
    Q_OBJECT

private slots:
    void guiThreadMeasuresTextWhileTheDatabaseLoads();
};

// Catches a deadlock, a crash or a half-loaded database when the window measures its first
// text while the worker is still reading the font configuration.
void FontDatabaseWarmUpTest::guiThreadMeasuresTextWhileTheDatabaseLoads()
{
    QFont font(u"Segoe UI"_s);
    font.setPixelSize(13);
    int advance = 0;
    QStringList familiesWhileLoading;
    {
        const FontDatabaseWarmUp warmUp;
        advance = QFontMetrics(font).horizontalAdvance(u"Ready for another night?"_s);
        QLabel label(u"Good evening"_s);
        label.setFont(font);
        QVERIFY(label.sizeHint().width() > 0);
        familiesWhileLoading = QFontDatabase::families();
    }
    QVERIFY(advance > 0);
    QVERIFY(!familiesWhileLoading.isEmpty());
    QCOMPARE(QFontDatabase::families(), familiesWhileLoading);
    QVERIFY(familiesWhileLoading.contains(QFontInfo(font).family()));
}

QTEST_MAIN(FontDatabaseWarmUpTest)
#include "tst_fontdatabasewarmup.moc"
