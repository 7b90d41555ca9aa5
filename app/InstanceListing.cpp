#include "app/InstanceListing.h"

#include "app/CommandLine.h"
#include "core/Instances.h"

using namespace Qt::StringLiterals;

namespace {

// The launcher can start these: the main instance, plain and Fabric instances.
bool isSupported(const Instances::Info &record)
{
    return record.isMain || record.loader == "fabric"_L1 || record.loader == "vanilla"_L1;
}

void printListing(const QString &legacyDir)
{
    for (const Instances::Info &record : Instances::list(legacyDir)) {
        qInfo("INSTANCE id=%s name=%s version=%s loader=%s pending=%d supported=%d game=%s mem=%d",
              qPrintable(record.id), qPrintable(record.name),
              qPrintable(Instances::displayVersion(record)), qPrintable(record.loader),
              record.pending ? 1 : 0, isSupported(record) ? 1 : 0, qPrintable(record.gameDir),
              record.maxMemoryMb);
    }
}

} // namespace

namespace InstanceListing {

int run(const CommandLine &commandLine)
{
    printListing(commandLine.value(commandLine.legacyDir));
    return 0;
}

} // namespace InstanceListing
