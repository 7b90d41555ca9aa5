// Every download's body reaches its ".part" file through PartFileWriter: a write the disk
// refuses must come back with the system's reason, which the player reads in the console.
#include "FileSizeLimit.h"
#include "TestEnvironment.h"
#include "net/PartFileWriter.h"

#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <future>

using namespace Qt::StringLiterals;

class PartFileWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a full disk told as "Unknown error": a disk that takes part of a write returns
    // short without a reason, and only writing on brings the system's. The child's files may
    // not grow past the limit, which the system refuses as it refuses a full disk.
    void fullDiskSaysWhy_data()
    {
        QTest::addColumn<qint64>("roomBytes");
        QTest::newRow("no room at all") << qint64(0);
        QTest::newRow("room for part of the body") << qint64(1000);
    }
    void fullDiskSaysWhy()
    {
        QFETCH(qint64, roomBytes);
        TestEnvironment environment;
        const QString path = environment.path(u"body.part"_s);
        const std::optional<QByteArray> report = runWithFileSizeLimit(roomBytes, [&path] {
            const std::shared_ptr<PartFileWriter> writer =
                PartFileWriter::open(path, QCryptographicHash::Sha1);
            if (!writer->isOpen())
                return QByteArray("not opened");
            writer->append(QByteArray(4000, 'w'));
            std::promise<PartFileWriter::Outcome> finished;
            writer->finish([&finished](const PartFileWriter::Outcome &outcome) {
                finished.set_value(outcome);
            });
            const PartFileWriter::Outcome outcome = finished.get_future().get();
            return outcome.written ? QByteArray("written") : outcome.error.toUtf8();
        });
        QVERIFY(report);
        QCOMPARE(QString::fromUtf8(*report), qt_error_string(EFBIG));
    }
};

QTEST_GUILESS_MAIN(PartFileWriterTest)
#include "tst_partfilewriter.moc"
