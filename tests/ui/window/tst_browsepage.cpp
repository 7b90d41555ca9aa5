/*
 * Drives the browse page inside a real HomeWindow against a local fake Modrinth and compares what
 * the player sees with the requests that were sent. Each test starts a search through the page or
 * the window, waits with the QTRY macros until the reply has reached the cards, and then checks
 * cards, count line and buttons. Failures and slow answers come from replies scripted on the
 * server or from a filter over its answers. Both must be set before the action that sends the
 * request, because a search goes out as soon as it is started.
 */
#include "FakeModrinth.h"
#include "FakeServer.h"
#include "ShortRateFloorWindow.h"
#include "WidgetLookup.h"
#include "WindowFixture.h"
#include "content/ContentServices.h"
#include "content/ProjectInstall.h"
#include "core/Instances.h"
#include "net/HttpFetch.h"
#include "net/RetryPolicy.h"
#include "platform/Platform.h"
#include "ui/widgets/ClickRow.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/InstancePopup.h"
#include "ui/widgets/PillTabs.h"
#include "ui/widgets/ResultCard.h"
#include "ui/window/ContentInstaller.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/BrowsePage.h"
#include "ui/window/pages/BrowseTargetRow.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(FakeReply)

namespace {

// The full path on the server, needed to script replies and to read raw requests;
// FakeModrinth::calls takes the shorter "/search".
const QString searchPath = u"/modrinth/v2/search"_s;
// Must stay above versionsPath, which is built from it: constants of one source file are
// initialised from top to bottom.
const QString installedProject = u"AANobbMI"_s;
const QString versionsPath = u"/modrinth/v2/project/"_s + installedProject + u"/version"_s;

// Builds a search hit from its slug: sodium gets the id id-sodium and the title SODIUM, which is
// why the tests compare titles in capitals. A version added for the project has to name that same
// id.
QJsonObject project(const QString &slug, const QString &type = u"mod"_s)
{
    // The QString around each joined text makes it a real string; with Qt's string builder
    // switched on, the plus gives an expression type that QJsonValue doesn't accept.
    return {{u"id"_s, QString(u"id-"_s + slug)}, {u"slug"_s, slug},
            {u"title"_s, slug.toUpper()},     {u"project_type"_s, type},
            {u"author"_s, u"someone"_s},      {u"description"_s, QString(u"About "_s + slug)},
            {u"downloads"_s, 1234},           {u"follows"_s, 56},
            {u"date_modified"_s, u"2026-01-01T00:00:00.000Z"_s}};
}

// The cards the player sees, top to bottom.
QList<ResultCard *> shownCards(const BrowsePage &page)
{
    // Results without a card and hidden cards are left out, so this can be shorter than results().
    // isHidden looks at the card alone and not at its parents, which lets the tests count cards in
    // a window that was never shown.
    QList<ResultCard *> cards;
    for (const BrowsePage::Result &result : page.results())
        if (result.card && !result.card->isHidden())
            cards.append(result.card);
    return cards;
}

// Comparing this list checks the number, the order and the text of the cards in one go.
QStringList shownTitles(const BrowsePage &page)
{
    QStringList titles;
    for (const ResultCard *card : shownCards(page))
        titles.append(card->titleLabel()->text());
    return titles;
}

// Looks for a label whose whole text matches, so "Modrinth is busy" isn't found in "Modrinth is
// busy. Trying again…". isVisibleTo follows the parents only as far as parent, so the answer also
// holds while the window itself isn't shown.
bool showsText(const QWidget &parent, const QString &text)
{
    for (const QLabel *label : parent.findChildren<QLabel *>())
        if (label->text() == text && !label->isHidden() && label->isVisibleTo(&parent))
            return true;
    return false;
}

// Records the addresses the launcher hands to the system's browser.
struct OpenedAddresses {
    // The hook writes into opened through this, so the object has to live as long as the hook is
    // set; the destructor takes it away again.
    OpenedAddresses()
    {
        Platform::setOpenUrlHook([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }
    ~OpenedAddresses() { Platform::setOpenUrlHook({}); }
    // A copy or a moved object would leave the hook pointing at the first one, and whichever was
    // destroyed first would remove the hook for both.
    Q_DISABLE_COPY_MOVE(OpenedAddresses)

    QList<QUrl> opened;
};

} // namespace

// QTest calls init and cleanup around each test function and each data row, so no test builds on
// the state another one left. A function ending in _data supplies the rows for the test of the
// same name. The owning pointers are declared in the order they are filled, so even without
// cleanup the window would be destroyed before the fixture and the server.
class BrowsePageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void freshPageShowsFourKindsWithModsAndTheTarget();
    void longTargetIsCutClearOfTheTabs();
    void searchAsksForTheTabAndSort_data();
    void searchAsksForTheTabAndSort();
    void fortyFiveHitsComeInThreePages();
    void threeKeystrokesMakeOneSearchAfterThePause();
    void overtakenReplyIsDropped();
    void failedSearchKeepsResultsAndAsksAgain();
    void failedNewListLeavesNoCardsOfTheOldOne();
    void failingSearchSaysItRetriesAndGivesUpSooner_data();
    void failingSearchSaysItRetriesAndGivesUpSooner();
    void emptyAndUnreadableRepliesShowNothingFound_data();
    void emptyAndUnreadableRepliesShowNothingFound();
    void showingThePageSearchesOnlyWhenEmpty();
    void openBrowseKeepsTheTabOfANeverShownPage_data();
    void openBrowseKeepsTheTabOfANeverShownPage();
    void openBrowseSearchesOnce_data();
    void openBrowseSearchesOnce();
    void newListTakesTheCountLineAway();
    void pendingTargetIsNeverUsed();
    void pickedTargetStaysWhenTheSelectionMoves();
    void installedStatesFollowTheTargetFolder();
    void countAndMarksBelongToTheCurrentSearch();
    void cardsFollowRemovalsInTheContentTab();
    void projectPageOpensOnlyForCleanSlugs();
    void installPutsTheProjectIntoTheTarget();

private:
    // Follows the window's pointer without a check, so it is for use between init and cleanup
    // only; a reference kept from it ends with the window.
    BrowsePage &page() { return *m_window->browsePage(); }
    void addMods(int count);
    QStringList sentSearchOffsets() const;

