/*
 * Builds the page that shows an instance's loader and versions and changes them through
 * PlatformChange. The info card and the change card take turns: changeVersion swaps to the picker,
 * and Cancel or a written apply swaps back. m_current and m_loaderOverride are this page's own
 * copy of the installed state; apply and reset rewrite them only after the write succeeded, then
 * update the labels and call refreshViews. apply passes the busy state on inside subject(), while
 * changeVersion, repair and reset also check it themselves and stop with a toast.
 */
#include "ui/window/pages/OptionsPlatformTab.h"

#include "core/Paths.h"
#include "ui/logic/VersionRepair.h"
#include "ui/logic/WindowText.h"
#include "ui/widgets/CardKit.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/pages/OptionsBuilders.h"
#include "ui/window/pages/VersionPicker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The picker gets makeRow as a function pointer, so this one width lines up the controls of the
// rows it makes.
constexpr int boxWidth = 240;

QWidget *makeRow(const QString &title, const QString &hint, QWidget *control, QWidget *parent)
{
    control->setFixedWidth(boxWidth);
    return makeCardRow(title, hint, control, parent);
}

} // namespace

// The members are set before any card is built, because the builders read them: buildInfoCard asks
// resetAllowed(), which needs m_current and m_loaderOverride, and buildChangeCard has to use
// m_actions, as the parameter was moved from.
OptionsPlatformTab::OptionsPlatformTab(const Instances::Info &instance, const InstanceFacts &facts,
                                       InstanceOptionsActions actions, QWidget *parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_current(facts)
    , m_loaderOverride(instance.fabricLoaderOverride)
    , m_actions(std::move(actions))
{
    QVBoxLayout *page = makeOptPageLayout(this, windowText("Platform"), QString());
    page->addWidget(buildInfoCard());
    if (m_instance.isMain) {
        page->addWidget(buildLockCard());
    } else if (!supported()) {
        page->addWidget(makeHint(windowText("This instance uses a loader Halvoran can't launch "
                                               "yet, so its version can't be changed here."),
                                 this, true));
    }
    page->addWidget(buildChangeCard());
    page->addStretch();
}

// makeInfoRow hands each value label back through its last argument; apply and showCurrentLoader
// write into these labels later, so the rows themselves are not rebuilt.
QFrame *OptionsPlatformTab::buildInfoCard()
{
    m_infoCard = makeCard(this);
    auto *layout = new QVBoxLayout(m_infoCard);
    layout->setContentsMargins(18, 14, 18, 16);
    layout->setSpacing(2);
    layout->addWidget(makeCardTitle(windowText("Installation info"), m_infoCard));
    layout->addSpacing(6);
    layout->addWidget(makeInfoRow(windowText("Platform"),
                                  platformLabel(m_instance.isMain, m_current.loader), m_infoCard,
                                  &m_platformValue));
    layout->addWidget(makeInfoRow(windowText("Game version"), m_current.gameVersion, m_infoCard,
                                  &m_gameVersionValue));
    layout->addWidget(makeInfoRow(windowText("Fabric version"),
                                  fabricVersionText(m_current.loader, m_current.loaderVersion,
                                                       windowText("Latest (automatic)")),
                                  m_infoCard, &m_loaderValue));
    layout->addSpacing(10);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_changeButton =
        makeButton(windowText("Change version"), "halvoranPrimary", m_infoCard, u"pencil"_s, 34);
    m_repairButton =
        makeButton(windowText("Repair"), "halvoranSecondary", m_infoCard, u"wrench"_s, 34);
    m_resetButton =
        makeButton(windowText("Reset"), "halvoranSecondary", m_infoCard, u"refresh"_s, 34);
    buttons->addWidget(m_changeButton);
    buttons->addWidget(m_repairButton);
    buttons->addWidget(m_resetButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Set once, because supported() depends on m_instance, which nothing here rewrites. Reset
    // depends on the current loader too, so showCurrentLoader sets it again. Repair has no such
    // condition and stays clickable when the loader can't be changed.
    m_changeButton->setEnabled(supported());
    m_resetButton->setEnabled(resetAllowed());
    connect(m_changeButton, &QPushButton::clicked, this, [this] { changeVersion(); });
    connect(m_repairButton, &QPushButton::clicked, this, [this] { repair(); });
    connect(m_resetButton, &QPushButton::clicked, this, [this] { reset(); });
    return m_infoCard;
}

QFrame *OptionsPlatformTab::buildLockCard()
{
    QFrame *card = makeCard(this);
    card->setObjectName(u"optLockCard"_s);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    auto *title = new QLabel(
        windowText("Minecraft %1 is locked by Halvoran").arg(m_current.gameVersion), card);
    title->setObjectName(u"optLockTitle"_s);
    // Plain text, so that markup characters in a game version would show as written instead of
    // being read as rich text.
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    layout->addWidget(makeHint(
        windowText("Halvoran Client is built for Minecraft %1, so the game version stays put. The "
                   "Fabric loader can be changed: use Change version to pick a 0.20+ loader. To "
                   "try another Minecraft version, create a new Fabric instance (+ in the "
                   "sidebar).")
            .arg(m_current.gameVersion),
        card, true));
    return card;
}

QFrame *OptionsPlatformTab::buildChangeCard()
{
    m_changeCard = makeCard(this);
    auto *layout = new QVBoxLayout(m_changeCard);
    layout->setContentsMargins(18, 14, 18, 16);
    layout->setSpacing(8);
    layout->addWidget(makeCardTitle(windowText("Change version"), m_changeCard));
    m_picker = new VersionPicker(m_actions.get,
                                 {.gameVersionTitle = windowText("Game version"),
                                  .loaderTitle = windowText("Fabric version"),
                                  .makeRow = &makeRow,
                                  .spacing = layout->spacing(),
                                  .loaderRowFollowsInstance = false},
                                 m_changeCard);
    layout->addWidget(m_picker);
    layout->addWidget(makeHint(windowText("Mods built for another game version may not load "
                                             "after a change. Worlds and settings are kept."),
                               m_changeCard, true));
    m_status = makeHint(QString(), m_changeCard, true);
    layout->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *cancel =
        makeButton(windowText("Cancel"), "halvoranSecondary", m_changeCard, QString(), 34);
    m_applyButton =
        makeButton(windowText("Apply"), "halvoranPrimary", m_changeCard, u"check"_s, 34);
    buttons->addWidget(cancel);
    buttons->addWidget(m_applyButton);
    layout->addLayout(buttons);
    // The label sits below the picker and the hint, so it is made after them and passed in here.
    // apply() puts its own outcome into the same line.
    m_picker->setStatusLine(m_status);
    m_changeCard->hide();

    // Apply follows the picker's lists: each signal enables the button, or disables it when
    // listsLoaded() is false.
    connect(m_picker, &VersionPicker::listsChanged, this,
            [this] { m_applyButton->setEnabled(m_picker->listsLoaded()); });
    connect(cancel, &QPushButton::clicked, this, [this] { showChangeCard(false); });
    connect(m_applyButton, &QPushButton::clicked, this, [this] { apply(); });
    return m_changeCard;
}

bool OptionsPlatformTab::supported() const
{
    return PlatformChange::isChangeable(m_instance);
}

// An own Fabric instance can be reset whatever its loader version is, the main one only while it
// has an override to drop. For the main instance on Fabric with the override 0.20.1 this gives
// true; once reset() has emptied the override it gives false.
bool OptionsPlatformTab::resetAllowed() const
{
    return supported() && m_current.loader == "fabric"_L1
           && (!m_instance.isMain || !m_loaderOverride.isEmpty());
}

void OptionsPlatformTab::showChangeCard(bool show)
{
    m_changeCard->setVisible(show);
    m_infoCard->setVisible(!show);
}

void OptionsPlatformTab::changeVersion()
{
    if (m_actions.instanceBusy(m_instance.id)) {
        m_actions.toast(windowText("Close Minecraft first."));
        return;
    }
    showChangeCard(true);
    // The card starts on what the instance has now, whatever was picked before a Cancel.
    m_picker->showVersions({m_instance.isMain, supported(), m_current.gameVersion, m_current.loader,
                            m_current.loaderVersion});
    // Asked for after showVersions, so the picker already has its starting choice when the lists
    // arrive.
    m_picker->loadLists();
}

// Built anew for each write, as the busy state can change while the dialog is open and a stored
// Subject would carry an old answer.
PlatformChange::Subject OptionsPlatformTab::subject() const
{
    return {m_instance.id, m_instance.name, m_instance.isMain, supported(),
            m_actions.instanceBusy(m_instance.id)};
}

void OptionsPlatformTab::apply()
{
    const PlatformChange::Outcome outcome = PlatformChange::apply(
        subject(), m_picker->choice(), PlatformChange::Wording::OptionsDialog);
    // The status text is shown whether or not anything was written; an empty one leaves the line
    // as it was.
    if (!outcome.status.isEmpty())
        m_status->setText(outcome.status);
    // Nothing was written, so the change card stays open and m_current keeps describing the
    // instance.
    if (!outcome.written) {
        if (!outcome.toast.isEmpty())
            m_actions.toast(outcome.toast);
        return;
    }
    const PlatformChange::Choice &applied = outcome.applied;
    m_current = {applied.gameVersion, applied.platform, applied.loaderVersion};
    // showCurrentLoader below reads this through resetAllowed(), so it has to be updated before
    // that call, as m_current is.
    m_loaderOverride = applied.loaderVersion;
    m_gameVersionValue->setText(applied.gameVersion);
    m_platformValue->setText(platformLabel(m_instance.isMain, applied.platform));
    showCurrentLoader();
    showChangeCard(false);
    m_actions.toast(outcome.toast);
    m_actions.refreshViews(m_instance.id);
}

void OptionsPlatformTab::showCurrentLoader()
{
    m_loaderValue->setText(fabricVersionText(m_current.loader, m_current.loaderVersion,
                                             m_instance.isMain ? windowText("Halvoran default")
                                                               : windowText("Latest (automatic)")));
    m_resetButton->setEnabled(resetAllowed());
}

void OptionsPlatformTab::repair()
{
    // The folders are found by game version, not by instance, so another running game could be
    // using them. That is why any busy game blocks the repair, not just this instance's.
    if (m_actions.instanceBusy(m_instance.id) || m_actions.anyGameBusy()) {
        m_actions.toast(windowText("Close all running games first."));
        return;
    }
    // The first click arms and the second acts. The busy check comes earlier, so a refused click
    // neither arms nor disarms the button.
    if (!m_repairArmed) {
        m_repairArmed = true;
        m_repairButton->setText(windowText("Click again to repair"));
        return;
    }
    m_repairArmed = false;
    m_repairButton->setText(windowText("Repair"));
    const QString version = m_current.gameVersion;
    // This step only removes; nothing is downloaded here. The two results are added up for the log
    // line, so 1 and 1 give removed=2.
    const int removed = removeVersionFolders(Paths::versionsDir(), version)
                        + removeVersionFolders(Paths::nativesDir(), version);
    qInfo("INSTANCE_REPAIR %s mc=%s removed=%d", m_instance.id.toLocal8Bit().constData(),
          version.toLocal8Bit().constData(), removed);
    m_actions.toast(windowText("Repair queued. Press Play and Halvoran re-downloads and checks the "
                               "game files."));
}

void OptionsPlatformTab::reset()
{
    if (m_actions.instanceBusy(m_instance.id)) {
        m_actions.toast(windowText("Close Minecraft first."));
        return;
    }
    QString error;
    if (!PlatformChange::write(subject(), {u"fabric"_s, m_current.gameVersion, QString(), true},
                               &error)) {
        m_actions.toast(error);
        return;
    }
    // The loader itself stays Fabric, as resetAllowed() enables the button for nothing else, so
    // just the version and the override are cleared. showCurrentLoader then disables Reset for the
    // main instance and leaves it enabled for an own one.
    m_current.loaderVersion.clear();
    m_loaderOverride.clear();
    showCurrentLoader();
    m_actions.toast(m_instance.isMain
                        ? windowText("Fabric version is back to the Halvoran default.")
                        : windowText("Fabric version reset to the latest build."));
    m_actions.refreshViews(m_instance.id);
}
