/*
 * Searches Modrinth for one kind of project and shows the hits as cards whose buttons follow what
 * the chosen instance already holds. A change of tab, target, sort order or text ends in search,
 * which numbers the request; onReply and showFailure draw the result and addCard appends to the
 * list. A second path runs beside it: rebuildInstalled scans the target's folder in a worker, asks
 * Modrinth about unknown files and then refreshes the buttons of the cards present. The two can
 * finish in either order, and each drops results that a newer run has overtaken by comparing
 * serial numbers.
 */
#include "ui/window/pages/BrowsePage.h"

#include "content/ContentFolders.h"
#include "content/ContentKinds.h"
#include "content/ContentServices.h"
#include "core/BackgroundTask.h"
#include "platform/Platform.h"
#include "ui/logic/BrowseSearch.h"
#include "ui/logic/ResultCardTexts.h"
#include "ui/logic/WindowText.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/EmptyState.h"
#include "ui/widgets/LayoutHelpers.h"
#include "ui/widgets/PillTabs.h"
#include "ui/widgets/ResultCard.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/pages/BrowseTargetRow.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// These are positions in the label list given to PillTabs in buildTopRow, where Modpacks comes
// first and Mods second; a new order there has to be matched here and in browseProjectType, which
// takes the same index.
constexpr int modsTab = 1;
constexpr int modpacksTab = 0;
constexpr int debounceMs = 350;
const QString modpackType = u"modpack"_s;

// The text is only marked for translation here and goes through windowText when the box is filled;
// index travels as the item's data and is what search sends, so a translated label never reaches
// the request.
struct SortEntry {
    const char *text;
    QLatin1StringView index; // Modrinth's name of the order
};
constexpr std::array<SortEntry, 5> sortEntries{{
    {QT_TRANSLATE_NOOP("HomeWindow", "Sort: Relevance"), "relevance"_L1},
    {QT_TRANSLATE_NOOP("HomeWindow", "Sort: Downloads"), "downloads"_L1},
    {QT_TRANSLATE_NOOP("HomeWindow", "Sort: Follows"), "follows"_L1},
    {QT_TRANSLATE_NOOP("HomeWindow", "Sort: Newest"), "newest"_L1},
    {QT_TRANSLATE_NOOP("HomeWindow", "Sort: Updated"), "updated"_L1},
}};

// A field that is missing or of another type reads as an empty string, an empty array or 0, so a
// partial hit still makes a card.
ResultCard::Texts cardTexts(const QJsonObject &hit)
{
    return {
        .title = hit.value("title"_L1).toString(),
        .author = hit.value("author"_L1).toString(),
        .description = hit.value("description"_L1).toString(),
        .chips = categoryChips(hit.value("display_categories"_L1).toArray()),
        .downloads = formatCompactCount(hit.value("downloads"_L1).toInteger()),
        .follows = formatCompactCount(hit.value("follows"_L1).toInteger()),
        .age = formatRelativeDays(hit.value("date_modified"_L1).toString(),
                                  QDateTime::currentDateTimeUtc()),
    };
}

// How a search Modrinth didn't answer is told: which of busy, slow, silent, cut off or out of
// reach it was. The line while it is asked again, and the title and text once it gave up.
struct SearchFailureWords {
    const char *retrying;
    const char *title;
    const char *text;
};

