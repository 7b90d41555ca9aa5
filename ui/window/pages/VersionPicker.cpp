/*
 * Runs a chain of dependent choices: the platform decides which game versions are listed, and the
 * game version decides which loaders are asked for. loadLists starts two fetches, the second reply
 * moves listArrived on to fillGameVersions, and that always ends in fillLoaders, which sends its
 * own request. A new instance, platform or snapshot setting enters the chain at fillGameVersions,
 * a picked game version at fillLoaders. Until m_lists is Loaded those entries are mostly held
 * back, so showVersions and loadLists may come in either order. m_versions holds what the instance
 * has now, while choice reads what the boxes show.
 */
#include "ui/window/pages/VersionPicker.h"

#include "ui/logic/PlatformChoices.h"
#include "ui/logic/WindowText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int visibleVersions = 14;

QComboBox *makeBox(const QString &objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    return box;
}

} // namespace

VersionPicker::VersionPicker(VersionLists::Get get, const VersionPickerLook &look, QWidget *parent)
    : QWidget(parent)
    , m_get(std::move(get))
    , m_loaderRowFollowsInstance(look.loaderRowFollowsInstance)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(look.spacing);
    m_platformBox = makeBox(u"pickerPlatform"_s, this);
    // The order matters: showVersions selects by index, 0 for Fabric and 1 for Vanilla. The
    // lowercase data, not the translated text, is what the code compares.
    m_platformBox->addItem(windowText("Fabric"), u"fabric"_s);
    m_platformBox->addItem(windowText("Vanilla (no mod loader)"), u"vanilla"_s);
    layout->addWidget(look.makeRow(windowText("Platform"),
                                   windowText("Fabric loads mods; Vanilla doesn't."), m_platformBox,
                                   this));
    m_gameVersionBox = makeBox(u"pickerGameVersion"_s, this);
    m_gameVersionBox->setMaxVisibleItems(visibleVersions);
    layout->addWidget(look.makeRow(look.gameVersionTitle,
                                   windowText("Real list from Mojang's version manifest."),
                                   m_gameVersionBox, this));
    m_snapshots = new QCheckBox(windowText("Show snapshots and pre-releases"), this);
    m_snapshots->setObjectName(u"pickerSnapshots"_s);
    layout->addWidget(m_snapshots, 0, Qt::AlignRight);
    m_loaderBox = makeBox(u"pickerLoaderVersion"_s, this);
    m_loaderBox->setMaxVisibleItems(visibleVersions);
    m_loaderBox->setEnabled(false); // until a list for the chosen game version is in
    m_loaderRow = look.makeRow(look.loaderTitle,
                               windowText("Real list from Fabric meta for that game version."),
                               m_loaderBox, this);
    layout->addWidget(m_loaderRow);

    connect(m_platformBox, &QComboBox::activated, this, [this] {
        // Before the lists are in there is nothing to refill; listArrived later fills for
        // whichever platform is chosen by then.
        if (m_lists == Lists::Loaded)
            fillGameVersions();
        if (m_loaderRowFollowsInstance || m_lists != Lists::NotLoaded)
            showLoaderRow();
    });
    connect(m_snapshots, &QCheckBox::toggled, this, [this] {
        if (m_lists == Lists::Loaded)
            fillGameVersions();
    });
    connect(m_gameVersionBox, &QComboBox::activated, this, [this] { fillLoaders(); });
}

void VersionPicker::setStatusLine(QLabel *line)
{
    m_statusLine = line;
}