    std::unique_ptr<FakeServer> m_server;
    std::unique_ptr<FakeModrinth> m_modrinth;
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<HomeWindow> m_window;
    QString m_own; // a Fabric 1.20.1 instance, selected
};

// The order matters. The server has to listen before its base address is known, the fixture has to
// route the services there and set the data folder before an instance is created in it, and the
// window comes last because it is to start with all of that in place.
void BrowsePageTest::init()
{
    m_server = std::make_unique<FakeServer>();
    QVERIFY(m_server->listen());
    m_modrinth = std::make_unique<FakeModrinth>(*m_server);
    m_fixture = std::make_unique<WindowFixture>(
        WindowFixture::Options{.servicesBase = m_server->baseUrl().toString(), .mock = true});
    m_own = makeOwnInstance(u"Own"_s);
    m_window = std::make_unique<HomeWindow>();
    m_window->selectInstance(m_own, false);
}

// Goes backwards through init: the window is destroyed while the environment and the server it
// talks to still exist. The legacy folder is held by Instances and not by a member here, so it is
// cleared by hand; otherwise the one from pendingTargetIsNeverUsed would show up in the next test.
void BrowsePageTest::cleanup()
{
    m_window.reset();
    Instances::setLegacyDir(QString());
    m_fixture.reset();
    m_modrinth.reset();
    m_server.reset();
}

// Numbers are padded to two digits: 0 gives mod00 and 44 gives mod44, shown as MOD44. Up to 100
// projects the names therefore sort the same way as their numbers.
void BrowsePageTest::addMods(int count)
{
    for (int i = 0; i < count; ++i)
        m_modrinth->addProject(project(u"mod%1"_s.arg(i, 2, 10, QChar(u'0'))));
}

// The offsets stay text, as they stood in the query, in the order in which the fake recorded the
// calls.
QStringList BrowsePageTest::sentSearchOffsets() const
{
    QStringList offsets;
    for (const FakeModrinth::Call &call : m_modrinth->calls(u"/search"_s))
        offsets.append(call.query.value(u"offset"_s));
    return offsets;
}

// Modpacks are only reached from elsewhere, and the row shows where installs go from the start.
void BrowsePageTest::freshPageShowsFourKindsWithModsAndTheTarget()
{
    BrowsePage &browse = page();
    QCOMPARE(browse.tabs()->current, 1);
    // Tab 0 belongs to the modpacks. It has neither text nor width here but keeps its index, which
    // is why mods are tab 1.
    QCOMPARE(browse.tabs()->labelText(0), QString());
    QCOMPARE(browse.tabs()->tabRect(0).width(), 0.0);
    QCOMPARE(browse.targetRow()->nameLabel()->text(), u"Own · 1.20.1"_s);
    QVERIFY(!browse.targetRow()->iconLabel()->pixmap().isNull());
    // Building the window and its page must not send a search; that waits until the page is shown
    // or asked to search.
    QVERIFY(m_modrinth->calls(u"/search"_s).isEmpty());
}

// Catches a long target name clipped without an ellipsis or drawn over the tab bar in the
// smallest window: the row ends before the tabs and its tool tip keeps the whole name.
void BrowsePageTest::longTargetIsCutClearOfTheTabs()
{
    // Has to be too long for the row at a width of 960, or the check for the ellipsis below could
    // not pass.
    const QString name = u"Survival with Friends and Family over the Long Winter Holidays"_s;
    m_window->selectInstance(makeOwnInstance(name), false);
    m_window->resize(960, 640);
    m_window->showPage(PageKey::browse);
    m_window->show();
    // Positions and sizes are settled by the layouts of a shown window, so the geometry is
    // measured only after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    BrowsePage &browse = page();
    QCOMPARE(browse.targetRow()->nameLabel()->text(), name + u" · 1.20.1"_s);
    QCOMPARE(browse.targetRow()->toolTip(), browse.targetRow()->nameLabel()->text());
    const ElidingLabel *shownName = browse.targetRow()->nameLabel();
    // The label's text() still returns the whole name, as compared above; only the drawn text is
    // cut. That is why the label is asked itself, and repeatedly while the layout settles.
    QTRY_VERIFY(shownName->isElided());
    // Both rectangles are mapped into the page's coordinates. Their own positions are relative to
    // their parents, and edges taken from different parents can't be compared.
    const QRect tabs(browse.tabs()->mapTo(&browse, QPoint()), browse.tabs()->size());
    const QRect row(browse.targetRow()->mapTo(&browse, QPoint()), browse.targetRow()->size());
    QVERIFY2(tabs.right() < row.left(), qPrintable(u"tabs end at %1, the row starts at %2"_s
                                                       .arg(tabs.right())
                                                       .arg(row.left())));
    QVERIFY(row.right() < browse.width());
}

// Each tab and sort asks Modrinth for its own projects, filtered for the target's version.
void BrowsePageTest::searchAsksForTheTabAndSort_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("sort");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("facets");
    QTest::addColumn<QString>("index");
    // Each inner list of the facets is a condition of its own, and a hit has to meet them all.
    // Mods are filtered by loader and version, resource packs, data packs and shaders by version
    // alone, and modpacks by loader alone.
    QTest::newRow("mods by relevance")
        << 1 << 0 << QString() << QString()
        << uR"([["project_type:mod"],["categories:fabric"],["versions:1.20.1"]])"_s << u"relevance"_s;
    // The blanks at both ends go while those inside stay. The ampersand also checks the escaping:
    // sent as it is, it would end the value after "faithful ".
    QTest::newRow("resource packs by downloads, text trimmed")
        << 2 << 1 << u"  faithful & co "_s << u"faithful & co"_s
        << uR"([["project_type:resourcepack"],["versions:1.20.1"]])"_s << u"downloads"_s;
    QTest::newRow("data packs by follows")
        << 3 << 2 << QString() << QString()
        << uR"([["project_type:datapack"],["versions:1.20.1"]])"_s << u"follows"_s;
    QTest::newRow("shaders, newest") << 4 << 3 << u"bsl"_s << u"bsl"_s
                                     << uR"([["project_type:shader"],["versions:1.20.1"]])"_s
                                     << u"newest"_s;
    QTest::newRow("modpacks, updated") << 0 << 4 << QString() << QString()
                                       << uR"([["project_type:modpack"],["categories:fabric"]])"_s
                                       << u"updated"_s;
}

