// The selected instance, the texts that follow it or the account, and the instance switcher.
#include "ui/window/HomeWindow.h"

#include "core/Instances.h"
#include "core/Paths.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/InstancePopup.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/PlayButton.h"

#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int instancePageIndex = 1;
// Room for the title, a few rows and the folder row, even with the Play button near the bottom
// of the screen.
constexpr int minimumSwitcherHeight = 360;

} // namespace

void HomeWindow::selectInstance(const QString &id, bool announce)
{
    selectInstance(id, announce, Instances::list());
}

void HomeWindow::selectInstance(const QString &id, bool announce,
                                const QList<Instances::Info> &listed)
{
    const Instances::Info *picked = Instances::findIn(listed, id);
    if (!picked)
        picked = Instances::findIn(listed, Instances::mainId());
    const Instances::Info found = picked ? *picked : Instances::Info();
    // A launch works on the instance of its Play press; another pick waits for its end.
    if (const QString refusal = playController->attempt().selectionRefusal(found.id);
        !refusal.isEmpty()) {
        showToast(refusal);
        return;
    }
    showSelected(found, announce);
}

void HomeWindow::showSelected(const Instances::Info &found, bool announce)
{
    m_rail->setSelected(found);
    const Instances::Info &current = m_rail->selected();
    Instances::setSelected(current.id);
    if (m_playButton && !playController->isLaunching())
        updatePlayButton();
    if (m_playButton)
        m_playButton->setToolTip(plainToolTip(tr("Play %1").arg(current.name)));
    if (m_heroTag)
        m_heroTag->setText(current.name.toUpper());
    if (m_pages && m_pages->currentIndex() == instancePageIndex)
        rebuildInstancePage();
    refreshBrowseTarget();
    refreshDeleteInstanceUi();
    if (!announce)
        return;
    appendConsoleLine(u"launcher"_s, u"Selected instance %1 (%2)"_s.arg(
                                         current.name, Instances::displayVersion(current)));
    showToast(current.pending
                  ? tr("%1 will be copied from your old launcher when you press Play.")
                        .arg(current.name)
                  : tr("Playing %1").arg(current.name));
}

QString HomeWindow::selectedGameDir() const
{
    // An instance still in the previous launcher has no folder here yet.
    const Instances::Info &current = selectedInstance();
    return Paths::gameDirFor(current.pending ? QString() : current.gameDir);
}

void HomeWindow::updateGreeting()
{
    if (!m_greetingLabel)
        return;
    const int hour = QTime::currentTime().hour();
    const QString greeting = hour < 12   ? tr("Good morning")
                             : hour < 18 ? tr("Good afternoon")
                                         : tr("Good evening");
    const bool signedIn = !account().uuid.isEmpty() && !account().name.isEmpty();
    m_greetingLabel->setText(signedIn ? greeting + u", "_s + account().name : greeting);
}

QList<InstanceEntry> HomeWindow::instanceEntries() const
{
    QList<InstanceEntry> entries;
    for (const Instances::Info &instance : Instances::list()) {
        InstanceEntry entry;
        entry.id = instance.id;
        entry.name = instance.name;
        entry.main = instance.isMain;
        entry.pending = instance.pending;
        entry.supported =
            instance.isMain || instance.loader == "fabric"_L1 || instance.loader == "vanilla"_L1;
        entry.current = instance.id == selectedInstance().id;
        entry.subtitle = instance.pending && entry.supported
                             ? tr("%1 · copied on first Play").arg(Instances::displayVersion(instance))
                             : Instances::displayVersion(instance);
        entry.iconKey = resolveIconKey(instance);
        entry.iconFolder = instance.folder;
        entries.append(entry);
    }
    return entries;
}

void HomeWindow::showInstanceSwitcher()
{
    auto *popup = new InstancePopup(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFixedWidth(392);
    const QPoint topLeft =
        m_playButton ? m_playButton->mapToGlobal(m_playButton->rect().bottomLeft()) + QPoint(-18, -12)
                   : QPoint();
    // A long list scrolls inside the pop-up rather than running off the screen.
    if (const QScreen *screen = m_playButton ? m_playButton->screen() : nullptr)
        popup->setMaximumHeight(std::max(screen->availableGeometry().bottom() + 1 - topLeft.y(),
                                         minimumSwitcherHeight));
    popup->setEntries(instanceEntries());
    popup->onPick = [this](const QString &id) {
        if (playController->isLaunching() && id != selectedInstance().id) {
            showToast(tr("A game is still starting. Pick another instance in a moment."));
            return;
        }
        selectInstance(id, true);
    };
    popup->onOpenFolder = [this] { onOpenInstanceFolder(); };
    popup->adjustSize();
    if (m_playButton)
        popup->move(topLeft);
    popup->show();
}
