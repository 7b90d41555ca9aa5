#pragma once

#include <QString>

// Creates an own Fabric 1.20.1 instance named name in the data folder and returns its id; a
// failure ends the test run, since nothing after it could mean anything.
QString makeOwnInstance(const QString &name, const QString &loaderVersion = QString());