void BrowsePageTest::searchAsksForTheTabAndSort()
{
    QFETCH(int, tab);
    QFETCH(int, sort);
    QFETCH(QString, typed);
    QFETCH(QString, query);
    QFETCH(QString, facets);
    QFETCH(QString, index);
    BrowsePage &browse = page();
    {
        // Changing either control starts a search by itself, at once for the sort and after a
        // pause for the text. With the signals blocked, search(false) below is the one request the
        // test counts.
        const QSignalBlocker quietSort(browse.sortBox());
        const QSignalBlocker quietText(browse.queryField());
        browse.sortBox()->setCurrentIndex(sort);
        browse.queryField()->setText(typed);
    }
    browse.aim(tab, QString());
    // false starts a new list at offset 0; true, as used further down, adds the next page to the
    // list.
    m_window->browsePage()->search(false);
    QTRY_COMPARE(m_modrinth->calls(u"/search"_s).size(), 1);
    const FakeModrinth::Call call = m_modrinth->calls(u"/search"_s).first();
    QCOMPARE(call.query.value(u"query"_s), query);
    QCOMPARE(call.query.value(u"facets"_s), facets);
    QCOMPARE(call.query.value(u"index"_s), index);
    QCOMPARE(call.query.value(u"limit"_s), u"20"_s);
    QCOMPARE(call.query.value(u"offset"_s), u"0"_s);
    QStringList order;
    // The recorded call is looked up by key and says nothing about order, so the order is read
    // from the raw query string, where QUrlQuery keeps the items as they were sent.
    for (const auto &item : QUrlQuery(m_server->requests(searchPath).first().query).queryItems())
        order.append(item.first);
    QCOMPARE(order, QStringList({u"query"_s, u"facets"_s, u"index"_s, u"limit"_s, u"offset"_s}));
}

// With 20 hits a page, 45 mods need the offsets 0, 20 and 40. They bring 20, 20 and 5 cards, and
// the button disappears once all 45 are there. MOD44 as the last title shows that pages are
// appended in order.
void BrowsePageTest::fortyFiveHitsComeInThreePages()
{
    addMods(45);
    m_window->showPage(PageKey::browse);
    BrowsePage &browse = page();
    QTRY_COMPARE(shownCards(browse).size(), 20);
    QVERIFY(!browse.moreButton()->isHidden());
    QCOMPARE(browse.countLine()->text(), u"45 results for Minecraft 1.20.1 on Modrinth"_s);
    browse.moreButton()->click();
    QTRY_COMPARE(shownCards(browse).size(), 40);
    QVERIFY(!browse.moreButton()->isHidden());
    browse.moreButton()->click();
    QTRY_COMPARE(shownCards(browse).size(), 45);
    QVERIFY(browse.moreButton()->isHidden());
    QCOMPARE(sentSearchOffsets(), QStringList({u"0"_s, u"20"_s, u"40"_s}));
    QCOMPARE(shownTitles(browse).last(), u"MOD44"_s);
}

void BrowsePageTest::threeKeystrokesMakeOneSearchAfterThePause()
{
    m_modrinth->addProject(project(u"sodium"_s));
    BrowsePage &browse = page();
    // Sends three separate key presses, so the field changes to "s", "so" and "sod". Only the last
    // text may reach Modrinth, as the checks on the number of calls and on the query confirm.
    QTest::keyClicks(browse.queryField(), u"sod"_s);
    // Checked straight after the last key, before the pause can run out: a search sent for each
    // key would already be recorded or counted further down.
    QVERIFY(m_modrinth->calls(u"/search"_s).isEmpty());
    QTRY_COMPARE(shownTitles(browse), QStringList{u"SODIUM"_s});
    QCOMPARE(m_modrinth->calls(u"/search"_s).size(), 1);
    QCOMPARE(m_modrinth->calls(u"/search"_s).first().query.value(u"query"_s), u"sod"_s);
}

