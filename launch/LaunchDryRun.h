#pragma once

#include <QString>
#include <QStringList>

// Logs what a launch would start, one "DRYRUN" info line each: the Java path, every classpath
// entry that does not exist, the classpath's entry and missing counts, then the arguments with
// each classpath shown as "<classpath>". The access token is masked as "<token>" wherever it
// occurs, so no line ever holds it.
void logDryRun(const QString &javaPath, const QStringList &arguments, const QString &accessToken);
