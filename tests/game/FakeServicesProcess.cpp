#include "FakeServicesProcess.h"

#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

FakeServicesProcess::~FakeServicesProcess()
{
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
    QSignalSpy output(&m_process, &QProcess::readyReadStandardOutput);
    m_process.start(QStringLiteral(FAKE_SERVICES_PATH), arguments + QStringList{u"--quiet"_s});
    QVERIFY(m_process.waitForStarted());
    while (!m_process.canReadLine())
        QVERIFY(output.wait(10000));
    const QByteArray first = m_process.readLine().trimmed();
    QVERIFY2(first.startsWith("FAKE_SERVICES "), first.constData());
    environment.set("HALVORAN_SERVICES_BASE", first.mid(14));
}
