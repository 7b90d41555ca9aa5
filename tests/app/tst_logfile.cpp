/*
 * Checks the log file handler from inside the test process: four threads log at once through Qt's
 * message functions, and the file is then read back line by line. Earlier content must survive, no
 * line may be torn or lost, and each thread's lines must keep their order. The second slot calls
 * openLogFile() directly, because the installed handler has already settled on its file.
 */
#include "TestEnvironment.h"
#include "app/LogFile.h"

#include <QFile>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// The handler opens its file once per process, so this suite is one scenario end to end.
class LogFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appendsWholeLinesFromManyThreads()
    {
        TestEnvironment environment;
        const QString path = environment.writeFile(u"launcher.log"_s, "earlier run\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The path has to be in the environment before the handler is installed and the first
        // message is logged.
        environment.set("HALVORAN_LOG_FILE", QFile::encodeName(path));
        installLogFileHandler();

        constexpr int threadCount = 4;
        constexpr int linesPerThread = 1000;
        QList<QThread *> threads;
        for (int t = 0; t < threadCount; ++t) {
            // The lambda copies t, since the loop changes it while the threads are running.
            threads.append(QThread::create([t] {
                for (int i = 0; i < linesPerThread; ++i)
                    qDebug("THREAD %d line %d with some padding text", t, i);
            }));
            threads.last()->start();
        }
        for (QThread *thread : threads) {
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        qInfo("LAST %s", "ü");

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.first(), "earlier run");
        // 4 * 1000 + 3 gives 4003 entries.
        QCOMPARE(lines.size(), threadCount * linesPerThread + 3); // earlier, LAST, trailing ""
        QList<int> nextLine(threadCount, 0);
        for (qsizetype i = 1; i <= threadCount * linesPerThread; ++i) {
            int thread = -1;
            int line = -1;
            QVERIFY2(std::sscanf(lines[i].constData(), "THREAD %d line %d", &thread, &line) == 2,
                     lines[i].constData());
            QVERIFY(lines[i].endsWith(" with some padding text"));
            // Threads may interleave freely, but within one thread the numbers must run 0, 1, 2
            // and so on without a gap.
            QCOMPARE(line, nextLine[thread]++);
        }
        QCOMPARE(QString::fromUtf8(lines[lines.size() - 2]), u"LAST ü"_s);
    }

    void newLogFileIsOwnerOnly()
    {
        // A fresh process would create it; openLogFile does the creation itself.
        TestEnvironment environment;
        const QString path = environment.path(u"fresh.log"_s);
        environment.set("HALVORAN_LOG_FILE", QFile::encodeName(path));
        std::unique_ptr<QFile> file(openLogFile());
        QVERIFY(file);
        struct stat status { };
        QCOMPARE(stat(QFile::encodeName(path).constData(), &status), 0);
        // The mask drops the file type bits, leaving the permissions: read and write for the
        // owner, nothing for others.
        QCOMPARE(status.st_mode & 0777, 0600u);
    }
};

QTEST_GUILESS_MAIN(LogFileTest)
#include "tst_logfile.moc"