// A slow answer to an older question must not replace the answer to the newer one.
void BrowsePageTest::overtakenReplyIsDropped()
{
    m_modrinth->addProject(project(u"alpha"_s));
    m_modrinth->addProject(project(u"beta"_s));
    // Holds back the reply to alpha by 800 ms and leaves the others alone, so beta is asked second
    // but answered first.
    m_server->setAnswerFilter([](const FakeRequest &request, const FakeReply &answer) {
        return request.query.contains("alpha"_L1) ? answer.withDelay(800) : answer;
    });
    // Counts requests that have ended, whether answered or aborted, which the cards alone can't
    // tell. It has to exist before the first search.
    QSignalSpy finished(&m_window->network(), &QNetworkAccessManager::finished);
    BrowsePage &browse = page();
    // The field's signals are blocked, or its own search after the typing pause would add requests
    // to the two the test expects.
    const auto searchFor = [&browse](const QString &text) {
        const QSignalBlocker quiet(browse.queryField());
        browse.queryField()->setText(text);
        browse.search(false);
    };
    searchFor(u"alpha"_s);
    searchFor(u"beta"_s);
    QTRY_COMPARE(shownTitles(browse), QStringList{u"BETA"_s});
    // Waits until alpha's request has ended as well. Without this the test could finish before the
    // late reply came and pass without having tried anything; processEvents then runs what that
    // reply may have queued.
    QTRY_COMPARE(finished.size(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(shownTitles(browse), QStringList{u"BETA"_s});
    QCOMPARE(browse.results().size(), 1);
}

// A failed page keeps the cards with the error under them, and the button asks for that page
// again instead of skipping it.
void BrowsePageTest::failedSearchKeepsResultsAndAsksAgain()
{
    // 25 hits fill one page of 20 and leave 5 for the second, so there is a next page that can
    // fail.
    addMods(25);
    BrowsePage &browse = page();
    browse.search(false);
    QTRY_COMPARE(shownCards(browse).size(), 20);
    // One reply is scripted, so it meets only the next request; the one after it gets the fake's
    // normal answer again.
    m_server->script(searchPath, {FakeReply::withStatus(404, "gone")});
    browse.moreButton()->click();
    QTRY_VERIFY(showsText(*browse.listWidget(), u"Modrinth answered with an error"_s));
    QCOMPARE(shownCards(browse).size(), 20);
    QVERIFY(!browse.moreButton()->isHidden());
    QCOMPARE(browse.countLine()->text(), u"25 results for Minecraft 1.20.1 on Modrinth"_s);
    browse.moreButton()->click();
    QTRY_COMPARE(shownCards(browse).size(), 25);
    QVERIFY(!showsText(*browse.listWidget(), u"Modrinth answered with an error"_s));
    QVERIFY(browse.moreButton()->isHidden());
    const QList<FakeRequest> sent = m_server->requests(searchPath);
    // Three requests in all: the first page, the failed second page and the second page again. A
    // 404 isn't repeated on its own, and both later requests carry offset 20, not 40, so the five
    // missing hits aren't skipped.
    QCOMPARE(sent.size(), 3);
    QCOMPARE(QUrlQuery(sent.at(1).query).queryItemValue(u"offset"_s), u"20"_s);
    QCOMPARE(QUrlQuery(sent.at(2).query).queryItemValue(u"offset"_s), u"20"_s);
}

// Catches the cards of the search before left under the error of a failed new one, with their
// Install buttons live.
void BrowsePageTest::failedNewListLeavesNoCardsOfTheOldOne()
{
    addMods(25);
    BrowsePage &browse = page();
    browse.search(false);
    QTRY_COMPARE(shownCards(browse).size(), 20);
    // A QPointer becomes null when its widget is destroyed. That shows the old card is really gone
    // and not merely hidden, which shownCards couldn't tell apart.
    const QPointer<QPushButton> oldInstall = shownCards(browse).first()->installButton();
    m_server->script(searchPath, {FakeReply::withStatus(404, "gone")});
    // Changing the sort starts a new list at once, which is why the 404 is scripted first. The old
    // cards have to be gone here already, before any reply.
    browse.sortBox()->setCurrentIndex(1);
    QVERIFY(showsText(*browse.listWidget(), u"Searching Modrinth…"_s));
    QCOMPARE(shownCards(browse).size(), 0);
    QTRY_VERIFY(showsText(*browse.listWidget(), u"Modrinth answered with an error"_s));
    QVERIFY(!showsText(*browse.listWidget(), u"Searching Modrinth…"_s));
    QVERIFY(browse.results().isEmpty());
    QVERIFY(browse.listWidget()->findChildren<QPushButton *>().isEmpty());
    // Waits because a widget may be deleted later, from the event loop, after it has left the
    // list.
    QTRY_VERIFY(!oldInstall);
    QVERIFY(browse.moreButton()->isHidden());
    QCOMPARE(browse.countLine()->text(), QString());
    // Sorting once more gets a normal answer, which shows that the failure doesn't stick to the
    // page.
    browse.sortBox()->setCurrentIndex(2);
    QTRY_VERIFY(!showsText(*browse.listWidget(), u"Modrinth answered with an error"_s));
    QTRY_COMPARE(shownCards(browse).size(), 20);
}

// Catches "Searching Modrinth…" held up without a word through every retry of a background
// download, a busy Modrinth called unreachable while it is asked again, and a slow or silent one
// called unreachable: the page says why it tries again, and a search gives up after fewer
// attempts. An install that meets the same failure of Modrinth tells the player the same words.
void BrowsePageTest::failingSearchSaysItRetriesAndGivesUpSooner_data()
{
    // failure picks the kind of failure in the test below; the other three columns are the exact
    // texts shown while it tries again, after it has given up, and as advice beside that.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("retryLine");
    QTest::addColumn<QString>("failureLine");
    QTest::addColumn<QString>("advice");
    // The advice depends on the cause: wait when Modrinth was slow, silent, busy or answered with
    // an error, and check the connection when it broke or never came about.
    const QString later = u"Try again in a moment."_s;
    const QString checkLine = u"Check your connection and try again."_s;
    QTest::newRow("busy") << u"busy"_s << u"Modrinth is busy. Trying again…"_s
                          << u"Modrinth is busy"_s << later;
    QTest::newRow("too slow") << u"trickle"_s << u"Modrinth is too slow. Trying again…"_s
                              << u"Modrinth is too slow"_s << later;
    QTest::newRow("no answer in time")
        << u"silent"_s << u"Modrinth didn't answer in time. Trying again…"_s
        << u"Modrinth didn't answer in time"_s << later;
    QTest::newRow("connection closed")
        << u"closed"_s << u"The connection to Modrinth broke. Trying again…"_s
        << u"The connection to Modrinth broke"_s << checkLine;
    QTest::newRow("not reached") << u"unreached"_s << u"Couldn't reach Modrinth. Trying again…"_s
                                 << u"Couldn't reach Modrinth"_s << checkLine;
    QTest::newRow("server error") << u"500"_s << u"Modrinth answered with an error. Trying again…"_s
                                  << u"Modrinth answered with an error"_s << later;
}

void BrowsePageTest::failingSearchSaysItRetriesAndGivesUpSooner()
{
    QFETCH(QString, failure);
    QFETCH(QString, retryLine);
    QFETCH(QString, failureLine);
    QFETCH(QString, advice);
    // Short limits, so that a silent or trickling search ends within seconds, with room for
    // every attempt of a search.
    const ShortRateFloorWindow window(1000);
    setFetchTimings({.transferTimeoutMs = 500, .silenceNoticeMs = 5000, .giveUpAfterMs = 8000});
    // The timings hold for the whole process. The guard puts the default values back even when a
    // failed check leaves the function early, so the tests after this one don't run with the short
    // limits.
    const auto restoreTimings = qScopeGuard([] { setFetchTimings({}); });
    const QHash<QString, FakeReply> answers{
        {u"busy"_s, FakeReply::withStatus(503)},
        {u"trickle"_s, FakeReply::paced(QByteArray(5000, '{'), 1, 50)},
        {u"silent"_s, FakeReply::neverAnswer()},
        {u"closed"_s, FakeReply::closeWithoutAnswer()},
        {u"500"_s, FakeReply::withStatus(500)},
    };
    // Plenty: the network layer itself sends a GET again once when the connection closes first.
    const QList<FakeReply> failures(4 * retryMaxAttempts, answers.value(failure));
    // Listens on a free port to learn its number and closes it again, so a connection to it is
    // refused. The base address keeps everything but its port, and the running server isn't asked
    // at all.
    if (failure == "unreached"_L1) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        QUrl base = m_server->baseUrl();
        base.setPort(closed.serverPort());
        closed.close();
        m_fixture->environment.set("HALVORAN_SERVICES_BASE", base.toString().toUtf8());
    } else {
        // Both paths get the same failures: the search uses the first, while the install further
        // down asks for the project's versions.
        m_server->script(searchPath, failures);
        m_server->script(versionsPath, failures);
    }
    BrowsePage &browse = page();
    browse.search(false);
    QVERIFY(showsText(*browse.listWidget(), u"Searching Modrinth…"_s));
    // The retry line has to appear before the failure line, so the two are awaited in this order.
    // The long waits are upper limits only: a silent server uses up the whole time limit of each
    // attempt before the next one starts.
    QTRY_VERIFY_WITH_TIMEOUT(showsText(*browse.listWidget(), retryLine), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(showsText(*browse.listWidget(), failureLine), 15000);
    QVERIFY(showsText(*browse.listWidget(), advice));
    QVERIFY(ModrinthService::searchAttempts < retryMaxAttempts);
    // Each attempt is one request only where an answer came.
    if (failure == "busy"_L1 || failure == "500"_L1)
        QCOMPARE(m_server->requests(searchPath).size(), qsizetype(ModrinthService::searchAttempts));

    // Runs an install without the window's own installer. The target is no created instance but
    // just an id and a loader, and the progress callback is set to one that ignores its text,
    // since only the final message counts.
    ContentServices services(&m_window->network(), {});
    ProjectInstall::Host host;
    host.progress = [](const QString &) {};
    ProjectInstall install(services, &m_window->network(), host);
    // Stays empty until the install reports its end, so an end with an empty message could still
    // be told from no end at all.
    std::optional<QString> installSaid;
    Instances::Info target;
    target.id = u"survival"_s;
    target.loader = u"fabric"_s;
    install.start(QJsonObject{{u"_type"_s, u"mod"_s}, {u"project_id"_s, installedProject}}, target,
                  u"1.20.1"_s,
                  [&installSaid](ProjectInstall::End, const QString &message, const QJsonObject &) {
                      installSaid = message;
                  });
    QTRY_VERIFY_WITH_TIMEOUT(installSaid.has_value(), 20000);
    // The page shows the two texts as separate labels, the install as one message. For busy that
    // makes "Modrinth is busy. Try again in a moment."
    QCOMPARE(*installSaid, failureLine + u". "_s + advice);

    // A new search starts from the plain line again.
    m_server->script(searchPath, failures);
    browse.search(false);
    QVERIFY(showsText(*browse.listWidget(), u"Searching Modrinth…"_s));
}

void BrowsePageTest::emptyAndUnreadableRepliesShowNothingFound_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("no hits") << QByteArray(R"({"hits":[],"total_hits":0})");
    // This row and the next are successful replies that aren't an object with hits. The page
    // treats them as zero results and not as an error.
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>");
    QTest::newRow("an array") << QByteArray("[1,2]");
}

void BrowsePageTest::emptyAndUnreadableRepliesShowNothingFound()
{
    QFETCH(QByteArray, body);
    m_server->script(searchPath, {FakeReply::ok(body, "application/json")});
    BrowsePage &browse = page();
    browse.search(false);
    QTRY_VERIFY(showsText(*browse.listWidget(), u"Nothing found"_s));
    QCOMPARE(browse.countLine()->text(), u"0 results for Minecraft 1.20.1 on Modrinth"_s);
    QVERIFY(browse.moreButton()->isHidden());
    QVERIFY(browse.results().isEmpty());
}

// Coming back to the page keeps the list the player scrolled through.
void BrowsePageTest::showingThePageSearchesOnlyWhenEmpty()
{
    addMods(3);
    m_window->showPage(PageKey::browse);
    QTRY_COMPARE(shownCards(page()).size(), 3);
    m_window->showPage(PageKey::home);
    m_window->showPage(PageKey::browse);
    // Gives a search wrongly started by the second showing the chance to go out before the calls
    // are counted.
    QCoreApplication::processEvents();
    QCOMPARE(m_modrinth->calls(u"/search"_s).size(), 1);
}

void BrowsePageTest::openBrowseKeepsTheTabOfANeverShownPage_data()
{
    // tab is the one asked for and current the one expected afterwards; they differ where the
    // asked tab doesn't exist.
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("row");
    QTest::newRow("shaders") << 4 << 4 << u"shader"_s << u"Own · 1.20.1"_s;
    // For modpacks the row promises a new instance instead of naming the target, although chosenId
    // still holds the id that was passed in.
    QTest::newRow("hidden modpacks") << 0 << 0 << u"modpack"_s << u"A new instance"_s;
    // No tab has the number 7, so the page stays on mods, tab 1, yet takes over the target all the
    // same.
    QTest::newRow("no such tab keeps mods") << 7 << 1 << u"mod"_s << u"Own · 1.20.1"_s;
}

void BrowsePageTest::openBrowseKeepsTheTabOfANeverShownPage()
{
    QFETCH(int, tab);
    QFETCH(int, current);
    QFETCH(QString, type);
    QFETCH(QString, row);
    m_modrinth->addProject(project(u"thing"_s, type));
    m_window->openBrowse(tab, m_own);
    BrowsePage &browse = page();
    QCOMPARE(m_window->pageStack()->currentWidget(), &browse);
    QCOMPARE(browse.tabs()->current, current);
    QCOMPARE(browse.targetRow()->chosenId(), m_own);
    QCOMPARE(browse.targetRow()->nameLabel()->text(), row);
    QTRY_COMPARE(shownTitles(browse), QStringList{u"THING"_s});
    // Looks at all calls and not just the last: a search for mods sent when the page is first
    // shown would otherwise stay hidden behind the right cards.
    for (const FakeModrinth::Call &call : m_modrinth->calls(u"/search"_s))
        QVERIFY(call.query.value(u"facets"_s).contains(u"project_type:"_s + type));
}

void BrowsePageTest::openBrowseSearchesOnce_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::newRow("first opening") << false;
    QTest::newRow("page holding a list") << true;
}

