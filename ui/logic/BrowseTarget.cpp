/*
 * Answers with the current instance when the chosen id is empty, not found or still pending.
 */
#include "ui/logic/BrowseTarget.h"

#include "core/Instances.h"

Instances::Info browseTargetFor(const QString &targetId, const Instances::Info &current)
{
    Instances::Info chosen;
    if (!targetId.isEmpty() && Instances::find(targetId, &chosen) && !chosen.pending)
        return chosen;
    return current;
}
