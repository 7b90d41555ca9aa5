#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class TestEnvironment;

struct LauncherRun {
    bool finished = false; // false when the launcher did not end in time and was killed
    int exitCode = -1;
    QStringList lines; // the launcher's log messages, one per line (HALVORAN_LOG_FILE)
    QByteArray standardOutput;
    QByteArray standardError;

    // The logged lines that start with prefix, in order.
    QStringList linesStartingWith(const QString &prefix) const;
    // The logged lines and the end of standard error, for a failure message.
    QString transcript() const;
};

// Runs the built halvoran-launcher with arguments inside the test's environment, offscreen on
// the test's screen (a 1920x1080 desktop unless the test names another), and collects what it
// logged and printed. extra adds or overrides environment variables; a null value removes one.
LauncherRun runLauncher(const TestEnvironment &environment, const QStringList &arguments,
                        const QHash<QString, QString> &extra = {}, int timeoutMs = 60000);