// Catches the first opening sending its search twice: once for showing an empty page and once
// for the opening itself.
void BrowsePageTest::openBrowseSearchesOnce()
{
    QFETCH(bool, shownBefore);
    m_modrinth->addProject(project(u"sodium"_s));
    m_modrinth->addProject(project(u"complementary"_s, u"shader"_s));
    // Made before the first request, so that the list loaded ahead of the opening is counted too.
    QSignalSpy finished(&m_window->network(), &QNetworkAccessManager::finished);
    if (shownBefore) {
        m_window->showPage(PageKey::browse);
        QTRY_COMPARE(shownTitles(page()), QStringList{u"SODIUM"_s});
        QTRY_COMPARE(finished.size(), 1);
    }
    // 0 on a first opening and 1 when the page already holds a list, so the expected totals below
    // are 1 and 2.
    const qsizetype before = m_modrinth->calls(u"/search"_s).size();
    m_window->openBrowse(4, m_own);
    QTRY_COMPARE(shownTitles(page()), QStringList{u"COMPLEMENTARY"_s});
    QTRY_COMPARE(finished.size(), int(before) + 1);
    // Counting again after the events have run also catches a second search that goes out late,
    // behind the cards already shown.
    QCoreApplication::processEvents();
    QCOMPARE(m_modrinth->calls(u"/search"_s).size(), before + 1);
    QCOMPARE(finished.size(), int(before) + 1);
}

