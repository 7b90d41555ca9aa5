#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

class TestEnvironment;

// The fake-services program serving a fixture folder, or the whole world a play needs, for as
// long as the object lives, the way the launcher meets its web services.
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
    // Serves the world a play needs: the fake game's jars over the service fixtures. extra adds
    // options, such as --fault rules.
    void startWorld(TestEnvironment &environment, const QStringList &extra = {});

private:
    void startWith(TestEnvironment &environment, const QStringList &arguments);

    QProcess m_process;
};
