// The link signing key comes from the environment, the settings store or the build, in that
// order; it must be well formed, and a source that is set wins even when it is malformed.
#include "TestEnvironment.h"
#include "services/LinkSigningKey.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QByteArray goodHex = QByteArray(64, 'a') + QByteArray(64, '7');

} // namespace

class LinkSigningKeyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The store's folder is fixed at its first use in a process: one private world for all.
    void initTestCase() { m_environment.emplace(); }
    void cleanupTestCase() { m_environment.reset(); }
    void init() { launcherSettingsStore().clear(); }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("128 hex digits") << goodHex << true;
        QTest::newRow("upper case with white space")
            << QByteArray(" " + goodHex.toUpper() + "\n") << true;
        QTest::newRow("127 digits") << goodHex.left(127) << false;
        QTest::newRow("130 digits") << QByteArray(goodHex + "00") << false;
        QTest::newRow("a letter that is not hex") << QByteArray(goodHex.left(127) + 'g') << false;
        QTest::newRow("hex with a space inside")
            << QByteArray(goodHex.left(64) + ' ' + goodHex.mid(65)) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    // Catches a typo in a key silently signing with fewer or other bytes.
    void decoding()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        const QByteArray key = decodeLinkSigningKey(text);
        QCOMPARE(key.size(), valid ? 64 : 0);
        if (valid)
            QCOMPARE(key.toHex(), text.trimmed().toLower());
    }

    void sources_data()
    {
        QTest::addColumn<bool>("environmentSet");
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("builtIn");
        QTest::addColumn<QByteArray>("keyHex");
        const QByteArray otherHex(128, 'b');
        const QByteArray builtHex(128, 'c');
        const QString stored = QString::fromLatin1(goodHex);
        QTest::newRow("nothing set")
            << false << QByteArray() << QString() << QByteArray() << QByteArray();
        QTest::newRow("settings store")
            << false << QByteArray() << stored << QByteArray() << goodHex;
        QTest::newRow("environment before the store")
            << true << otherHex << stored << QByteArray() << otherHex;
        QTest::newRow("malformed environment does not fall back")
            << true << QByteArray("short") << stored << builtHex << QByteArray();
        QTest::newRow("empty environment does not fall back")
            << true << QByteArray() << stored << builtHex << QByteArray();
        QTest::newRow("built-in key alone") << false << QByteArray() << QString() << builtHex
                                            << builtHex;
        QTest::newRow("settings store before the build")
            << false << QByteArray() << stored << builtHex << goodHex;
        QTest::newRow("malformed store does not fall back")
            << false << QByteArray() << u"short"_s << builtHex << QByteArray();
        QTest::newRow("environment before the build")
            << true << otherHex << QString() << builtHex << otherHex;
    }

    // Catches a test or a typo in the variable quietly giving way to another key.
    void sources()
    {
        QFETCH(bool, environmentSet);
        QFETCH(QByteArray, environment);
        QFETCH(QString, stored);
        QFETCH(QByteArray, builtIn);
        QFETCH(QByteArray, keyHex);
        if (environmentSet)
            m_environment->set("HALVORAN_LINK_SIGNING_KEY", environment);
        else
            m_environment->unset("HALVORAN_LINK_SIGNING_KEY");
        if (!stored.isEmpty())
            launcherSettingsStore().setValue(u"Halvoran/LinkSigningKey"_s, stored);
        QCOMPARE(linkSigningKey(builtIn).toHex(), keyHex);
    }

private:
    std::optional<TestEnvironment> m_environment;
};

QTEST_GUILESS_MAIN(LinkSigningKeyTest)
#include "tst_linksigningkey.moc"
