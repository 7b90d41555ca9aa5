/*
 * Builds the widgets of the accounts page that outlive a list rebuild and returns pointers to them
 * in a plain struct. Below the page widget, Qt's parent chain owns them all, so the struct can be
 * copied freely and must not delete anything. The texts that depend on the account start empty
 * here, and the two buttons are left unconnected; the caller fills and connects them. The page is
 * one row: the scroll area takes the spare width and the preview panel keeps within fixed bounds.
 */
#include "ui/window/pages/AccountsPageFrame.h"

#include "ui/logic/WindowText.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/Badges.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/MoonClearance.h"
#include "ui/widgets/NightSky.h"
#include "ui/widgets/SkinView.h"
#include "ui/widgets/VerticalScrollArea.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/widgets/WrapRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int heroMinimumWidth = 300;

} // namespace

AccountsPageFrame buildAccountsPageFrame(QWidget *parent)
{
    AccountsPageFrame frame;
    frame.page = new QWidget(parent);
    auto *pageLayout = new QHBoxLayout(frame.page);
    pageLayout->setContentsMargins(28, 12, 28, 24);
    pageLayout->setSpacing(22);

    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    frame.list = new QWidget;
    frame.listLayout = new QVBoxLayout(frame.list);
    frame.listLayout->setContentsMargins(0, 0, 6, 0);
    frame.listLayout->setSpacing(12);
    auto *scroll = new VerticalScrollArea(frame.page);
    scroll->setWidget(frame.list);
    // Only the scroll area has a stretch factor, so it takes the width the panel leaves: of a 1000
    // pixel page, margins and spacing use 78 and the panel at most 372, which leaves the list at
    // least 550.
    pageLayout->addWidget(scroll, 1);

    auto *hero = new NightSky(frame.page);
    hero->cornerRadius = 20;
    // The rounded corners must show the page behind them.
    hero->setAttribute(Qt::WA_OpaquePaintEvent, false);
    // In a narrow window the panel gives up some width before the list has to.
    hero->setMinimumWidth(heroMinimumWidth);
    hero->setMaximumWidth(372);
    auto *heroLayout = new QVBoxLayout(hero);
    heroLayout->setContentsMargins(26, 24, 26, 22);
    // The texts and the badge keep to the left of the moon, whose place the panel's width sets.
    auto *headingBox = new QWidget(hero);
    auto *heading = new QVBoxLayout(headingBox);
    heading->setContentsMargins(0, 0, 0, 0);
    heroLayout->addWidget(headingBox);
    heading->addWidget(makeSectionLabel(windowText("Skin preview"), headingBox, "halvoranHeroTag"));
    auto *title = new ElidingLabel(headingBox);
    // An account name is shown as it is, not read as rich text.
    title->setTextFormat(Qt::PlainText);
    frame.heroTitle = title;
    frame.heroTitle->setObjectName(u"halvoranHeroTitle"_s);
    heading->addWidget(frame.heroTitle);
    auto *subRow = new WrapRow(8);
    frame.heroSub = new QLabel(headingBox);
    frame.heroSub->setObjectName(u"halvoranHeroSub"_s);
    subRow->addWidget(frame.heroSub);
    frame.modelBadge = makeBadge(QString(), accentLightColor, headingBox, 30, QPixmap());
    subRow->addWidget(frame.modelBadge);
    heading->addLayout(subRow);
    keepLeftOfMoon(hero, headingBox);
    frame.skinView = new SkinView(hero);
    frame.skinView->setMinimumHeight(300);
    heroLayout->addWidget(frame.skinView, 1);
    hero->anchor = frame.skinView;
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    frame.changeSkinButton =
        makeButton(windowText("Change skin"), "halvoranSecondary", hero, u"image"_s, 34);
    frame.refreshButton = makeButton(windowText("Refresh"), "halvoranSecondary", hero, u"refresh"_s, 34);
    buttons->addWidget(frame.changeSkinButton);
    buttons->addWidget(frame.refreshButton);
    buttons->addStretch();
    heroLayout->addLayout(buttons);
    pageLayout->addWidget(hero);
    return frame;
}