// Catches the count of the list before standing above the next search's "Searching" line (and
// its "Trying again"): the count belongs to the cards it counted.
void BrowsePageTest::newListTakesTheCountLineAway()
{
    m_modrinth->addProject(project(u"sodium"_s));
    m_modrinth->addProject(project(u"faithful"_s, u"resourcepack"_s));
    BrowsePage &browse = page();
    browse.search(false);
    QTRY_COMPARE(shownTitles(browse), QStringList{u"SODIUM"_s});
    QCOMPARE(browse.countLine()->text(), u"1 result for Minecraft 1.20.1 on Modrinth"_s);
    // The 600 ms keep the next search open long enough for the checks on the state between the old
    // list and the new one.
    m_server->setAnswerFilter(
        [](const FakeRequest &, const FakeReply &answer) { return answer.withDelay(600); });
    // One step to the right of mods, tab 1, is resource packs, tab 2.
    QTest::keyClick(browse.tabs(), Qt::Key_Right);
    QCOMPARE(browse.projectType(), u"resourcepack"_s);
    QVERIFY(showsText(*browse.listWidget(), u"Searching Modrinth…"_s));
    QCOMPARE(browse.countLine()->text(), QString());
    QTRY_COMPARE(shownTitles(browse), QStringList{u"FAITHFUL"_s});
    QCOMPARE(browse.countLine()->text(), u"1 result for Minecraft 1.20.1 on Modrinth"_s);

    // "Load more" adds to the cards the count still describes.
    browse.search(true);
    QCOMPARE(browse.countLine()->text(), u"1 result for Minecraft 1.20.1 on Modrinth"_s);
}

