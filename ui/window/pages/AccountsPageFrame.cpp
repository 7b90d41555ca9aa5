#include "ui/window/pages/AccountsPageFrame.h"

#include "ui/logic/WindowText.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/Badges.h"
#include "ui/widgets/NightSky.h"
#include "ui/widgets/SkinView.h"
#include "ui/widgets/WidgetFactories.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AccountsPageFrame buildAccountsPageFrame(QWidget *parent)
{
    AccountsPageFrame frame;
    frame.page = new QWidget(parent);
    auto *pageLayout = new QHBoxLayout(frame.page);
    pageLayout->setContentsMargins(28, 12, 28, 24);
    pageLayout->setSpacing(22);

    frame.list = new QWidget;
    frame.listLayout = new QVBoxLayout(frame.list);
    frame.listLayout->setContentsMargins(0, 0, 6, 0);
    frame.listLayout->setSpacing(12);
    auto *scroll = new QScrollArea(frame.page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(frame.list);
    pageLayout->addWidget(scroll, 1);

    auto *hero = new NightSky(frame.page);
    hero->cornerRadius = 20;
    // The rounded corners must show the page behind them.
    hero->setAttribute(Qt::WA_OpaquePaintEvent, false);
    hero->setFixedWidth(372);
    auto *heroLayout = new QVBoxLayout(hero);
    heroLayout->setContentsMargins(26, 24, 26, 22);
    heroLayout->addWidget(makeSectionLabel(windowText("Skin preview"), hero, "halvoranHeroTag"));
    frame.heroTitle = new QLabel(hero);
    frame.heroTitle->setObjectName(u"halvoranHeroTitle"_s);
    heroLayout->addWidget(frame.heroTitle);
    auto *subRow = new QHBoxLayout;
    subRow->setSpacing(8);
    frame.heroSub = new QLabel(hero);
    frame.heroSub->setObjectName(u"halvoranHeroSub"_s);
    subRow->addWidget(frame.heroSub);
    frame.modelBadge = makeBadge(QString(), accentLightColor, hero, 30, QPixmap());
    subRow->addWidget(frame.modelBadge);
    subRow->addStretch();
    heroLayout->addLayout(subRow);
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