void VersionPicker::showVersions(const Versions &versions)
{
    m_versions = versions;
    // Needed here as well as in fillLoaders, which doesn't run from here until the lists are
    // loaded. Without it a reply for the previous instance could fill the box just cleared.
    ++m_loaderRequest;
    {
        // Another instance starts on its own game version, not on the one shown before.
        const QSignalBlocker versionBlocker(m_gameVersionBox);
        // An empty box makes fillGameVersions fall back to the instance's own version.
        m_gameVersionBox->clear();
        const QSignalBlocker loaderBlocker(m_loaderBox);
        m_loaderBox->clear();
        m_loaderBox->setEnabled(false);
        const QSignalBlocker platformBlocker(m_platformBox);
        m_platformBox->setCurrentIndex(versions.loader == "vanilla"_L1 ? 1 : 0);
    }
    const bool platformFree = !versions.isMain && versions.changeable;
    m_platformBox->setEnabled(platformFree);
    m_snapshots->setEnabled(platformFree);
    if (m_loaderRowFollowsInstance || chosenPlatform() == "fabric"_L1)
        showLoaderRow();
    if (m_lists == Lists::Loaded)
        fillGameVersions();
}

void VersionPicker::setLoaderVersion(const QString &loaderVersion)
{
    m_versions.loaderVersion = loaderVersion;
    // When the lists aren't in yet, storing the version is enough: the first fillLoaders after
    // they arrive reads it.
    if (m_lists == Lists::Loaded)
        fillLoaders();
}

// isMain and changeable stay as they were, and no box is refilled. A loader reply that lands later
// is compared with these new values.
void VersionPicker::markApplied(const PlatformChange::Choice &applied)
{
    m_versions.gameVersion = applied.gameVersion;
    m_versions.loader = applied.platform;
    m_versions.loaderVersion = applied.loaderVersion;
}

void VersionPicker::loadLists()
{
    if (m_lists != Lists::NotLoaded)
        return;
    // The state and the count are set before the fetches, so a repeated call returns early and
    // both replies count from zero.
    m_lists = Lists::Loading;
    m_listReplies = 0;
    Q_EMIT listsChanged();
    say(windowText("Loading versions…"));
    VersionLists::fetchManifest(
        m_get, this, [this](bool, const QList<VersionLists::GameVersion> &list, const QString &) {
            // The success flag is ignored: a failed list is recognised in listArrived by being
            // empty.
            m_manifest = list;
            listArrived();
        });
    VersionLists::fetchFabricGames(
        m_get, this, [this](bool, const QList<VersionLists::FabricVersion> &list, const QString &) {
            m_fabricGames = list;
            listArrived();
        });
}

void VersionPicker::listArrived()
{
    // The replies may come in either order; the first makes the count 1 and returns, the second
    // makes it 2 and goes on.
    if (++m_listReplies < 2)
        return;
    // One list is enough to go on, so an empty manifest beside a filled Fabric list still counts
    // as loaded.
    if (m_manifest.isEmpty() && m_fabricGames.isEmpty()) {
        // The page asks again at its next chance.
        m_lists = Lists::NotLoaded;
        say(windowText("Couldn't load the version lists. Check your connection and try again."));
        Q_EMIT listsChanged();
        return;
    }
    // Set before the signal so that listsLoaded already answers true in its slots. The version
    // boxes are filled only after the signal.
    m_lists = Lists::Loaded;
    say(QString());
    Q_EMIT listsChanged();
    fillGameVersions();
}

PlatformChange::Choice VersionPicker::choice() const
{
    const QString platform = chosenPlatform();
    const bool fabric = platform == "fabric"_L1;
    // While the loader list is loading or has failed, the box is disabled and its text carries no
    // data, so a Fabric choice has an empty loader version and false as its last value. Vanilla
    // gives the same two values.
    return {platform, m_gameVersionBox->currentText(),
            fabric ? m_loaderBox->currentData().toString() : QString(),
            fabric && m_loaderBox->isEnabled()};
}

QString VersionPicker::chosenPlatform() const
{
    return m_platformBox->currentData().toString();
}

void VersionPicker::showLoaderRow()
{
    m_loaderRow->setVisible(chosenPlatform() == "fabric"_L1);
}

