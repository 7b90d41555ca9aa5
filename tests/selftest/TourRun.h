#pragma once

#include "LauncherRunner.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TestEnvironment;

// The screenshot tours as scripts meet them: the launcher run with --mock-shots on a prepared
// data folder, with fake-services behind every web service and short network waits.
namespace TourRun {

// The pictures of the first tour and of the second tour's main series, in the order taken.
QStringList firstTourPictures();
QStringList secondTourPictures();

// A previous launcher's folder beside the data folder holding its main instance and the Fabric
// instance "DevMod" (a mod, a resource pack and a world with a data pack); returns the folder.
QString writeOldLauncherFolder(const TestEnvironment &environment);

// Runs --mock-shots outDir with the previous launcher's folder, extra on top of short waits.
LauncherRun runTours(const TestEnvironment &environment, const QString &oldLauncher,
                     const QString &outDir, const QHash<QString, QString> &extra = {});

// The MOCK result lines of a run.
QStringList mockLines(const LauncherRun &run);
// What the run logged and printed, for a failure message.
QString runText(const LauncherRun &run);

// Empty when the file is a PNG of more than one colour, else what is wrong with it.
QString pictureProblem(const QString &path);

} // namespace TourRun
