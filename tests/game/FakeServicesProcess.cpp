/*
 * Starts the fake-services program, points the launcher at its address and stops it again on
 * destruction.
 */
#include "FakeServicesProcess.h"

#include "FakeServicesLaunch.h"
#include "TestEnvironment.h"

#include <QTest>

using namespace Qt::StringLiterals;

FakeServicesProcess::~FakeServicesProcess()
{
    // The program may never have started or may have ended by itself; then there is nothing to
    // stop.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    m_process.waitForFinished(10000);
}

void FakeServicesProcess::start(TestEnvironment &environment, const QString &root)
{
    startWith(environment, {u"--root"_s, root});
}

void FakeServicesProcess::startWorld(TestEnvironment &environment, const QStringList &extra)
{
    startWith(environment, extra);
}

void FakeServicesProcess::startWith(TestEnvironment &environment, const QStringList &arguments)
{
    const QString base = startFakeServices(m_process, QStringLiteral(FAKE_SERVICES_PATH),
                                           arguments + QStringList{u"--quiet"_s});
    // QVERIFY returns from this function only: the test is marked as failed, the variable stays
    // unset and the caller carries on.
    QVERIFY(!base.isEmpty());
    environment.set("HALVORAN_SERVICES_BASE", base.toUtf8());
}