// An instance still in the previous launcher can't take installs: the row and the searches
// use the selected one, and the pop-up shows the choice as one that waits for the copy.
void BrowsePageTest::pendingTargetIsNeverUsed()
{
    makeOldLauncherFolder(m_fixture->environment.path(u"old"_s));
    Instances::setLegacyDir(m_fixture->environment.path(u"old"_s));
    // Pack is the id, taken from the folder's name; its display name Old Pack appears in the
    // pop-up. Tab 2 asks for resource packs.
    m_window->openBrowse(2, u"Pack"_s);
    BrowsePage &browse = page();
    QCOMPARE(browse.targetRow()->chosenId(), u"Pack"_s);
    // chosenId keeps what was asked for, target() gives the instance that searches and installs
    // really use. Here they differ on purpose: Pack is remembered, Own is used.
    QCOMPARE(browse.target().id, m_own);
    QCOMPARE(browse.targetRow()->nameLabel()->text(), u"Own · 1.20.1"_s);
    QTRY_VERIFY(!m_modrinth->calls(u"/search"_s).isEmpty());

    bool sawPack = false;
    for (const InstanceEntry &entry : browse.targetRow()->entries()) {
        // The mark for the current entry follows the choice, Pack, and not Own, which stands in
        // for it.
        QCOMPARE(entry.current, entry.id == "Pack"_L1);
        if (entry.id != "Pack"_L1)
            continue;
        sawPack = true;
        QVERIFY(!entry.supported);
        QCOMPARE(entry.subtitle, u"Copy it into Halvoran first"_s);
    }
    // Without this the loop would also pass if Pack weren't among the entries at all.
    QVERIFY(sawPack);
    browse.targetRow()->showPopup();
    auto *popup = m_window->findChild<InstancePopup *>();
    QVERIFY(popup);
    QTRY_VERIFY2(labelTexts(*popup).contains(u"Copy it into Halvoran first"_s),
                 qPrintable(labelTexts(*popup).join(u'|')));
    QVERIFY(labelTexts(*popup).contains(u"Old Pack"_s));
    popup->close();
}

// Once the player picked a target, picking other instances in the sidebar leaves it alone.
void BrowsePageTest::pickedTargetStaysWhenTheSelectionMoves()
{
    const QString other = makeOwnInstance(u"Other"_s);
    m_window->refreshInstanceViews(QString());
    BrowsePage &browse = page();
    QCOMPARE(browse.targetRow()->nameLabel()->text(), u"Own · 1.20.1"_s);
    // Nothing has been picked yet, so the row still follows the sidebar's selection.
    m_window->selectInstance(other, false);
    QCOMPARE(browse.targetRow()->nameLabel()->text(), u"Other · 1.20.1"_s);

    browse.targetRow()->showPopup();
    auto *popup = m_window->findChild<InstancePopup *>();
    QVERIFY(popup);
    // Picks through the pop-up's callback instead of a mouse click, which needs no positions on
    // the screen.
    popup->onPick(m_own);
    QCOMPARE(browse.targetRow()->chosenId(), m_own);
    QCOMPARE(browse.targetRow()->nameLabel()->text(), u"Own · 1.20.1"_s);
    // A pick starts a search by itself, because the hits depend on the target's loader and
    // version. Moving the selection afterwards must leave the row on Own.
    QTRY_COMPARE(m_modrinth->calls(u"/search"_s).size(), 1);
    m_window->selectInstance(other, false);
    QCOMPARE(browse.targetRow()->nameLabel()->text(), u"Own · 1.20.1"_s);
}

// Offline names and mod ids are enough to mark a card; a near-miss slug is not.
// Catches cards judged against the previous target's index after the target changed, and a
// count line of an earlier search left above the error of a failed one.
void BrowsePageTest::countAndMarksBelongToTheCurrentSearch()
{
    Instances::Info own;
    QVERIFY(Instances::find(m_own, &own));
    m_fixture->environment.set("HALVORAN_MOCK_OFFLINE", "1");
    // QFile doesn't create missing folders, so the mods folder is made before the jar is opened
    // for writing.
    QVERIFY(QDir().mkpath(own.gameDir + u"/mods"_s));
    QFile jar(own.gameDir + u"/mods/sodium-fabric-0.6.0+mc1.21.jar"_s);
    QVERIFY(jar.open(QIODevice::WriteOnly));
    // The content is no archive, so nothing but the file name can tell that this is Sodium.
    jar.write("not a real jar");
    jar.close();
    const QString other = makeOwnInstance(u"Other"_s);
    m_modrinth->addProject(project(u"sodium"_s));
    BrowsePage &browse = page();
    browse.search(false);
    QTRY_COMPARE(shownCards(browse).size(), 1);
    ResultCard *sodium = shownCards(browse).first();
    // The card can be there before the folder has been looked through, hence the wait for its
    // mark.
    QTRY_COMPARE(sodium->action(), ResultCard::Action::Installed);
    QVERIFY(!browse.countLine()->text().isEmpty());

    // Other holds no Sodium; the index still describes Own.
    browse.aim(-1, other);
    // Judges the card already on the page again, without a search in between, so sodium still
    // points to a living card. The next search(false) removes the old cards, and the pointer must
    // not be used after it.
    browse.refreshInstallButtons();
    QCOMPARE(sodium->action(), ResultCard::Action::Install);

    m_server->script(searchPath, {FakeReply::withStatus(404, "gone")});
    browse.search(false);
    QTRY_VERIFY(showsText(*browse.listWidget(), u"Modrinth answered with an error"_s));
    QCOMPARE(browse.countLine()->text(), QString());
}

