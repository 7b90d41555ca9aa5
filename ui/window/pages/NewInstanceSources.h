#pragma once

#include "core/InstanceRecord.h"

#include <QList>
#include <QString>

#include <functional>

class QVBoxLayout;
class QWidget;

// The contents of the new-instance page's Source step: the "Start fresh" cards (the maker's
// pack, Fabric, vanilla) and the instances of the previous launcher, two to a row with a chip
// that says whether each can be copied, is in this launcher already or is not supported.
// Built from scratch on every call; the cards and rows report through the picks only. GUI thread.

struct NewInstanceSourcePicks {
    // A "Start fresh" card: "halvoran", "fabric" or "vanilla".
    std::function<void(const QString &source)> fresh;
    // A supported row of the previous launcher's list.
    std::function<void(const Instances::Info &instance)> old;
};

// Empties layout (the layout of column) and fills it. mainVersion: the game version the main
// instance plays; instances: the listing to take the previous launcher's instances from;
// copyRunning: a copy from the previous launcher runs, so the rows that would start another one
// wait and say why.
void fillNewInstanceSources(QVBoxLayout *layout, QWidget *column, const QString &mainVersion,
                            const QList<Instances::Info> &instances, bool copyRunning,
                            const NewInstanceSourcePicks &picks);
