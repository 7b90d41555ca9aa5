#include "ui/window/pages/GameVersionCard.h"

#include "core/InstanceEdits.h"
#include "core/Instances.h"
#include "ui/logic/PlatformChoices.h"
#include "ui/logic/SettingsVersionChoice.h"
#include "ui/logic/WindowText.h"
#include "ui/widgets/CardKit.h"
#include "ui/widgets/WidgetFactories.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString noteStyle = u"color: #8c8d97; font-size: 12px; background: transparent;"_s;

QComboBox *makeBox(QWidget *parent, int maxVisibleItems = 0)
{
    auto *box = new QComboBox(parent);
    box->setMinimumWidth(260);
    if (maxVisibleItems > 0)
        box->setMaxVisibleItems(maxVisibleItems);
    return box;
}

QLabel *makeNote(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(noteStyle);
    return label;
}

} // namespace

GameVersionCard::GameVersionCard(GameVersionCardServices services, QWidget *parent)
    : SettingsCard(u"box"_s, windowText("Game version"),
                   windowText("Pick an instance, then set its Minecraft version and Fabric "
                              "loader. Missing files download the next time you press Play."),
                   parent)
    , m_services(std::move(services))
{
    setObjectName(u"settingsGameVersionCard"_s);
    m_instanceBox = makeBox(this);
    body()->addWidget(makeCardRow(windowText("Instance"),
                                  windowText("Defaults to Halvoran Client. Custom instances can "
                                             "change Minecraft too."),
                                  m_instanceBox, this));
    m_lockNote = makeNote(this);
    m_lockNote->hide();
    body()->addWidget(m_lockNote);
    m_platformBox = makeBox(this);
    m_platformBox->addItem(windowText("Fabric"), u"fabric"_s);
    m_platformBox->addItem(windowText("Vanilla (no mod loader)"), u"vanilla"_s);
    body()->addWidget(makeCardRow(windowText("Platform"),
                                  windowText("Fabric loads mods; Vanilla doesn't."), m_platformBox,
                                  this));
    m_versionBox = makeBox(this, 14);
    body()->addWidget(makeCardRow(windowText("Minecraft version"),
                                  windowText("Real list from Mojang's version manifest."),
                                  m_versionBox, this));
    m_snapshots = new QCheckBox(windowText("Show snapshots and pre-releases"), this);
    body()->addWidget(m_snapshots, 0, Qt::AlignRight);
    m_loaderBox = makeBox(this, 14);
    m_loaderBox->setEnabled(false); // until a list for the chosen game version is in
    m_loaderRow = makeCardRow(windowText("Fabric loader"),
                              windowText("Real list from Fabric meta for that game version."),
                              m_loaderBox, this);
    body()->addWidget(m_loaderRow);
    auto *foot = new QHBoxLayout;
    foot->setSpacing(12);
    m_status = makeNote(this);
    foot->addWidget(m_status, 1);
    m_apply = makeButton(windowText("Apply"), "halvoranPrimary", this, u"check"_s, 34);
    foot->addWidget(m_apply, 0, Qt::AlignRight | Qt::AlignVCenter);
    body()->addLayout(foot);

    connect(m_instanceBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            showInstance(m_instanceBox->itemData(index).toString());
    });
    connect(m_platformBox, &QComboBox::activated, this, [this] {
        if (m_lists != Lists::NotLoaded)
            fillVersions();
        showLoaderRow();
    });
    connect(m_snapshots, &QCheckBox::toggled, this, [this] {
        if (m_lists != Lists::NotLoaded)
            fillVersions();
    });
    connect(m_versionBox, &QComboBox::activated, this, [this] { fillLoaders(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
}

void GameVersionCard::syncInstances()
{
    QString selection;
    {
        const QSignalBlocker blocker(m_instanceBox);
        m_instanceBox->clear();
        bool wantedListed = false;
        for (const Instances::Info &instance : Instances::list()) {
            if (instance.pending)
                continue;
            m_instanceBox->addItem(instance.name.isEmpty() ? windowText("Halvoran Client")
                                                           : instance.name,
                                   instance.id);
            if (!m_instanceId.isEmpty() && instance.id == m_instanceId)
                wantedListed = true;
            else if (instance.isMain && selection.isEmpty())
                selection = instance.id;
        }
        if (wantedListed)
            selection = m_instanceId;
        if (selection.isEmpty() && m_instanceBox->count() > 0)
            selection = m_instanceBox->itemData(0).toString();
        m_instanceBox->setCurrentIndex(std::max(0, m_instanceBox->findData(selection)));
    }
    if (selection.isEmpty()) {
        m_status->setText(windowText("Create an instance first."));
        return;
    }
    showInstance(selection);
}

void GameVersionCard::showInstance(const QString &id)
{
    Instances::Info instance;
    if (!Instances::find(id, &instance) || instance.pending)
        return;
    // The main instance's loader version comes from its mod set, read below; shown again, it
    // keeps the one it had until the read is in.
    const bool mainAgain = m_isMain && instance.isMain;
    m_instanceId = id;
    m_isMain = instance.isMain;
    m_changeable = SettingsVersionChoice::isChangeable(instance);
    m_loader = m_isMain || instance.loader.isEmpty() ? u"fabric"_s : instance.loader;
    m_gameVersion = m_services.gameVersion(instance);
    if (!mainAgain)
        m_loaderVersion = m_isMain ? QString() : instance.loaderVersion;
    {
        // Another instance starts on its own game version, not on the one shown before.
        const QSignalBlocker blocker(m_versionBox);
        m_versionBox->clear();
    }
    {
        const QSignalBlocker instanceBlocker(m_instanceBox);
        const int listed = m_instanceBox->findData(id);
        if (listed >= 0)
            m_instanceBox->setCurrentIndex(listed);
        const QSignalBlocker platformBlocker(m_platformBox);
        m_platformBox->setCurrentIndex(m_loader == "vanilla"_L1 ? 1 : 0);
    }
    const bool platformFree = !m_isMain && m_changeable;
    m_platformBox->setEnabled(platformFree);
    m_snapshots->setEnabled(platformFree);
    m_lockNote->setVisible(m_isMain);
    m_lockNote->setText(m_isMain ? windowText("Minecraft %1 is locked by Halvoran. You can still "
                                              "pick the Fabric loader (0.20+).")
                                       .arg(m_gameVersion)
                                 : QString());
    showLoaderRow();
    showEditability();
    if (m_isMain)
        readMainLoaderVersion();
    if (m_lists == Lists::Loaded)
        fillVersions();
    else
        loadLists();
}

void GameVersionCard::readMainLoaderVersion()
{
    const quint64 read = ++m_mainRead;
    m_services.readMainLoaderVersion(this, [this, read](const QString &loaderVersion) {
        if (read != m_mainRead || !m_isMain)
            return;
        m_loaderVersion = loaderVersion;
        if (m_lists == Lists::Loaded)
            fillVersions();
    });
}

bool GameVersionCard::isEditable() const
{
    return m_changeable && !m_services.isRunning(m_instanceId);
}

void GameVersionCard::showEditability()
{
    m_apply->setEnabled(m_lists == Lists::Loaded && !m_instanceId.isEmpty() && isEditable());
    if (!m_changeable)
        m_status->setText(windowText("This instance can't change versions here."));
    else if (m_services.isRunning(m_instanceId))
        m_status->setText(windowText("Close Minecraft first, then change the version."));
    else
        m_status->clear();
}

void GameVersionCard::showLoaderRow()
{
    m_loaderRow->setVisible(m_platformBox->currentData().toString() == "fabric"_L1);
}

void GameVersionCard::loadLists()
{
    if (m_lists != Lists::NotLoaded)
        return;
    m_lists = Lists::Loading;
    m_status->setText(windowText("Loading versions…"));
    m_apply->setEnabled(false);
    m_pendingLists = 0;
    VersionLists::fetchManifest(
        m_services.get, this,
        [this](bool, const QList<VersionLists::GameVersion> &list, const QString &) {
            m_manifest = list;
            listArrived();
        });
    VersionLists::fetchFabricGames(
        m_services.get, this,
        [this](bool, const QList<VersionLists::FabricVersion> &list, const QString &) {
            m_fabricGames = list;
            listArrived();
        });
}

void GameVersionCard::listArrived()
{
    if (++m_pendingLists < 2)
        return;
    if (m_manifest.isEmpty() && m_fabricGames.isEmpty()) {
        // The next instance shown, or the next visit of the page, asks again.
        m_lists = Lists::NotLoaded;
        m_status->setText(
            windowText("Couldn't load the version lists. Check your connection and try again."));
        m_apply->setEnabled(false);
        return;
    }
    m_lists = Lists::Loaded;
    showEditability();
    fillVersions();
}

void GameVersionCard::fillVersions()
{
    if (m_isMain) {
        {
            const QSignalBlocker blocker(m_versionBox);
            m_versionBox->clear();
            if (!m_gameVersion.isEmpty())
                m_versionBox->addItem(m_gameVersion);
            m_versionBox->setEnabled(false);
        }
        fillLoaders();
        return;
    }
    const QString wanted = m_versionBox->count() > 0 ? m_versionBox->currentText() : m_gameVersion;
    {
        const QSignalBlocker blocker(m_versionBox);
        m_versionBox->setEnabled(m_changeable);
        m_versionBox->clear();
        m_versionBox->addItems(gameVersionChoices(m_platformBox->currentData().toString(),
                                                  m_manifest, m_fabricGames,
                                                  m_snapshots->isChecked(), m_gameVersion));
        m_versionBox->setCurrentIndex(std::max(0, m_versionBox->findText(wanted)));
    }
    fillLoaders();
}

void GameVersionCard::fillLoaders()
{
    // Every call supersedes the reply of the one before.
    const quint64 request = ++m_loaderRequest;
    {
        const QSignalBlocker blocker(m_loaderBox);
        m_loaderBox->clear();
        m_loaderBox->setEnabled(false);
    }
    const QString requested = m_versionBox->currentText();
    if (m_platformBox->currentData().toString() != "fabric"_L1 || requested.isEmpty())
        return;
    m_loaderBox->addItem(windowText("Loading…"));
    VersionLists::fetchFabricLoadersFor(
        m_services.get, requested, this,
        [this, request, requested](bool ok, const QList<VersionLists::FabricVersion> &loaders,
                                   const QString &error) {
            if (request != m_loaderRequest)
                return;
            const QSignalBlocker blocker(m_loaderBox);
            m_loaderBox->clear();
            if (!ok) {
                m_status->setText(VersionLists::isSafeGameVersion(requested)
                                      ? windowText("Couldn't load Fabric versions. Check your "
                                                   "connection.")
                                      : error);
                return;
            }
            const LoaderChoices choices =
                loaderChoices(loaders, m_isMain, requested == m_gameVersion, m_loaderVersion);
            for (const LoaderEntry &entry : choices.entries)
                m_loaderBox->addItem(entry.text, entry.version);
            m_loaderBox->setCurrentIndex(int(choices.selected));
            m_loaderBox->setEnabled(true);
            if (choices.entries.size() <= 1)
                m_status->setText(
                    windowText("No Fabric loader is published for %1.").arg(requested));
        });
}

void GameVersionCard::apply()
{
    if (m_instanceId.isEmpty())
        return;
    if (m_services.isRunning(m_instanceId)) {
        m_status->setText(windowText("Close Minecraft first, then change the version."));
        m_services.toast(windowText("Close Minecraft first."));
        return;
    }
    if (!m_changeable) {
        m_status->setText(windowText("This instance can't change versions here."));
        return;
    }
    const QString loader = m_platformBox->currentData().toString();
    const QString gameVersion = m_versionBox->currentText();
    const bool fabric = loader == "fabric"_L1;
    const QString loaderVersion = fabric ? m_loaderBox->currentData().toString() : QString();
    if (gameVersion.isEmpty() || (fabric && !m_loaderBox->isEnabled())) {
        m_status->setText(windowText("Pick a game version and a Fabric version first."));
        return;
    }
    QString error;
    const bool written =
        m_isMain ? Instances::writeCfgValues(m_instanceId,
                                             {{u"FabricLoaderOverride"_s, loaderVersion}}, &error)
                 : Instances::setPlatform(m_instanceId, loader, gameVersion, loaderVersion, &error);
    if (!written) {
        m_status->setText(error);
        return;
    }
    m_gameVersion = gameVersion;
    m_loader = loader;
    m_loaderVersion = loaderVersion;
    const QString message =
        m_isMain
            ? windowText("Saved. Halvoran Client will use Fabric loader %1 the next time you "
                         "press Play.")
                  .arg(loaderVersion.isEmpty() ? windowText("(default)") : loaderVersion)
            : windowText("Saved. %1 now uses %2 %3. Game files download the next time you press "
                         "Play.")
                  .arg(m_instanceBox->currentText(),
                       fabric ? windowText("Fabric") : windowText("Vanilla"), gameVersion);
    const QString id = m_instanceId;
    m_services.toast(message);
    m_services.applied(id);
    m_status->setText(message);
}
