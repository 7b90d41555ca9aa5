#include "ui/widgets/PreparedPicture.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace {

// A pool job that holds a worker until released, so work can be caught before a worker begins
// it or while it runs.
struct Gate {
    QSemaphore entered;
    QSemaphore open;
};

// Leaves the global pool one worker and holds it until the gate opens.
std::shared_ptr<Gate> occupyTheOnlyWorker()
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    auto gate = std::make_shared<Gate>();
    QThreadPool::globalInstance()->start([gate] {
        gate->entered.release();
        gate->open.acquire();
    });
    gate->entered.acquire();
    return gate;
}

QImage picture(QRgb colour)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

} // namespace

class PreparedPictureTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    }
    void cleanup() { QThreadPool::globalInstance()->waitForDone(); }

    // Catches a picture painted for one size or state shown for another, or shown twice: it is
    // handed over for the key it was started for, once, and never for another key.
    void handsThePictureOverOnlyForItsKey_data()
    {
        QTest::addColumn<int>("startedFor");
        QTest::addColumn<int>("askedFor");
        QTest::addColumn<bool>("given");
        QTest::newRow("same key") << 340 << 340 << true;
        QTest::newRow("other key") << 340 << 341 << false;
    }
    void handsThePictureOverOnlyForItsKey()
    {
        QFETCH(int, startedFor);
        QFETCH(int, askedFor);
        QFETCH(bool, given);
        PreparedPicture<int> prepared;
        QVERIFY(!prepared.take(startedFor)); // nothing started yet
        prepared.start(startedFor, [] { return picture(qRgb(1, 2, 3)); });
        QVERIFY(prepared.isStarted());
        const std::optional<QImage> taken = prepared.take(askedFor);
        QCOMPARE(taken.has_value(), given);
        if (given)
            QCOMPARE(taken->pixel(0, 0), qRgb(1, 2, 3));
        QVERIFY(!prepared.isStarted());
        QVERIFY(!prepared.take(startedFor));
    }

    // Catches a paint that waits behind a busy pool or paints twice: with every worker taken,
    // taking the picture paints it on the spot, and the worker that comes free later leaves it.
    void takingPaintsOnTheSpotWhenNoWorkerBegan()
    {
        const std::shared_ptr<Gate> gate = occupyTheOnlyWorker();

        std::atomic<int> runs = 0;
        std::atomic<QThread *> paintedOn = nullptr;
        PreparedPicture<int> prepared;
        prepared.start(1, [&] {
            ++runs;
            paintedOn = QThread::currentThread();
            return picture(qRgb(9, 9, 9));
        });
        QVERIFY(prepared.take(1).has_value());
        QCOMPARE(paintedOn.load(), QThread::currentThread());

        gate->open.release();
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(runs.load(), 1);
    }

    // Catches a half-painted picture handed over: taking it while a worker paints waits for the
    // worker's result.
    void takingWaitsForAWorkerThatBegan()
    {
        auto gate = std::make_shared<Gate>();
        std::atomic<int> runs = 0;
        PreparedPicture<int> prepared;
        prepared.start(1, [gate, &runs] {
            ++runs;
            gate->entered.release();
            gate->open.acquire();
            return picture(qRgb(4, 5, 6));
        });
        gate->entered.acquire();
        gate->open.release(); // the worker has begun: take() must not paint again
        const std::optional<QImage> taken = prepared.take(1);
        QVERIFY(taken.has_value());
        QCOMPARE(taken->pixel(0, 0), qRgb(4, 5, 6));
        QCOMPARE(runs.load(), 1);
    }

    // Catches a widget's death racing its worker (a use after free under the address
    // sanitizer): dropped while painting, the worker finishes alone; dropped before a worker
    // began, the work is skipped.
    void droppedWhileTheWorkerPaints()
    {
        auto gate = std::make_shared<Gate>();
        auto prepared = std::make_unique<PreparedPicture<int>>();
        prepared->start(1, [gate] {
            gate->entered.release();
            gate->open.acquire();
            QImage image = picture(qRgb(7, 7, 7));
            image.fill(qRgb(8, 8, 8)); // still writing after the owner is gone
            return image;
        });
        gate->entered.acquire();
        prepared.reset();
        gate->open.release();
        QThreadPool::globalInstance()->waitForDone();
    }

    void droppedBeforeAWorkerBegan()
    {
        const std::shared_ptr<Gate> gate = occupyTheOnlyWorker();

        auto runs = std::make_shared<std::atomic<int>>(0);
        {
            PreparedPicture<int> prepared;
            prepared.start(1, [runs] {
                ++*runs;
                return QImage();
            });
            // Started again for a new key: the first work is dropped as well.
            prepared.start(2, [runs] {
                ++*runs;
                return QImage();
            });
        }
        gate->open.release();
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(runs->load(), 0);
    }
};

QTEST_MAIN(PreparedPictureTest)
#include "tst_preparedpicture.moc"
