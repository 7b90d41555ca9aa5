#include "TestEnvironment.h"
#include "core/JsonFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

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
        if (object)
            QTEST(int(object->size()), "keys");
    }

    void readingAFolderGivesNothing()
    {
        TestEnvironment environment;
        QVERIFY(!readJsonFile(environment.root()));
    }

    void writesTheIndentedFormWhole()
    {
        TestEnvironment environment;
        const QString path = environment.writeFile(u"f.json"_s, QByteArray(4096, 'x'));
        QVERIFY(writeJsonFile(path, QJsonObject{{u"b"_s, 1}, {u"a"_s, u"text"_s}}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "{\n    \"a\": \"text\",\n    \"b\": 1\n}\n");
    }

    void failedWriteReportsAndCreatesNothing()
    {
        TestEnvironment environment;
        const QString missingFolder = environment.path(u"missing/f.json"_s);
        QString error;
        QVERIFY(!writeJsonFile(missingFolder, {}, Platform::FileAccess::Default, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(environment.path(u"missing"_s)));
    }
};

QTEST_GUILESS_MAIN(JsonFileTest)
#include "tst_jsonfile.moc"
