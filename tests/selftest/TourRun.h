#pragma once

#include "FakeServicesProcess.h"
#include "LauncherRunner.h"
#include "TestEnvironment.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The screenshot tours as scripts meet them: the launcher run with --mock-shots on a prepared
// data folder, with fake-services behind every web service and short network waits.
namespace TourRun {

// The pictures of the first tour and of the second tour's main series, in the order taken.
QStringList firstTourPictures();
QStringList secondTourPictures();

// A private world for the tours: the environment, fake-services behind every web service (when
// asked for) and a previous launcher's folder beside the data folder holding its main instance
// and the Fabric instance "DevMod" (a mod, a resource pack and a world with a data pack).
class World
{
public:
    enum class Services { Faked, None };
    // Fails the current test when the fakes do not come up. faultRules make them misbehave
    // (fake-services' --fault options with their values).
    explicit World(Services services = Services::Faked, const QStringList &faultRules = {});

    // Runs --mock-shots outDir with the previous launcher's folder, extra on top of short
    // network waits.
    LauncherRun runTours(const QString &outDir, const QHash<QString, QString> &extra = {}) const;

    TestEnvironment environment;
    QString oldLauncher;

private:
    FakeServicesProcess m_services;
};

// The MOCK result lines of a run.
QStringList mockLines(const LauncherRun &run);
// What the run logged and printed, for a failure message.
QString runText(const LauncherRun &run);

// Empty when the file is a PNG of more than one colour, else what is wrong with it.
QString pictureProblem(const QString &path);

} // namespace TourRun
