// Toggle switches that cannot be used: off, half way and on, next to the enabled ones.
#include "Gallery.h"
#include "ui/widgets/ToggleSwitch.h"

#include <QGridLayout>

using namespace Qt::StringLiterals;

namespace {

// Enabled in the top row, disabled in the bottom one, at the same knob positions.
QWidget *enabledAndDisabledToggles()
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    const double positions[] = {0.0, 0.5, 1.0};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            auto *toggle = new ToggleSwitch;
            toggle->setKnobPosition(positions[column]);
            toggle->setEnabled(row == 0);
            layout->addWidget(toggle, row, column);
        }
    }
    layout->setColumnStretch(3, 1);
    return grid;
}

const GalleryShelf shelf({
    {u"toggle-enabled-and-disabled"_s,
     [] { return shotOfWidget(enabledAndDisabledToggles(), QSize(200, 60)); }},
});

} // namespace
