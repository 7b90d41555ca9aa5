/*
 * Lays out the instances picked by homeGridInstances as clickable tiles in two equally wide
 * columns, in place of the layout's earlier content.
 */
#include "ui/window/pages/HomeInstanceGrid.h"

#include "ui/logic/InstanceOrdering.h"
#include "ui/widgets/InstanceTile.h"
#include "ui/widgets/LayoutHelpers.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

constexpr qsizetype homeTiles = 4;
constexpr int columns = 2;

} // namespace

QList<QWidget *> fillHomeInstanceGrid(QVBoxLayout *layout, const QList<Instances::Info> &listed,
                                      const QString &currentId,
                                      const std::function<void(const QString &id)> &open)
{
    clearLayout(layout);
    QWidget *host = layout->parentWidget();
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    const QList<Instances::Info> shown = homeGridInstances(listed, homeTiles);
    QList<QWidget *> tiles;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const Instances::Info &info = shown.at(i);
        auto *tile = new InstanceTile(info, info.id == currentId, host);
        // Copies the callback and the id, because open and info are references that no longer hold
        // when a click comes.
        tile->onClick = [open, id = info.id] { open(id); };
        // Fills row by row: i = 2 lands in row 1, column 0.
        grid->addWidget(tile, int(i / columns), int(i % columns));
        tiles.append(tile);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    return tiles;
}
