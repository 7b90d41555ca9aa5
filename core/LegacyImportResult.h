#pragma once

#include <QString>
#include <QStringList>

namespace LegacyImport {

// What one import from the previous launcher did. The copy functions add their counts and
// error lines to the one their caller passes in.
struct Result {
    bool ran = false; // got past the early exits
    QString source;   // the previous launcher's folder used
    QStringList accountsAdded;
    QStringList accountsSkipped;
    QString mainInstance; // folder name of the old main instance; empty when none
    QStringList otherInstances;
    int filesCopied = 0;
    int filesKeptExisting = 0; // not copied because the destination already existed
    int worlds = 0;
    int mods = 0;
    bool memoryCarried = false;
    QStringList errors; // one line per failed copy

    // One line for the log: what was imported from where, or why nothing was.
    QString summary() const;
};

} // namespace LegacyImport
