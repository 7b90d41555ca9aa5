// Every game file passes through Downloader: it must land whole and verified or fail with a
// message naming the file, never hang, never leave a part file behind and never lose a good file.
#include "FakeServer.h"
#include "InstanceFixtures.h"
#include "PinnedPartFileName.h"
#include "SharedLink.h"
#include "ShortRateFloorWindow.h"
#include "ShortRetryWaits.h"
#include "TestEnvironment.h"
#include "net/Downloader.h"
#include "net/HttpFetch.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString sha1Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Distinct, incompressible-looking bytes, so a mix-up between files cannot pass a check.
QByteArray bodyOf(const QByteArray &seed, int size)
{
    QByteArray body;
    QByteArray block = seed;
    while (body.size() < size) {
        block = QCryptographicHash::hash(block, QCryptographicHash::Sha256);
        body += block;
    }
    body.truncate(size);
    return body;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList partFilesBelow(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, {u"*.part"_s}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

// A body that never ends: chunks of zeros, by default as fast as the client takes them.
FakeReply endlessBody(int chunkBytes = 64 * 1024, int everyMs = 1)
{
    return FakeReply::stream([chunkBytes, everyMs](QTcpSocket *socket) {
        auto *pump = new QTimer(socket);
        QObject::connect(pump, &QTimer::timeout, socket, [socket, chunkBytes] {
            if (socket->bytesToWrite() < 1024 * 1024)
                socket->write(FakeReply::chunk(QByteArray(chunkBytes, '\0')));
        });
        pump->start(everyMs);
    });
}

// The words of a batch that a host ended: the file whose failure found the host down, the
// host's failure, and the attempts the file got (as many as the server was asked for it).
QString hostDownWords(const FakeServer &server, const QUrl &url, const QString &hostFailure)
{
    QString words = u"Download failed: %1 (%2)"_s.arg(url.toString(), hostFailure);
    const qsizetype attempts = server.requests(url.path()).size();
    if (attempts >= 2)
        words += u" (after %1 attempts)"_s.arg(attempts);
    return words;
}

// One batch with its signals recorded.
struct Batch {
    explicit Batch(int parallel = 4)
        : downloader(std::make_unique<Downloader>(&manager))
        , parallel(parallel)
        , finished(downloader.get(), &Downloader::finished)
        , progress(downloader.get(), &Downloader::progress)
        , notices(downloader.get(), &Downloader::notice)
    {
    }

    // Starts the batch and waits for its end; false when it did not end in time.
    bool run(int timeoutMs = 30000)
    {
        downloader->start(parallel);
        return QTest::qWaitFor([&] { return finished.size() > 0; }, timeoutMs);
    }

    bool ok() const { return finished.value(0).value(0).toBool(); }
    QString error() const { return finished.value(0).value(1).toString(); }
    QStringList noticesAbout(const QString &fileName) const
    {
        QStringList lines;
        for (const QList<QVariant> &notice : notices) {
            if (notice.value(0).toString().contains(u' ' + fileName + u' '))
                lines.append(notice.value(0).toString());
        }
        return lines;
    }

    // The retries among them, without the line that tells how the file ended.
    QStringList retriesAbout(const QString &fileName) const
    {
        return noticesAbout(fileName).filter(QRegularExpression(u"^retrying"_s));
    }

    QNetworkAccessManager manager;
    std::unique_ptr<Downloader> downloader;
    int parallel;
    QSignalSpy finished;
    QSignalSpy progress;
    QSignalSpy notices;
};

} // namespace

class DownloaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
    }

    // One batch that meets every kind of trouble a game install meets, and must end in one
    // report naming the file that could not be had. One request at a time keeps the order of
    // the server's scripted answers plain.
    void mixedBatch()
    {
        const QString folder = m_environment->path(u"dl"_s);
        struct File {
            QString name;
            QByteArray body;
        };
        const QList<File> files{
            {u"valid.bin"_s, bodyOf("valid", 5000)},
            {u"cut.bin"_s, bodyOf("cut", 300000)},
            {u"chunked.bin"_s, bodyOf("chunked", 200000)},
            {u"tool"_s, bodyOf("tool", 1000)},
            {u"stale.bin"_s, bodyOf("stale", 7000)},
            {u"nohash.bin"_s, bodyOf("nohash", 3000)},
            {u"a/b/deep.bin"_s, bodyOf("deep", 64000)},
            {u"wrong.bin"_s, bodyOf("wrong", 4000)},
        };
        for (const File &file : files)
            m_server->serve(u'/' + file.name, FakeReply::ok(file.body));
        m_server->script(u"/cut.bin"_s, {FakeReply::ok(files[1].body).truncatedAt(100000)});
        m_server->script(u"/chunked.bin"_s,
                         {FakeReply::ok(files[2].body).chunked(4096).truncatedAt(50000)});
        m_server->serve(u"/wrong.bin"_s, FakeReply::ok(files[7].body).withWrongBytes());
        m_environment->writeFile(u"dl/valid.bin"_s, files[0].body);
        m_environment->writeFile(u"dl/stale.bin"_s, "an older release");

        Batch batch(1);
        for (const File &file : files) {
            Downloader::Job job;
            job.url = m_server->url(u'/' + file.name);
            job.path = folder + u'/' + file.name;
            if (file.name != "nohash.bin"_L1) {
                job.sha1 = sha1Of(file.body);
                job.size = file.body.size();
            }
            job.executable = file.name == "tool"_L1;
            batch.downloader->add(job);
        }
        QVERIFY(batch.run());

        const QString wrongUrl = m_server->url(u"/wrong.bin"_s).toString();
        QCOMPARE(batch.finished.size(), 1);
        QCOMPARE(batch.ok(), false);
        QCOMPARE(batch.error(), u"Checksum mismatch for "_s + wrongUrl + u" (after 5 attempts)"_s);
        QVERIFY(!QTest::qWaitFor([&] { return batch.finished.size() > 1; }, 300));

        QCOMPARE(m_server->requests(u"/valid.bin"_s).size(), 0);
        QCOMPARE(m_server->requests(u"/wrong.bin"_s).size(), 5);
        QCOMPARE(m_server->requests(u"/cut.bin"_s).size(), 2);
        QCOMPARE(m_server->requests(u"/chunked.bin"_s).size(), 2);
        QCOMPARE(batch.noticesAbout(u"wrong.bin"_s),
                 (QStringList{u"retrying\u2026 wrong.bin (attempt 2/5): checksum mismatch"_s,
                              u"retrying\u2026 wrong.bin (attempt 3/5): checksum mismatch"_s,
                              u"retrying\u2026 wrong.bin (attempt 4/5): checksum mismatch"_s,
                              u"retrying\u2026 wrong.bin (attempt 5/5): checksum mismatch"_s,
                              u"gave up on wrong.bin after 5 attempts: checksum mismatch"_s}));
        QCOMPARE(batch.noticesAbout(u"cut.bin"_s).size(), 1);
        QCOMPARE(batch.noticesAbout(u"chunked.bin"_s).size(), 1);
        for (const FakeRequest &request : m_server->requests())
            QCOMPARE(request.header("user-agent"), userAgent().toUtf8());

        for (const File &file : files) {
            if (file.name != "wrong.bin"_L1)
                QVERIFY2(contentOf(folder + u'/' + file.name) == file.body, qPrintable(file.name));
        }
        QVERIFY(!QFileInfo::exists(folder + u"/wrong.bin"_s));
        QCOMPARE(partFilesBelow(folder), QStringList());
        const QFile::Permissions execute = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QCOMPARE(QFile::permissions(folder + u"/tool"_s) & execute, execute);
        QVERIFY(QFile::permissions(folder + u"/tool"_s) & QFile::ReadOwner);

        // Every job but the failed one is counted, the valid one too; bytes only ever grow.
        const QList<QVariant> last = batch.progress.last();
        QCOMPARE(last.value(0).toInt(), int(files.size()) - 1);
        QCOMPARE(last.value(1).toInt(), int(files.size()));
        qlonglong previous = 0;
        for (const QList<QVariant> &event : std::as_const(batch.progress)) {
            QVERIFY(event.value(2).toLongLong() >= previous);
            previous = event.value(2).toLongLong();
        }
        QVERIFY(previous >= 5 * 4000 + 300000 + 200000);
    }

    // Many files at the installer's parallelism: each lands once and whole, the count adds up.
    void parallelBatch()
    {
        Batch batch(16);
        QList<Downloader::Job> jobs;
        for (int i = 0; i < 60; ++i) {
            const QByteArray body = bodyOf(QByteArray::number(i), 1000 + i * 997);
            const QString name = u"objects/%1/%2"_s.arg(i % 7).arg(sha1Of(body));
            m_server->serve(u'/' + name, FakeReply::ok(body).withDelay(i % 3 * 20));
            if (i % 4 == 0)
                m_environment->writeFile(u"dl/"_s + name, body);
            Downloader::Job job;
            job.url = m_server->url(u'/' + name);
            job.path = m_environment->path(u"dl/"_s + name);
            job.sha1 = sha1Of(body);
            job.size = body.size();
            jobs.append(job);
            batch.downloader->add(job);
        }
        QVERIFY(batch.run());
        QVERIFY2(batch.ok(), qPrintable(batch.error()));
        QCOMPARE(m_server->requests().size(), 45);
        QCOMPARE(batch.progress.size(), 60);
        for (int i = 0; i < batch.progress.size(); ++i)
            QCOMPARE(batch.progress[i].value(0).toInt(), i + 1);
        for (const Downloader::Job &job : std::as_const(jobs))
            QVERIFY(Downloader::fileMatches(job));
        QCOMPARE(partFilesBelow(m_environment->root()), QStringList());
    }

    // However a body arrives (into one buffer, in odd-sized pieces, after a redirect, with or
    // without its size known up front), the file lands byte for byte and checked.
    void bodyLandsWholeHoweverItArrives_data()
    {
        QTest::addColumn<bool>("sizeKnown");
        QTest::addColumn<int>("pieceSize"); // 0: one body with its length announced
        QTest::addColumn<bool>("redirected");
        QTest::newRow("size known") << true << 0 << false;
        QTest::newRow("size known, redirected") << true << 0 << true;
        QTest::newRow("size known, odd pieces") << true << 7919 << false;
        QTest::newRow("size unknown") << false << 0 << false;
        QTest::newRow("size unknown, odd pieces") << false << 7919 << false;
        QTest::newRow("size unknown, odd pieces, redirected") << false << 7919 << true;
    }

    void bodyLandsWholeHoweverItArrives()
    {
        QFETCH(bool, sizeKnown);
        QFETCH(int, pieceSize);
        QFETCH(bool, redirected);
        // Several of the writer's portions, none of them full at the end.
        const QByteArray body = bodyOf("pieces", 1536 * 1024 + 13);
        const FakeReply reply = FakeReply::ok(body);
        m_server->serve(u"/file"_s, pieceSize > 0 ? reply.chunked(pieceSize) : reply);
        m_server->serve(u"/moved"_s, FakeReply::redirect(m_server->url(u"/file"_s).toString()));
        Batch batch(2);
        Downloader::Job job;
        job.url = m_server->url(redirected ? u"/moved"_s : u"/file"_s);
        job.path = m_environment->path(u"dl/file"_s);
        job.sha1 = sha1Of(body);
        if (sizeKnown)
            job.size = body.size();
        batch.downloader->add(job);
        QVERIFY(batch.run());
        QVERIFY2(batch.ok(), qPrintable(batch.error()));
        QCOMPARE(m_server->requests(u"/file"_s).size(), 1);
        QVERIFY(contentOf(job.path) == body);
        QCOMPARE(partFilesBelow(m_environment->root()), QStringList());
        QCOMPARE(batch.progress.last().value(2).toLongLong(), qlonglong(body.size()));
    }

    // The installer's sixteen requests must really be in flight together, not six at a time
    // behind one network manager's connection limit.
    void wideBatchKeepsEveryRequestInFlight()
    {
        constexpr int files = 16;
        constexpr int answerDelayMs = 1000;
        Batch batch(files);
        for (int i = 0; i < files; ++i) {
            const QByteArray body = bodyOf(QByteArray::number(i), 2000);
            const QString name = u"/wide/%1"_s.arg(i);
            m_server->serve(name, FakeReply::ok(body).withDelay(answerDelayMs));
            addJob(batch, name, body);
        }
        QVERIFY(batch.run());
        QVERIFY2(batch.ok(), qPrintable(batch.error()));
        const QList<FakeRequest> requests = m_server->requests();
        QCOMPARE(requests.size(), files);
        // Every request arrived before the first answer could have gone out.
        QVERIFY2(requests.last().timeMs - requests.first().timeMs < answerDelayMs / 2,
                 qPrintable(u"%1 ms between the first and the last request"_s.arg(
                     requests.last().timeMs - requests.first().timeMs)));
    }

    // A broken connection must not hold back or restart the other transfers in flight: they
    // keep going on their connections and each finishes with its one request.
    void transientFailureDoesNotStallTheOthers()
    {
        const QByteArray slow = bodyOf("slow", 50000);
        const QByteArray cut = bodyOf("cut", 50000);
        m_server->serve(u"/slow"_s, FakeReply::ok(slow).withDelay(1500));
        m_server->script(u"/cut"_s, {FakeReply::ok(cut).truncatedAt(10)});
        m_server->serve(u"/cut"_s, FakeReply::ok(cut));
        Batch batch(2);
        addJob(batch, u"/slow"_s, slow);
        addJob(batch, u"/cut"_s, cut);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(batch.run());
        QVERIFY2(batch.ok(), qPrintable(batch.error()));
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(m_server->requests(u"/slow"_s).size(), 1);
        QCOMPARE(batch.noticesAbout(u"slow"_s), QStringList());
        QCOMPARE(batch.noticesAbout(u"cut"_s).size(), 1);
        QCOMPARE(contentOf(m_environment->path(u"slow"_s)), slow);
        QCOMPARE(contentOf(m_environment->path(u"cut"_s)), cut);
    }

    // Transfers that break at the same moment are each a counted, announced attempt: none is
    // aborted after it failed, nor started again silently as if nothing had happened.
    void simultaneousFailuresAreEachCounted()
    {
        QTest::failOnWarning(QRegularExpression(u"Internal problem"_s));
        constexpr int files = 6;
        Batch batch(files);
        for (int i = 0; i < files; ++i) {
            const QByteArray body = bodyOf(QByteArray::number(i), 40000);
            const QString name = u"/broken/%1"_s.arg(i);
            m_server->script(name, {FakeReply::ok(body).withDelay(300).truncatedAt(1000)});
            m_server->serve(name, FakeReply::ok(body));
            addJob(batch, name, body);
        }
        QVERIFY(batch.run());
        QVERIFY2(batch.ok(), qPrintable(batch.error()));
        for (int i = 0; i < files; ++i) {
            QCOMPARE(m_server->requests(u"/broken/%1"_s.arg(i)).size(), 2);
            QCOMPARE(batch.retriesAbout(QString::number(i)).size(), 1);
        }
    }

    // The window shares one network manager across all services. A fetch that keeps failing
    // on it must not stall the batch or use up its attempts, and the batch's own broken
    // connections must not stall the fetch.
    void sharedManagerNeighboursDoNotDisturbEachOther_data()
    {
        QTest::addColumn<bool>("fetchFails");
        QTest::newRow("fetch to a refused port beside a batch") << true;
        QTest::newRow("batch with broken transfers beside a fetch") << false;
    }

    void sharedManagerNeighboursDoNotDisturbEachOther()
    {
        QFETCH(bool, fetchFails);
        QTcpSocket portHolder; // bound but not listening: connections are refused
        QVERIFY(portHolder.bind(QHostAddress::LocalHost, 0));
        const QUrl refused(u"http://127.0.0.1:%1/feed.json"_s.arg(portHolder.localPort()));
        m_server->serve(u"/feed.json"_s, FakeReply::ok("feed").withDelay(1500));

        Batch batch(3);
        for (int i = 0; i < 3; ++i) {
            const QByteArray body = bodyOf(QByteArray::number(i), 30000);
            const QString name = u"/file/%1"_s.arg(i);
            if (!fetchFails)
                m_server->script(name, {FakeReply::ok(body).truncatedAt(100)});
            m_server->serve(name, FakeReply::ok(body).withDelay(1000));
            addJob(batch, name, body);
        }
        bool fetched = false;
        fetchWithRetry(&batch.manager, fetchFails ? refused : m_server->url(u"/feed.json"_s),
                       [&](const RequestOutcome &, const QByteArray &) { fetched = true; });

        QElapsedTimer clock;
        clock.start();
        QVERIFY(batch.run());
        QVERIFY2(batch.ok(), qPrintable(batch.error()));
        const int attempts = fetchFails ? 1 : 2;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_server->requests(u"/file/%1"_s.arg(i)).size(), attempts);
        // Each broken file: its retry, and that it succeeded after it.
        QCOMPARE(batch.notices.size(), fetchFails ? 0 : 6);
        // The stall this guards against waits out the 20 s transfer time-out.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        if (!fetchFails) {
            QVERIFY(QTest::qWaitFor([&] { return fetched; }, 10000));
            QCOMPARE(m_server->requests(u"/feed.json"_s).size(), 1);
        }
    }

    void failures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("error"); // {url} and {path} filled in
        QTest::addColumn<int>("requests");

        const FakeReply body = FakeReply::ok(bodyOf("body", 20000));
        QTest::newRow("404 fails at once") << u"plain"_s << FakeReply::withStatus(404)
                                           << u"Download failed: {url} (HTTP 404)"_s << 1;
        QTest::newRow("failed download leaves the old file")
            << u"old file"_s << FakeReply::withStatus(410) << u"Download failed: {url} (HTTP 410)"_s
            << 1;
        // The file the player knows is named, never its hidden ".part", with the system's reason.
        QTest::newRow("target below a regular file")
            << u"below a file"_s << body << u"Can't write {path}: Not a directory"_s << 0;
        QTest::newRow("replacement refused: the old target stays")
            << u"folder at target"_s << body
            << u"Download failed: {url} (Can't write {path}: Is a directory)"_s << 1;
        QTest::newRow("disk full while writing")
            << u"disk full"_s << body
            << u"Download failed: {url} (Can't write {path}: No space left on device)"_s << 1;
    }

    void failures()
    {
        QFETCH(QString, setup);
        QFETCH(FakeReply, answer);
        QFETCH(QString, error);
        m_server->serve(u"/f.bin"_s, answer);
        const PinnedPartFileName pinned;
        QString path = m_environment->path(u"dl/f.bin"_s);
        if (setup == "old file"_L1) {
            m_environment->writeFile(u"dl/f.bin"_s, "the old release");
        } else if (setup == "below a file"_L1) {
            m_environment->writeFile(u"dl/file"_s, "x");
            path = m_environment->path(u"dl/file/f.bin"_s);
        } else if (setup == "folder at target"_L1) {
            m_environment->writeFile(u"dl/f.bin/keep"_s, "kept");
        } else if (setup == "disk full"_L1) {
            if (!QFileInfo(u"/dev/full"_s).exists())
                QSKIP("needs /dev/full");
            QDir().mkpath(m_environment->path(u"dl"_s));
            QVERIFY(QFile::link(u"/dev/full"_s, pinned.beside(path)));
        }

        Batch batch;
        Downloader::Job job;
        job.url = m_server->url(u"/f.bin"_s);
        job.path = path;
        job.sha1 = sha1Of(answer.body);
        batch.downloader->add(job);
        QVERIFY(batch.run());

        QCOMPARE(batch.finished.size(), 1);
        QVERIFY(!batch.ok());
        QCOMPARE(batch.error(),
                 QString(error).replace(u"{url}"_s, job.url.toString()).replace(u"{path}"_s, path));
        QTEST(int(m_server->requests().size()), "requests");
        QCOMPARE(batch.notices.size(), 0);
        QCOMPARE(batch.progress.size(), 0);
        QCOMPARE(partFilesBelow(m_environment->root()), QStringList());
        if (setup == "old file"_L1)
            QCOMPARE(contentOf(path), "the old release");
        if (setup == "folder at target"_L1)
            QCOMPARE(contentOf(path + u"/keep"_s), "kept");
    }

    // Catches a body that passes its documented size being written on until the hash check: a
    // library of 195 bytes once took 314 MB of zeros. It is cut off at once, and that attempt
    // fails like a mismatch: the next one is made.
    void oversizedBodyIsCutOff_data()
    {
        QTest::addColumn<FakeReply>("oversized");
        QTest::addColumn<QString>("notice");
        const QByteArray announced(4 * 1024 * 1024, 'z');
        QTest::newRow("endless") << endlessBody() << u"too large (over 195 bytes)"_s;
        QTest::newRow("announced longer, then silent")
            << FakeReply::ok(announced).stalledAt(100) << u"too large (over 195 bytes)"_s;
    }

    void oversizedBodyIsCutOff()
    {
        QFETCH(FakeReply, oversized);
        const QByteArray body = bodyOf("library", 195);
        m_server->script(u"/lib.jar"_s, {oversized, FakeReply::ok(body)});
        Batch batch;
        Downloader::Job job;
        job.url = m_server->url(u"/lib.jar"_s);
        job.path = m_environment->path(u"dl/lib.jar"_s);
        job.sha1 = sha1Of(body);
        job.size = body.size();
        batch.downloader->add(job);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(batch.run(15000));
        QVERIFY2(batch.ok(), qPrintable(batch.error()));
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(contentOf(job.path), body);
        QCOMPARE(m_server->requests(u"/lib.jar"_s).size(), 2);
        const QStringList notices = batch.noticesAbout(u"lib.jar"_s);
        QCOMPARE(notices.size(), 1);
        QFETCH(QString, notice);
        QVERIFY2(notices.first().endsWith(notice), qPrintable(notices.first()));
        QCOMPARE(partFilesBelow(m_environment->root()), QStringList());
    }

    // Catches a body past the limit of a file of unknown size fetched again and again: an
    // installer of 600 MiB came five times before it was refused. It is refused once, whatever
    // the next attempt would bring.
    void bodyPastTheLimitIsRefusedOnce_data()
    {
        QTest::addColumn<FakeReply>("oversized");
        QTest::newRow("endless") << endlessBody();
        QTest::newRow("announced longer") << FakeReply::ok(QByteArray(4 * 1024 * 1024, 'z'));
    }

    void bodyPastTheLimitIsRefusedOnce()
    {
        QFETCH(FakeReply, oversized);
        const QByteArray installer = bodyOf("installer", 500);
        m_server->script(u"/setup.exe"_s, {oversized, FakeReply::ok(installer)});
        Batch batch;
        Downloader::Job job;
        job.url = m_server->url(u"/setup.exe"_s);
        job.path = m_environment->path(u"dl/setup.exe"_s);
        job.sha256 = sha256Of(installer);
        job.sizeLimit = 1000;
        batch.downloader->add(job);
        QVERIFY(batch.run(15000));
        QVERIFY(!batch.ok());
        QCOMPARE(batch.error(),
                 u"Download failed: %1 (too large (over 1000 bytes))"_s.arg(job.url.toString()));
        QCOMPARE(m_server->requests(u"/setup.exe"_s).size(), 1);
        QVERIFY(batch.notices.isEmpty());
        QVERIFY(!QFileInfo::exists(job.path));
        QTRY_COMPARE(partFilesBelow(m_environment->root()), QStringList());
    }

    // Catches a hung host keeping a batch for minutes (time-out times five attempts per file,
    // file after file) with nothing shown: the host waited for is named, and once it has
    // delivered nothing for the give-up time the whole batch ends with one message. A server
    // that sends a few bytes on every attempt and then goes silent has delivered nothing either;
    // one that answers 503 every time was reached, and is told as busy. The message names the
    // file that found the host down, and its attempts.
    void silentHostEndsTheBatch_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("error"); // the host's failure
        QTest::addColumn<bool>("waited");   // "waiting for" the silent host was said
        const QByteArray body = bodyOf("silent", 1000);
        // Reached each time (the request went out), so silent, not unreachable.
        const QString silent = u"127.0.0.1 didn't answer in time"_s;
        QTest::newRow("never answers") << FakeReply::neverAnswer() << silent << true;
        QTest::newRow("a few bytes, then silent")
            << FakeReply::ok(body).stalledAt(3) << silent << true;
        QTest::newRow("answers 503")
            << FakeReply::withStatus(503) << u"127.0.0.1 is busy (HTTP 503)"_s << false;
    }

    void silentHostEndsTheBatch()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, error);
        QFETCH(bool, waited);
        m_server->serve(u"/silent/"_s, answer);
        Batch batch;
        batch.downloader->setTimings({300, 100, 1000});
        for (int i = 0; i < 12; ++i) {
            Downloader::Job job;
            job.url = m_server->url(u"/silent/%1.jar"_s.arg(i));
            job.path = m_environment->path(u"dl/%1.jar"_s.arg(i));
            job.size = 1000;
            batch.downloader->add(job);
        }
        QElapsedTimer clock;
        clock.start();
        QVERIFY(batch.run(20000));
        QVERIFY2(clock.elapsed() < 5000, qPrintable(batch.error()));
        QVERIFY(!batch.ok());
        static const QRegularExpression file(u"^Download failed: (\\S+/silent/\\d+\\.jar) "_s);
        const QRegularExpressionMatch named = file.match(batch.error());
        QVERIFY2(named.hasMatch(), qPrintable(batch.error()));
        QCOMPARE(batch.error(), hostDownWords(*m_server, QUrl(named.captured(1)), error));
        QStringList waiting;
        for (const QList<QVariant> &notice : std::as_const(batch.notices)) {
            const QString line = notice.value(0).toString();
            QVERIFY2(!line.contains(u"Operation canceled"_s), qPrintable(line));
            if (line.startsWith(u"waiting for"_s))
                waiting.append(line);
        }
        if (waited)
            QCOMPARE(waiting, QStringList{u"waiting for 127.0.0.1\u2026"_s});
        QTRY_COMPARE(partFilesBelow(m_environment->root()), QStringList());
    }

    // Catches a host given up while it is plainly delivering: data that keeps coming counts as
    // it arrives, so a long download that breaks or stalls after more than the give-up time is
    // retried instead of ending the batch.
    void flowingHostIsNotGivenUp_data()
    {
        QTest::addColumn<bool>("stalls"); // else the connection breaks
        QTest::addColumn<int>("transferTimeoutMs");
        QTest::addColumn<int>("hostGiveUpMs");
        QTest::newRow("then breaks") << false << 1000 << 1000;
        QTest::newRow("then stalls") << true << 500 << 1500;
    }
    void flowingHostIsNotGivenUp()
    {
        QFETCH(bool, stalls);
        QFETCH(int, transferTimeoutMs);
        QFETCH(int, hostGiveUpMs);
        const QByteArray body = bodyOf("long", 16000);
        // About two seconds in all.
        const FakeReply cutAfterAWhile = FakeReply::trickledThenCut(body, stalls);
        m_server->script(u"/long.bin"_s, {cutAfterAWhile, FakeReply::ok(body)});
        Batch batch;
        batch.downloader->setTimings({.transferTimeoutMs = transferTimeoutMs,
                                      .silenceNoticeMs = 300,
                                      .hostGiveUpMs = hostGiveUpMs});
        Downloader::Job job;
        job.url = m_server->url(u"/long.bin"_s);
        job.path = m_environment->path(u"dl/long.bin"_s);
        job.size = body.size();
        job.sha1 = sha1Of(body);
        batch.downloader->add(job);
        QVERIFY(batch.run(15000));
        QVERIFY2(batch.ok(), qPrintable(batch.error()));
        QCOMPARE(contentOf(job.path), body);
        QCOMPARE(m_server->requests(u"/long.bin"_s).size(), 2);
    }

    // Catches a host that keeps delivering taken for one about to be down: each later attempt of
    // a file was expected to last as long as a long one that broke, and so to end past the moment
    // its host would count as down, though its own data would push that moment back. A client jar
    // that broke near its end after delivering for longer than the host's give-up time got two
    // attempts, and then the batch ended with words that named no file. A file whose host
    // delivers until the break keeps all its attempts; one whose host stopped delivering still
    // ends the batch. Either way the last words name the file and its attempts.
    void hostDeliveringUntilTheBreak_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<FakeReply>("failing"); // each attempt before the one that lands
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("attempts"); // in all, as the notices count them
        // {url} filled in, or the host's failure when the host is found down; empty: it lands
        QTest::addColumn<QString>("error");
        // Each failing attempt delivers for about 3 s, past the host's give-up time.
        const QByteArray jar = bodyOf("client jar", 24400);
        const QByteArray library = bodyOf("library", 90000);
        const FakeReply nearItsEnd = FakeReply::pacedThenCut(jar, 400, 50, 24000, false);
        QTest::newRow("8 KB/s, broken near its end; the third attempt lands")
            << jar << nearItsEnd << 2 << 5 << QString();
        QTest::newRow("20 KB/s, broken two thirds in; the third attempt lands")
            << library << FakeReply::pacedThenCut(library, 2000, 100, 60000, false) << 2 << 5
            << QString();
        QTest::newRow("broken near its end every time")
            << jar << nearItsEnd << 5 << 5
            << u"Download failed: {url} (Connection closed) (after 5 attempts)"_s;
        // Silent for the time-out, it was not delivering when the attempt failed. (A loaded
        // machine may find the host down at the first failure already.)
        QTest::newRow("stalled near its end: the batch ends")
            << jar << FakeReply::pacedThenCut(jar, 400, 50, 24000, true) << 5 << 2
            << u"127.0.0.1 didn't answer in time"_s;
    }
    void hostDeliveringUntilTheBreak()
    {
        QFETCH(QByteArray, body);
        QFETCH(FakeReply, failing);
        QFETCH(int, failures);
        QFETCH(int, attempts);
        QFETCH(QString, error);
        QList<FakeReply> answers(failures, failing);
        answers.append(FakeReply::ok(body));
        m_server->script(u"/big.jar"_s, answers);
        Batch batch;
        batch.downloader->setTimings(
            {.transferTimeoutMs = 1200, .silenceNoticeMs = 800, .hostGiveUpMs = 2400});
        Downloader::Job job;
        job.url = m_server->url(u"/big.jar"_s);
        job.path = m_environment->path(u"dl/big.jar"_s);
        job.size = body.size();
        job.sha1 = sha1Of(body);
        batch.downloader->add(job);
        QVERIFY(batch.run(90000));
        const bool hostDown = !error.isEmpty() && !error.contains(u"{url}"_s);
        if (hostDown)
            QCOMPARE(batch.error(), hostDownWords(*m_server, job.url, error));
        else
            QCOMPARE(batch.error(), QString(error).replace(u"{url}"_s, job.url.toString()));
        const int requests = error.isEmpty() ? failures + 1 : attempts;
        if (hostDown)
            QVERIFY(m_server->requests(u"/big.jar"_s).size() <= requests);
        else
            QCOMPARE(m_server->requests(u"/big.jar"_s).size(), requests);
        const QStringList retries = batch.retriesAbout(u"big.jar"_s);
        QCOMPARE(retries.size(), m_server->requests(u"/big.jar"_s).size() - 1);
        for (int i = 0; i < retries.size(); ++i) {
            const QString count = u"(attempt %1/%2)"_s.arg(i + 2).arg(attempts);
            QVERIFY2(retries.at(i).contains(count), qPrintable(retries.at(i)));
        }
        if (error.isEmpty())
            QCOMPARE(contentOf(job.path), body);
        QTRY_COMPARE(partFilesBelow(m_environment->root()), QStringList());
    }

    // Catches a host that trickles holding a download for good: a byte now and then never trips
    // the time-out, and data that keeps coming counted as delivery, so a client jar served a
    // byte every 3 s had no outcome after seven minutes. Each attempt now ends as too slow, the
    // trickle is no delivery for the host's clock, and the batch ends within the attempts the
    // road has. A slow but real line finishes, also when a batch's requests share it.
    void rateFloor_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<int>("files"); // all in flight at once
        QTest::addColumn<int>("hostGiveUpMs");
        QTest::addColumn<QString>("error"); // {url} filled in; empty: every file lands
        QTest::addColumn<int>("requests");  // per file
        const QByteArray body = bodyOf("paced", 6000);
        const FakeReply trickle = FakeReply::paced(body, 1, 100);
        const QString tooSlow = u"too slow (under 1 KiB/s for 1 s)"_s;
        QTest::newRow("trickle: the host's clock runs out")
            << body << trickle << 1 << 2500
            << u"Download failed: {url} (127.0.0.1 is %1) (after 2 attempts)"_s.arg(tooSlow) << 2;
        QTest::newRow("trickle: every attempt ends")
            << body << trickle << 1 << 600000
            << u"Download failed: {url} (%1) (after 5 attempts)"_s.arg(tooSlow) << 5;
        // 4000 bytes a second, judged twice.
        QTest::newRow("steady above the floor")
            << body << FakeReply::paced(body, 400, 100) << 1 << 2500 << QString() << 1;
        // 250 bytes a second each, 2000 together.
        const QByteArray shared = body.left(1000);
        QTest::newRow("a slow line shared by eight")
            << shared << FakeReply::paced(shared, 25, 100) << 8 << 2500 << QString() << 1;
    }
    void rateFloor()
    {
        QFETCH(QByteArray, body);
        QFETCH(FakeReply, answer);
        QFETCH(int, files);
        QFETCH(int, hostGiveUpMs);
        QFETCH(QString, error);
        QFETCH(int, requests);
        m_server->serve(u"/paced/"_s, answer);
        Batch batch(files);
        const ShortRateFloorWindow window(1000);
        batch.downloader->setTimings(
            {.transferTimeoutMs = 5000, .silenceNoticeMs = 300, .hostGiveUpMs = hostGiveUpMs});
        Downloader::Job job;
        for (int i = 0; i < files; ++i) {
            job.url = m_server->url(u"/paced/%1.jar"_s.arg(i));
            job.path = m_environment->path(u"dl/%1.jar"_s.arg(i));
            job.size = body.size();
            job.sha1 = sha1Of(body);
            batch.downloader->add(job);
        }
        QVERIFY(batch.run(90000));
        QCOMPARE(batch.error(), QString(error).replace(u"{url}"_s, job.url.toString()));
        QCOMPARE(m_server->requests().size(), requests * files);
        const QStringList retries = batch.retriesAbout(job.url.fileName());
        QCOMPARE(retries.size(), requests - 1);
        for (const QString &line : retries)
            QVERIFY2(line.endsWith(u": too slow (under 1 KiB/s for 1 s)"_s), qPrintable(line));
        if (error.isEmpty())
            QCOMPARE(contentOf(job.path), body);
        QTRY_COMPARE(partFilesBelow(m_environment->root()), QStringList());
    }

    // Catches the rate floor judged per host where a slow link is divided among every
    // connection that runs: the game install fetches its libraries with the client jar and its
    // assets at once, from three hosts, and over 16 KiB/s in all (a throttled mobile link) the
    // lone jar's share stayed under the floor, so it was cut and fetched again from its first
    // byte until the install failed. A share is judged against what the link moves per
    // transfer, and the shares are not even where one host is farther away: every file lands
    // at its first request, also when the jar's host gets a quarter of what the others get.
    void slowLinkSharedByTheInstall_data()
    {
        QTest::addColumn<int>("othersWeight"); // each of the other hosts' connections gets this
                                               // many shares for one of the jar's
        QTest::newRow("even shares") << 1;
        QTest::newRow("the jar's host gets a quarter of the others' share") << 4;
    }
    void slowLinkSharedByTheInstall()
    {
        QFETCH(int, othersWeight);
        constexpr int linkBytesPerSecond = 16 * 1024;
        SharedLink link(linkBytesPerSecond);
        FakeServer client, assets;
        QVERIFY(client.listen(QHostAddress(u"127.0.0.2"_s)));
        QVERIFY(assets.listen(QHostAddress(u"127.0.0.3"_s)));
        client.shareLink(&link);
        for (FakeServer *server : {m_server.get(), &assets})
            server->shareLink(&link, othersWeight);
        const ShortRateFloorWindow window(1500);
        const Downloader::Timings timings{
            .transferTimeoutMs = 10000, .silenceNoticeMs = 5000, .hostGiveUpMs = 60000};
        // The installer's parallelism. About 25 connections share the link, so the jar gets
        // some 650 bytes a second of it while the others run: under the floor.
        Batch libraries(8), objects(16);
        libraries.downloader->setTimings(timings);
        objects.downloader->setTimings(timings);
        qint64 bytes = 0;
        const auto serve = [&](Batch &batch, FakeServer &server, const QString &path, int size) {
            const QByteArray body = bodyOf(path.toUtf8(), size);
            server.serve(path, FakeReply::ok(body));
            Downloader::Job job;
            job.url = server.url(path);
            job.path = m_environment->path(u"dl"_s + path);
            job.sha1 = sha1Of(body);
            job.size = body.size();
            batch.downloader->add(job);
            bytes += size;
        };
        serve(libraries, client, u"/client.jar"_s, 8000);
        for (int i = 0; i < 12; ++i)
            serve(libraries, *m_server, u"/libraries/%1.jar"_s.arg(i), 3000);
        for (int i = 0; i < 48; ++i)
            serve(objects, assets, u"/objects/%1"_s.arg(i), 2000);

        QElapsedTimer clock;
        clock.start();
        libraries.downloader->start(libraries.parallel);
        QVERIFY(objects.run(120000));
        QVERIFY(QTest::qWaitFor([&] { return libraries.finished.size() > 0; }, 120000));
        const auto noticesOf = [](const Batch &batch) {
            QStringList lines;
            for (const QList<QVariant> &notice : batch.notices)
                lines.append(notice.value(0).toString());
            return lines;
        };
        QCOMPARE(noticesOf(libraries), QStringList());
        QCOMPARE(noticesOf(objects), QStringList());
        QVERIFY2(libraries.ok(), qPrintable(libraries.error()));
        QVERIFY2(objects.ok(), qPrintable(objects.error()));
        QCOMPARE(client.requests().size(), 1);
        QCOMPARE(m_server->requests().size(), 12);
        QCOMPARE(assets.requests().size(), 48);
        // The link held them back: the test shows the fault only if the shares were small.
        QVERIFY2(clock.elapsed() >= bytes * 1000 / linkBytesPerSecond * 8 / 10,
                 qPrintable(QString::number(clock.elapsed())));
    }

    // Catches a trickle kept alive by a stream beside it: while anything moved the link at the
    // floor's pace no transfer was cut, and a client jar sent a byte every 3 s beside an asset
    // index streaming without end had no outcome after 300 s. The trickle moves far under its
    // share of what the link moves per transfer and ends within two windows, wherever the
    // stream runs: in its own batch or in another task, healthy and ending or without end. The
    // trickle is no delivery either, so its host counts as too slow; the stream is not cut.
    void trickleBesideAStreamEndsWithinTwoWindows_data()
    {
        QTest::addColumn<bool>("endless"); // else three healthy files of four seconds each
        QTest::addColumn<bool>("sameBatch");
        QTest::newRow("healthy files in another batch") << false << false;
        QTest::newRow("an endless stream in another batch") << true << false;
        QTest::newRow("an endless stream in the same batch") << true << true;
    }
    void trickleBesideAStreamEndsWithinTwoWindows()
    {
        QFETCH(bool, endless);
        QFETCH(bool, sameBatch);
        constexpr int windowMs = 1500;
        FakeServer slowHost;
        QVERIFY(slowHost.listen(QHostAddress(u"127.0.0.2"_s)));
        const ShortRateFloorWindow window(windowMs);
        const Downloader::Timings timings{
            .transferTimeoutMs = 10000, .silenceNoticeMs = 1000, .hostGiveUpMs = 3000};
        QElapsedTimer clock;
        qint64 firstCutMs = -1;
        Batch others(3), trickle(sameBatch ? 4 : 1);
        Batch &streams = sameBatch ? trickle : others;
        others.downloader->setTimings(timings);
        trickle.downloader->setTimings(timings);
        QStringList streamed;
        if (endless) {
            // 4000 bytes a second, no size known.
            m_server->serve(u"/index.json"_s, endlessBody(400, 100));
            Downloader::Job job;
            job.url = m_server->url(u"/index.json"_s);
            job.path = m_environment->path(u"dl/index.json"_s);
            streams.downloader->add(job);
            streamed.append(job.url.fileName());
        } else {
            // Four seconds of 4000 bytes a second each.
            for (int i = 0; i < 3; ++i) {
                const QString path = u"/healthy/%1.jar"_s.arg(i);
                const QByteArray body = bodyOf(path.toUtf8(), 16000);
                m_server->serve(path, FakeReply::paced(body, 400, 100));
                addJob(streams, path, body);
                streamed.append(QUrl(path).fileName());
            }
        }
        // Ten bytes a second: ten minutes for the whole body.
        const QByteArray slow = bodyOf("slow", 6000);
        slowHost.serve(u"/slow.jar"_s, FakeReply::paced(slow, 1, 100));
        Downloader::Job job;
        job.url = slowHost.url(u"/slow.jar"_s);
        job.path = m_environment->path(u"dl/slow.jar"_s);
        job.sha1 = sha1Of(slow);
        job.size = slow.size();
        trickle.downloader->add(job);

        // The first attempt's end: its retry notice, or the batch's end when the host was given
        // up at once.
        const auto noteCut = [&] {
            if (firstCutMs < 0)
                firstCutMs = clock.elapsed();
        };
        Downloader *trickling = trickle.downloader.get();
        connect(trickling, &Downloader::notice, trickling, [&](const QString &line) {
            if (line.contains(u" slow.jar "_s))
                noteCut();
        });
        connect(trickling, &Downloader::finished, trickling, noteCut);
        clock.start();
        if (!sameBatch)
            others.downloader->start(others.parallel);
        QVERIFY(trickle.run(60000));
        QCOMPARE(
            trickle.error(),
            hostDownWords(slowHost, job.url, u"127.0.0.2 is too slow (under 1 KiB/s for 1.5 s)"_s));
        for (const QString &line : trickle.retriesAbout(u"slow.jar"_s))
            QVERIFY2(line.endsWith(u": too slow (under 1 KiB/s for 1.5 s)"_s), qPrintable(line));
        // Two windows, and a second for a loaded machine.
        QVERIFY2(firstCutMs <= 2 * windowMs + 1000, qPrintable(u"cut at %1 ms"_s.arg(firstCutMs)));
        for (const QString &name : std::as_const(streamed))
            QCOMPARE(streams.noticesAbout(name), QStringList());
        if (!sameBatch && endless) {
            QVERIFY(others.finished.isEmpty());
        } else if (!sameBatch) {
            QVERIFY(QTest::qWaitFor([&] { return others.finished.size() > 0; }, 30000));
            QVERIFY2(others.ok(), qPrintable(others.error()));
        }
        others.downloader.reset();
        QTRY_COMPARE(partFilesBelow(m_environment->root()), QStringList());
    }

    // Catches a mismatch fetched five times over where the source would only send the same
    // bytes again (an installer whose hash the feed named).
    void finalMismatchIsNotRetried()
    {
        const QByteArray body = bodyOf("installer", 5000);
        m_server->serve(u"/setup.exe"_s, FakeReply::ok(body).withWrongBytes());
        Batch batch;
        Downloader::Job job;
        job.url = m_server->url(u"/setup.exe"_s);
        job.path = m_environment->path(u"dl/setup.exe"_s);
        job.sha256 = sha256Of(body);
        job.mismatchIsFinal = true;
        batch.downloader->add(job);
        QVERIFY(batch.run());
        QVERIFY(!batch.ok());
        QCOMPARE(batch.error(), u"Checksum mismatch for "_s + job.url.toString());
        QCOMPARE(m_server->requests(u"/setup.exe"_s).size(), 1);
        QVERIFY(batch.notices.isEmpty());
        QVERIFY(!QFileInfo::exists(job.path));
    }

    void emptyBatchFinishesInsideStart()
    {
        Batch batch;
        batch.downloader->start(16);
        QCOMPARE(batch.finished.size(), 1);
        QVERIFY(batch.ok());
        QCOMPARE(batch.error(), QString());
    }

    void sameTargetTwiceIsOneJob()
    {
        m_server->serve(u"/a"_s, FakeReply::ok("first"));
        m_server->serve(u"/b"_s, FakeReply::ok("second"));
        Batch batch;
        Downloader::Job job;
        job.path = m_environment->path(u"same"_s);
        job.url = m_server->url(u"/a"_s);
        batch.downloader->add(job);
        job.url = m_server->url(u"/b"_s);
        batch.downloader->add(job);
        QVERIFY(batch.run());
        QVERIFY(batch.ok());
        QCOMPARE(contentOf(job.path), "first");
        QCOMPARE(batch.progress.size(), 1);
        QCOMPARE(batch.progress.first().value(1).toInt(), 1);
        QCOMPARE(m_server->requests(u"/b"_s).size(), 0);
    }

    void fileMatches_data()
    {
        QTest::addColumn<QString>("file"); // "<none>", "<folder>" or the content
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("sha1");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<bool>("matches");
        const QString content = u"content"_s;
        const QString sha1 = sha1Of(content.toUtf8());
        const QString sha256 = sha256Of(content.toUtf8());
        const QString wrong = sha1Of("other");
        QTest::newRow("missing") << u"<none>"_s << qint64(-1) << QString() << QString() << false;
        QTest::newRow("a folder") << u"<folder>"_s << qint64(-1) << QString() << QString() << false;
        QTest::newRow("present, nothing expected")
            << content << qint64(-1) << QString() << QString() << true;
        QTest::newRow("size differs") << content << qint64(8) << sha1 << QString() << false;
        QTest::newRow("size and SHA-1 right") << content << qint64(7) << sha1 << QString() << true;
        QTest::newRow("SHA-1 in upper case")
            << content << qint64(-1) << sha1.toUpper() << QString() << true;
        QTest::newRow("SHA-1 wrong") << content << qint64(-1) << wrong << QString() << false;
        QTest::newRow("SHA-256 right") << content << qint64(-1) << QString() << sha256 << true;
        QTest::newRow("SHA-256 wrong") << content << qint64(-1) << QString() << wrong << false;
        QTest::newRow("SHA-1 decides over a wrong SHA-256")
            << content << qint64(-1) << sha1 << wrong << true;
        QTest::newRow("SHA-1 decides over a right SHA-256")
            << content << qint64(-1) << wrong << sha256 << false;
    }

    void fileMatches()
    {
        QFETCH(QString, file);
        Downloader::Job job;
        job.path = m_environment->path(u"f"_s);
        if (file == "<folder>"_L1)
            QDir().mkpath(job.path);
        else if (file != "<none>"_L1)
            m_environment->writeFile(u"f"_s, file.toUtf8());
        QFETCH(qint64, size);
        job.size = size;
        QFETCH(QString, sha1);
        job.sha1 = sha1;
        QFETCH(QString, sha256);
        job.sha256 = sha256;
        QTEST(Downloader::fileMatches(job), "matches");
    }

    // Deleting the object mid-batch abandons it: requests stop and no part file stays behind,
    // whether the body streams to the file or comes into one buffer first.
    void deletedMidBatchLeavesNothing_data()
    {
        QTest::addColumn<bool>("sizeKnown");
        QTest::newRow("streaming") << false;
        QTest::newRow("into one buffer") << true;
    }

    void deletedMidBatchLeavesNothing()
    {
        QFETCH(bool, sizeKnown);
        const QByteArray body = bodyOf("big", 4 * 1024 * 1024);
        m_server->serve(u"/big"_s, FakeReply::ok(body).stalledAt(1024 * 1024));
        Batch batch;
        const PinnedPartFileName pinned;
        Downloader::Job job;
        job.url = m_server->url(u"/big"_s);
        job.path = m_environment->path(u"big"_s);
        job.sha1 = sha1Of(body);
        if (sizeKnown)
            job.size = body.size();
        batch.downloader->add(job);
        batch.downloader->start(1);
        const QString partPath = pinned.beside(job.path);
        if (sizeKnown) // nothing reaches the file before the body is complete
            QTRY_VERIFY(m_server->requests(u"/big"_s).size() == 1 && QFileInfo::exists(partPath));
        else
            QTRY_VERIFY(QFileInfo(partPath).size() > 0);
        batch.downloader.reset();
        QTRY_VERIFY(!QFileInfo::exists(partPath));
        QVERIFY(!QFileInfo::exists(job.path));
        QCOMPARE(batch.finished.size(), 0);
    }

    // Catches another launcher's start taking the part file of a live download whose body
    // reaches the file only in portions (or whole at its end): the download keeps stamping it.
    void liveDownloadSurvivesAnotherLaunchersStart()
    {
        const auto ended = std::make_shared<bool>(false);
        m_server->serve(u"/slow"_s, FakeReply::stream([ended](QTcpSocket *socket) {
                            auto *pump = new QTimer(socket);
                            QObject::connect(pump, &QTimer::timeout, socket, [socket, pump, ended] {
                                if (!*ended) {
                                    socket->write(FakeReply::chunk(QByteArray(100, 's')));
                                    return;
                                }
                                socket->write(FakeReply::lastChunk());
                                pump->stop();
                            });
                            pump->start(20);
                        }));
        Batch batch;
        batch.downloader->setTimings({.transferTimeoutMs = 20000,
                                      .silenceNoticeMs = 5000,
                                      .hostGiveUpMs = 60000,
                                      .partRefreshMs = 100});
        const PinnedPartFileName pinned;
        Downloader::Job job;
        job.url = m_server->url(u"/slow"_s);
        job.path = m_environment->path(u"dl/slow.bin"_s);
        batch.downloader->add(job);
        batch.downloader->start(1);
        const QString part = pinned.beside(job.path);
        QTRY_VERIFY(QFileInfo::exists(part));
        InstanceFixtures::setModified(part, QDateTime::currentDateTimeUtc().addSecs(-2 * 3600));
        QTRY_VERIFY(QFileInfo(part).lastModified().secsTo(QDateTime::currentDateTimeUtc()) < 60);
        PartFiles::removeAbandoned(QFileInfo(part).path(), PartFiles::Reach::folderOnly);
        *ended = true;
        QVERIFY(QTest::qWaitFor([&] { return batch.finished.size() > 0; }, 30000));
        QVERIFY2(batch.ok(), qPrintable(batch.error()));
        QVERIFY(QFileInfo(job.path).size() > 0);
    }

private:
    // A job for the served path, landing at the same path below the environment.
    void addJob(Batch &batch, const QString &servedPath, const QByteArray &body)
    {
        Downloader::Job job;
        job.url = m_server->url(servedPath);
        job.path = m_environment->path(servedPath.mid(1));
        job.sha1 = sha1Of(body);
        batch.downloader->add(job);
    }

    // The waits between attempts are the schedule's to draw, not the files' to sit out.
    ShortRetryWaits m_retryWaits{50};
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<FakeServer> m_server;
};

QTEST_GUILESS_MAIN(DownloaderTest)
#include "tst_downloader.moc"