void BrowsePageTest::installedStatesFollowTheTargetFolder()
{
    Instances::Info own;
    QVERIFY(Instances::find(m_own, &own));
    m_fixture->environment.set("HALVORAN_MOCK_OFFLINE", "1");
    QVERIFY(QDir().mkpath(own.gameDir + u"/mods"_s));
    // The ending .disabled marks a mod that is switched off; it still lies in the folder and has
    // to count as installed.
    QFile jar(own.gameDir + u"/mods/sodium-fabric-0.6.0+mc1.21.jar.disabled"_s);
    QVERIFY(jar.open(QIODevice::WriteOnly));
    jar.write("not a real jar");
    jar.close();
    // sod is the beginning of sodium, so a comparison by prefix would mark it wrongly; lithium
    // shares nothing with the file.
    for (const QString &slug : {u"sodium"_s, u"sod"_s, u"lithium"_s})
        m_modrinth->addProject(project(slug));
    BrowsePage &browse = page();
    browse.search(false);
    QTRY_COMPARE(shownCards(browse).size(), 3);
    QHash<QString, QString> states;
    // The lambda fills the table anew on each try, as the marks can come after the cards. The
    // table lives outside it, so the checks below read the pass that succeeded.
    QTRY_VERIFY([&] {
        states.clear();
        for (const BrowsePage::Result &result : browse.results())
            states.insert(result.hit.value("slug"_L1).toString(),
                          result.card->installButton()->text());
        return states.value(u"sodium"_s) == "Installed"_L1;
    }());
    QCOMPARE(states.value(u"sod"_s), u"Install"_s);
    QCOMPARE(states.value(u"lithium"_s), u"Install"_s);
    // The button's text and the card's action are checked separately, since one could change
    // without the other.
    for (const BrowsePage::Result &result : browse.results()) {
        const bool installed = result.hit.value("slug"_L1).toString() == "sodium"_L1;
        QCOMPARE(result.card->action() == ResultCard::Action::Installed, installed);
    }
}

void BrowsePageTest::cardsFollowRemovalsInTheContentTab()
{
    Instances::Info own;
    QVERIFY(Instances::find(m_own, &own));
    m_fixture->environment.set("HALVORAN_MOCK_OFFLINE", "1");
    QVERIFY(QDir().mkpath(own.gameDir + u"/mods"_s));
    QFile jar(own.gameDir + u"/mods/lithium-0.11.jar"_s);
    QVERIFY(jar.open(QIODevice::WriteOnly));
    jar.write("not a real jar");
    jar.close();
    m_modrinth->addProject(project(u"lithium"_s));
    BrowsePage &browse = page();
    browse.search(false);
    QTRY_COMPARE(shownCards(browse).size(), 1);
    QTRY_COMPARE(shownCards(browse).first()->action(), ResultCard::Action::Installed);

    QWidget holder;
    QWidget *tab = m_window->buildContentTab(&holder);
    QPushButton *remove = nullptr;
    // Finds the button by the start of its tool tip. The last match would win, but the folder
    // holds a single mod.
    for (QPushButton *button : tab->findChildren<QPushButton *>())
        if (button->toolTip().startsWith("Remove"_L1))
            remove = button;
    QVERIFY(remove);
    remove->click();
    QTRY_VERIFY(!QFile::exists(jar.fileName()));
    // No search is started after the removal: the card has to change by itself. shownCards is
    // asked anew on each try, so the check doesn't hang on a card that may have been replaced.
    QTRY_COMPARE(shownCards(browse).first()->action(), ResultCard::Action::Install);
}

// Slugs come from outside: one that could leave the project's page is never opened.
void BrowsePageTest::projectPageOpensOnlyForCleanSlugs()
{
    m_modrinth->addProject(project(u"sodium"_s));
    // Starts from a normal hit and replaces only slug and title, so the disabled page button below
    // can't come from some other missing value.
    QJsonObject sneaky = project(u"sneaky"_s);
    sneaky.insert(u"slug"_s, u"../../evil?x=1"_s);
    sneaky.insert(u"title"_s, u"<b>Bold</b> & <img src=x>"_s);
    m_modrinth->addProject(sneaky);
    // Set up before the click, which would otherwise reach the system's browser.
    OpenedAddresses browser;
    BrowsePage &browse = page();
    browse.search(false);
    QTRY_COMPARE(shownCards(browse).size(), 2);
    ResultCard *clean = shownCards(browse).at(0);
    ResultCard *dirty = shownCards(browse).at(1);
    QVERIFY(clean->pageButton()->isEnabled());
    clean->pageButton()->click();
    QCOMPARE(browser.opened.size(), 1);
    QCOMPARE(browser.opened.first().path(), u"/modrinth-site/mod/sodium"_s);
    // The slug "../../evil?x=1" would climb two folders up and add a query of its own, so the
    // button is off instead of opening a changed address.
    QVERIFY(!dirty->pageButton()->isEnabled());
    QCOMPARE(dirty->titleLabel()->text(), u"<b>Bold</b> & <img src=x>"_s);
    // A label left to detect the format itself could read the title's tags as rich text and hide
    // them; as plain text they are shown as they came.
    QCOMPARE(dirty->titleLabel()->textFormat(), Qt::PlainText);
}

void BrowsePageTest::installPutsTheProjectIntoTheTarget()
{
    Instances::Info own;
    QVERIFY(Instances::find(m_own, &own));
    m_modrinth->addProject(project(u"sodium"_s));
    // The id has to match the one project() makes from the slug, and the loader and game version
    // have to match the target Own, so that there is a version to install.
    m_modrinth->addVersion(u"id-sodium"_s, u"v1"_s, u"1.0"_s, u"sodium-1.0.jar"_s, "sodium",
                           {u"fabric"_s}, {u"1.20.1"_s});
    BrowsePage &browse = page();
    browse.search(false);
    QTRY_COMPARE(shownCards(browse).size(), 1);
    QPushButton *install = shownCards(browse).first()->installButton();
    QVERIFY(install->isEnabled());
    install->click();
    // The file shows that the install reached the target's folder; the card's mark is awaited
    // separately because it follows from that.
    QTRY_VERIFY(QFile::exists(own.gameDir + u"/mods/sodium-1.0.jar"_s));
    QTRY_COMPARE(shownCards(browse).first()->action(), ResultCard::Action::Installed);
    // Asked last, when the card already says Installed and nothing of the install may be left
    // running.
    QVERIFY(!m_window->installer().isBusy());
}

// Creates the QApplication that widgets need. The moc file is included after it because the
// Q_OBJECT class stands in this source file and not in a header.
QTEST_MAIN(BrowsePageTest)
#include "tst_browsepage.moc"