// Returns untranslated source texts, which the callers pass through windowText. Answered leaves
// the switch for the general words at the end, which fit a reply that came but did not succeed.
SearchFailureWords searchFailureWords(const RequestOutcome &failed)
{
    using Kind = RequestOutcome::Kind;
    switch (failed.kind) {
    case Kind::Busy:
        return {QT_TRANSLATE_NOOP("HomeWindow", "Modrinth is busy. Trying again…"),
                QT_TRANSLATE_NOOP("HomeWindow", "Modrinth is busy right now"),
                QT_TRANSLATE_NOOP("HomeWindow", "Try again in a moment.")};
    case Kind::TooSlow:
        return {QT_TRANSLATE_NOOP("HomeWindow", "Modrinth is too slow right now. Trying again…"),
                QT_TRANSLATE_NOOP("HomeWindow", "Modrinth is too slow right now"),
                QT_TRANSLATE_NOOP("HomeWindow", "Try again in a moment.")};
    case Kind::NoAnswerInTime:
        return {QT_TRANSLATE_NOOP("HomeWindow", "Modrinth didn't answer in time. Trying again…"),
                QT_TRANSLATE_NOOP("HomeWindow", "Modrinth didn't answer in time"),
                QT_TRANSLATE_NOOP("HomeWindow", "Try again in a moment.")};
    case Kind::CutOff:
        return {QT_TRANSLATE_NOOP("HomeWindow", "The connection to Modrinth broke. Trying again…"),
                QT_TRANSLATE_NOOP("HomeWindow", "The connection to Modrinth broke"),
                QT_TRANSLATE_NOOP("HomeWindow", "Check your connection and try again.")};
    case Kind::NotReached:
        return {QT_TRANSLATE_NOOP("HomeWindow", "Couldn't reach Modrinth. Trying again…"),
                QT_TRANSLATE_NOOP("HomeWindow", "Couldn't reach Modrinth"),
                QT_TRANSLATE_NOOP("HomeWindow", "Check your connection and try again.")};
    case Kind::TooLarge:
        return {QT_TRANSLATE_NOOP("HomeWindow", "Modrinth's answer is too large. Trying again…"),
                QT_TRANSLATE_NOOP("HomeWindow", "Modrinth's answer is too large"),
                QT_TRANSLATE_NOOP("HomeWindow", "Try again later.")};
    case Kind::Answered:
        break;
    }
    return {QT_TRANSLATE_NOOP("HomeWindow", "Modrinth answered with an error. Trying again…"),
            QT_TRANSLATE_NOOP("HomeWindow", "Modrinth answered with an error"),
            QT_TRANSLATE_NOOP("HomeWindow", "Try again in a moment.")};
}

} // namespace

BrowsePage::BrowsePage(ContentServices &services, Host host, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_host(std::move(host))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 12, 28, 0);
    layout->setSpacing(12);
    layout->addWidget(buildTopRow());
    layout->addWidget(buildSearchRow());
    m_header = makePlainLabel(QString(), {}, this);
    m_header->setObjectName(u"halvoranBrowseCount"_s);
    layout->addWidget(m_header);
    layout->addWidget(buildResultArea(), 1);

    // Each change of the text starts the 350 ms again. Keys at 0, 200 and 400 ms give one search,
    // at 750 ms; clearing the field goes the same way.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { search(false); });
}

BrowsePage::~BrowsePage() = default;

QWidget *BrowsePage::buildTopRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_tabs = new PillTabs(
        {windowText("Modpacks"), windowText("Mods"), windowText("Resource Packs"), windowText("Data Packs"), windowText("Shaders")},
        row);
    // Set before onChanged is assigned, so choosing the first tab starts no search during
    // construction.
    m_tabs->setCurrentWithoutAnimation(modsTab);
    m_tabs->setAccessibleName(windowText("Kind of project"));
    // Modpacks are only reached from elsewhere (openBrowse), never picked here.
    m_tabs->hidden = modpacksTab;
    m_tabs->relayout();
    m_tabs->onChanged = [this](int) {
        search(false);
        refreshTarget();
    };
    layout->addWidget(m_tabs);
    layout->addStretch(1);
    m_targetRow = new BrowseTargetRow(m_host.instances, row);
    m_targetRow->onPicked = [this] {
        refreshTarget();
        search(false);
    };
    layout->addWidget(m_targetRow);
    return row;
}

QWidget *BrowsePage::buildSearchRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_query = new QLineEdit(row);
    m_query->setPlaceholderText(windowText("Search Modrinth"));
    m_query->addAction(makeIcon(u"search"_s, dimTextColor, 16), QLineEdit::LeadingPosition);
    m_query->setFixedHeight(40);
    m_query->setClearButtonEnabled(true);
    connect(m_query, &QLineEdit::textChanged, this, [this] { m_debounce.start(); });
    layout->addWidget(m_query, 1);
    m_sort = new QComboBox(row);
    // Filled before the signal is connected: adding the first item changes the index from -1 to 0
    // and would start a search while the result list does not exist yet.
    for (const SortEntry &entry : sortEntries)
        m_sort->addItem(windowText(entry.text), QString(entry.index));
    m_sort->setFixedHeight(40);
    m_sort->setMinimumWidth(170);
    connect(m_sort, &QComboBox::currentIndexChanged, this, [this] { search(false); });
    layout->addWidget(m_sort);
    return row;
}

