/*
 * Checks one file download from request to saved file, against a loopback server that can answer
 * well, wrongly, slowly or not at all. Each test builds a DownloadRig, serves a reply and calls
 * run(), which waits for the end and leaves the status, the reason, any host failure and the
 * folder's entries in the rig. The tables cover the ways a transfer or a write can fail; the other
 * tests cover a saved body, an accepted redirect and a player's file with a similar name. No state
 * passes between tests, as the rig and its folder are made anew.
 */
#include "FakeServer.h"
#include "InstanceFixtures.h"
#include "PinnedPartFileName.h"
#include "ShortRateFloorWindow.h"
#include "TestEnvironment.h"
#include "content/ContentDownload.h"
#include "net/NetworkAccess.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Gives lower-case hex, which is why savesCheckedBody() turns it to upper case to test the
// comparison.
QString sha1Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// The member order matters: folder is built from environment and target from folder, so both must
// stand below what they use.
struct DownloadRig {
    TestEnvironment environment;
    FakeServer server;
    NetworkAccess network;
    QString folder = environment.path(u"mods"_s);
    QString target = folder + u"/x.jar"_s;
    // Shorter than the floor window of 1000 ms, so a server gone silent ends by this limit first.
    // A reply of one byte each 50 ms keeps resetting it and sends about 20 bytes in that second,
    // far below 1 KiB, so the floor ends that one.
    static constexpr int silenceLimitMs = 400;
    ShortRateFloorWindow floorWindow{1000};
    std::optional<ContentDownload::Status> status;
    QString detail;
    std::optional<RequestOutcome> hostFailure;
    QStringList entriesAtDone; // of the folder, as done saw it

    DownloadRig()
    {
        if (!server.listen())
            qFatal("the fake server does not listen");
        QDir().mkpath(folder);
    }

    // Runs one download to its end and returns its status. The target given in the request is
    // overwritten with the rig's own, so callers leave it empty. The callback refers to the local
    // download object, which lives until the wait below is over.
    ContentDownload::Status run(ContentDownload::Request request,
                                ContentDownload::CommitCheck mayCommit = {})
    {
        ContentDownload download(&network);
        download.setSilenceLimit(silenceLimitMs);
        // One attempt: each failure shows as it is (the roads' tests retry).
        download.setAttempts(1);
        request.target = target;
        download.start(request, std::move(mayCommit),
                       [this, &download](ContentDownload::Status end, const QString &why) {
                           status = end;
                           detail = why;
                           hostFailure = download.hostFailure();
                           // Listed inside the callback, so that a part file cleaned up a moment
                           // too late still shows.
                           entriesAtDone = InstanceFixtures::entryNames(folder);
                       });
        // The callback comes through the event loop, which this wait keeps running. A download
        // that doesn't end within 20 seconds stops the test program.
        if (!QTest::qWaitFor([this] { return status.has_value(); }, 20000))
            qFatal("the download never ended");
        return *status;
    }
};

} // namespace

class ContentDownloadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The body lands under the target's name only whole and with its hash (in any case).
    void savesCheckedBody()
    {
        DownloadRig rig;
        const QByteArray body(300000, 'j');
        rig.server.serve(u"/f.jar"_s, FakeReply::ok(body));
        QCOMPARE(rig.run({.url = rig.server.url(u"/f.jar"_s),
                          .target = {},
                          .sha1 = sha1Of(body).toUpper(),
                          .sizeCap = ContentDownload::capFor(0),
                          .redirectAllowed = {}}),
                 ContentDownload::Status::Saved);
        QCOMPARE(InstanceFixtures::fileContent(rig.target), body);
        // Just the target may be there: a part file left beside it would make a second entry.
        QCOMPARE(InstanceFixtures::entryNames(rig.folder), QStringList{u"x.jar"_s});
    }

    // Every way a download can go wrong leaves the folder as it was (no target, no ".part")
    // and says why, and whether the host or the file was at fault.
    void failuresLeaveNothing_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("sha1");        // "" : the body's own
        QTest::addColumn<qint64>("sizeCap");
        QTest::addColumn<bool>("allowRedirect");
        QTest::addColumn<bool>("commit");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("hostFailed");
        const int failed = int(ContentDownload::Status::DownloadFailed);
        const QString tooLarge = u"too large (over 4999 bytes)"_s;
        // The 404 is the server's proper answer about one file and counts as no host failure,
        // while the 503 in the next row tells of a host in trouble.
        QTest::newRow("not found") << FakeReply::withStatus(404) << QString() << qint64(1000)
                                   << true << true << failed << u"HTTP 404"_s << false;
        QTest::newRow("server error") << FakeReply::withStatus(503) << QString() << qint64(1000)
                                      << true << true << failed << u"HTTP 503"_s << true;
        // A given hash that no SHA-1 in hex can equal, being 4 digits instead of 40, so the body
        // arrives in full and is then refused.
        QTest::newRow("wrong hash") << FakeReply::ok("tampered") << u"0000"_s << qint64(1000)
                                    << true << true << failed
                                    << u"it didn't match its checksum"_s << false;
        // The word none stands for an empty hash, because an empty cell already means the hash of
        // the body itself.
        QTest::newRow("no hash given") << FakeReply::ok("body") << u"none"_s << qint64(1000)
                                       << true << true << failed << u"no checksum was given"_s
                                       << false;
        // 5000 bytes against a cap of 4999: a single byte over must be enough.
        QTest::newRow("larger than declared")
            << FakeReply::ok(QByteArray(5000, 'x')) << QString() << qint64(4999) << true << true
            << failed << tooLarge << false;
        // No Content-Length to refuse up front: the cap holds while the body streams in.
        QTest::newRow("chunked past the cap")
            << FakeReply::ok(QByteArray(5000, 'x')).chunked(100) << QString() << qint64(4999)
            << true << true << failed << tooLarge << false;
        // The cap of 9000 lies above the 5000 bytes announced, so it can't be what ends this
        // download; the connection breaking after 100 bytes is. The wording is left open, as it
        // comes from the network layer.
        QTest::newRow("cut off mid-body")
            << FakeReply::ok(QByteArray(5000, 'x')).truncatedAt(100) << QString() << qint64(9000)
            << true << true << failed << QString() << true;
        QTest::newRow("never answers") << FakeReply::neverAnswer() << QString() << qint64(1000)
                                       << true << true << failed << u"timed out"_s << true;
        // Bytes that came before the silence don't count in the host's favour: the limit applies
        // in mid-body too.
        QTest::newRow("silent after a few bytes")
            << FakeReply::ok(QByteArray(5000, 'x')).stalledAt(100) << QString() << qint64(9000)
            << true << true << failed << u"timed out"_s << true;
        // A byte every 50 ms never trips the silence limit; the rate floor ends it.
        QTest::newRow("trickles")
            << FakeReply::paced(QByteArray(5000, 'x'), 1, 50) << QString() << qint64(9000)
            << true << true << failed << u"too slow (under 1 KiB/s for 1 s)"_s << true;
        // The one row whose filter refuses. The host did its part by answering, so this isn't held
        // against it.
        QTest::newRow("redirect to a refused place")
            << FakeReply::redirect(u"/elsewhere.jar"_s) << QString() << qint64(1000) << false
            << true << failed << u"it was redirected elsewhere"_s << false;
        // The body and its hash are right, but the commit check says no. That is a withdrawal and
        // not a failure, so it has a status of its own and no reason text.
        QTest::newRow("game started meanwhile")
            << FakeReply::ok("body") << QString() << qint64(1000) << true << false
            << int(ContentDownload::Status::Withdrawn) << QString() << false;
    }
    void failuresLeaveNothing()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, sha1);
        QFETCH(qint64, sizeCap);
        QFETCH(bool, allowRedirect);
        QFETCH(bool, commit);
        QFETCH(int, status);
        QFETCH(QString, detail);
        QFETCH(bool, hostFailed);
        DownloadRig rig;
        rig.server.serve(u"/f.jar"_s, reply);
        // The redirect's goal does exist, so the refused redirect fails because of the filter and
        // not because of a 404.
        rig.server.serve(u"/elsewhere.jar"_s, FakeReply::ok("body"));
        // The order of the two tests matters: the hash cleared for none must not be filled in
        // again by the first branch.
        if (sha1.isEmpty())
            sha1 = sha1Of(reply.body);
        else if (sha1 == "none"_L1)
            sha1.clear();
        const auto redirects = [allowRedirect](const QUrl &) { return allowRedirect; };
        QCOMPARE(int(rig.run({.url = rig.server.url(u"/f.jar"_s),
                              .target = {},
                              .sha1 = sha1,
                              .sizeCap = sizeCap,
                              .redirectAllowed = redirects},
                             [commit] { return commit; })),
                 status);
        if (!detail.isEmpty()) // "" : the network layer's own words
            QCOMPARE(rig.detail, detail);
        else if (status == int(ContentDownload::Status::DownloadFailed))
            QVERIFY(!rig.detail.isEmpty());
        // The host failure is set just for the rows where the host itself was at fault; a caller
        // can tell by it whether another host is worth trying.
        QCOMPARE(rig.hostFailure.has_value(), hostFailed);
        // Already when done runs: a pack install moves the folder right after.
        QCOMPARE(rig.entriesAtDone, QStringList());
    }

    // Catches a write failure reported without the file system's reason, as a full disk was:
    // the player must learn why the file couldn't be saved. Nothing is left in its place.
    void writeFailuresSayWhy_data()
    {
        QTest::addColumn<QString>("obstacle"); // at the part file's name
        QTest::addColumn<QString>("detail");
        // The device opens like a normal file and refuses each write with ENOSPC, so it plays the
        // full disk without filling one.
        QTest::newRow("disk full") << u"/dev/full"_s
                                   << u"the file can't be written (%1)"_s.arg(qt_error_string(ENOSPC));
        QTest::newRow("folder in the way")
            << u"folder"_s << u"the file can't be created (%1)"_s.arg(qt_error_string(EISDIR));
    }
    // Plants an obstacle where the part file will go, then downloads a body that is itself in
    // order, so that the file system alone can be the cause of the failure.
    void writeFailuresSayWhy()
    {
        QFETCH(QString, obstacle);
        DownloadRig rig;
        // Makes the part file's name known beforehand. It stays in scope until the end of the
        // test, so the name still holds while run() creates the file.
        const PinnedPartFileName pinned;
        const QString part = pinned.beside(rig.target);
        if (obstacle == "folder"_L1) {
            // A folder can't be opened for writing, so creating the part file fails with EISDIR.
            QVERIFY(QDir().mkpath(part));
        } else {
            if (!QFileInfo(obstacle).exists())
                QSKIP("needs /dev/full");
            // The part file's name becomes a link to the device: opening it succeeds and the
            // writing fails.
            QVERIFY(QFile::link(obstacle, part));
        }
        const QByteArray body(300000, 'j');
        rig.server.serve(u"/f.jar"_s, FakeReply::ok(body));
        QCOMPARE(rig.run({.url = rig.server.url(u"/f.jar"_s),
                          .target = {},
                          .sha1 = sha1Of(body),
                          .sizeCap = ContentDownload::capFor(0),
                          .redirectAllowed = {}}),
                 ContentDownload::Status::WriteFailed);
        QTEST(rig.detail, "detail");
        QVERIFY(!QFileInfo::exists(rig.target));
        // The planted folder is the test's own and may stay, so the empty listing is asked for in
        // the other case alone.
        if (obstacle != "folder"_L1)
            QCOMPARE(InstanceFixtures::entryNames(rig.folder), QStringList());
    }

    // A redirect the filter accepts is followed to its body.
    void followsAllowedRedirect()
    {
        // The filter sees the goal of the redirect, not the first address, and the hash is that of
        // the final body.
        DownloadRig rig;
        rig.server.serve(u"/f.jar"_s, FakeReply::redirect(u"/moved.jar"_s));
        rig.server.serve(u"/moved.jar"_s, FakeReply::ok("moved body"));
        QCOMPARE(rig.run({.url = rig.server.url(u"/f.jar"_s),
                          .target = {},
                          .sha1 = sha1Of("moved body"),
                          .sizeCap = 1000,
                          .redirectAllowed =
                              [](const QUrl &to) { return to.path() == "/moved.jar"_L1; }}),
                 ContentDownload::Status::Saved);
        QCOMPARE(InstanceFixtures::fileContent(rig.target), QByteArray("moved body"));
    }

    // Catches a download that writes to, or cleans up, a player's own file named like the
    // target's part file: the launcher's part files have names of their own.
    void playersPartFileSurvives_data()
    {
        QTest::addColumn<QString>("sha1");
        // The two rows take the two ways a part file ends: renamed to the target, or removed after
        // a failed check. Either could hit the player's file.
        QTest::newRow("saved") << sha1Of("body");
        QTest::newRow("wrong checksum") << sha1Of("other");
    }
    void playersPartFileSurvives()
    {
        QFETCH(QString, sha1);
        DownloadRig rig;
        rig.server.serve(u"/f.jar"_s, FakeReply::ok("body"));
        // The target's name with .part added, here x.jar.part, is the name a simple scheme would
        // pick.
        const QString players = rig.target + u".part"_s;
        InstanceFixtures::writeFile(players, "the player's notes");
        // Two hours old, so that a cleanup sparing just recent files would be caught as well.
        InstanceFixtures::setModified(players, QDateTime::currentDateTimeUtc().addSecs(-2 * 3600));
        // The status isn't compared, since the rows end differently and the player's file is the
        // point of both.
        rig.run({.url = rig.server.url(u"/f.jar"_s),
                 .target = {},
                 .sha1 = sha1,
                 .sizeCap = 1000,
                 .redirectAllowed = {}});
        QCOMPARE(InstanceFixtures::fileContent(players), QByteArray("the player's notes"));
    }
};

// Gives the tests an application object with an event loop, which the waiting in run() needs, but
// no display.
QTEST_GUILESS_MAIN(ContentDownloadTest)
#include "tst_contentdownload.moc"
