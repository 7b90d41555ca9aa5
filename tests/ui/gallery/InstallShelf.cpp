// Gallery pictures of installing from Modrinth: the data pack world menu (the card's button is
// the browse page's).
#include "Gallery.h"

#include "ui/window/ContentInstaller.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

QWidget *worldMenu()
{
    QMenu *menu = ContentInstaller::makeWorldMenu(
        nullptr, u"Terralith Tweaks"_s, {u"New World"_s, u"Castle build (creative)"_s, u"Hardcore"_s});
    menu->setActiveAction(menu->actions().at(1));
    return menu;
}

const GalleryShelf shelf({
    {u"install-world-menu"_s, [] { return shotOfWidget(worldMenu()); }},
});

} // namespace
