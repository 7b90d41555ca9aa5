// The settings page's game version card against the fake services: its two lists asked once,
// a double failure asked again later, stale loader replies dropped, and Apply read back from
// the instance files.
#include "FakeServer.h"
#include "ServiceFixtures.h"
#include "WindowFixture.h"
#include "core/Instances.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/GameVersionCard.h"
#include "ui/window/pages/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString manifestPath = u"/mc/game/version_manifest_v2.json"_s;
const QString fabricGamesPath = u"/fabric-meta/v2/versions/game"_s;

QStringList itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Chooses the item with that text as the player would.
void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

} // namespace

class GameVersionCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
        m_fixtures =
            std::make_unique<ServiceFixtures>(*m_server, QStringLiteral(HALVORAN_SERVICE_FIXTURES));
        m_world = std::make_unique<WindowFixture>(
            WindowFixture::Options{.servicesBase = m_server->baseUrl().toString(), .mock = true});
    }

    void cleanup()
    {
        m_window.reset();
        m_world.reset();
        m_fixtures.reset();
        m_server.reset();
    }

    // The main instance may change its loader only; the lists are asked once however often
    // the card is shown.
    void mainInstanceKeepsItsGameVersion()
    {
        GameVersionCard &card = openCard();
        QTRY_VERIFY(card.loaderBox()->isEnabled());
        QVERIFY(!card.platformBox()->isEnabled());
        QVERIFY(!card.snapshots()->isEnabled());
        QCOMPARE(itemTexts(card.versionBox()), QStringList{u"1.21.11"_s});
        QVERIFY(!card.versionBox()->isEnabled());
        QCOMPARE(card.lockNote()->text(),
                 u"Minecraft 1.21.11 is locked by Halvoran. You can still pick the Fabric loader "
                 "(0.20+)."_s);
        QCOMPARE(card.loaderBox()->itemText(0), u"Halvoran default"_s);
        QCOMPARE(card.loaderBox()->currentIndex(), 0);
        QVERIFY(card.loaderBox()->findText(u"0.19.5 (latest)"_s) > 0);
        QVERIFY(card.applyButton()->isEnabled());

        m_window->showPage(PageKey::home);
        m_window->showPage(PageKey::settings);
        QTRY_VERIFY(card.loaderBox()->isEnabled());
        QCOMPARE(m_server->requests(manifestPath).size(), 1);
        QCOMPARE(m_server->requests(fabricGamesPath).size(), 1);
    }

    // Both lists failing leaves Apply off and asks again at the next showing of the page.
    void aDoubleFailureAsksAgainLater()
    {
        bool failing = true;
        m_server->setAnswerFilter([&failing](const FakeRequest &request, const FakeReply &answer) {
            if (failing && !request.path.contains(u"/loader"_s))
                return FakeReply::withStatus(404);
            return answer;
        });
        GameVersionCard &card = openCard();
        QTRY_COMPARE_WITH_TIMEOUT(
            card.statusLine()->text(),
            u"Couldn't load the version lists. Check your connection and try again."_s, 30000);
        QVERIFY(!card.listsLoaded());
        QVERIFY(!card.applyButton()->isEnabled());

        failing = false;
        m_window->showPage(PageKey::home);
        m_window->showPage(PageKey::settings);
        QTRY_VERIFY(card.listsLoaded());
        QTRY_VERIFY(card.applyButton()->isEnabled());
        QCOMPARE(card.statusLine()->text(), QString());
    }

    // A loader list that comes back after the player chose another game version is ignored.
    void aStaleLoaderReplyIsDropped()
    {
        makeOwnInstance(u"Mine"_s);
        FakeReply slow = FakeReply::file(QStringLiteral(HALVORAN_SERVICE_FIXTURES)
                                         + u"/fabric-meta/v2/versions/loader/1.20.1/index.json"_s);
        slow.delayMs = 1500;
        m_server->script(u"/fabric-meta/v2/versions/loader/1.20.1"_s, {slow});
        GameVersionCard &card = openCard();
        choose(card.instanceBox(), u"Mine"_s);
        QTRY_COMPARE(itemTexts(card.versionBox()),
                     (QStringList{u"1.21.11"_s, u"1.21.4"_s, u"1.20.1"_s}));
        QCOMPARE(card.versionBox()->currentText(), u"1.20.1"_s);
        QTRY_COMPARE(m_server->requests(u"/fabric-meta/v2/versions/loader/1.20.1"_s).size(), 1);
        choose(card.versionBox(), u"1.21.11"_s);
        QTRY_VERIFY(card.loaderBox()->isEnabled());
        const QStringList newer = itemTexts(card.loaderBox());
        QVERIFY(newer.contains(u"0.19.5 (latest)"_s));
        // Past the slow reply's delay, the list is still the one chosen last.
        QVERIFY(!QTest::qWaitFor([&] { return itemTexts(card.loaderBox()) != newer; }, 2500));
    }

    void noLoaderPublished()
    {
        const QString own = makeOwnInstance(u"Mine"_s);
        m_server->serve(u"/fabric-meta/v2/versions/loader/1.20.1"_s, FakeReply::ok("[]"));
        GameVersionCard &card = openCard();
        card.showInstance(own);
        QCOMPARE(card.instanceBox()->currentText(), u"Mine"_s);
        QTRY_VERIFY(card.loaderBox()->isEnabled());
        QCOMPARE(itemTexts(card.loaderBox()), QStringList{u"Latest (recommended)"_s});
        QCOMPARE(card.statusLine()->text(), u"No Fabric loader is published for 1.20.1."_s);
    }

    // Apply writes the main instance's loader override, and an own instance's platform and
    // game version, as the files read back; the selection in the sidebar stays.
    void applyWritesTheInstanceFiles()
    {
        const QString own = makeOwnInstance(u"Mine"_s, u"0.14.21"_s);
        GameVersionCard &card = openCard();
        QTRY_VERIFY(card.loaderBox()->isEnabled());
        choose(card.loaderBox(), u"0.19.5 (latest)"_s);
        card.applyButton()->click();
        Instances::Info main;
        QVERIFY(Instances::find(Instances::mainId(), &main));
        QCOMPARE(main.fabricLoaderOverride, u"0.19.5"_s);
        QCOMPARE(m_window->status().toast()->text(),
                 u"Saved. Halvoran Client will use Fabric loader 0.19.5 the next time you press "
                 "Play."_s);

        choose(card.instanceBox(), u"Mine"_s);
        QTRY_VERIFY(card.loaderBox()->isEnabled());
        // Its own versions, not those the main instance showed before.
        QCOMPARE(card.versionBox()->currentText(), u"1.20.1"_s);
        QCOMPARE(card.loaderBox()->currentData().toString(), u"0.14.21"_s);
        choose(card.platformBox(), u"Vanilla (no mod loader)"_s);
        QVERIFY(card.loaderBox()->parentWidget()->isHidden());
        choose(card.versionBox(), u"1.21.11"_s);
        card.applyButton()->click();
        Instances::Info changed;
        QVERIFY(Instances::find(own, &changed));
        QCOMPARE(changed.loader, u"vanilla"_s);
        QCOMPARE(changed.mcVersion, u"1.21.11"_s);
        QCOMPARE(card.statusLine()->text(),
                 u"Saved. Mine now uses Vanilla 1.21.11. Game files download the next time you "
                 "press Play."_s);
        QCOMPARE(m_window->selectedInstance().id, Instances::mainId());
        QCOMPARE(card.instanceBox()->currentText(), u"Mine"_s);
    }

    // While the instance's game runs the card changes nothing.
    void refusedWhileTheGameRuns()
    {
        GameVersionCard &card = openCard();
        QTRY_VERIFY(card.loaderBox()->isEnabled());
        addStandInRun(*m_window, Instances::mainId());
        choose(card.instanceBox(), u"Halvoran Client"_s);
        QCOMPARE(card.statusLine()->text(), u"Close Minecraft first, then change the version."_s);
        QVERIFY(!card.applyButton()->isEnabled());
        card.apply();
        QCOMPARE(m_window->status().toast()->text(), u"Close Minecraft first."_s);
        Instances::Info main;
        QVERIFY(Instances::find(Instances::mainId(), &main));
        QCOMPARE(main.fabricLoaderOverride, QString());
    }

private:
    GameVersionCard &openCard()
    {
        m_window = std::make_unique<HomeWindow>();
        m_window->showPage(PageKey::settings);
        return *m_window->settingsPage()->versionCard();
    }

    std::unique_ptr<FakeServer> m_server;
    std::unique_ptr<ServiceFixtures> m_fixtures;
    std::unique_ptr<WindowFixture> m_world;
    std::unique_ptr<HomeWindow> m_window;
};

QTEST_MAIN(GameVersionCardTest)
#include "tst_gameversioncard.moc"
