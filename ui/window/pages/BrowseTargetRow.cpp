/*
 * Shows the instance that installs land in and lets the player change it from a pop-up. The state
 * that matters is m_chosenId: choose() and a pick in the pop-up write it, target() resolves it
 * afresh on every call, and entries() marks it in the list. The constructor leaves icon and name
 * blank, and neither way of choosing redraws them, so showTarget() has to run once at the start
 * and again after each change. A pick is reported through onPicked for that purpose.
 */
#include "ui/window/pages/BrowseTargetRow.h"

#include "ui/logic/BrowseTarget.h"
#include "ui/logic/WindowText.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/Faces.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/InstancePopup.h"
#include "ui/widgets/WidgetFactories.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int iconSize = 28;
constexpr int rowHeight = 40;
constexpr int rowMaximumWidth = 300;
constexpr double pictureRatio = 2.0;
constexpr int popupWidth = 392;
constexpr int minimumPopupHeight = 240;

// The row takes the clicks for everything laid into it.
template<typename Label>
Label *mouseTransparent(Label *label)
{
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

BrowseTargetRow::BrowseTargetRow(Host host, QWidget *parent)
    : ClickRow(parent)
    , m_host(std::move(host))
{
    setObjectName(u"halvoranAccountRow"_s);
    setFixedHeight(rowHeight);
    setMaximumWidth(rowMaximumWidth);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 10, 4);
    layout->setSpacing(8);
    m_icon = mouseTransparent(new QLabel(this));
    m_icon->setFixedSize(iconSize, iconSize);
    layout->addWidget(m_icon);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    QLabel *caption = mouseTransparent(makePlainLabel(windowText("Installing to"), {}, this));
    caption->setObjectName(u"halvoranTargetCaption"_s);
    lines->addWidget(caption);
    // A long name is cut with an ellipsis (the row's tool tip shows it whole) before the row
    // would reach into the tabs.
    m_name = mouseTransparent(makeElidingLabel(QString(), {}, this));
    m_name->setObjectName(u"halvoranTargetName"_s);
    lines->addWidget(m_name);
    layout->addLayout(lines, 1);
    auto *chevron = mouseTransparent(new QLabel(this));
    chevron->setPixmap(iconPixmap(u"chevron-down"_s, mutedTextColor, 16, pictureRatio));
    layout->addWidget(chevron);
    onClick = [this] { showPopup(); };
}

void BrowseTargetRow::choose(const QString &instanceId)
{
    if (!instanceId.isEmpty())
        m_chosenId = instanceId;
}

Instances::Info BrowseTargetRow::target() const
{
    // The fallback is never written back to m_chosenId, so the player's choice counts again as
    // soon as that instance is usable.
    return browseTargetFor(m_chosenId, m_host.currentInstance());
}

void BrowseTargetRow::showTarget(bool newInstance)
{
    if (newInstance) {
        m_icon->setPixmap(makeIconTile(u"plus"_s, iconSize, pictureRatio));
        m_name->setText(windowText("A new instance"));
        // Clears the tip of an instance shown before.
        setToolTip(QString());
    } else {
        const Instances::Info shown = target();
        m_icon->setPixmap(renderInstanceIcon(resolveIconKey(shown), shown.name, iconSize,
                                             shown.folder, pictureRatio));
        // The two-argument arg() fills both places in one pass, so a name that itself contains
        // "%2" stays intact.
        m_name->setText(u"%1 · %2"_s.arg(shown.name, m_host.gameVersion(shown)));
        // The row takes the mouse for its labels, so it carries the whole name a narrow row cuts.
        setToolTip(m_name->text());
    }
    setAccessibleName(u"%1 %2"_s.arg(windowText("Installing to"), m_name->text()));
}

QList<InstanceEntry> BrowseTargetRow::entries() const
{
    // The raw choice, not its fallback: a chosen instance that can't be used yet shows as such.
    const QString reference = m_chosenId.isEmpty() ? m_host.currentInstance().id : m_chosenId;
    QList<InstanceEntry> entries = m_host.instanceEntries();
    for (InstanceEntry &entry : entries) {
        // Compares with the stored choice, so no row is current when that id is not in the list.
        entry.current = entry.id == reference;
        entry.supported = entry.supported && !entry.pending;
        if (entry.pending)
            entry.subtitle = windowText("Copy it into Halvoran first");
    }
    return entries;
}

void BrowseTargetRow::showPopup()
{
    // Each click makes a new pop-up owned by the window; without delete-on-close they would pile
    // up there.
    auto *popup = new InstancePopup(window());
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFixedWidth(popupWidth);
    const QPoint corner = mapToGlobal(QPoint(width(), height()));
    // QRect::bottom() is one less than the true edge, hence the + 1. With bottom() 1039 and the
    // corner at 300 the limit is 740; with the corner at 900 only 140 would be left, so 240
    // applies.
    if (const QScreen *shownOn = screen())
        popup->setMaximumHeight(std::max(shownOn->availableGeometry().bottom() + 1 - corner.y(),
                                         minimumPopupHeight));
    popup->setEntries(entries());
    popup->onPick = [this](const QString &id) {
        // Stored before onPicked runs, so target() already answers with the new instance there.
        m_chosenId = id;
        if (onPicked)
            onPicked();
    };
    popup->onOpenFolder = [this] { m_host.openInstanceFolder(); };
    popup->adjustSize();
    // Puts the right edge 18 pixels beyond the row's: a corner at x 1000 and a width of 392 give a
    // left edge of 626 and a right edge of 1018.
    popup->move(corner.x() - popup->width() + 18, corner.y() - 12);
    popup->show();
}
