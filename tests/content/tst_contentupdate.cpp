#include "ModrinthRig.h"
#include "PinnedPartFileName.h"
#include "content/ContentUpdate.h"
#include "content/TrashMoves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below folder with its bytes, to prove a failure left the disk as it was.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden
                                                   | QDir::NoDotAndDotDot)) {
        if (info.isDir()) {
            const auto below = snapshot(info.absoluteFilePath());
            for (auto it = below.cbegin(); it != below.cend(); ++it)
                files.insert(info.fileName() + u'/' + it.key(), it.value());
        } else {
            files.insert(info.fileName(), readAll(info.absoluteFilePath()));
        }
    }
    return files;
}

struct UpdateRig : ModrinthRig {
    QString game = environment.path(u"game"_s);
    QByteArray newBytes = "sodium 0.6.0 bytes";
    QJsonObject version = modrinth.addVersion(u"AANobbMI"_s, u"v060"_s, u"0.6.0"_s,
                                              u"sodium-0.6.0.jar"_s, newBytes, {u"fabric"_s},
                                              {u"1.21.11"_s});
    TrashMoves moves;
    ContentUpdate update{&network, moves};
    bool running = false;
    std::function<bool()> runningCheck = [this] { return running; };
    std::optional<std::pair<bool, QString>> result;

    // The address path of the version's file on the fake CDN.
    QString cdnPath() const
    {
        return version.value("files"_L1).toArray().first().toObject().value("url"_L1).toString()
            .mid(server.baseUrl().toString(QUrl::StripTrailingSlash).size());
    }

    // The version with its file entry changed by edit.
    QJsonObject versionWith(const std::function<void(QJsonObject &file)> &edit) const
    {
        QJsonArray files = version.value("files"_L1).toArray();
        QJsonObject file = files.first().toObject();
        edit(file);
        files.replace(0, file);
        QJsonObject changed = version;
        changed.insert(u"files"_s, files);
        return changed;
    }

    bool start(const QString &oldPath, const QJsonObject &withVersion, QString *refusal = nullptr)
    {
        QString why;
        const bool started = update.start(
            ContentUpdate::plan(oldPath, withVersion), game, [this] { return runningCheck(); },
            [this](bool ok, const QString &message) { result = {ok, message}; }, &why);
        if (refusal)
            *refusal = why;
        return started;
    }
};

} // namespace

class ContentUpdateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A disabled jar stays disabled under its new name; the old one goes into the trash.
    void disabledJarStaysDisabled()
    {
        UpdateRig rig;
        const QString old = rig.environment.writeFile(u"game/mods/sodium-0.5.0.jar.disabled"_s,
                                                      "old bytes");
        QVERIFY(rig.start(old, rig.version));
        QTRY_VERIFY(rig.result.has_value());
        QCOMPARE(*rig.result, std::pair(true, u"Updated to sodium-0.6.0.jar"_s));
        QCOMPARE(readAll(rig.game + u"/mods/sodium-0.6.0.jar.disabled"_s), rig.newBytes);
        QVERIFY(!QFileInfo::exists(old));
        const QMap<QString, QByteArray> files = snapshot(rig.game);
        QCOMPARE(files.size(), 2);
        const QString trashed = files.firstKey();
        QVERIFY(trashed.startsWith(".halvoran-trash/"_L1));
        QVERIFY(trashed.endsWith("/sodium-0.5.0.jar.disabled"_L1));
        QCOMPARE(files.value(trashed), QByteArray("old bytes"));
    }

    // The new version under the old file's own name replaces it in place. Modrinth's checksum
    // counts in any case.
    void sameNameReplacesInPlace()
    {
        UpdateRig rig;
        const QString old =
            rig.environment.writeFile(u"game/mods/sodium-0.6.0.jar"_s, "an older build");
        const QJsonObject version = rig.versionWith([&rig](QJsonObject &file) {
            file.insert(u"hashes"_s,
                        QJsonObject{{u"sha1"_s, ModrinthRig::sha1Of(rig.newBytes).toUpper()}});
        });
        QVERIFY(rig.start(old, version));
        QTRY_VERIFY(rig.result.has_value());
        QVERIFY(rig.result->first);
        QCOMPARE(readAll(old), rig.newBytes);
    }

    // Each failure leaves the folder byte for byte as it was, and says why.
    void failuresLeaveTheDiskAlone_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong bytes")
            << u"wrong-bytes"_s << u"Update download failed: it didn't match its checksum"_s;
        QTest::newRow("not found") << u"404"_s << u"Update download failed: HTTP 404"_s;
        // The server is to blame through every attempt: the player learns which one it was, and
        // how it failed.
        QTest::newRow("server stays busy") << u"503"_s << u"127.0.0.1 is busy (HTTP 503)"_s;
        QTest::newRow("closed without an answer")
            << u"closed"_s << u"The connection to 127.0.0.1 broke: Connection closed"_s;
        QTest::newRow("no checksum from Modrinth")
            << u"no-checksum"_s << u"Update download failed: no checksum was given"_s;
        // A file declared at 10 bytes may not fill the disk, even with the right hash.
        QTest::newRow("larger than declared, length announced")
            << u"oversized"_s << u"Update download failed: too large (over 10 bytes)"_s;
        QTest::newRow("larger than declared, no length announced")
            << u"oversized-chunked"_s << u"Update download failed: too large (over 10 bytes)"_s;
        QTest::newRow("game started meanwhile") << u"running"_s << u"Close Minecraft first."_s;
        QTest::newRow("name taken") << u"taken"_s << u"sodium-0.6.0.jar is already there."_s;
        // The removal has it; the update leaves it alone.
        QTest::newRow("old file being removed")
            << u"removing"_s << u"sodium-0.5.0.jar is still being removed."_s;
        QTest::newRow("trash refuses") << u"trash"_s
                                       << u"Couldn't update sodium-0.6.0.jar: the trash folder "
                                          "can't be created"_s;
    }

    void failuresLeaveTheDiskAlone()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        UpdateRig rig;
        const QString old = rig.environment.writeFile(u"game/mods/sodium-0.5.0.jar"_s, "old");
        QJsonObject version = rig.version;
        if (fault == "wrong-bytes"_L1) {
            rig.server.script(rig.cdnPath(), {FakeReply::ok(rig.newBytes).withWrongBytes()});
        } else if (fault == "404"_L1 || fault == "503"_L1) {
            rig.server.script(
                rig.cdnPath(),
                QList<FakeReply>(retryMaxAttempts, FakeReply::withStatus(fault.toInt())));
        } else if (fault == "closed"_L1) {
            // The network layer may send a request again when its connection closes early.
            rig.server.script(rig.cdnPath(), QList<FakeReply>(2 * retryMaxAttempts,
                                                              FakeReply::closeWithoutAnswer()));
        } else if (fault == "no-checksum"_L1) {
            version = rig.versionWith([](QJsonObject &file) { file.remove(u"hashes"_s); });
        } else if (fault.startsWith("oversized"_L1)) {
            const QByteArray huge(20 * 1024 * 1024, 'x');
            const FakeReply answer = FakeReply::ok(huge);
            rig.server.script(rig.cdnPath(),
                              {fault.endsWith("chunked"_L1) ? answer.chunked(64 * 1024) : answer});
            version = rig.versionWith([&huge](QJsonObject &file) {
                file.insert(u"hashes"_s, QJsonObject{{u"sha1"_s, ModrinthRig::sha1Of(huge)}});
                file.insert(u"size"_s, 10);
            });
        } else if (fault == "running"_L1) {
            QObject::connect(&rig.server, &FakeServer::requestReceived, &rig.server,
                             [&rig] { rig.running = true; });
        } else if (fault == "removing"_L1) {
            rig.runningCheck = [&rig, old] {
                rig.moves.enter(old, rig.game);
                return false;
            };
        } else if (fault == "taken"_L1) {
            rig.environment.writeFile(u"game/mods/sodium-0.6.0.jar"_s, "someone else's");
        } else if (fault == "trash"_L1) {
            rig.environment.writeFile(u"game/.halvoran-trash"_s, "a file where the folder goes");
        }
        const QMap<QString, QByteArray> before = snapshot(rig.game);
        QVERIFY(rig.start(old, version));
        // Generous: a server that keeps failing waits out the retry rule's pauses.
        QTRY_VERIFY_WITH_TIMEOUT(rig.result.has_value(), 60000);
        QCOMPARE(*rig.result, std::pair(false, message));
        QCOMPARE(snapshot(rig.game), before);
    }

    // Catches an update failed by one dropped connection: the file is asked again under the
    // shared retry rule, the console hears of it once and of its end, and the update lands.
    void droppedDownloadIsAskedAgain()
    {
        UpdateRig rig;
        const QString old = rig.environment.writeFile(u"game/mods/sodium-0.5.0.jar"_s, "old");
        rig.server.script(rig.cdnPath(), {FakeReply::ok(rig.newBytes).truncatedAt(4)});
        QVERIFY(rig.start(old, rig.version));
        QTRY_VERIFY_WITH_TIMEOUT(rig.result.has_value(), 30000);
        QCOMPARE(*rig.result, std::pair(true, u"Updated to sodium-0.6.0.jar"_s));
        QCOMPARE(readAll(rig.game + u"/mods/sodium-0.6.0.jar"_s), rig.newBytes);
        QCOMPARE(rig.server.requests(rig.cdnPath()).size(), 2);
        QCOMPARE(rig.notices.size(), 2);
        QVERIFY2(
            rig.notices.first().startsWith(u"retrying\u2026 sodium-0.6.0.jar (attempt 2/5): "_s),
            qPrintable(rig.notices.first()));
        QCOMPARE(rig.notices.last(), u"sodium-0.6.0.jar succeeded after 2 attempts"_s);
    }

    // The game can start while the update downloads: it is asked again once the whole body is
    // in, right before the rename, and then nothing on disk changes.
    void gameStartedDuringTheDownloadChangesNothing()
    {
        UpdateRig rig;
        const QString old = rig.environment.writeFile(u"game/mods/sodium-0.5.0.jar"_s, "old");
        const PinnedPartFileName pinned;
        const QString part = pinned.beside(rig.game + u"/mods/sodium-0.6.0.jar"_s);
        QObject::connect(&rig.server, &FakeServer::requestReceived, &rig.server,
                         [&rig] { rig.running = true; });
        QList<QByteArray> partWhenAsked;
        rig.runningCheck = [&] {
            partWhenAsked.append(readAll(part));
            return rig.running;
        };
        const QMap<QString, QByteArray> before = snapshot(rig.game);
        QVERIFY(rig.start(old, rig.version));
        QTRY_VERIFY(rig.result.has_value());
        QCOMPARE(*rig.result, std::pair(false, u"Close Minecraft first."_s));
        QCOMPARE(partWhenAsked, QList<QByteArray>{rig.newBytes});
        QCOMPARE(snapshot(rig.game), before);
    }

    // Catches an update that copies the old file into the trash on the window's thread: the
    // window's events turn while the file is still on its way (the mods folder on another disk,
    // /dev/shm, than the game folder), and the move counts among the trash moves until the
    // update is told.
    void oldFileGoesIntoTheTrashOffTheGuiThread()
    {
        UpdateRig rig;
        QTemporaryDir otherDisk(u"/dev/shm/tst_contentupdate-XXXXXX"_s);
        if (!otherDisk.isValid())
            QSKIP("no second file system at /dev/shm");
        QVERIFY(QDir().mkpath(rig.game));
        QVERIFY(QFile::link(otherDisk.path(), rig.game + u"/mods"_s));
        const QByteArray oldBytes(8 * 1024 * 1024, 'o');
        const QString old = rig.environment.writeFile(u"game/mods/sodium-0.5.0.jar"_s, oldBytes);
        std::optional<bool> movingWhileTheEventsTurned;
        rig.runningCheck = [&] {
            // Posted before the move starts: it runs once this check returns, before the
            // update is told, unless the move and the rename hold up this thread.
            QMetaObject::invokeMethod(
                &rig.update,
                [&] {
                    movingWhileTheEventsTurned = rig.moves.isMoving(old) && !rig.result.has_value();
                },
                Qt::QueuedConnection);
            return false;
        };
        QVERIFY(rig.start(old, rig.version));
        QTRY_VERIFY_WITH_TIMEOUT(rig.result.has_value(), 30000);
        QCOMPARE(*rig.result, std::pair(true, u"Updated to sodium-0.6.0.jar"_s));
        QCOMPARE(movingWhileTheEventsTurned, std::optional(true));
        QVERIFY(rig.moves.isEmpty());
        QVERIFY(!QFileInfo::exists(old));
        const QMap<QString, QByteArray> trashed = snapshot(rig.game + u"/.halvoran-trash"_s);
        QCOMPARE(trashed.size(), 1);
        QCOMPARE(trashed.first(), oldBytes);
    }

    // The final rename fails after the old file went into the trash (the downloaded file was
    // taken away meanwhile): the old file comes back and no part file stays.
    void failedRenameRestoresTheOldFile_data()
    {
        QTest::addColumn<QString>("oldName");
        QTest::newRow("new name") << u"sodium-0.5.0.jar"_s;
        QTest::newRow("same name") << u"sodium-0.6.0.jar"_s;
    }

    void failedRenameRestoresTheOldFile()
    {
        QFETCH(QString, oldName);
        UpdateRig rig;
        const QString old = rig.environment.writeFile(u"game/mods/"_s + oldName, "old");
        const PinnedPartFileName pinned;
        const QString part = pinned.beside(rig.game + u"/mods/sodium-0.6.0.jar"_s);
        rig.runningCheck = [&] {
            QFile::remove(part);
            return false;
        };
        QVERIFY(rig.start(old, rig.version));
        QTRY_VERIFY(rig.result.has_value());
        QCOMPARE(*rig.result,
                 std::pair(false, u"Couldn't update sodium-0.6.0.jar: the file can't be moved "
                                  "into place (No such file or directory)"_s));
        QCOMPARE(snapshot(rig.game).keys(), QStringList{u"mods/"_s + oldName});
        QCOMPARE(readAll(old), QByteArray("old"));
    }

    // Refusals come before any request.
    void refusedWithoutARequest_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("filename");
        QTest::newRow("outside the CDN") << u"https://example.com/sodium.jar"_s << u"s.jar"_s;
        QTest::newRow("CDN look-alike")
            << ModrinthService::cdnPrefix().chopped(1) + u"x/sodium.jar"_s << u"s.jar"_s;
        QTest::newRow("unusable name") << QString() << u"con.jar"_s;
    }

    void refusedWithoutARequest()
    {
        QFETCH(QString, url);
        QFETCH(QString, filename);
        UpdateRig rig;
        const QString old = rig.environment.writeFile(u"game/mods/s.jar"_s, "old");
        QJsonObject file = rig.version.value("files"_L1).toArray().first().toObject();
        if (!url.isEmpty())
            file.insert(u"url"_s, url);
        file.insert(u"filename"_s, filename);
        QString refusal;
        QVERIFY(!rig.start(old, {{u"files"_s, QJsonArray{file}}}, &refusal));
        QCOMPARE(refusal, u"That update can't be downloaded here."_s);
        QVERIFY(rig.server.requests().isEmpty());
    }

    void planPicksThePrimaryFile_data()
    {
        QTest::addColumn<QList<bool>>("primary");
        QTest::addColumn<int>("chosen");
        QTest::newRow("second primary") << QList<bool>{false, true} << 1;
        QTest::newRow("none primary") << QList<bool>{false, false} << 0;
        QTest::newRow("last primary wins") << QList<bool>{true, true} << 1;
    }

    void planPicksThePrimaryFile()
    {
        QFETCH(QList<bool>, primary);
        QFETCH(int, chosen);
        QJsonArray files;
        for (qsizetype i = 0; i < primary.size(); ++i)
            files.append(QJsonObject{{u"filename"_s, u"f%1.jar"_s.arg(i)},
                                     {u"primary"_s, primary.at(i)}});
        const ContentUpdate::Plan plan =
            ContentUpdate::plan(u"/g/mods/x.jar"_s, {{u"files"_s, files}});
        QCOMPARE(plan.name, u"f%1.jar"_s.arg(chosen));
        QCOMPARE(plan.target, u"/g/mods/f%1.jar"_s.arg(chosen));
    }
};

QTEST_GUILESS_MAIN(ContentUpdateTest)
#include "tst_contentupdate.moc"
