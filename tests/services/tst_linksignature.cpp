// Signed requests to the Discord-link service: the service recomputes the same text and HMAC, so
// a byte out of place anywhere makes every request fail. Expected values were computed
// independently with openssl (dgst -sha256, and dgst -sha256 -mac HMAC with the key below).
#include "services/LinkSignature.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray sequenceKey()
{
    QByteArray key;
    for (int i = 0; i < 64; ++i)
        key.append(char(i));
    return key;
}

const QByteArray startBody =
    R"({"uuid":"01234567-89ab-cdef-0123-456789abcdef","username":"Steve"})";

} // namespace

class LinkSignatureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownAnswers_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("signature");
        const QByteArray post = "26eba5e75b8ddc1e9e288147afde205f5572e651cc01eb38a9f7417d22cc4f93";
        QTest::newRow("POST with a body")
            << QByteArray("POST") << u"/discord-link/v1/link/start"_s << startBody << post;
        QTest::newRow("lower-case method signs as upper case")
            << QByteArray("post") << u"/discord-link/v1/link/start"_s << startBody << post;
        QTest::newRow("GET signs the empty body's hash and the decoded path")
            << QByteArray("GET") << u"/discord-link/v1/link/status/a b"_s << QByteArray()
            << QByteArray("9b7c4aacdcef8f958c3b089c3318205a22a04f70b081b9a8f01f9bd01e3630c1");
    }

    // Catches any change in order, separators, case, hashing or key use.
    void knownAnswers()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, signature);
        const LinkRequestParts parts{method, path, "1765750000000", "q2V1M3Ryb25nLW5vbmNlLTE",
                                     "323",  body};
        QCOMPARE(linkSignature(sequenceKey(), parts), signature);
    }

    // Catches a line feed at the end or a body hash in upper case.
    void canonicalTextOfAGet()
    {
        const LinkRequestParts parts{"get", u"/s"_s, "1", "n", "323", {}};
        QCOMPARE(linkCanonicalText(parts),
                 QByteArray("GET\n/s\n1\nn\n323\n"
                            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    }
};

QTEST_GUILESS_MAIN(LinkSignatureTest)
#include "tst_linksignature.moc"
