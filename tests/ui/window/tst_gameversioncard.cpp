// The settings page's game version card against the fake services, for what the card adds to
// the version picker: its instance box and lock note, the lists asked once however often the
// page shows and again at the next showing after both failed, and Apply's wording, refusals and
// writes read back from the instance files.
#include "FakeServer.h"
#include "InstanceFixtures.h"
#include "ServiceFixtures.h"
#include "WindowFixture.h"
#include "core/Instances.h"
#include "ui/theme/Palette.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/GameVersionCard.h"
#include "ui/window/pages/SettingsPage.h"
#include "ui/window/pages/VersionPicker.h"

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

    // The main instance shows its lock note; the lists are asked once however often the card
    // is shown.
    void mainInstanceKeepsItsGameVersion()
    {
        GameVersionCard &card = openCard();
        QTRY_VERIFY(card.picker()->loaderBox()->isEnabled());
        QCOMPARE(card.instanceBox()->currentText(), u"Halvoran Client"_s);
        QCOMPARE(itemTexts(card.picker()->gameVersionBox()), QStringList{u"1.21.11"_s});
        QCOMPARE(card.lockNote()->text(),
                 u"Minecraft 1.21.11 is locked by Halvoran. You can still pick the Fabric loader "
                 "(0.20+)."_s);
        QVERIFY(card.applyButton()->isEnabled());
        // The theme's small grey print, for the note and the status line alike.
        for (QLabel *note : {card.lockNote(), card.statusLine()}) {
            note->ensurePolished();
            QCOMPARE(note->palette().color(QPalette::WindowText), captionTextColor);
            QCOMPARE(note->font().pixelSize(), 12);
        }

        m_window->showPage(PageKey::home);
        m_window->showPage(PageKey::settings);
        QTRY_VERIFY(card.picker()->loaderBox()->isEnabled());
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
        QVERIFY(!card.picker()->listsLoaded());
        QVERIFY(!card.applyButton()->isEnabled());

        failing = false;
        m_window->showPage(PageKey::home);
        m_window->showPage(PageKey::settings);
        QTRY_VERIFY(card.picker()->listsLoaded());
        QTRY_VERIFY(card.applyButton()->isEnabled());
        QCOMPARE(card.statusLine()->text(), QString());
    }

    // Apply writes the main instance's loader override, and an own instance's platform and
    // game version, as the files read back; the selection in the sidebar stays.
    void applyWritesTheInstanceFiles()
    {
        const QString own = makeOwnInstance(u"Mine"_s, u"0.14.21"_s);
        GameVersionCard &card = openCard();
        QTRY_VERIFY(card.picker()->loaderBox()->isEnabled());
        choose(card.picker()->loaderBox(), u"0.19.5 (latest)"_s);
        card.applyButton()->click();
        Instances::Info main;
        QVERIFY(Instances::find(Instances::mainId(), &main));
        QCOMPARE(main.fabricLoaderOverride, u"0.19.5"_s);
        QCOMPARE(m_window->status().toast()->text(),
                 u"Saved. Halvoran Client will use Fabric loader 0.19.5 the next time you press "
                 "Play."_s);

        choose(card.instanceBox(), u"Mine"_s);
        QTRY_VERIFY(card.picker()->loaderBox()->isEnabled());
        // Its own versions, not those the main instance showed before.
        QCOMPARE(card.picker()->gameVersionBox()->currentText(), u"1.20.1"_s);
        QCOMPARE(card.picker()->loaderBox()->currentData().toString(), u"0.14.21"_s);
        choose(card.picker()->platformBox(), u"Vanilla (no mod loader)"_s);
        QVERIFY(card.picker()->loaderRow()->isHidden());
        choose(card.picker()->gameVersionBox(), u"1.21.11"_s);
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

    // An instance made by a tool whose loader this launcher does not write is shown but stays
    // as it is, also once the lists are in.
    void anotherToolsInstanceCantChange()
    {
        const QString folder = InstanceFixtures::makeInstance(
            Instances::instancesDir(), u"Forged"_s, "[General]\nname=Forged\n",
            InstanceFixtures::pack(u"1.20.1"_s, u"net.minecraftforge"_s, u"47.1.0"_s));
        InstanceFixtures::writeFile(folder + u"/halvoran-instance.json"_s, R"({"source": "new"})");
        GameVersionCard &card = openCard();
        choose(card.instanceBox(), u"Forged"_s);
        QTRY_VERIFY(card.picker()->listsLoaded());
        QVERIFY(!card.picker()->platformBox()->isEnabled());
        QVERIFY(!card.picker()->snapshots()->isEnabled());
        QVERIFY(!card.applyButton()->isEnabled());
        QCOMPARE(card.statusLine()->text(), u"This instance can't change versions here."_s);
        const QByteArray before = InstanceFixtures::treeHash(folder);
        card.apply();
        QCOMPARE(card.statusLine()->text(), u"This instance can't change versions here."_s);
        QCOMPARE(InstanceFixtures::treeHash(folder), before);
    }

    // While the instance's game runs the card changes nothing.
    void refusedWhileTheGameRuns()
    {
        GameVersionCard &card = openCard();
        QTRY_VERIFY(card.picker()->loaderBox()->isEnabled());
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
