#include "ui/window/pages/ContentTab.h"

#include "content/ContentFileNames.h"
#include "content/ContentFolders.h"
#include "content/ContentKinds.h"
#include "content/ContentScan.h"
#include "content/ContentServices.h"
#include "content/ContentSwitch.h"
#include "core/BackgroundTask.h"
#include "core/CountedText.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/Badges.h"
#include "ui/widgets/CardKit.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/EmptyState.h"
#include "ui/widgets/Faces.h"
#include "ui/widgets/FocusKeys.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/LayoutHelpers.h"
#include "ui/widgets/LazyColumn.h"
#include "ui/widgets/PillTabs.h"
#include "ui/widgets/TabOrder.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/pages/ContentRow.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr int iconSize = 40;
constexpr int rowSpacing = 4;
constexpr double pictureRatio = 2.0;
constexpr int switchSettleMs = 160;

// Per kind: the placeholder icon of its rows and the browse page's tab that lists it.
struct KindLook {
    QLatin1StringView icon;
    int browseTab;
};
constexpr std::array<KindLook, ContentKind::count> kindLooks{{
    {"puzzle"_L1, 1},
    {"palette"_L1, 2},
    {"sun"_L1, 4},
    {"database"_L1, 3},
}};

QString placeholderIcon(int kind)
{
    return kindLooks.at(std::size_t(kind)).icon;
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

ContentTab::ContentTab(ContentServices &services, Host host, int kind, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_host(std::move(host))
    , m_kind(qBound(0, kind, ContentKind::count - 1))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_tabs = new PillTabs({tr("Mods"), tr("Resource Packs"), tr("Shaders"), tr("Data Packs")},
                                 this);
    m_tabs->setCurrentWithoutAnimation(m_kind);
    m_tabs->setAccessibleName(tr("Kind of content"));
    m_tabs->onChanged = [this](int index) {
        m_kind = index;
        if (m_host.kindChanged)
            m_host.kindChanged(index);
        reload();
    };
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(tr("Search content"));
    m_search->addAction(makeIcon(u"search"_s, dimTextColor, 16), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(320);
    connect(m_search, &QLineEdit::textChanged, this, [this] { reload(); });
    // A removal tells the keyboard's from the mouse's.
    watchFocusKeys();
    // The tabs with their counts need most of the page's width at the smallest window size, so
    // the search field sits under them.
    layout->addWidget(m_tabs, 0, Qt::AlignLeft);
    layout->addWidget(m_search);
    m_list = new QVBoxLayout;
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(rowSpacing);
    layout->addLayout(m_list);
}

ContentTab::~ContentTab() = default;

QString ContentTab::kindName(int kind)
{
    switch (kind) {
    case ContentKind::mods:
        return tr("mods");
    case ContentKind::resourcePacks:
        return tr("resource packs");
    case ContentKind::shaders:
        return tr("shaders");
    default:
        return tr("data packs");
    }
}

void ContentTab::reload()
{
    const RowFocus focus = rowFocus();
    clearLayout(m_list);
    m_rows = nullptr;
    const Instances::Info instance = m_host.currentInstance();
    const ContentEntries entries = scanContent(contentFolder(instance, m_kind), m_kind);
    QList<int> counts;
    for (int kind = 0; kind < ContentKind::count; ++kind)
        counts.append(kind == m_kind ? int(entries.size())
                                     : int(scanContent(contentFolder(instance, kind), kind).size()));
    m_tabs->counts = counts;
    m_tabs->relayout();
    m_tabs->update();

    const QString filter = m_search->text().trimmed();
    const bool running = m_host.isRunning(instance.id);
    const ContentMetaCache::Target target = updateTarget(instance);
    if (m_kind == ContentKind::mods && instance.isMain)
        addModSetHeader(this);

    QStringList unknown;
    QStringList knownWithoutUpdateCheck;
    QList<ContentRow::Look> rows;
    for (const ContentEntry &entry : entries) {
        const QString hash = m_services.hashes.known(entry);
        const ContentMetaCache &cache = m_services.meta;
        if (!hash.isEmpty() && !cache.asked(hash) && !unknown.contains(hash))
            unknown.append(hash);
        else if (!hash.isEmpty() && !cache.projectId(hash).isEmpty()
                 && !cache.updateAsked(hash, target) && !knownWithoutUpdateCheck.contains(hash))
            knownWithoutUpdateCheck.append(hash);
        ContentRow::Look row{.entry = entry,
                             .meta = hash.isEmpty() ? QJsonObject() : cache.meta(hash),
                             .update = hash.isEmpty() ? QJsonObject() : cache.update(hash, target),
                             .title = {},
                             .pending = instance.pending,
                             .running = running,
                             .removing = m_services.trash.isMoving(entry.path),
                             .gameDir = contentGameFolder(instance)};
        row.title = row.meta.value("title"_L1).toString(contentDisplayName(entry.path));
        if (!filter.isEmpty() && !row.title.contains(filter, Qt::CaseInsensitive)
            && !fileName(entry.path).contains(filter, Qt::CaseInsensitive))
            continue;
        rows.append(row);
    }
    m_rowPaths.clear();
    for (const ContentRow::Look &row : std::as_const(rows))
        m_rowPaths.append(row.entry.path);
    if (rows.isEmpty()) {
        addEmptyState(this, instance, !filter.isEmpty());
    } else {
        // A mods folder of hundreds of files costs only the rows the page shows.
        m_rows = new LazyColumn(
            int(rows.size()), ContentRow::height, rowSpacing,
            [this, rows](int index, QWidget *column) {
                const ContentRow::Look &row = rows.at(index);
                return new ContentRow(row, placeholderTile(!row.entry.enabled), rowActions(),
                                      column);
            },
            this);
        m_list->addWidget(m_rows);
    }
    // Made after the page around it, the list would come last in Tab's order; it is read right
    // after the search field.
    QList<QWidget *> stops;
    for (QWidget *part : listParts())
        stops += focusTakersIn(part);
    placeInTabOrderAfter(m_search, stops);
    restoreRowFocus(focus, stops);

    hashInBackground(entries);
    if (m_host.offline || (unknown.isEmpty() && knownWithoutUpdateCheck.isEmpty()))
        return;
    m_services.lookup.start(unknown, knownWithoutUpdateCheck, target, m_host.projectsLearned,
                            m_host.reloadShown);
}

QList<QWidget *> ContentTab::listParts() const
{
    QList<QWidget *> parts;
    for (int i = 0; i < m_list->count(); ++i)
        if (QWidget *made = m_list->itemAt(i)->widget())
            parts.append(made);
    return parts;
}

ContentTab::RowFocus ContentTab::rowFocus() const
{
    const QWidget *focus = window()->focusWidget();
    if (!focus)
        return {};
    // On the empty state's Browse, the focus is kept for the new list (its Browse, else the
    // search field): a reload, as at the told end of the removal that emptied the list, would
    // drop it with the old button.
    if (!m_rows) {
        const QList<QWidget *> parts = listParts();
        const bool inList = std::any_of(parts.cbegin(), parts.cend(), [focus](const QWidget *part) {
            return part->isAncestorOf(focus);
        });
        return inList ? RowFocus{.path = {}, .index = 0} : RowFocus{};
    }
    if (!m_rows->isAncestorOf(focus))
        return {};
    for (const QWidget *at = focus; at && at != m_rows; at = at->parentWidget())
        if (const auto *row = dynamic_cast<const ContentRow *>(at))
            return {row->path(), int(m_rowPaths.indexOf(row->path())), row->controlKind(focus)};
    return {};
}

void ContentTab::restoreRowFocus(const RowFocus &focus, const QList<QWidget *> &stops)
{
    if (focus.index < 0)
        return;
    // Dropped with its row, the focus would start again at the window's first stop.
    if (QWidget *control = rowControlFor(focus)) {
        control->setFocus(Qt::TabFocusReason);
        return;
    }
    const auto usable = std::find_if(stops.cbegin(), stops.cend(),
                                     [](const QWidget *stop) { return stop->isEnabled(); });
    if (!m_rows && usable != stops.cend()) {
        (*usable)->setFocus(Qt::TabFocusReason);
        return;
    }
    // Not as Tab gives it: the search's text would be selected, and the next Space, the key that
    // has just removed a file, would wipe the search.
    m_search->setFocus(Qt::OtherFocusReason);
}

QWidget *ContentTab::rowControlFor(const RowFocus &focus) const
{
    // A move quicker than the reload may have taken the last row shown along: no list is left.
    // From the empty state no row's control takes the focus, where a Space would press what the
    // player never went to.
    if (!m_rows || focus.path.isEmpty())
        return nullptr;
    const int count = int(m_rowPaths.size());
    const qsizetype same = m_rowPaths.indexOf(focus.path);
    // The row itself when it is still there, else the one that took its place.
    const int start = same >= 0 ? int(same) : std::min(focus.index, count - 1);
    QList<int> order;
    for (int i = start; i < count; ++i)
        order.append(i);
    for (int i = start - 1; i >= 0; --i)
        order.append(i);
    using Control = ContentRow::Control;
    for (const int index : std::as_const(order)) {
        const auto *row = dynamic_cast<const ContentRow *>(m_rows->item(index));
        for (const Control kind :
             {focus.control, Control::Remove, Control::Switch, Control::Update}) {
            QWidget *control = row ? row->control(kind) : nullptr;
            if (control && control->isEnabled())
                return control;
        }
    }
    return nullptr;
}

void ContentTab::addModSetHeader(QWidget *list)
{
    auto *header = new QFrame(list);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(12);
    auto *icon = new QLabel(header);
    icon->setPixmap(renderInstanceIcon(u"moon"_s, u"Halvoran"_s, iconSize, QString(), pictureRatio));
    layout->addWidget(icon);
    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    QLabel *title = makePlainLabel(tr("Halvoran Client mod set"), {}, header);
    title->setObjectName(u"halvoranContentTitle"_s);
    text->addWidget(title);
    const int count = m_host.managedModCount ? m_host.managedModCount() : 0;
    const QString countText = countedText(count, tr("%1 mod, kept in sync by Halvoran"),
                                          tr("%1 mods, kept in sync by Halvoran"))
                                  .arg(count);
    QLabel *subtitle =
        makePlainLabel(count > 0 ? countText : tr("Kept in sync by Halvoran"), {}, header);
    subtitle->setObjectName(u"halvoranPageSub"_s);
    text->addWidget(subtitle);
    layout->addLayout(text, 1);
    layout->addWidget(makeBadge(tr("Managed"), accentLightColor, header, 30, QPixmap()), 0,
                      Qt::AlignVCenter);
    m_list->addWidget(header);
    m_list->addWidget(makeDivider(list));
}

QPixmap ContentTab::placeholderTile(bool disabled)
{
    const int key = m_kind * 2 + int(disabled);
    auto found = m_placeholderTiles.find(key);
    if (found == m_placeholderTiles.end())
        found = m_placeholderTiles.insert(
            key, ContentRow::halfFaded(makeIconTile(placeholderIcon(m_kind), iconSize, pictureRatio),
                                       disabled));
    return *found;
}

ContentRow::Actions ContentTab::rowActions()
{
    return {.loadImage = m_host.loadImage,
            .update = [this](const QString &path,
                             const QJsonObject &version) { updateFile(path, version); },
            .setEnabled = [this](const QString &path, bool on) { switchFile(path, on); },
            .remove = [this](const QString &path,
                             const QString &gameDir) { removeFile(path, gameDir); }};
}

void ContentTab::addEmptyState(QWidget *list, const Instances::Info &instance, bool filtered)
{
    const QString title = filtered ? tr("Nothing matches") : tr("No %1 yet").arg(kindName(m_kind));
    const QString text =
        m_kind == ContentKind::dataPacks
            ? tr("Data packs live inside each world. Install one from Browse and pick a world.")
            : tr("Find some on Modrinth and they'll install straight into %1.").arg(instance.name);
    QPushButton *browse = nullptr;
    QWidget *block = makeEmptyState(placeholderIcon(m_kind), title, text, list,
                                    instance.pending ? nullptr : &browse,
                                    tr("Browse %1").arg(kindName(m_kind)));
    if (browse)
        connect(browse, &QPushButton::clicked, this, [this, id = instance.id] {
            if (m_host.openBrowse)
                m_host.openBrowse(kindLooks.at(std::size_t(m_kind)).browseTab, id);
        });
    m_list->addWidget(block);
}

void ContentTab::hashInBackground(const ContentEntries &entries)
{
    const QList<FileHashCache::Job> jobs = m_services.hashes.missing(entries);
    if (jobs.isEmpty() || m_hashing)
        return;
    m_hashing = true;
    // The services outlive the tab; the reload goes to whichever tab is shown by then.
    ContentServices &services = m_services;
    const auto reloadShown = m_host.reloadShown;
    runOnPool<QHash<QString, QString>>(
        this, [jobs] { return FileHashCache::hashFiles(jobs); },
        [this, &services, reloadShown](const QHash<QString, QString> &hashes) {
            m_hashing = false;
            services.hashes.store(hashes);
            // An unreadable file stays unknown: reloading for it alone would hash it forever.
            const bool learned = std::any_of(hashes.cbegin(), hashes.cend(),
                                             [](const QString &sha1) { return !sha1.isEmpty(); });
            if (learned && reloadShown)
                reloadShown();
        });
}

void ContentTab::switchFile(const QString &path, bool on)
{
    const Instances::Info instance = m_host.currentInstance();
    if (m_host.isRunning(instance.id)) {
        m_host.toast(tr("Close Minecraft first."));
        reload();
        return;
    }
    QString reason;
    if (!switchContentFile(path, on, &reason))
        m_host.toast(tr("Couldn't change %1: %2").arg(fileName(path), reason));
    QTimer::singleShot(switchSettleMs, this, [this] { reload(); });
}

void ContentTab::removeFile(const QString &path, const QString &gameDir)
{
    const Instances::Info instance = m_host.currentInstance();
    if (m_host.isRunning(instance.id)) {
        m_host.toast(tr("Close Minecraft first."));
        return;
    }
    // The services outlive the tab: the end is told to whichever tab is shown then.
    const bool started = m_services.trash.moveIn(
        path, gameDir,
        [path, gameDir, id = instance.id, toast = m_host.toast, reloadShown = m_host.reloadShown,
         contentRemoved = m_host.contentRemoved](const TrashMoves::Outcome &outcome) {
            if (outcome.moved)
                toast(tr("Removed %1 (kept in .halvoran-trash)").arg(contentDisplayName(path)));
            else if (outcome.stopped)
                toast(tr("Stopped removing %1. It stays in %2.")
                          .arg(fileName(path),
                               QDir::toNativeSeparators(
                                   QDir(gameDir).relativeFilePath(QFileInfo(path).path()))));
            else
                toast(tr("Couldn't remove %1: %2").arg(fileName(path), outcome.reason));
            if (reloadShown)
                reloadShown();
            if (contentRemoved)
                contentRemoved(id);
        });
    // An update may be putting the file aside already; its row is not held for that.
    if (!started) {
        m_host.toast(TrashMoves::refusal(fileName(path), TrashMoves::Later::Pointless));
        return;
    }
    // A click gives the button the focus as well, unseen: on the next row's Remove, where the
    // focus would follow it, a Space would remove that file. Only a removal made from the
    // keyboard keeps the focus in the list; after a click it goes, as with any control gone.
    if (!activationKeyUnderway())
        if (QWidget *focus = window()->focusWidget();
            focus && m_rows && m_rows->isAncestorOf(focus))
            focus->clearFocus();
    // Its row waits meanwhile.
    reload();
}

void ContentTab::updateFile(const QString &path, const QJsonObject &version)
{
    const Instances::Info instance = m_host.currentInstance();
    if (m_host.isRunning(instance.id)) {
        m_host.toast(tr("Close Minecraft first."));
        return;
    }
    const ContentUpdate::Plan plan = ContentUpdate::plan(path, version);
    const auto isRunning = m_host.isRunning;
    const auto progress = m_host.progress;
    const auto toast = m_host.toast;
    const auto reloadShown = m_host.reloadShown;
    QString refusal;
    const bool started = m_services.update.start(
        plan, contentGameFolder(instance),
        [isRunning, id = instance.id] { return isRunning(id); },
        [progress, toast, reloadShown](bool, const QString &message) {
            progress(false, {});
            toast(message);
            reloadShown();
        },
        &refusal);
    if (!started) {
        m_host.toast(refusal);
        return;
    }
    m_host.progress(true, tr("Updating %1…").arg(plan.name));
}

ContentMetaCache::Target ContentTab::updateTarget(const Instances::Info &instance) const
{
    return {m_host.gameVersion ? m_host.gameVersion(instance) : instance.mcVersion,
            loadersFor(projectTypeForKind(m_kind))};
}
