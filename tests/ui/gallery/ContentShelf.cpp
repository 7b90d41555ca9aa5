// Gallery pictures of the content tab: the main instance under its managed mod set, an own
// instance with known and unknown files, a disabled file, an offered update, data packs of two
// worlds, the empty state and an instance still in the previous launcher.
#include "Gallery.h"

#include "content/ContentKinds.h"
#include "content/ContentScan.h"
#include "content/ContentServices.h"
#include "net/NetworkAccess.h"
#include "ui/window/pages/ContentTab.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The width of the instance page's content column in the window at 960 x 640.
constexpr int narrowWidth = 600;
// Used by one picture only, which shows the files of knownAndUnknown() a second time with 760
// instead of 600 pixels of room.
constexpr int wideWidth = 760;

// The SHA-1 as lower-case hex. add() and offerUpdate() both file their facts under this string, so
// a file and its update meet only when both start from the same bytes.
QString sha1Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// A project icon: a rounded colour field with a light diagonal band, chosen by the address.
QImage projectIcon(const QString &url)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // The remainder is taken before the cast, so the hue stays within 0 to 359, as fromHsv needs,
    // and a large hash can't turn negative. The same address gives the same colour again, because
    // qHash is called with its default seed and not the random one of the process.
    const QColor colour = QColor::fromHsv(int(qHash(url) % 360), 150, 200);
    image.fill(colour);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour.lighter(140));
    // The band lies between the diagonals x + y = 40 and x + y = 64, so it crosses the tile from
    // the lower left to the upper right edge.
    painter.drawPolygon(QPolygon({QPoint(0, 40), QPoint(40, 0), QPoint(64, 0), QPoint(0, 64)}));
    return image;
}

// One instance in a temporary folder, with the services a ContentTab reads. A picture function
// first sets up the instance, then adds files and facts, and calls shot() last, since shot() scans
// the disk and builds the tab from what is there at that moment.
class Scene
{
public:
    // Only paths are set here. The game folder itself appears on disk with the first add() or
    // addFolder(), so a scene without files has none.
    Scene()
    {
        m_instance.id = u"survival"_s;
        m_instance.name = u"Survival"_s;
        m_instance.mcVersion = u"1.21.11"_s;
        m_instance.loader = u"fabric"_s;
        m_instance.gameDir = m_dir.path() + u"/game"_s;
        m_base = m_instance.gameDir;
    }

    // Still in the previous launcher's folder, whose game folder is "minecraft".
    void makePending()
    {
        // To be called before any file is added: add(), addFolder(), markRemoving() and shot() all
        // build their paths from m_base, and files added earlier would stay in the "game" folder
        // that is no longer scanned.
        m_instance.pending = true;
        m_instance.source = m_dir.path() + u"/old"_s;
        m_base = m_instance.source + u"/minecraft"_s;
    }

    // A reference to the scene's own record, so a picture can change the name or the main flag.
    // The tab's host reads the same record each time it asks for the current instance.
    Instances::Info &instance() { return m_instance; }
    int managedMods = 0;
    QString search; // typed into the search field before the picture

    // A file below the game folder; Modrinth facts for it when a title is given.
    QByteArray add(const QString &relative, const QString &title = {},
                   const QString &version = {})
    {
        // The file's content is its own relative path. That makes every path hash differently, so
        // facts for "mods/iris-1.8.jar.disabled" can't land on another file, and no real jar is
        // needed.
        const QByteArray bytes = relative.toUtf8();
        const QString path = m_base + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        // Without a title nothing is stored, and the file stays one that Modrinth doesn't know.
        // With one, the lower-cased title serves as project id ("Sodium" becomes "sodium") and the
        // version stands for both id and number.
        if (!title.isEmpty())
            m_services.meta.setMeta(sha1Of(bytes),
                                    {{u"project_id"_s, title.toLower()},
                                     {u"version_id"_s, version},
                                     {u"version_number"_s, version},
                                     {u"title"_s, title},
                                     {u"icon_url"_s, QString(u"https://cdn.test/"_s + title)}});
        // Handed back so that the caller can pass it to offerUpdate(), which finds the file by
        // these bytes and not by its path.
        return bytes;
    }

    // For what exists as a bare folder: an unzipped data pack, or a world with no packs in it.
    void addFolder(const QString &relative) { QDir().mkpath(m_base + u'/' + relative); }

    // The file counts as on its way into the trash.
    void markRemoving(const QString &relative)
    {
        // Takes the same relative path as add(), since both put m_base in front; a different
        // spelling would mark a file that isn't in the list.
        m_services.trash.enter(m_base + u'/' + relative, m_base);
    }

