#include "ui/window/Sidebar.h"

#include "ui/logic/WindowText.h"
#include "ui/theme/MoonLogo.h"
#include "ui/widgets/RailButton.h"
#include "ui/window/InstanceRail.h"
#include "ui/window/PageKeys.h"

#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QFrame *makeSeparator(QWidget *parent)
{
    auto *separator = new QFrame(parent);
    separator->setObjectName(u"halvoranSep"_s);
    separator->setFixedSize(28, 1);
    return separator;
}

} // namespace

Sidebar::Sidebar(Host host, InstanceRail &rail, QWidget *parent)
    : QFrame(parent)
    , m_host(std::move(host))
{
    setObjectName(u"halvoranSidebar"_s);
    setFixedWidth(76);
    auto *layout = new QVBoxLayout(this);
    // The margins leave room for the rail's area, which is wider than its buttons.
    layout->setContentsMargins(14 - InstanceRail::ringRoom, 18, 14 - InstanceRail::ringRoom, 14);
    layout->setSpacing(6);

    auto *logo = new QToolButton(this);
    logo->setObjectName(u"halvoranLogoBtn"_s);
    logo->setIcon(QIcon(moonPixmap(30, 2.0)));
    logo->setIconSize(QSize(30, 30));
    logo->setFixedSize(48, 48);
    logo->setCursor(Qt::PointingHandCursor);
    logo->setToolTip(u"Halvoran Client"_s);
    connect(logo, &QToolButton::clicked, this, [this] { m_host.showPage(PageKey::home); });
    layout->addWidget(logo, 0, Qt::AlignHCenter);

    layout->addSpacing(14);
    layout->addWidget(addPageButton(windowText("Home"), u"home"_s, PageKey::home), 0,
                      Qt::AlignHCenter);
    layout->addWidget(addPageButton(windowText("Library"), u"library"_s, PageKey::library), 0,
                      Qt::AlignHCenter);
    layout->addWidget(addPageButton(windowText("Browse Modrinth"), u"compass"_s, PageKey::browse),
                      0, Qt::AlignHCenter);
    layout->addWidget(addPageButton(windowText("Accounts & skin"), u"user"_s, PageKey::accounts), 0,
                      Qt::AlignHCenter);
    layout->addWidget(addPageButton(windowText("Console"), u"terminal"_s, PageKey::console), 0,
                      Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(makeSeparator(this), 0, Qt::AlignHCenter);
    // The rail's first button stands where it would without the room for the focus ring.
    layout->addSpacing(8 - InstanceRail::ringRoom);

    layout->addWidget(rail.buildArea(this), 1, Qt::AlignHCenter);
    // The rail says how many instances it cannot show; the Library lists them all.
    layout->addWidget(rail.buildMoreButton(this), 0, Qt::AlignHCenter);
    connect(&rail, &InstanceRail::moreClicked, this, [this] { m_host.showPage(PageKey::library); });

    layout->addSpacing(6);
    QAbstractButton *newInstance =
        addPageButton(windowText("New instance"), u"plus"_s, PageKey::newInstance);
    newInstance->setProperty("role", u"newInstance"_s);
    layout->addWidget(newInstance, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(makeSeparator(this), 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(addPageButton(windowText("Settings"), u"settings"_s, PageKey::settings), 0,
                      Qt::AlignHCenter);
}

Sidebar::~Sidebar() = default;

QAbstractButton *Sidebar::addPageButton(const QString &tooltip, const QString &iconName,
                                        const QString &page)
{
    auto *button = new RailButton(tooltip, iconName, this);
    button->setObjectName(u"halvoranNav"_s);
    button->setCheckable(true);
    button->setAutoExclusive(false);
    m_pageButtons.insert(page, button);
    connect(button, &QAbstractButton::clicked, this, [this, page] { m_host.showPage(page); });
    return button;
}
