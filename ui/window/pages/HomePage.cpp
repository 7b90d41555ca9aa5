#include "ui/window/pages/HomePage.h"

#include "ui/logic/BackgroundInstanceList.h"
#include "ui/widgets/MoonClearance.h"
#include "ui/widgets/NewsCard.h"
#include "ui/widgets/NightSky.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/SkinView.h"
#include "ui/widgets/TabOrder.h"
#include "ui/widgets/VerticalScrollArea.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/FolderOpening.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/HomeInstanceGrid.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

HomePage::HomePage(Host host, HomeSideColumn::Host side, const QImage &newsImage, QWidget *parent)
    : QWidget(parent)
    , m_host(std::move(host))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Never narrower than the hero needs: the side column gives way first.
    auto *scroll = new VerticalScrollArea(this);
    // The style sheet makes the page transparent; filling it anyway costs a pass over every
    // region the hero's animations repaint.
    scroll->viewport()->setAutoFillBackground(false);
    row->addWidget(scroll, 1);

    auto *content = new QWidget(scroll->viewport());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 4, 20, 28);
    column->setSpacing(14);
    // Handed over while empty, as in the side column.
    scroll->setWidget(content);

    column->addWidget(buildHero(content));
    column->addSpacing(6);

    auto *header = new QHBoxLayout;
    auto *sectionTitle = new QLabel(tr("Your instances"), content);
    sectionTitle->setObjectName(u"halvoranSectionTitle"_s);
    header->addWidget(sectionTitle);
    header->addStretch();
    m_viewLibrary = makeButton(tr("View library"), "halvoranSecondary", content, u"library"_s, 30);
    connect(m_viewLibrary, &QPushButton::clicked, this,
            [this] { m_host.showPage(PageKey::library); });
    header->addWidget(m_viewLibrary);
    column->addLayout(header);

    auto *gridHost = new QWidget(content);
    m_gridLayout = new QVBoxLayout(gridHost);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(gridHost);
    column->addWidget(buildNewsCard(content, newsImage));
    column->addStretch();

    // Made after the hero, the grid and the news: Tab takes the controls in the order they are
    // made and reads the left column first.
    m_sideColumn = new HomeSideColumn(std::move(side), this);
    row->addWidget(m_sideColumn, 0);
}

HomePage::~HomePage() = default;

QWidget *HomePage::buildHero(QWidget *parent)
{
    auto *sky = new NightSky(parent);
    sky->cornerRadius = 22;
    sky->setAttribute(Qt::WA_OpaquePaintEvent, false);
    sky->setFixedHeight(340);
    auto *hero = new QHBoxLayout(sky);
    hero->setContentsMargins(40, 24, 24, 18);
    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    left->addStretch();
    // The tag and the title keep to the left of the moon; the title wraps rather than run under
    // it or push the skin out of a narrow window.
    auto *heading = new QWidget(sky);
    auto *headingLayout = new QVBoxLayout(heading);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    headingLayout->setSpacing(10);
    m_heroTag = makeSectionLabel(tr("Halvoran Client"), heading, "halvoranHeroTag");
    headingLayout->addWidget(m_heroTag);
    auto *title = new QLabel(tr("Ready for another night?"), heading);
    title->setObjectName(u"halvoranHeroTitle"_s);
    title->setWordWrap(true);
    headingLayout->addWidget(title);
    left->addWidget(heading);
    keepLeftOfMoon(sky, heading);
    left->addSpacing(10);
    m_playButton = new PlayButton(sky);
    m_playButton->setObjectName(u"halvoranPlay"_s);
    connect(m_playButton, &QPushButton::clicked, this, [this] { m_host.play(); });
    m_playButton->onChevron = [this] { m_host.showInstanceSwitcher(); };
    left->addWidget(m_playButton);
    left->addSpacing(2);
    QPushButton *newInstance =
        makeButton(tr("New instance"), "halvoranSecondary", sky, u"plus"_s, 36);
    connect(newInstance, &QPushButton::clicked, this,
            [this] { m_host.showPage(PageKey::newInstance); });
    left->addWidget(newInstance, 0, Qt::AlignLeft);
    left->addStretch();
    hero->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    // The floor's rings reach a few pixels below the skin view; the hint stands clear under them.
    right->setSpacing(8);
    m_skinView = new SkinView(sky);
    m_skinView->setObjectName(u"halvoranSkin"_s);
    // Low enough that the view and the hint fit the hero's fixed height together; at 300 the
    // layout squeezed the hint up onto the floor's rings. Narrow enough to stay whole beside the
    // Play button in the smallest window; it is wider wherever there is room.
    m_skinView->setMinimumSize(150, 240);
    m_skinView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    right->addWidget(m_skinView, 1);
    auto *hint = new QLabel(tr("Drag to spin"), sky);
    hint->setObjectName(u"halvoranHint"_s);
    hint->setAlignment(Qt::AlignCenter);
    right->addWidget(hint);
    hero->addLayout(right, 0);
    sky->anchor = m_skinView;
    return sky;
}

QWidget *HomePage::buildNewsCard(QWidget *parent, const QImage &image)
{
    auto *card = new QFrame(parent);
    card->setObjectName(u"halvoranCard"_s);
    auto *layout = new QVBoxLayout(card);
    // The card draws no frame of its own: inset sideways, its heading and picture stood out of
    // line with "Your instances" and the tiles above them.
    layout->setContentsMargins(0, 16, 0, 16);
    auto *title = new QLabel(tr("What's new"), card);
    title->setObjectName(u"halvoranSectionTitle"_s);
    layout->addWidget(title);
    auto *caption = new QLabel(u"Halvoran %1"_s.arg(u"Build 3.3"_s), card);
    caption->setObjectName(u"halvoranRowCaption"_s);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    if (!image.isNull()) {
        auto *news = new NewsCard(image, tr("Halvoran on Windows"),
                                  QDate::currentDate().toString(Qt::ISODate), tr("UPDATE"), card);
        news->onClick = &openMakerWebSite;
        layout->addWidget(news);
    }
    return card;
}

void HomePage::showSelected(const Instances::Info &current)
{
    m_playButton->setToolTip(plainToolTip(tr("Play %1").arg(current.name)));
    m_heroTag->setText(current.name.toUpper());
}

void HomePage::refreshInstances()
{
    if (!m_listing) {
        m_listing = new BackgroundInstanceList(
            [this](const QList<Instances::Info> &listed) { showInstances(listed); }, this);
    }
    m_listing->request();
}

void HomePage::showInstances(const QList<Instances::Info> &listed)
{
    const QList<QWidget *> tiles =
        fillHomeInstanceGrid(m_gridLayout, listed, m_host.currentId(),
                             [this](const QString &id) { m_host.openInstance(id); });
    // New tiles would come last for Tab, after the news and the side column.
    placeInTabOrderAfter(m_viewLibrary, tiles);
}
