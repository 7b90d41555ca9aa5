#include "Gallery.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QTest>

#include <set>

// Writes every gallery picture into the build folder; fails on a picture that is empty or of
// one colour only, or on two entries with the same name.
class GalleryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writePicture_data();
    void writePicture();

private:
    TestEnvironment m_environment; // keeps the icon cache out of the user's
    QDir m_output;
};

void GalleryTest::initTestCase()
{
    m_output = QDir(QStringLiteral(HALVORAN_GALLERY_DIR));
    QVERIFY(m_output.mkpath(QStringLiteral(".")));
    std::set<QString> names;
    for (const GalleryEntry &entry : GalleryShelf::all())
        QVERIFY2(names.insert(entry.name).second, qPrintable(entry.name));
}

void GalleryTest::writePicture_data()
{
    QTest::addColumn<int>("index");
    const auto &entries = GalleryShelf::all();
    for (int i = 0; i < int(entries.size()); ++i)
        QTest::newRow(qPrintable(entries[i].name)) << i;
}

void GalleryTest::writePicture()
{
    QFETCH(int, index);
    const GalleryEntry &entry = GalleryShelf::all().at(index);
    const QImage image = entry.render();
    QVERIFY(!image.isNull());
    const QRgb first = image.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; ++y) {
        for (int x = 0; x < image.width() && !varied; ++x)
            varied = image.pixel(x, y) != first;
    }
    QVERIFY2(varied, "the picture is of one colour");
    QVERIFY(image.save(m_output.filePath(entry.name + QStringLiteral(".png"))));
}

QTEST_MAIN(GalleryTest)
#include "tst_gallery.moc"