    void offerUpdate(const QByteArray &bytes, const QString &version)
    {
        // The offer is filed under the file's hash together with the game version and the loaders
        // for mods. The instance's mcVersion therefore has to be final before this call. For
        // "0.6.0" the id and the number are the same text, and the list of files is empty.
        m_services.meta.setUpdate(
            sha1Of(bytes), {m_instance.mcVersion, loadersFor(u"mod"_s)},
            {{u"id"_s, version}, {u"version_number"_s, version}, {u"files"_s, QJsonArray()}});
    }

    // Stores the file hashes first, then builds the tab on a host that answers from this scene,
    // and takes the picture at the given width. With running set, the host reports every instance
    // as running.
    QImage shot(int kind, int width, bool running = false)
    {
        // The list is indexed by the kind's number, so its order has to follow ContentKind, and a
        // kind added there needs a folder here or at() runs past the end. Data packs are looked
        // for below "saves", as each world has its own.
        for (int each = 0; each < ContentKind::count; ++each) {
            const QString folder = m_base
                                   + QStringList{u"/mods"_s, u"/resourcepacks"_s,
                                                 u"/shaderpacks"_s, u"/saves"_s}
                                         .at(each);
            // Done before the tab exists, so that its first reload can already match the files to
            // the facts stored under their hashes.
            m_services.hashes.store(
                FileHashCache::hashFiles(m_services.hashes.missing(scanContent(folder, each))));
        }
        // The callbacks capture this scene and read it when called, so the scene has to outlive
        // the tab's use of them. loadImage answers within the call itself, so no picture has to
        // wait for an icon.
        ContentTab::Host host{
            .currentInstance = [this] { return m_instance; },
            .isRunning = [running](const QString &) { return running; },
            .gameVersion = [](const Instances::Info &shown) { return shown.mcVersion; },
            .managedModCount = [this] { return managedMods; },
            .toast = {},
            .progress = {},
            .openBrowse = {},
            .loadImage = [](const QString &url,
                            std::function<void(const QImage &)> done) { done(projectIcon(url)); },
            .reloadShown = {},
            .kindChanged = {},
            .contentRemoved = {},
            .projectsLearned = {},
            .offline = true,
        };
        auto *tab = new ContentTab(m_services, std::move(host), kind);
        tab->reload();
        // Set after the reload, so the filter works on a list that is already filled. An empty
        // search leaves the field blank.
        tab->searchField()->setText(search);
        tab->setFixedWidth(width);
        // The height follows the content: the hint is read after the search text and the width are
        // set, and 16 pixels are added to it.
        return shotOfWidget(tab, QSize(width, tab->sizeHint().height() + 16));
    }

private:
    QTemporaryDir m_dir;
    QString m_base; // the game folder the scene's files go to
    NetworkAccess m_network;
    // Has to stay below m_network, whose address it is given: members are built in this order and
    // destroyed in reverse, so the network object outlives the services.
    ContentServices m_services{&m_network, {}};
    Instances::Info m_instance;
};

// One added mod with facts and one without, beside the 42 managed mods, which exist only as a
// count and not as files.
QImage mainInstance()
{
    Scene scene;
    scene.instance().isMain = true;
    scene.instance().name = u"Halvoran Client"_s;
    scene.managedMods = 42;
    scene.add(u"mods/xaeros-minimap-24.6.jar"_s, u"Xaero's Minimap"_s, u"24.6.1"_s);
    scene.add(u"mods/my-own-tweak.jar"_s);
    return scene.shot(ContentKind::mods, narrowWidth);
}

// Two files with facts and two without. The very long file name has no title to stand in for it,
// so it shows how a row copes at both widths.
QImage knownAndUnknown(int width)
{
    Scene scene;
    scene.add(u"mods/sodium-fabric-0.6.0+mc1.21.jar"_s, u"Sodium"_s, u"mc1.21.11-0.6.0-fabric"_s);
    scene.add(u"mods/lithium-fabric-0.14.jar"_s, u"Lithium"_s, u"mc1.21.11-0.14.0"_s);
    scene.add(u"mods/a-very-long-file-name-that-nobody-on-modrinth-knows-about-1.0.0.jar"_s);
    scene.add(u"mods/homemade.jar"_s);
    return scene.shot(ContentKind::mods, width);
}

// The ".disabled" ending is all that marks a file as switched off. There is one such file with
// facts and one without, next to an enabled mod for comparison.
QImage disabledEntry()
{
    Scene scene;
    scene.add(u"mods/sodium-fabric-0.6.0.jar"_s, u"Sodium"_s, u"0.6.0"_s);
    scene.add(u"mods/iris-1.8.jar.disabled"_s, u"Iris Shaders"_s, u"1.8.0"_s);
    scene.add(u"mods/old-experiment.jar.disabled"_s);
    return scene.shot(ContentKind::mods, narrowWidth);
}

