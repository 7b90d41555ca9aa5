#include "FileBytes.h"
#include "ui/theme/IconPrefetch.h"
#include "ui/theme/PngFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A small PNG of its own colour, so images read for the wrong file do not compare equal.
void writePng(const QString &path, QColor colour)
{
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "PNG"));
}

// What the caller ends up with: the worker's image, or its own read of the file.
QImage imageOf(IconPrefetch &prefetch, const QString &path)
{
    const std::optional<QImage> taken = prefetch.take(path);
    return taken ? *taken : readPngFile(path);
}

} // namespace

class IconPrefetchTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listedCopiesComeOutAsTheFilesHoldThemOnce();
    void nextListIsWhatThisStartAskedFor();
    void hostileListEntriesAreNeverRead_data();
    void hostileListEntriesAreNeverRead();

private:
    std::optional<QTemporaryDir> m_root;
    QString m_cache;
};

void IconPrefetchTest::init()
{
    m_root.emplace();
    QVERIFY(m_root->isValid());
    m_cache = m_root->filePath(u"icons"_s);
    QVERIFY(QDir().mkpath(m_cache));
}

// Catches an image handed to the wrong caller, a copy handed out twice (the second caller would
// get an image moved away), and a damaged copy turned into something that passes as an icon.
void IconPrefetchTest::listedCopiesComeOutAsTheFilesHoldThemOnce()
{
    const QStringList names = {u"a-1.png"_s, u"b-2.png"_s, u"damaged.png"_s, u"c-3.png"_s};
    writePng(m_cache + u"/a-1.png"_s, Qt::red);
    writePng(m_cache + u"/b-2.png"_s, Qt::green);
    writeFileBytes(m_cache + u"/damaged.png"_s, readFileBytes(m_cache + u"/b-2.png"_s).left(40));
    writePng(m_cache + u"/c-3.png"_s, Qt::blue);
    writeFileBytes(IconPrefetch::listPath(m_cache), names.join(u'\n').toUtf8());

    IconPrefetch prefetch(m_cache);
    QCOMPARE(IconPrefetch::current(), &prefetch);
    // Asked for out of the list's order: whatever the worker has reached, nothing mixes up.
    for (const QString &name : {u"c-3.png"_s, u"a-1.png"_s, u"damaged.png"_s, u"b-2.png"_s}) {
        const QString path = m_cache + u'/' + name;
        QCOMPARE(imageOf(prefetch, path), readPngFile(path));
        QVERIFY2(!prefetch.take(path), qPrintable(name));
    }
    QVERIFY(readPngFile(m_cache + u"/damaged.png"_s).isNull());
    QVERIFY(!prefetch.take(m_cache + u"/unlisted.png"_s));
}

// Catches a list that keeps copies no longer asked for (read for nothing at every start),
// misses new ones, or is written again at every start when nothing changed.
void IconPrefetchTest::nextListIsWhatThisStartAskedFor()
{
    writeFileBytes(IconPrefetch::listPath(m_cache), "old.png\n");
    writePng(m_cache + u"/old.png"_s, Qt::red);
    {
        IconPrefetch prefetch(m_cache);
        prefetch.take(m_cache + u"/b.png"_s);
        prefetch.take(m_cache + u"/a.png"_s);
        prefetch.take(m_cache + u"/b.png"_s);
        prefetch.take(m_root->filePath(u"elsewhere.png"_s));
        prefetch.finish();
        prefetch.take(m_cache + u"/after-the-first-frame.png"_s);
    }
    QVERIFY(!IconPrefetch::current());
    QCOMPARE(readFileBytes(IconPrefetch::listPath(m_cache)), QByteArray("b.png\na.png\n"));

    // The same copies again: the list stays as it is, byte for byte. So it does after a run
    // that never reaches a first frame (a self-test).
    writeFileBytes(IconPrefetch::listPath(m_cache), "b.png\r\na.png");
    {
        IconPrefetch prefetch(m_cache);
        prefetch.take(m_cache + u"/b.png"_s);
        prefetch.take(m_cache + u"/a.png"_s);
        prefetch.finish();
    }
    {
        IconPrefetch prefetch(m_cache);
        prefetch.take(m_cache + u"/settings-page.png"_s);
    }
    QCOMPARE(readFileBytes(IconPrefetch::listPath(m_cache)), QByteArray("b.png\r\na.png"));
}

void IconPrefetchTest::hostileListEntriesAreNeverRead_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("parent folder") << u"../outside.png"_s;
    QTest::newRow("absolute path") << u"%1/outside.png"_s;
    QTest::newRow("sub-folder") << u"sub/inside.png"_s;
    QTest::newRow("Windows separator") << u"..\\outside.png"_s;
    QTest::newRow("drive-relative") << u"C:outside.png"_s;
    QTest::newRow("not a PNG name") << u"inside.txt"_s;
}

// The list is a file anyone with the user's rights can edit; catches one that makes the worker
// read outside the cache folder or something that is not a copy.
void IconPrefetchTest::hostileListEntriesAreNeverRead()
{
    QFETCH(QString, entry);
    if (entry.contains(u'%'))
        entry = entry.arg(m_root->path());
    writePng(m_root->filePath(u"outside.png"_s), Qt::red);
    QVERIFY(QDir().mkpath(m_cache + u"/sub"_s));
    writePng(m_cache + u"/sub/inside.png"_s, Qt::red);
    writePng(m_cache + u"/inside.txt"_s, Qt::red);
    writePng(m_cache + u"/fine.png"_s, Qt::green);
    writeFileBytes(IconPrefetch::listPath(m_cache), entry.toUtf8() + "\nfine.png\n");

    IconPrefetch prefetch(m_cache);
    QCOMPARE(prefetch.listedPaths(), QStringList{m_cache + u"/fine.png"_s});
    QVERIFY(!prefetch.take(m_cache + u'/' + entry));
    QVERIFY(!prefetch.take(entry));
}

QTEST_GUILESS_MAIN(IconPrefetchTest)
#include "tst_iconprefetch.moc"
