/*
 * Checks how CPU names are reduced to architecture names, how a JSON list of allow and disallow
 * rules is decided, and how the amount of memory is read. The rule tests turn raw JSON into an
 * array with rulesFrom and pass it to rulesAllow; the table for Windows first pins the reported
 * system, and cleanup lifts the pin after each row so that the host test sees the real one. The
 * architecture is not pinned, so rows that depend on it are built from the running machine's own
 * name.
 */
#include "TestEnvironment.h"
#include "game/PlatformRules.h"
#include "platform/Platform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Malformed JSON gives an empty array, which counts as "no rules" and allows, so a typo in a row
// that expects true would go unnoticed.
QJsonArray rulesFrom(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

} // namespace

class PlatformRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Platform::pinOsForTesting(std::nullopt); }

    void archNames_data()
    {
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("arch");
        QTest::newRow("x86_64") << u"x86_64"_s << u"x86_64"_s;
        QTest::newRow("amd64") << u"amd64"_s << u"x86_64"_s;
        QTest::newRow("arm64") << u"arm64"_s << u"arm64"_s;
        QTest::newRow("aarch64") << u"aarch64"_s << u"arm64"_s;
        QTest::newRow("i386") << u"i386"_s << u"x86"_s;
        QTest::newRow("i686") << u"i686"_s << u"x86"_s;
        QTest::newRow("x86") << u"x86"_s << u"x86"_s;
        // An unknown CPU name passes through unchanged.
        QTest::newRow("other") << u"riscv64"_s << u"riscv64"_s;
    }

    void archNames()
    {
        QFETCH(QString, cpu);
        QTEST(archNameOf(cpu), "arch");
    }

    // The game maker's rule semantics, decided as on Windows.
    void rulesOnWindows_data()
    {
        const QByteArray arch = archName().toUtf8();
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("no rules") << QByteArray("[]") << true;
        QTest::newRow("plain allow") << QByteArray(R"([{"action":"allow"}])") << true;
        // Once the list has any rule, the answer starts as refused; a disallow for another system
        // doesn't apply and so doesn't turn it into an allow.
        QTest::newRow("only a rule for another os")
            << QByteArray(R"([{"action":"disallow","os":{"name":"osx"}}])") << false;
        QTest::newRow("later applicable rule wins")
            << QByteArray(R"([{"action":"allow"},{"action":"disallow","os":{"name":"windows"}}])")
            << false;
        QTest::newRow("os version pattern is not read")
            << QByteArray(R"([{"action":"allow","os":{"name":"windows","version":"^10\\."}}])")
            << true;
        QTest::newRow("this machine's arch")
            << QByteArray(R"([{"action":"allow","os":{"arch":")" + arch + R"("}}])") << true;
        QTest::newRow("another arch")
            << QByteArray(R"([{"action":"allow","os":{"arch":"not-)" + arch + R"("}}])") << false;
        QTest::newRow("a switched-on feature never applies")
            << QByteArray(R"([{"action":"allow","features":{"is_demo_user":true}}])") << false;
        // Only a JSON true counts as switched on, so the text "yes" is treated like false.
        QTest::newRow("switched-off features apply")
            << QByteArray(R"([{"action":"allow","features":{"a":false,"b":"yes"}}])") << true;
        QTest::newRow("capitalised action refuses")
            << QByteArray(R"([{"action":"Allow"}])") << false;
        QTest::newRow("missing action refuses")
            << QByteArray(R"([{"os":{"name":"windows"}}])") << false;
        // The 42 reads as an empty object: without an os it applies everywhere, and without an
        // action it refuses, which overrides the allow before it.
        QTest::newRow("non-object element applies as empty")
            << QByteArray(R"([{"action":"allow"},42])") << false;
    }

    void rulesOnWindows()
    {
        QFETCH(QByteArray, rules);
        Platform::pinOsForTesting(Platform::Os::Windows);
        QTEST(rulesAllow(rulesFrom(rules)), "allowed");
    }

    void rulesOnThisHost()
    {
        const QJsonArray onlyHere = rulesFrom(R"([{"action":"allow","os":{"name":")"
                                              + Platform::osName().toUtf8() + R"("}}])");
        const QJsonArray notOnWindows =
            rulesFrom(R"([{"action":"allow"},{"action":"disallow","os":{"name":"windows"}}])");
        QVERIFY(rulesAllow(onlyHere));
        // On a Windows host the second rule applies and the answer is false; on other hosts only
        // the plain allow counts.
        QCOMPARE(rulesAllow(notOnWindows), Platform::os() != Platform::Os::Windows);
    }

    void totalRam()
    {
        TestEnvironment environment;
        environment.unset("HALVORAN_MOCK_RAM_MB");
        QVERIFY(totalRamMb() > 0);
        environment.set("HALVORAN_MOCK_RAM_MB", "18432");
        QCOMPARE(totalRamMb(), 18432);
        environment.set("HALVORAN_MOCK_RAM_MB", "0x10");
        QCOMPARE(totalRamMb(), 16);
        // Text that isn't a number gives 0 and doesn't fall back to the real memory.
        environment.set("HALVORAN_MOCK_RAM_MB", "lots");
        QCOMPARE(totalRamMb(), 0);
    }
};

QTEST_GUILESS_MAIN(PlatformRulesTest)
#include "tst_platformrules.moc"
