#include "ui/window/pages/OptionsPlatformTab.h"

#include "core/InstanceEdits.h"
#include "core/Paths.h"
#include "ui/logic/VersionRepair.h"
#include "ui/logic/WindowText.h"
#include "ui/widgets/CardKit.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/pages/OptionsBuilders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int boxWidth = 240;
constexpr int visibleItems = 14;

QComboBox *makeVersionBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setFixedWidth(boxWidth);
    box->setMaxVisibleItems(visibleItems);
    return box;
}

} // namespace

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
    card->setStyleSheet(u"QFrame#halvoranFilledCard { background: rgba(118,102,232,24); border: "
                        u"1px solid rgba(157,146,242,70); border-radius: 14px; }"_s);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    auto *title = new QLabel(
        windowText("Minecraft %1 is locked by Halvoran").arg(m_current.gameVersion), card);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(
        u"color: #ffffff; font-size: 13px; font-weight: 800; background: transparent;"_s);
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

    m_platformBox = new QComboBox(m_changeCard);
    m_platformBox->setObjectName(u"optPlatform"_s);
    m_platformBox->setFixedWidth(boxWidth);
    m_platformBox->addItem(windowText("Fabric"), u"fabric"_s);
    m_platformBox->addItem(windowText("Vanilla (no mod loader)"), u"vanilla"_s);
    layout->addWidget(makeCardRow(windowText("Platform"),
                                  windowText("Fabric loads mods; Vanilla doesn't."), m_platformBox,
                                  m_changeCard));
    m_gameVersionBox = makeVersionBox(m_changeCard);
    m_gameVersionBox->setObjectName(u"optGameVersion"_s);
    layout->addWidget(makeCardRow(windowText("Game version"),
                                  windowText("Real list from Mojang's version manifest."),
                                  m_gameVersionBox, m_changeCard));
    m_snapshots = new QCheckBox(windowText("Show snapshots and pre-releases"), m_changeCard);
    layout->addWidget(m_snapshots, 0, Qt::AlignRight);
    m_loaderBox = makeVersionBox(m_changeCard);
    m_loaderBox->setObjectName(u"optLoaderVersion"_s);
    m_loaderBox->setEnabled(false); // until a game version's loaders are in
    m_loaderRow = makeCardRow(windowText("Fabric version"),
                              windowText("Real list from Fabric meta for that game version."),
                              m_loaderBox, m_changeCard);
    layout->addWidget(m_loaderRow);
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
    m_changeCard->hide();

    connect(m_platformBox, &QComboBox::activated, this, [this] {
        if (!m_listsRequested)
            return;
        fillGameVersions();
        m_loaderRow->setVisible(chosenPlatform() == "fabric"_L1);
    });
    connect(m_snapshots, &QCheckBox::toggled, this, [this] {
        if (m_listsRequested)
            fillGameVersions();
    });
    connect(m_gameVersionBox, &QComboBox::activated, this, [this] { fillLoaders(); });
    connect(cancel, &QPushButton::clicked, this, [this] { showChangeCard(false); });
    connect(m_applyButton, &QPushButton::clicked, this, [this] { apply(); });
    return m_changeCard;
}

bool OptionsPlatformTab::supported() const
{
    return m_instance.isMain || m_instance.loader == "fabric"_L1
           || m_instance.loader == "vanilla"_L1;
}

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
    m_platformBox->setCurrentIndex(m_current.loader == "vanilla"_L1 ? 1 : 0);
    if (!m_listsRequested)
        requestLists();
}

void OptionsPlatformTab::requestLists()
{
    m_listsRequested = true;
    m_status->setText(windowText("Loading versions…"));
    m_applyButton->setEnabled(false);
    // The second of the two replies fills the boxes.
    auto replies = std::make_shared<int>(0);
    VersionLists::fetchManifest(
        m_actions.get, this,
        [this, replies](bool, const QList<VersionLists::GameVersion> &list, const QString &) {
            m_manifest.append(list);
            if ((*replies)++ > 0)
                listsArrived();
        });
    VersionLists::fetchFabricGames(
        m_actions.get, this,
        [this, replies](bool, const QList<VersionLists::FabricVersion> &list, const QString &) {
            m_fabricGames.append(list);
            if ((*replies)++ > 0)
                listsArrived();
        });
}

void OptionsPlatformTab::listsArrived()
{
    if (m_manifest.isEmpty() && m_fabricGames.isEmpty()) {
        m_listsRequested = false;
        m_status->setText(
            windowText("Couldn't load the version lists. Check your connection and try again."));
        return;
    }
    m_status->clear();
    m_applyButton->setEnabled(true);
    fillGameVersions();
}

QString OptionsPlatformTab::chosenPlatform() const
{
    return m_platformBox->currentData().toString();
}

