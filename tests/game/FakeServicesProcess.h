#pragma once

#include <QProcess>
#include <QString>

class TestEnvironment;

// The fake-services program serving a fixture folder for as long as the object lives, the way
// the launcher meets its web services.
class FakeServicesProcess
{
public:
    FakeServicesProcess() = default;
    ~FakeServicesProcess();
    FakeServicesProcess(const FakeServicesProcess &) = delete;
    FakeServicesProcess &operator=(const FakeServicesProcess &) = delete;

    // Serves root and points HALVORAN_SERVICES_BASE in environment at it; fails the current test
    // when the program does not come up.
    void start(TestEnvironment &environment, const QString &root);

private:
    QProcess m_process;
};
