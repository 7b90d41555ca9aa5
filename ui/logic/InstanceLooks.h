#pragma once

#include "core/InstanceRecord.h"

// Whether a rail button or a tile would show the two records the same way (name, icon, versions,
// kind, last play), so a view of hundreds of instances keeps the widgets it has. Pure.
bool looksAlike(const Instances::Info &a, const Instances::Info &b);

// The same for two listings, element by element.
bool looksAlike(const QList<Instances::Info> &a, const QList<Instances::Info> &b);
