#include "TestEnvironment.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

class StyleSheetsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void sheetsHaveNoPlaceholdersLeft_data();
    void sheetsHaveNoPlaceholdersLeft();
    void sheetsParseWithAnApostropheInTheCachePath_data();
    void sheetsParseWithAnApostropheInTheCachePath();
    void checkedBoxShowsTheWhiteTick();
    void styledButtonsTakeTheirLook_data();
    void styledButtonsTakeTheirLook();
    void comboBoxShowsItsChevron_data();
    void comboBoxShowsItsChevron();

private:
    TestEnvironment m_environment;
};

void StyleSheetsTest::initTestCase()
{
    // A user folder such as "O'Brien" ends up in every icon path of the sheets.
    const QString cache = m_environment.path(u"O'Brien (cache)"_s);
    QVERIFY(QDir().mkpath(cache));
    m_environment.set("XDG_CACHE_HOME", QFile::encodeName(cache));
    QVERIFY(iconCacheDir().contains(u"O'Brien (cache)"_s));
}

void StyleSheetsTest::init()
{
    // Qt reports a sheet it cannot parse only with a warning, and then drops all of it.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void StyleSheetsTest::sheetsHaveNoPlaceholdersLeft_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::newRow("home") << homeStyleSheet();
    QTest::newRow("dialog") << dialogStyleSheet();
}

void StyleSheetsTest::sheetsHaveNoPlaceholdersLeft()
{
    QFETCH(QString, sheet);
    QVERIFY(!sheet.contains(u"%CHEVRON%"_s));
    QVERIFY(!sheet.contains(u"%CHECK%"_s));
    // Every image the sheets name exists, quoted, in the cache.
    static const QRegularExpression url(uR"re(url\("((?:[^"\\]|\\.)*)"\))re"_s);
    int images = 0;
    for (const QRegularExpressionMatch &match : url.globalMatch(sheet)) {
        QString path = match.captured(1);
        path.replace(u"\\\""_s, u"\""_s).replace(u"\\\\"_s, u"\\"_s);
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        ++images;
    }
    QVERIFY(images >= 2);
}

void StyleSheetsTest::sheetsParseWithAnApostropheInTheCachePath_data()
{
    sheetsHaveNoPlaceholdersLeft_data();
}

void StyleSheetsTest::sheetsParseWithAnApostropheInTheCachePath()
{
    QFETCH(QString, sheet);
    QWidget root;
    root.setObjectName(u"halvoranHome"_s);
    auto *layout = new QVBoxLayout(&root);
    layout->addWidget(new QCheckBox(u"Keep"_s, &root));
    layout->addWidget(new QComboBox(&root));
    layout->addWidget(new QPushButton(u"Go"_s, &root));
    root.setStyleSheet(sheet);
    root.resize(240, 160);
    root.grab();
}

void StyleSheetsTest::checkedBoxShowsTheWhiteTick()
{
    QWidget root;
    auto *box = new QCheckBox(&root);
    root.setStyleSheet(homeStyleSheet());
    box->adjustSize();
    // Near-white pixels inside the 16 x 16 indicator: only the tick image draws any.
    const auto whiteInIndicator = [box] {
        const QImage image = box->grab().toImage();
        int white = 0;
        for (int y = 2; y < 16; ++y) {
            for (int x = 2; x < 16; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                white += pixel.red() > 235 && pixel.green() > 235 && pixel.blue() > 235;
            }
        }
        return white;
    };
    QCOMPARE(whiteInIndicator(), 0);
    box->setChecked(true);
    QVERIFY2(whiteInIndicator() >= 6, qPrintable(QString::number(whiteInIndicator())));
}

void StyleSheetsTest::styledButtonsTakeTheirLook_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<bool>("hot");
    QTest::addColumn<QColor>("fill");
    QTest::newRow("primary") << u"halvoranPrimary"_s << false << QColor(0x76, 0x66, 0xe8);
    // White at alpha 7 over the window colour.
    QTest::newRow("secondary") << u"halvoranSecondary"_s << false << QColor(0x18, 0x19, 0x1b);
    QTest::newRow("hot secondary") << u"halvoranSecondary"_s << true << QColor(0x76, 0x66, 0xe8);
}

void StyleSheetsTest::styledButtonsTakeTheirLook()
{
    QFETCH(QString, objectName);
    QFETCH(bool, hot);
    QFETCH(QColor, fill);
    QWidget root;
    root.setPalette(darkPalette());
    auto *button = new QPushButton(u"Play"_s, &root);
    button->setObjectName(objectName);
    button->setProperty("hot", hot);
    root.setStyleSheet(homeStyleSheet());
    button->resize(120, 40);
    root.resize(120, 40);
    // The top-left corner of the gradient, just inside the border and the rounding.
    const QColor seen = root.grab().toImage().pixelColor(8, 8);
    QVERIFY2(qAbs(seen.red() - fill.red()) <= 8 && qAbs(seen.green() - fill.green()) <= 8
                 && qAbs(seen.blue() - fill.blue()) <= 8,
             qPrintable(seen.name()));
}

void StyleSheetsTest::comboBoxShowsItsChevron_data()
{
    QTest::addColumn<bool>("cacheBlocked");
    QTest::newRow("cached image") << false;
    // A folder where the image should be: the cache can hold no copy of it.
    QTest::newRow("cache cannot be written") << true;
}

// Catches a combo box drawn without its drop-down arrow.
void StyleSheetsTest::comboBoxShowsItsChevron()
{
    QFETCH(bool, cacheBlocked);
    const QString cached = iconPngPath(u"chevron-down"_s, mutedTextColor);
    if (cacheBlocked) {
        QVERIFY(QFile::remove(cached));
        QVERIFY(QDir().mkpath(cached));
    }
    const auto unblock = qScopeGuard([&] {
        if (cacheBlocked)
            QDir(cached).removeRecursively();
    });

    QWidget root;
    root.setPalette(darkPalette());
    auto *box = new QComboBox(&root);
    box->addItem(u"Fabric"_s);
    root.setStyleSheet(homeStyleSheet());
    box->resize(200, 36);
    root.resize(200, 36);
    // The arrow is the only light grey in the drop-down area at the right end.
    const QImage image = root.grab().toImage();
    int arrow = 0;
    for (int y = 4; y < 32; ++y) {
        for (int x = 200 - 40; x < 200 - 4; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            arrow += pixel.red() > 90 && qAbs(pixel.red() - pixel.blue()) < 24;
        }
    }
    QVERIFY2(arrow >= 6, qPrintable(QString::number(arrow)));
}

QTEST_MAIN(StyleSheetsTest)
#include "tst_stylesheets.moc"
