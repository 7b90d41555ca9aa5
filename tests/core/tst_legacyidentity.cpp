// The identity carry-over: the previous launcher's installation id is taken over once, and
// never over an id this launcher already has.
#include "TestEnvironment.h"
#include "core/LegacyIdentity.h"

#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Checks how an installation id moves from the old QSettings store to ours. Each test seeds one or
// both stores, calls carryOverIdentity and reads our store back. One TestEnvironment serves the
// whole run, so init must empty both stores before each test and data row, and a variable set in
// one test has to be unset again.
const QString idKey = u"Halvoran/LauncherInstanceId"_s;

// Each call opens a new QSettings that lives until the end of the caller's statement; its
// destructor writes pending changes out.
QSettings ourStore()
{
    return QSettings(u"Halvoran"_s, u"Halvoran Launcher"_s);
}

QSettings oldStore()
{
    return QSettings(u"HalvoranClient"_s, u"HalvoranClient"_s);
}

} // namespace

class LegacyIdentityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The stores' folder is fixed at their first use in a process: one private world for all.
    void initTestCase() { m_environment.emplace(); }
    void cleanupTestCase() { m_environment.reset(); }

    void init()
    {
        ourStore().clear();
        oldStore().clear();
    }

    void migratesTheOldId()
    {
        oldStore().setValue(idKey, u"old-install-id"_s);
        // Must be announced before the call that logs it; an expected message that never comes
        // fails the test.
        QTest::ignoreMessage(QtInfoMsg, "LEGACY_IDENTITY carried over the old launcher id");
        QVERIFY(LegacyImport::carryOverIdentity());
        QCOMPARE(ourStore().value(idKey).toString(), u"old-install-id"_s);
        // Shows that the id landed in the private home folder.
        QVERIFY(QFileInfo::exists(
            m_environment->path(u"home/.config/Halvoran/Halvoran Launcher.conf"_s)));
        QVERIFY(!LegacyImport::carryOverIdentity()); // once only
    }

    void keepsAnIdOfOurOwn_data()
    {
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QString>("old");
        QTest::newRow("ours already set") << u"our-id"_s << u"old-install-id"_s;
        // With no id anywhere, the key reads back as an empty string, which equals the empty ours.
        QTest::newRow("none in either") << QString() << QString();
    }

    void keepsAnIdOfOurOwn()
    {
        QFETCH(QString, ours);
        QFETCH(QString, old);
        if (!ours.isEmpty())
            ourStore().setValue(idKey, ours);
        if (!old.isEmpty())
            oldStore().setValue(idKey, old);
        QVERIFY(!LegacyImport::carryOverIdentity());
        QCOMPARE(ourStore().value(idKey).toString(), ours);
    }

    void dryRunWritesNothing()
    {
        // The variable's presence switches the dry run on, so even "0" does.
        m_environment->set("HALVORAN_IDENTITY_DRYRUN", "0");
        oldStore().setValue(idKey, u"old-install-id"_s);
        QTest::ignoreMessage(QtInfoMsg, "LEGACY_IDENTITY would carry over the old launcher id");
        // True here means there is an id to carry over, not that it was written.
        QVERIFY(LegacyImport::carryOverIdentity());
        QVERIFY(!ourStore().contains(idKey));
        m_environment->unset("HALVORAN_IDENTITY_DRYRUN");
    }

private:
    std::optional<TestEnvironment> m_environment;
};

QTEST_GUILESS_MAIN(LegacyIdentityTest)
#include "tst_legacyidentity.moc"