void OptionsPlatformTab::fillGameVersions()
{
    const QSignalBlocker blocker(m_gameVersionBox);
    if (m_instance.isMain) {
        m_gameVersionBox->clear();
        m_gameVersionBox->addItem(m_current.gameVersion);
        m_gameVersionBox->setEnabled(false);
        m_platformBox->setEnabled(false);
        m_snapshots->setEnabled(false);
        fillLoaders();
        return;
    }
    const QString keep =
        m_gameVersionBox->count() > 0 ? m_gameVersionBox->currentText() : m_current.gameVersion;
    m_gameVersionBox->clear();
    m_gameVersionBox->addItems(gameVersionChoices(chosenPlatform(), m_manifest, m_fabricGames,
                                                  m_snapshots->isChecked(), m_current.gameVersion));
    m_gameVersionBox->setCurrentIndex(
        std::max(0, m_gameVersionBox->findText(keep, Qt::MatchExactly | Qt::MatchCaseSensitive)));
    fillLoaders();
}

void OptionsPlatformTab::fillLoaders()
{
    m_loaderBox->clear();
    m_loaderBox->setEnabled(false);
    const QString gameVersion = m_gameVersionBox->currentText();
    if (chosenPlatform() != "fabric"_L1 || gameVersion.isEmpty())
        return;
    if (!VersionLists::isSafeGameVersion(gameVersion)) {
        m_status->setText(VersionLists::refusedGameVersionText());
        return;
    }
    m_loaderBox->addItem(windowText("Loading…"));
    VersionLists::fetchFabricLoadersFor(
        m_actions.get, gameVersion, this,
        [this, gameVersion](bool ok, const QList<VersionLists::FabricVersion> &list,
                            const QString &) { loadersArrived(gameVersion, ok, list); });
}

void OptionsPlatformTab::loadersArrived(const QString &gameVersion, bool ok,
                                        const QList<VersionLists::FabricVersion> &loaders)
{
    if (m_gameVersionBox->currentText() != gameVersion)
        return; // a later choice replaced this request
    m_loaderBox->clear();
    if (!ok) {
        m_status->setText(windowText("Couldn't load Fabric versions. Check your connection."));
        return;
    }
    const LoaderChoices choices = loaderChoices(
        loaders, m_instance.isMain, gameVersion == m_current.gameVersion, m_current.loaderVersion);
    for (const LoaderEntry &entry : choices.entries)
        m_loaderBox->addItem(entry.text, entry.version);
    m_loaderBox->setCurrentIndex(int(choices.selected));
    m_loaderBox->setEnabled(true);
    m_status->setText(m_loaderBox->count() > 1
                          ? QString()
                          : windowText("No Fabric loader is published for %1.").arg(gameVersion));
}

void OptionsPlatformTab::apply()
{
    if (m_actions.instanceBusy(m_instance.id)) {
        m_actions.toast(windowText("Close Minecraft first."));
        return;
    }
    const QString platform = chosenPlatform();
    const QString gameVersion = m_gameVersionBox->currentText();
    const bool fabric = platform == "fabric"_L1;
    if (gameVersion.isEmpty() || (fabric && !m_loaderBox->isEnabled())) {
        m_status->setText(windowText("Pick a game version and a Fabric version first."));
        return;
    }
    const QString loaderVersion = fabric ? m_loaderBox->currentData().toString() : QString();
    QString error;
    const bool written =
        m_instance.isMain
            ? Instances::writeCfgValues(m_instance.id, {{u"FabricLoaderOverride"_s, loaderVersion}},
                                        &error)
            : Instances::setPlatform(m_instance.id, platform, gameVersion, loaderVersion, &error);
    if (!written) {
        m_status->setText(error);
        return;
    }
    m_current = {gameVersion, platform, loaderVersion};
    m_loaderOverride = loaderVersion;
    m_gameVersionValue->setText(gameVersion);
    m_platformValue->setText(platformLabel(m_instance.isMain, platform));
    showCurrentLoader();
    showChangeCard(false);
    if (m_instance.isMain) {
        m_actions.toast(
            windowText("Halvoran Client will use Fabric loader %1 next time you press "
                       "Play.")
                .arg(loaderVersion.isEmpty() ? windowText("(default)") : loaderVersion));
    } else {
        m_actions.toast(windowText("%1 now uses %2 %3. Game files download the next time you "
                                   "press Play.")
                            .arg(m_instance.name,
                                 fabric ? windowText("Fabric") : windowText("Vanilla"),
                                 gameVersion));
    }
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
    if (m_actions.instanceBusy(m_instance.id) || m_actions.anyGameBusy()) {
        m_actions.toast(windowText("Close all running games first."));
        return;
    }
    if (!m_repairArmed) {
        m_repairArmed = true;
        m_repairButton->setText(windowText("Click again to repair"));
        return;
    }
    m_repairArmed = false;
    m_repairButton->setText(windowText("Repair"));
    const QString version = m_current.gameVersion;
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
    const bool written = m_instance.isMain
                             ? Instances::writeCfgValues(
                                 m_instance.id, {{u"FabricLoaderOverride"_s, QString()}}, &error)
                             : Instances::setPlatform(m_instance.id, u"fabric"_s,
                                                      m_current.gameVersion, QString(), &error);
    if (!written) {
        m_actions.toast(error);
        return;
    }
    m_current.loaderVersion.clear();
    m_loaderOverride.clear();
    showCurrentLoader();
    m_actions.toast(m_instance.isMain
                        ? windowText("Fabric version is back to the Halvoran default.")
                        : windowText("Fabric version reset to the latest build."));
    m_actions.refreshViews(m_instance.id);
}
