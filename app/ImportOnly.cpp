/*
 * Runs the import, then logs its summary, the restored entries recorded in the marker file and the
 * errors, and turns the error list into the exit code. The marker is read after the import, so
 * printRestored sees it as that run left it.
 */
#include "app/ImportOnly.h"

#include "app/CommandLine.h"
#include "core/JsonFile.h"
#include "core/LegacyImport.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

constexpr int copyFailedExitCode = 7;

void printRestored()
{
    // Without a readable marker no line is printed; a marker that lacks the key still gives one,
    // with empty brackets.
    const std::optional<QJsonObject> marker = readJsonFile(LegacyImport::markerPath());
    if (!marker)
        return;
    QStringList restored;
    for (const QJsonValue &path : marker->value("reconcileRestored"_L1).toArray())
        restored.append(path.toVariant().toString());
    qInfo("LEGACY_RECONCILE_RESULT [%s]", qPrintable(restored.join(u", "_s)));
}

} // namespace

namespace ImportOnly {

int run(const CommandLine &commandLine)
{
    const LegacyImport::Result result =
        LegacyImport::run(commandLine.value(commandLine.legacyDir), true);
    qInfo("LEGACY_IMPORT %s", qPrintable(result.summary()));
    printRestored();
    for (const QString &error : result.errors)
        qInfo("LEGACY_IMPORT_ERROR %s", qPrintable(error));
    return result.errors.isEmpty() ? 0 : copyFailedExitCode;
}

} // namespace ImportOnly
