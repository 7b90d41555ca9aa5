/*
 * Offers two folder buttons and a reset of the launch settings for one instance.
 * resetLaunchSettings refuses while the instance is busy, waits for a second click, and then
 * writes through Instances::resetLaunchSettings. Only after that write succeeded does it call
 * m_resetControls and refreshViews, so what the window shows follows the stored state.
 */
#include "ui/window/pages/OptionsPreferencesTab.h"

#include "core/InstanceEdits.h"
#include "core/Paths.h"
#include "ui/logic/WindowText.h"
#include "ui/widgets/CardKit.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/FolderOpening.h"
#include "ui/window/pages/OptionsBuilders.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// m_resetButton is made in the initialiser list with this page as its parent and placed in its row
// further down. It is a member because resetLaunchSettings changes its text.
OptionsPreferencesTab::OptionsPreferencesTab(const Instances::Info &instance,
                                             InstanceOptionsActions actions,
                                             std::function<void()> resetControls, QWidget *parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_actions(std::move(actions))
    , m_resetControls(std::move(resetControls))
    , m_resetButton(makeButton(windowText("Reset launch settings"), "halvoranSecondary", this,
                               u"refresh"_s, 34))
{
    // Both lambdas capture this by value, as the local is gone by the time a button is clicked. An
    // instance with no folder of its own opens the default one, and /mods is added to whichever
    // was chosen.
    const QString gameDir = instance.gameDir.isEmpty() ? Paths::defaultGameDir() : instance.gameDir;
    QVBoxLayout *page = makeOptPageLayout(this, windowText("Preferences"), QString());
    QFrame *card = makeCard(this);
    QVBoxLayout *layout = makeCardLayout(card);

    auto *folders = new QWidget(card);
    auto *folderButtons = new QHBoxLayout(folders);
    folderButtons->setContentsMargins(0, 0, 0, 0);
    folderButtons->setSpacing(8);
    QPushButton *folderButton =
        makeButton(windowText("Open folder"), "halvoranSecondary", folders, u"folder"_s, 34);
    QPushButton *modsButton =
        makeButton(windowText("Open mods"), "halvoranSecondary", folders, u"folder"_s, 34);
    folderButtons->addWidget(folderButton);
    folderButtons->addWidget(modsButton);
    connect(folderButton, &QPushButton::clicked, this, [gameDir] { openFolder(gameDir); });
    connect(modsButton, &QPushButton::clicked, this,
            [gameDir] { openFolder(gameDir + u"/mods"_s); });
    layout->addWidget(makeCardRow(windowText("Instance folder"),
                                  windowText("Worlds, mods, resource packs and settings live here."),
                                  folders, card));
    layout->addWidget(makeDivider(card));
    layout->addWidget(makeCardRow(windowText("Reset launch settings"),
                                  windowText("Memory, Java arguments, window size, fullscreen and "
                                            "the join-server option go back to the launcher "
                                            "defaults. Your worlds and mods are not touched."),
                                  m_resetButton, card));
    connect(m_resetButton, &QPushButton::clicked, this, [this] { resetLaunchSettings(); });
    page->addWidget(card);
    page->addStretch();
}

void OptionsPreferencesTab::resetLaunchSettings()
{
    if (m_actions.instanceBusy(m_instance.id)) {
        m_actions.toast(windowText("Close Minecraft first."));
        return;
    }
    // A click refused by the busy check returns before this and leaves the armed state as it was.
    if (!m_resetArmed) {
        m_resetArmed = true;
        m_resetButton->setText(windowText("Click again to reset"));
        return;
    }
    // Disarmed before the write, so after a failure the user has to click twice again.
    m_resetArmed = false;
    m_resetButton->setText(windowText("Reset launch settings"));
    QString error;
    if (!Instances::resetLaunchSettings(m_instance.id, &error)) {
        m_actions.toast(error);
        return;
    }
    // Has to hold a callable, as calling an empty std::function throws. After a failed write it is
    // not reached, and the other tabs keep their values.
    m_resetControls();
    m_actions.toast(windowText("Launch settings are back to the launcher defaults."));
    m_actions.refreshViews(m_instance.id);
}