QWidget *BrowsePage::buildResultArea()
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 6, 20);
    layout->setSpacing(10);
    // The cards have a widget and layout of their own, apart from the Load more button, so
    // clearing m_list for a new search leaves the button in place.
    m_listWidget = new QWidget(content);
    m_list = new QVBoxLayout(m_listWidget);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(10);
    layout->addWidget(m_listWidget);
    m_more = makeButton(windowText("Load more"), "halvoranSecondary", content, u"chevron-down"_s, 38);
    m_more->hide();
    connect(m_more, &QPushButton::clicked, this, [this] { search(true); });
    layout->addWidget(m_more, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

// Points the page at an instance and a tab. An index outside the labels leaves the tab as it was:
// with five labels 0 to 4 are taken, and 0 is accepted although the Modpacks tab is hidden.
void BrowsePage::aim(int tab, const QString &instanceId)
{
    m_targetRow->choose(instanceId);
    if (tab >= 0 && tab < m_tabs->labels.size())
        m_tabs->setCurrentWithoutAnimation(tab);
}

Instances::Info BrowsePage::target() const
{
    return m_targetRow->target();
}

QString BrowsePage::projectType() const
{
    return browseProjectType(m_tabs->current);
}

// After the first search(false) the list holds the searching line, cards or a notice, so this is
// true only before that.
bool BrowsePage::isListEmpty() const
{
    return m_list->count() == 0;
}

void BrowsePage::refreshTarget()
{
    m_targetRow->showTarget(m_tabs->current == modpacksTab);
}

void BrowsePage::search(bool append)
{
    const QString type = projectType();
    const Instances::Info shownTarget = target();
    const Request request{.serial = ++m_serial,
                          .append = append,
                          .projectType = type,
                          .gameVersion = m_host.instances.gameVersion(shownTarget)};
    delete m_failure;
    if (!append) {
        // The cards of the search before go now: they answered another question, and their
        // Install buttons must not stay under this one's answer or error.
        clearLayout(m_list);
        m_results.clear();
        m_shown = 0;
        m_more->hide();
        // The count told of the cards that just went.
        m_header->clear();
        m_searching = makePlainLabel(windowText("Searching Modrinth…"), {}, m_listWidget);
        m_searching->setObjectName(u"halvoranPageSub"_s);
        m_list->addWidget(m_searching);
        rebuildInstalled(shownTarget, type);
    }
    // A further page starts at m_shown, which grows only when an answer is accepted, so a failed
    // page is asked for again from the same place. With 20 cards shown, the offset stays 20 until
    // the next hits arrive.
    m_services.modrinth.search(
        m_query->text().trimmed(), browseFacets(type, request.gameVersion),
        m_sort->currentData().toString(), append ? m_shown : 0,
        [this, guard = QPointer(this), request](const RequestOutcome &outcome,
                                                const QJsonObject &reply) {
            if (guard)
                onReply(request, outcome, reply);
        },
        [this, guard = QPointer(this), serial = request.serial](const RequestOutcome &failed) {
            // The wait before the next attempt is no longer silent.
            if (guard && serial == m_serial && m_searching)
                m_searching->setText(windowText(searchFailureWords(failed).retrying));
        });
}

void BrowsePage::onReply(const Request &request, const RequestOutcome &outcome,
                         const QJsonObject &reply)
{
    // Checked before anything is drawn: an answer or error of an overtaken search must not touch
    // the list, the count or the button of the newer one.
    if (request.serial != m_serial)
        return;
    if (!outcome.succeeded()) {
        showFailure(request, outcome);
        return;
    }
    if (!request.append)
        delete m_searching;
    const QJsonArray hits = reply.value("hits"_L1).toArray();
    const qint64 total = reply.value("total_hits"_L1).toInteger();
    m_shown += int(hits.size());
    m_header->setText(browseCountLine(request.projectType, total, request.gameVersion));
    if (!request.append && hits.isEmpty())
        m_list->addWidget(
            makeEmptyState(u"search"_s, windowText("Nothing found"), windowText("Try another search."), m_listWidget));
    const QString targetId = target().id;
    for (const QJsonValue &hit : hits)
        addCard(hit.toObject(), request.projectType, targetId);
    // A page with no hits also ends the paging, otherwise a total that is too high would keep a
    // button that brings nothing. For a total of 45, 40 shown keep the button and 45 hide it.
    m_more->setVisible(m_shown < total && !hits.isEmpty());
}

// A failed further page keeps the cards above and puts the notice under them; a failed first page
// swaps the searching line for the notice, and Load more stays hidden because search hid it.
void BrowsePage::showFailure(const Request &request, const RequestOutcome &outcome)
{
    const SearchFailureWords words = searchFailureWords(outcome);
    m_failure =
        makeEmptyState(u"globe"_s, windowText(words.title), windowText(words.text), m_listWidget);
    if (request.append) {
        // The page that failed is asked for again by the same button.
        m_list->addWidget(m_failure);
        m_more->show();
        return;
    }
    delete m_searching;
    m_list->addWidget(m_failure);
}

void BrowsePage::addCard(const QJsonObject &hit, const QString &projectType,
                         const QString &targetId)
{
    auto *card = new ResultCard(cardTexts(hit), m_listWidget);
    // The picture may arrive after a new search has removed the card, so the callback holds a
    // guarded pointer.
    m_host.loadImage(hit.value("icon_url"_L1).toString(),
                     [card = QPointer(card)](const QImage &image) {
                         if (card)
                             card->setThumbnail(image);
                     });
    // The page link uses Modrinth's own project type, unlike the install below, which carries the
    // tab's.
    const QUrl page = ModrinthService::projectPage(hit.value("project_type"_L1).toString(),
                                                   hit.value("slug"_L1).toString());
    card->setPageAvailable(!page.isEmpty());
    card->onOpenPage = [page] { Platform::openUrl(page); };
    QJsonObject installHit = hit;
    // Installs follow the tab the user is on, whatever Modrinth calls the project.
    installHit.insert(u"_type"_s, projectType);
    // The target is read at the click, so an instance picked after the card was made is the one
    // passed to the install.
    card->onInstall = [this, installHit, card = QPointer(card)] {
        if (m_host.install && card)
            m_host.install(installHit, target(), card->installButton());
    };
    const Result result{card, hit, projectType};
    updateInstallButton(result, targetId);
    m_results.append(result);
    m_list->addWidget(card);
}

// Decides one button from the index as it stands; it runs again after each scan and lookup, so a
// card may first offer Install and turn to Installed later.
void BrowsePage::updateInstallButton(const Result &result, const QString &targetId) const
{
    if (!result.card)
        return;
    if (result.projectType == modpackType) {
        result.card->setAction(ResultCard::Action::CreateInstance);
        return;
    }
    // Only an index of the target shown decides: right after a target change the shared one
    // still describes the previous target until the new scan is in.
    const InstalledIndex &index = m_services.installed;
    const bool installed = index.describes(targetId, result.projectType)
                           && index.isInstalled(result.hit, result.projectType);
    result.card->setAction(installed ? ResultCard::Action::Installed
                                     : ResultCard::Action::Install);
}

void BrowsePage::refreshInstallButtons()
{
    const QString targetId = target().id;
    for (const Result &result : std::as_const(m_results))
        updateInstallButton(result, targetId);
}

// Scans the target again without a new search: the cards stay, and their buttons are refreshed at
// once from the present index and again when the scan is in.
void BrowsePage::syncInstalled()
{
    rebuildInstalled(target(), projectType());
    refreshInstallButtons();
}

void BrowsePage::rebuildInstalled(const Instances::Info &shownTarget, const QString &type)
{
    // Raised before the early return below, so a scan still running for the previous target is
    // dropped even when no new one starts.
    const int scan = ++m_scanSerial;
    InstalledIndex &index = m_services.installed;
    // Modpacks do not go into a target, and no target or a pending one gives nothing to scan, so
    // the index is emptied instead of keeping the previous target's files.
    if (type == modpackType || shownTarget.id.isEmpty() || shownTarget.pending) {
        index.clear();
        return;
    }
    const QString folder = contentFolder(shownTarget, kindForProjectType(type));
    // The worker gets copies of the type, folder and known hashes, so it reads nothing the GUI
    // thread may change meanwhile.
    const QHash<QString, QString> known = m_services.hashes.snapshot();
    // Jars are opened and new files hashed: a worker's job.
    runInBackground<InstalledIndex::Scan>(
        this, [type, folder, known] { return InstalledIndex::scanFiles(type, folder, known); },
        [this, scan, type, id = shownTarget.id](const InstalledIndex::Scan &found) {
            if (scan != m_scanSerial)
                return;
            m_services.hashes.store(found.newHashes);
            InstalledIndex &index = m_services.installed;
            const QStringList unknown = index.adopt(id, type, found, m_services.meta);
            refreshInstallButtons();
            // The buttons already follow the local scan here; the files returned as unknown are
            // then asked about, unless the page is offline.
            if (unknown.isEmpty() || m_host.offline)
                return;
            // The lookup number, target id and type go with the request and back into applyLookup,
            // because the page may show another target by the time the reply comes.
            const int lookup = index.beginLookup();
            m_services.modrinth.versionFiles(
                unknown, [this, guard = QPointer(this), lookup, id, type](bool ok,
                                                                          const QJsonObject &reply) {
                    if (!guard)
                        return;
                    if (ok)
                        m_services.installed.applyLookup(lookup, id, type, reply, m_services.meta);
                    refreshInstallButtons();
                });
        });
}