void VersionPicker::fillGameVersions()
{
    // The fixed version is shown as the only entry, without consulting the lists. If it is empty
    // the box stays empty and fillLoaders stops early.
    if (m_versions.isMain) {
        {
            const QSignalBlocker blocker(m_gameVersionBox);
            m_gameVersionBox->clear();
            if (!m_versions.gameVersion.isEmpty())
                m_gameVersionBox->addItem(m_versions.gameVersion);
            m_gameVersionBox->setEnabled(false);
        }
        fillLoaders();
        return;
    }
    // Read before the box is cleared, so the player's pick survives a change of platform or
    // snapshot filter.
    const QString wanted =
        m_gameVersionBox->count() > 0 ? m_gameVersionBox->currentText() : m_versions.gameVersion;
    {
        const QSignalBlocker blocker(m_gameVersionBox);
        m_gameVersionBox->setEnabled(m_versions.changeable);
        m_gameVersionBox->clear();
        m_gameVersionBox->addItems(gameVersionChoices(chosenPlatform(), m_manifest, m_fabricGames,
                                                      m_snapshots->isChecked(),
                                                      m_versions.gameVersion));
        // findText gives -1 when the wanted version isn't in the new list, and max turns that into
        // 0, the first entry.
        m_gameVersionBox->setCurrentIndex(std::max(0, m_gameVersionBox->findText(wanted)));
    }
    // The refill triggers no loader request by itself, so it is started here.
    fillLoaders();
}

void VersionPicker::fillLoaders()
{
    // Every call supersedes the reply of the one before, and what it said.
    const quint64 request = ++m_loaderRequest;
    say(QString());
    {
        const QSignalBlocker blocker(m_loaderBox);
        m_loaderBox->clear();
        m_loaderBox->setEnabled(false);
    }
    const QString requested = m_gameVersionBox->currentText();
    // The request number has already moved on, so an earlier Fabric reply can't refill the box
    // after a switch to Vanilla.
    if (chosenPlatform() != "fabric"_L1 || requested.isEmpty())
        return;
    if (!VersionLists::isSafeGameVersion(requested)) {
        say(VersionLists::refusedGameVersionText());
        return;
    }
    m_loaderBox->addItem(windowText("Loading…"));
    VersionLists::fetchFabricLoadersFor(
        m_get, requested, this,
        [this, request, requested](bool ok, const QList<VersionLists::FabricVersion> &loaders,
                                   const QString &) {
            // If request 5 is out when another version is picked, the counter becomes 6 and reply
            // 5 leaves here before touching the box or the status line.
            if (request != m_loaderRequest)
                return;
            const QSignalBlocker blocker(m_loaderBox);
            m_loaderBox->clear();
            // The placeholder is gone and the box stays disabled; choosing a version or platform
            // again sends a new request.
            if (!ok) {
                say(windowText("Couldn't load Fabric versions. Check your connection."));
                return;
            }
            // m_versions is read when the reply lands, not when it was requested, so a markApplied
            // in between is taken into account.
            const LoaderChoices choices =
                loaderChoices(loaders, m_versions.isMain, requested == m_versions.gameVersion,
                              m_versions.loaderVersion);
            for (const LoaderEntry &entry : choices.entries)
                m_loaderBox->addItem(entry.text, entry.version);
            // The entries were added in order to an empty box, so the selected index is also the
            // row.
            m_loaderBox->setCurrentIndex(int(choices.selected));
            m_loaderBox->setEnabled(true);
            // A single entry still counts as no published loader; the message is left out from two
            // entries up.
            say(choices.entries.size() > 1
                    ? QString()
                    : windowText("No Fabric loader is published for %1.").arg(requested));
        });
}

void VersionPicker::say(const QString &message)
{
    // The line is null before setStatusLine and again once the label is destroyed.
    if (!m_statusLine)
        return;
    // If the picker said "Loading versions…" and the page has since written its own text, the
    // comparison fails and that text stays.
    if (!message.isEmpty())
        m_statusLine->setText(message);
    else if (!m_said.isEmpty() && m_statusLine->text() == m_said)
        m_statusLine->clear();
    m_said = message;
}
