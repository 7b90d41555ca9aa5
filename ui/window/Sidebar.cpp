/*
 * Lays the window's navigation out as one narrow column and tightens it when the height runs
 * short. The constructor adds the parts from top to bottom through addPart and addGap, which also
 * record them for later. fitHeight sums up what is recorded, lets fitSidebar decide on the logo
 * and the gaps, and applies the answer. It runs on a resize and when the more button comes or
 * goes. Clicks leave through the host's showPage with a page key.
 */
#include "ui/window/Sidebar.h"

#include "ui/logic/SidebarFit.h"
#include "ui/logic/WindowText.h"
#include "ui/theme/MoonLogo.h"
#include "ui/widgets/RailButton.h"
#include "ui/window/InstanceRail.h"
#include "ui/window/PageKeys.h"

#include <QEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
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
    m_layout = new QVBoxLayout(this);
    // The side margins leave room for the rail's area, which is wider than its buttons. Every
    // room between the parts, the top and bottom margins too, is a gap of its own that can give
    // way.
    m_layout->setContentsMargins(14 - InstanceRail::ringRoom, 0, 14 - InstanceRail::ringRoom, 0);
    // The layout adds no spacing of its own, which fitHeight could neither count nor shrink.
    m_layout->setSpacing(0);
    addGap(18);

    auto *logo = new QToolButton(this);
    logo->setObjectName(u"halvoranLogoBtn"_s);
    logo->setIcon(QIcon(moonPixmap(30, 2.0)));
    logo->setIconSize(QSize(30, 30));
    logo->setFixedSize(48, 48);
    logo->setCursor(Qt::PointingHandCursor);
    logo->setToolTip(u"Halvoran Client"_s);
    connect(logo, &QToolButton::clicked, this, [this] { m_host.showPage(PageKey::home); });
    m_logo = logo;
    addPart(logo, 20);

    addPart(addPageButton(windowText("Home"), u"home"_s, PageKey::home), 6);
    addPart(addPageButton(windowText("Library"), u"library"_s, PageKey::library), 6);
    addPart(addPageButton(windowText("Browse Modrinth"), u"compass"_s, PageKey::browse), 6);
    addPart(addPageButton(windowText("Accounts & skin"), u"user"_s, PageKey::accounts), 6);
    addPart(addPageButton(windowText("Console"), u"terminal"_s, PageKey::console), 14);
    // The rail's first button stands where it would without the room for the focus ring.
    addPart(makeSeparator(this), 14 - InstanceRail::ringRoom);

    // The only item with a stretch, so the rail takes the height the other parts leave over. It is
    // not in m_parts; fitHeight accounts for it through railNeeds.
    m_layout->addWidget(rail.buildArea(this), 1, Qt::AlignHCenter);
    // Read before the gap is added, so it is that gap's index: eight gaps stand above it here,
    // which makes it 8.
    m_gapBelowRail = m_gaps.size();
    addGap(6);
    // The rail says how many instances it cannot show; the Library lists them all.
    m_more = rail.buildMoreButton(this);
    m_more->installEventFilter(this);
    connect(&rail, &InstanceRail::moreClicked, this, [this] { m_host.showPage(PageKey::library); });
    addPart(m_more, 12);

    QAbstractButton *newInstance =
        addPageButton(windowText("New instance"), u"plus"_s, PageKey::newInstance);
    newInstance->setProperty("role", u"newInstance"_s);
    addPart(newInstance, 12);
    addPart(makeSeparator(this), 12);
    addPart(addPageButton(windowText("Settings"), u"settings"_s, PageKey::settings), 14);
}

Sidebar::~Sidebar() = default;

void Sidebar::addPart(QWidget *part, int gapBelow)
{
    m_layout->addWidget(part, 0, Qt::AlignHCenter);
    m_parts.append(part);
    addGap(gapBelow);
}

void Sidebar::addGap(int height)
{
    auto *gap = new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout->addSpacerItem(gap);
    // The two lists grow together, so an index means the same gap in both. The designed height is
    // kept apart because changeSize overwrites the spacer's own.
    m_gaps.append(gap);
    m_designedGaps.append(height);
}

bool Sidebar::eventFilter(QObject *watched, QEvent *event)
{
    // These events follow the button's own show and hide, even while the whole sidebar is not on
    // screen, and so match the isHidden tests in fitHeight.
    if (watched == m_more
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        fitHeight();
    return QFrame::eventFilter(watched, event);
}

void Sidebar::resizeEvent(QResizeEvent *event)
{
    fitHeight();
    QFrame::resizeEvent(event);
}

void Sidebar::fitHeight()
{
    int fixed = 0;
    // isHidden and not isVisible, which would be false for all parts until the window is shown.
    // The logo is left out because it is passed as the optional height.
    for (const QWidget *part : std::as_const(m_parts))
        if (part != m_logo && !part->isHidden())
            fixed += part->minimumHeight();
    QList<int> designed = m_designedGaps;
    // Without the more button the rail's gap below is the one above New instance alone.
    if (m_more->isHidden())
        designed[m_gapBelowRail] = 0;
    const SidebarFit fit = fitSidebar({.fixedHeight = fixed,
                                       .optionalHeight = m_logo->minimumHeight(),
                                       .gaps = designed,
                                       .railNeeds = InstanceRail::oneButtonHeight()},
                                      height());
    // Equal means the logo has to flip: it is hidden and should show, or it shows and should hide.
    // This must be read before setVisible changes the answer.
    bool changed = m_logo->isHidden() == fit.optionalShown;
    m_logo->setVisible(fit.optionalShown);
    for (qsizetype i = 0; i < m_gaps.size(); ++i) {
        // A gap that already has its height is skipped, so a resize that alters nothing costs no
        // new layout pass.
        if (m_gaps.at(i)->sizeHint().height() == fit.gaps.at(i))
            continue;
        m_gaps.at(i)->changeSize(0, fit.gaps.at(i), QSizePolicy::Minimum, QSizePolicy::Fixed);
        changed = true;
    }
    if (changed) {
        // A layout does not notice changeSize on a spacer by itself, so it is told to drop its
        // cached sizes and lay out at once.
        m_layout->invalidate();
        m_layout->activate();
    }
}

QAbstractButton *Sidebar::addPageButton(const QString &tooltip, const QString &iconName,
                                        const QString &page)
{
    auto *button = new RailButton(tooltip, iconName, this);
    button->setObjectName(u"halvoranNav"_s);
    button->setCheckable(true);
    button->setAutoExclusive(false);
    m_pageButtons.insert(page, button);
    // The key is captured by value, since the parameter is a reference that ends with this call.
    connect(button, &QAbstractButton::clicked, this, [this, page] { m_host.showPage(page); });
    return button;
}