// Only Sodium has an offer, 0.5.0 to 0.6.0, so Lithium shows a row without one. The same scene is
// taken twice, with the instance idle and with its game running.
QImage updateOffered(bool running)
{
    Scene scene;
    const QByteArray sodium =
        scene.add(u"mods/sodium-fabric-0.5.0.jar"_s, u"Sodium"_s, u"0.5.0"_s);
    scene.add(u"mods/lithium-fabric-0.14.jar"_s, u"Lithium"_s, u"0.14.0"_s);
    scene.offerUpdate(sodium, u"0.6.0"_s);
    return scene.shot(ContentKind::mods, narrowWidth, running);
}

// A file on its way into the trash: its row says so and waits, with its update.
QImage removing()
{
    Scene scene;
    const QByteArray sodium = scene.add(u"mods/sodium-fabric-0.5.0.jar"_s, u"Sodium"_s, u"0.5.0"_s);
    scene.offerUpdate(sodium, u"0.6.0"_s);
    scene.add(u"mods/lithium-fabric-0.14.jar"_s, u"Lithium"_s, u"0.14.0"_s);
    scene.markRemoving(u"mods/sodium-fabric-0.5.0.jar"_s);
    return scene.shot(ContentKind::mods, narrowWidth);
}

// A search that matches none of the files: the counts stay, the list says so.
QImage nothingMatches()
{
    Scene scene;
    scene.add(u"mods/sodium-fabric-0.6.0.jar"_s, u"Sodium"_s, u"0.6.0"_s);
    scene.add(u"mods/lithium-fabric-0.14.jar"_s, u"Lithium"_s, u"0.14.0"_s);
    scene.search = u"minimap"_s;
    return scene.shot(ContentKind::mods, narrowWidth);
}

// Alpha and Beta hold the packs: a zip with facts, a disabled zip without, and an unzipped folder.
// Gamma is a world that has no "datapacks" folder at all.
QImage dataPacksOfTwoWorlds()
{
    Scene scene;
    scene.add(u"saves/Alpha/datapacks/terralith.zip"_s, u"Terralith"_s, u"2.5.4"_s);
    scene.add(u"saves/Beta/datapacks/vanilla-tweaks.zip.disabled"_s);
    scene.addFolder(u"saves/Beta/datapacks/unzipped-pack"_s);
    scene.addFolder(u"saves/Gamma"_s);
    return scene.shot(ContentKind::dataPacks, narrowWidth);
}

// Nothing is added, so the scan meets a folder that doesn't exist and not merely an empty one.
QImage emptyState(int kind)
{
    Scene scene;
    return scene.shot(kind, narrowWidth);
}

QImage pendingInstance()
{
    Scene scene;
    // Comes before the files, which then land in "old/minecraft" and not in "game".
    scene.makePending();
    scene.instance().name = u"Old Survival"_s;
    const QByteArray sodium =
        scene.add(u"mods/sodium-fabric-0.5.0.jar"_s, u"Sodium"_s, u"0.5.0"_s);
    scene.offerUpdate(sodium, u"0.6.0"_s); // not offered: the instance is read-only
    scene.add(u"mods/journeymap.jar.disabled"_s);
    return scene.shot(ContentKind::mods, narrowWidth);
}

// Each entry holds a function and not a finished image: this constant is set up during static
// initialisation, when there is no QApplication yet and no widget may be created.
const GalleryShelf shelf({
    {u"content-tab-main-managed"_s, mainInstance},
    {u"content-tab-own-known-unknown"_s, [] { return knownAndUnknown(narrowWidth); }},
    {u"content-tab-own-known-unknown-wide"_s, [] { return knownAndUnknown(wideWidth); }},
    {u"content-tab-disabled"_s, disabledEntry},
    {u"content-tab-update"_s, [] { return updateOffered(false); }},
    {u"content-tab-update-disabled"_s, [] { return updateOffered(true); }},
    {u"content-tab-removing"_s, removing},
    {u"content-tab-nothing-matches"_s, nothingMatches},
    {u"content-tab-datapacks-two-worlds"_s, dataPacksOfTwoWorlds},
    {u"content-tab-empty-mods"_s, [] { return emptyState(ContentKind::mods); }},
    {u"content-tab-empty-datapacks"_s, [] { return emptyState(ContentKind::dataPacks); }},
    {u"content-tab-pending"_s, pendingInstance},
});

} // namespace
