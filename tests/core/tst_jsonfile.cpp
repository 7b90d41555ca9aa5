/*
 * Checks that reading a JSON file gives an object or nothing, and that a write either replaces the
 * file whole or leaves the old one as it was. The tests lay out their files in a TestEnvironment
 * and call readJsonFile or writeJsonFile on them. The test of a write cut short plays two roles:
 * the parent starts this same executable again for the same row, and an environment variable
 * holding the target path makes the child do the limited write and exit.
 */
#include "TestEnvironment.h"
#include "core/JsonFile.h"

#include "InstanceFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

class JsonFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<none>" for a missing file
        QTest::addColumn<bool>("hasObject");
        QTest::addColumn<int>("keys");
        QTest::newRow("missing") << QByteArray("<none>") << false << 0;
        QTest::newRow("empty") << QByteArray() << false << 0;
        QTest::newRow("malformed") << QByteArray("{\"a\": ") << false << 0;
        QTest::newRow("array") << QByteArray("[]") << false << 0;
        QTest::newRow("number") << QByteArray("42") << false << 0;
        QTest::newRow("empty object") << QByteArray("{}") << true << 0;
        QTest::newRow("compact object") << QByteArray("{\"a\":1,\"b\":[]}") << true << 2;
        QTest::newRow("CRLF layout") << QByteArray("{\r\n  \"a\": true\r\n}\r\n") << true << 1;
    }

    void read()
    {
        QFETCH(QByteArray, content);
        TestEnvironment environment;
        if (content != "<none>")
            environment.writeFile(u"f.json"_s, content);
        const std::optional<QJsonObject> object = readJsonFile(environment.path(u"f.json"_s));
        QTEST(object.has_value(), "hasObject");
        // Keys are compared only when there is an object, so the 0 in the rows without one is a
        // filler.
        if (object)
            QTEST(int(object->size()), "keys");
    }

    void readingAFolderGivesNothing()
    {
        TestEnvironment environment;
        QVERIFY(!readJsonFile(environment.root()));
    }

#ifdef Q_OS_UNIX
    // Opening a pipe waits for a writer that never comes: start-up would hang for good.
    void readingAPipeGivesNothing()
    {
        TestEnvironment environment;
        const QString pipe = environment.path(u"f.json"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(QFile::link(pipe, environment.path(u"link.json"_s)));
        QVERIFY(!readJsonFile(pipe));
        QVERIFY(!readJsonFile(environment.path(u"link.json"_s)));
        // A device that opens at once but never reaches an end, so reading it whole would not
        // finish.
        QVERIFY(!readJsonFile(u"/dev/zero"_s));
    }

    // A write that the file-size limit stops part of the way, reported (the signal ignored) or
    // killing the writer: the old file stays whole either way.
    void partWayFailedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("ignoreSignal");
        QTest::newRow("reported") << true;
        QTest::newRow("writer killed") << false;
    }

    void partWayFailedWriteKeepsTheOldFile()
    {
        QFETCH(bool, ignoreSignal);
        const QByteArray childPath = qgetenv("HALVORAN_TEST_WRITE_UNDER_LIMIT");
        // Has to come before the parent's part: a child that fell through would start a child of
        // its own.
        if (!childPath.isEmpty()) {
            if (ignoreSignal)
                std::signal(SIGXFSZ, SIG_IGN);
            // Read first so that the hard limit goes back unchanged; only the soft limit is
            // lowered.
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 8192;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // 4000 values of 37 characters are 148000 bytes before keys and quotes, far past the
            // 8192 allowed. The child then leaves through _exit, without going back into the test
            // run: 3 means the write reported failure, 0 that it claimed success.
            QJsonObject big;
            for (int i = 0; i < 4000; ++i)
                big.insert(QString::number(i), u"a value long enough to pass the limit"_s);
            ::_exit(writeJsonFile(QFile::decodeName(childPath), big) ? 0 : 3);
        }

        TestEnvironment environment;
        const QByteArray old = "{\n    \"old\": true\n}\n";
        const QString path = environment.writeFile(u"folder/f.json"_s, old);
        QProcess child;
        QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
        childEnvironment.insert(u"HALVORAN_TEST_WRITE_UNDER_LIMIT"_s, path);
        child.setProcessEnvironment(childEnvironment);
        // The argument picks one function and one row, such as
        // "partWayFailedWriteKeepsTheOldFile:reported", so the child reads the same ignoreSignal
        // as its parent.
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(QTest::currentTestFunction()) + u':'
                     + QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(120000));
        if (ignoreSignal) {
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 3);
            // A reported failure must also leave no half-written file beside the target. A killed
            // writer cannot clean up, so the other branch does not ask for this.
            QCOMPARE(InstanceFixtures::entryNames(environment.path(u"folder"_s)),
                     QStringList{u"f.json"_s});
        } else {
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        }
        QCOMPARE(InstanceFixtures::fileContent(path), old);
        QCOMPARE(readJsonFile(path)->value("old"_L1).toBool(), true);
    }
#endif

    void writesTheIndentedFormWhole()
    {
        TestEnvironment environment;
        // Longer than the 32 bytes written next, so an overwrite in place without truncation would
        // leave a tail of x's.
        const QString path = environment.writeFile(u"f.json"_s, QByteArray(4096, 'x'));
        QVERIFY(writeJsonFile(path, QJsonObject{{u"b"_s, 1}, {u"a"_s, u"text"_s}}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "{\n    \"a\": \"text\",\n    \"b\": 1\n}\n");
    }

    void failedWriteReportsAndCreatesNothing()
    {
        TestEnvironment environment;
        // The parent folder is missing on purpose: the write has to fail rather than create it.
        const QString missingFolder = environment.path(u"missing/f.json"_s);
        QString error;
        QVERIFY(!writeJsonFile(missingFolder, {}, Platform::FileAccess::Default, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(environment.path(u"missing"_s)));
    }
};

QTEST_GUILESS_MAIN(JsonFileTest)
#include "tst_jsonfile.moc"
