// The installation id the Discord-link service keys attempts on: made once, in the form the
// service accepts, and never replaced, also not an id carried over from the previous launcher.
#include "TestEnvironment.h"
#include "services/LauncherInstanceId.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString idKey = u"Halvoran/LauncherInstanceId"_s;

} // namespace

class LauncherInstanceIdTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The store's folder is fixed at its first use in a process: one private world for all.
    void initTestCase() { m_environment.emplace(); }
    void cleanupTestCase() { m_environment.reset(); }
    void init() { launcherSettingsStore().clear(); }

    // Catches braces, upper case, or a new id per call (each would look like a new install).
    void madeOnceAndKept()
    {
        const QString id = launcherInstanceId();
        static const QRegularExpression form(
            u"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"_s);
        QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
        QCOMPARE(launcherInstanceId(), id);
        // What the next run reads: the store's file on disk.
        QFile file(launcherSettingsStore().fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(QByteArray("LauncherInstanceId=" + id.toLatin1())));
    }

    void keepsAStoredId()
    {
        launcherSettingsStore().setValue(idKey, u"Carried-Over-ID"_s);
        QCOMPARE(launcherInstanceId(), u"Carried-Over-ID"_s);
        QCOMPARE(launcherSettingsStore().value(idKey).toString(), u"Carried-Over-ID"_s);
    }

private:
    std::optional<TestEnvironment> m_environment;
};

QTEST_GUILESS_MAIN(LauncherInstanceIdTest)
#include "tst_launcherinstanceid.moc"
