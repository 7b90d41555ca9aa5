#pragma once

#include "core/InstanceRecord.h"

#include <QList>
#include <QString>

#include <functional>

class QVBoxLayout;
class QWidget;

// The home page's grid under "Your instances": the main instance first, then the most recently
// played, four at most, two to a row. Empties layout and fills it again; the tiles are children
// of the layout's widget and call open with their instance's id. Returns the tiles in the
// grid's order. GUI thread.
QList<QWidget *> fillHomeInstanceGrid(QVBoxLayout *layout, const QList<Instances::Info> &listed,
                          const QString &currentId,
                          const std::function<void(const QString &id)> &open);
