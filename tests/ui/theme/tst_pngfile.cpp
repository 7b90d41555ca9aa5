#include "ui/theme/PngFile.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray resourceBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Image-format plugins this process has mapped; empty where the system cannot tell.
QStringList mappedImagePlugins()
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList plugins;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (line.contains("/imageformats/"))
            plugins.append(QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1)));
    }
    return plugins;
}

} // namespace

class PngFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Must run first: later cases load images the ordinary way, which maps the plugins.
    void readingLoadsNoImagePlugin();
    void readsWhatQtReads_data();
    void readsWhatQtReads();
    void whatIsNotAWholePngGivesANullImage_data();
    void whatIsNotAWholePngGivesANullImage();
};

// Catches the start-up paying for every image plugin again because a PNG was probed by content.
void PngFileTest::readingLoadsNoImagePlugin()
{
    if (!QFile::exists(u"/proc/self/maps"_s))
        QSKIP("this system does not list the mapped libraries");
    QVERIFY(mappedImagePlugins().isEmpty());
    QVERIFY(!readPngFile(u":/halvoran/app-icon.png"_s).isNull());
    QVERIFY(!readPngFile(u":/halvoran/steve.png"_s).isNull());
    QCOMPARE(mappedImagePlugins(), QStringList());
}

void PngFileTest::readsWhatQtReads_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("app icon") << u":/halvoran/app-icon.png"_s;
    QTest::newRow("skin with alpha") << u":/halvoran/steve.png"_s;
    QTest::newRow("moon") << u":/halvoran/moon-24.png"_s;
    QTest::newRow("web-account avatar") << u":/halvoran/halvoran-avatar.png"_s;
    QTest::newRow("coin") << u":/halvoran/halvoran-coin.png"_s;
    QTest::newRow("plus badge") << u":/halvoran/halvoran-plus-badge.png"_s;
}

// Catches a picture that changes because it no longer goes through Qt's own loader.
void PngFileTest::readsWhatQtReads()
{
    QFETCH(QString, path);
    const QImage expected(path);
    QVERIFY(!expected.isNull());
    const QImage read = readPngFile(path);
    QCOMPARE(read.size(), expected.size());
    QCOMPARE(read.convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
}

void PngFileTest::whatIsNotAWholePngGivesANullImage_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray png = resourceBytes(u":/halvoran/steve.png"_s);
    QVERIFY(png.size() > 64);
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("header only") << png.left(33);
    QTest::newRow("jpeg") << resourceBytes(u":/halvoran/news-mac.jpg"_s);
    QTest::newRow("text") << QByteArray("not a picture\n");
}

// Catches garbage or a cut-off file read as a picture instead of failing, and a missing file
// (the icon cache's usual first look) filling the log with reader warnings.
void PngFileTest::whatIsNotAWholePngGivesANullImage()
{
    QFETCH(QByteArray, content);
    QTest::failOnWarning(QRegularExpression(u"device not open"_s));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"picture.png"_s);
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    QVERIFY(readPngFile(path).isNull());
}

QTEST_MAIN(PngFileTest)
#include "tst_pngfile.moc"
