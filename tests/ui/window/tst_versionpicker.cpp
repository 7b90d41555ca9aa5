// The version picker on its own, with the window's GET replaced by requests the test answers
// when and how it likes: the lists asked once, failures and their retry, what each platform
// offers, which loader reply may land, and the messages it leaves on the page's status line.
#include "game/VersionLists.h"
#include "ui/window/pages/VersionPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString manifestPath = u"version_manifest_v2.json"_s;
const QString fabricGamesPath = u"/versions/game"_s;
const QString loadersPath = u"/versions/loader/"_s;

QByteArray manifest()
{
    return R"({"versions": [{"id": "25w02a", "type": "snapshot"}, {"id": "1.21.4", "type": "release"},
        {"id": "1.20.1", "type": "release"}, {"id": "b1.7.3", "type": "old_beta"}]})";
}

QByteArray fabricGames()
{
    return R"([{"version": "25w02a", "stable": false}, {"version": "1.21.11", "stable": true},
               {"version": "1.21.4", "stable": true}, {"version": "1.20.1", "stable": true}])";
}

// A loader list as Fabric meta answers it for one game version, the first entry stable.
QByteArray loaders(const QStringList &versions)
{
    QJsonArray list;
    for (const QString &version : versions) {
        list.append(
            QJsonObject{{u"loader"_s, QJsonObject{{u"version"_s, version},
                                                  {u"stable"_s, version == versions.first()}}}});
    }
    return QJsonDocument(list).toJson();
}

// The window's GET, held: each request waits until the test answers it.
class HeldRequests
{
public:
    VersionLists::Get get()
    {
        return [this](const QUrl &url, std::function<void(bool, const QByteArray &)> done) {
            m_asked.append(url.path());
            m_waiting.append({url.path(), std::move(done)});
        };
    }

    // How many requests for an address ending in path were sent.
    int asked(const QString &path) const
    {
        int count = 0;
        for (const QString &asked : m_asked)
            count += asked.endsWith(path) ? 1 : 0;
        return count;
    }

    // Answers the oldest waiting request for an address ending in path.
    void answer(const QString &path, bool ok, const QByteArray &body = {})
    {
        for (qsizetype i = 0; i < m_waiting.size(); ++i) {
            if (m_waiting.at(i).path.endsWith(path)) {
                const Waiting waiting = m_waiting.takeAt(i);
                waiting.done(ok, body);
                return;
            }
        }
        QFAIL(qPrintable(u"nothing asked for "_s + path));
    }

    void answerLists()
    {
        answer(manifestPath, true, manifest());
        answer(fabricGamesPath, true, fabricGames());
    }

private:
    struct Waiting {
        QString path;
        std::function<void(bool, const QByteArray &)> done;
    };
    QStringList m_asked;
    QList<Waiting> m_waiting;
};

QWidget *plainRow(const QString &title, const QString &, QWidget *control, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->addWidget(new QLabel(title, row));
    layout->addWidget(control);
    return row;
}

QStringList entries(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Chooses the entry as a player would: the box then reports its activation.
void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

VersionPicker::Versions ownFabric(const QString &gameVersion = u"1.20.1"_s,
                                  const QString &loaderVersion = u"0.16.8"_s)
{
    return {false, true, gameVersion, u"fabric"_s, loaderVersion};
}

VersionPicker::Versions mainInstance()
{
    return {true, true, u"1.20.1"_s, u"fabric"_s, QString()};
}

} // namespace

class VersionPickerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_requests = std::make_unique<HeldRequests>();
        m_status = std::make_unique<QLabel>();
        m_picker = std::make_unique<VersionPicker>(
            m_requests->get(),
            VersionPickerLook{u"Game version"_s, u"Fabric version"_s, &plainRow, 8}, nullptr);
        m_picker->setStatusLine(m_status.get());
    }

    void cleanup()
    {
        m_picker.reset();
        m_status.reset();
        m_requests.reset();
    }

    // Asked for while loading or after loading, the lists are not asked again.
    void listsAreAskedOnce()
    {
        QSignalSpy changes(m_picker.get(), &VersionPicker::listsChanged);
        m_picker->showVersions(ownFabric());
        m_picker->loadLists();
        QCOMPARE(m_status->text(), u"Loading versions…"_s);
        m_picker->loadLists();
        m_requests->answerLists();
        QVERIFY(m_picker->listsLoaded());
        QCOMPARE(changes.size(), 2); // loading, then in
        QCOMPARE(m_status->text(), QString());
        m_picker->showVersions(ownFabric(u"1.21.4"_s));
        m_picker->loadLists();
        QCOMPARE(m_requests->asked(manifestPath), 1);
        QCOMPARE(m_requests->asked(fabricGamesPath), 1);
        QCOMPARE(m_picker->gameVersionBox()->currentText(), u"1.21.4"_s);
    }

    // Both lists failing says so and lets the next call ask again; one failing leaves its
    // platform without versions while the other works.
    void failedListsAreAskedAgain()
    {
        m_picker->showVersions(ownFabric());
        m_picker->loadLists();
        m_requests->answer(manifestPath, false);
        m_requests->answer(fabricGamesPath, true, "not json");
        QVERIFY(!m_picker->listsLoaded());
        QCOMPARE(m_status->text(),
                 u"Couldn't load the version lists. Check your connection and try again."_s);

        m_picker->loadLists();
        QCOMPARE(m_requests->asked(manifestPath), 2);
        m_requests->answer(manifestPath, false);
        m_requests->answer(fabricGamesPath, true, fabricGames());
        QVERIFY(m_picker->listsLoaded());
        QCOMPARE(entries(m_picker->gameVersionBox()),
                 QStringList({u"1.21.11"_s, u"1.21.4"_s, u"1.20.1"_s}));
        choose(m_picker->platformBox(), u"Vanilla (no mod loader)"_s);
        QCOMPARE(m_picker->gameVersionBox()->count(), 0);
    }

    // The filters of each platform, the chosen version kept across refills, the loader row
    // only for Fabric and the instance's own loader preselected only on its own version.
    void whatEachPlatformOffers()
    {
        m_picker->showVersions(ownFabric());
        m_picker->loadLists();
        m_requests->answerLists();
        m_requests->answer(loadersPath + u"1.20.1"_s, true, loaders({u"0.16.9"_s, u"0.16.8"_s}));
        QCOMPARE(m_picker->loaderBox()->currentData().toString(), u"0.16.8"_s);

        choose(m_picker->gameVersionBox(), u"1.21.4"_s);
        m_picker->snapshots()->setChecked(true);
        QCOMPARE(entries(m_picker->gameVersionBox()),
                 QStringList({u"25w02a"_s, u"1.21.11"_s, u"1.21.4"_s, u"1.20.1"_s}));
        QCOMPARE(m_picker->gameVersionBox()->currentText(), u"1.21.4"_s);
        m_requests->answer(loadersPath + u"1.21.4"_s, true, loaders({u"0.16.9"_s, u"0.16.8"_s}));
        m_requests->answer(loadersPath + u"1.21.4"_s, true, loaders({u"0.16.9"_s, u"0.16.8"_s}));
        QCOMPARE(m_picker->loaderBox()->currentIndex(), 0); // not its own game version

        choose(m_picker->platformBox(), u"Vanilla (no mod loader)"_s);
        QCOMPARE(entries(m_picker->gameVersionBox()),
                 QStringList({u"25w02a"_s, u"1.21.4"_s, u"1.20.1"_s}));
        QCOMPARE(m_picker->gameVersionBox()->currentText(), u"1.21.4"_s);
        QVERIFY(m_picker->loaderRow()->isHidden());
        QCOMPARE(m_picker->choice().loaderVersion, QString());
        QVERIFY(!m_picker->choice().loaderListed);

        choose(m_picker->platformBox(), u"Fabric"_s);
        QVERIFY(!m_picker->loaderRow()->isHidden());
        QCOMPARE(entries(m_picker->loaderBox()), QStringList{u"Loading…"_s});
        QCOMPARE(m_requests->asked(loadersPath + u"1.21.4"_s), 3);
    }

    // Catches the options dialog's card hiding its loader row for a Vanilla instance before the
    // player picked anything, and the settings card showing it for one.
    void loaderRowFollowsEachPagesRule_data()
    {
        QTest::addColumn<bool>("followsInstance");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<bool>("listsAsked");
        QTest::addColumn<QString>("picked"); // empty: nothing picked
        QTest::addColumn<bool>("rowShown");
        const QString vanilla = u"Vanilla (no mod loader)"_s;
        QTest::newRow("settings, Vanilla instance")
            << true << u"vanilla"_s << false << QString() << false;
        QTest::newRow("settings, Fabric instance")
            << true << u"fabric"_s << false << QString() << true;
        QTest::newRow("settings, Vanilla picked")
            << true << u"fabric"_s << false << vanilla << false;
        QTest::newRow("options, Vanilla instance")
            << false << u"vanilla"_s << true << QString() << true;
        QTest::newRow("options, Vanilla picked")
            << false << u"fabric"_s << true << vanilla << false;
        QTest::newRow("options, Fabric picked on a Vanilla instance")
            << false << u"vanilla"_s << true << u"Fabric"_s << true;
        QTest::newRow("options, Vanilla picked before the lists were asked")
            << false << u"fabric"_s << false << vanilla << true;
    }

    void loaderRowFollowsEachPagesRule()
    {
        QFETCH(bool, followsInstance);
        QFETCH(QString, loader);
        QFETCH(bool, listsAsked);
        QFETCH(QString, picked);
        QFETCH(bool, rowShown);
        VersionPicker picker(m_requests->get(),
                             {.gameVersionTitle = u"Game version"_s,
                              .loaderTitle = u"Fabric version"_s,
                              .makeRow = &plainRow,
                              .spacing = 8,
                              .loaderRowFollowsInstance = followsInstance},
                             nullptr);
        picker.showVersions({false, true, u"1.20.1"_s, loader, QString()});
        if (listsAsked) {
            picker.loadLists();
            m_requests->answerLists();
        }
        if (!picked.isEmpty())
            choose(picker.platformBox(), picked);
        QCOMPARE(!picker.loaderRow()->isHidden(), rowShown);
    }

    // The main instance changes only its loader; its loader version learnt later is
    // preselected from a list asked again.
    void mainInstanceKeepsItsGameVersion()
    {
        m_picker->showVersions(mainInstance());
        m_picker->loadLists();
        m_requests->answerLists();
        QCOMPARE(entries(m_picker->gameVersionBox()), QStringList{u"1.20.1"_s});
        QVERIFY(!m_picker->gameVersionBox()->isEnabled());
        QVERIFY(!m_picker->platformBox()->isEnabled());
        QVERIFY(!m_picker->snapshots()->isEnabled());
        m_requests->answer(loadersPath + u"1.20.1"_s, true, loaders({u"0.16.9"_s, u"0.16.8"_s}));
        QCOMPARE(entries(m_picker->loaderBox()),
                 QStringList({u"Halvoran default"_s, u"0.16.9 (latest)"_s, u"0.16.8"_s}));
        QCOMPARE(m_picker->loaderBox()->currentIndex(), 0);

        m_picker->setLoaderVersion(u"0.16.8"_s);
        m_requests->answer(loadersPath + u"1.20.1"_s, true, loaders({u"0.16.9"_s, u"0.16.8"_s}));
        QCOMPARE(m_picker->loaderBox()->currentData().toString(), u"0.16.8"_s);
        QCOMPARE(m_picker->choice().loaderVersion, u"0.16.8"_s);
    }

    void staleLoaderRepliesAreDropped_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("latestVersion");
        QTest::addColumn<QStringList>("latestEntries");
        QTest::newRow("another game version chosen")
            << 0 << u"1.21.4"_s << QStringList({u"Latest (recommended)"_s, u"0.16.9 (latest)"_s});
        QTest::newRow("the same game version chosen again")
            << 1 << u"1.20.1"_s << QStringList({u"Latest (recommended)"_s, u"0.16.9 (latest)"_s});
        QTest::newRow("Vanilla chosen") << 2 << QString() << QStringList();
        QTest::newRow("another instance on the same game version")
            << 3 << u"1.20.1"_s << QStringList({u"Halvoran default"_s, u"0.16.9 (latest)"_s});
    }

    // A loader reply for a request that a later one replaced changes nothing, not even when
    // the game version box shows the same version again; only the latest lands.
    void staleLoaderRepliesAreDropped()
    {
        QFETCH(int, change);
        QFETCH(QString, latestVersion);
        QFETCH(QStringList, latestEntries);
        m_picker->showVersions(ownFabric());
        m_picker->loadLists();
        m_requests->answerLists();
        QCOMPARE(m_requests->asked(loadersPath + u"1.20.1"_s), 1);
        switch (change) {
        case 0:
            choose(m_picker->gameVersionBox(), u"1.21.4"_s);
            break;
        case 1:
            choose(m_picker->gameVersionBox(), u"1.20.1"_s);
            break;
        case 2:
            choose(m_picker->platformBox(), u"Vanilla (no mod loader)"_s);
            break;
        default:
            m_picker->showVersions(mainInstance());
        }
        const QStringList before = entries(m_picker->loaderBox());
        const bool enabledBefore = m_picker->loaderBox()->isEnabled();
        m_requests->answer(loadersPath + u"1.20.1"_s, false);
        QCOMPARE(entries(m_picker->loaderBox()), before);
        QCOMPARE(m_picker->loaderBox()->isEnabled(), enabledBefore);
        QCOMPARE(m_status->text(), QString());
        if (latestVersion.isEmpty())
            return;
        m_requests->answer(loadersPath + latestVersion, true, loaders({u"0.16.9"_s}));
        QCOMPARE(entries(m_picker->loaderBox()), latestEntries);
        QVERIFY(m_picker->loaderBox()->isEnabled());
    }

    void loaderListMessages_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("the list fails")
            << false << QByteArray() << u"Couldn't load Fabric versions. Check your connection."_s
            << QStringList();
        QTest::newRow("no loader published")
            << true << QByteArray("[]") << u"No Fabric loader is published for 1.20.1."_s
            << QStringList{u"Latest (recommended)"_s};
    }

    // What the loader box holds and says when its list fails or is empty; the next list that
    // arrives takes the message back, and a message the page wrote meanwhile stays.
    void loaderListMessages()
    {
        QFETCH(bool, ok);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, offered);
        m_picker->showVersions(ownFabric());
        m_picker->loadLists();
        m_requests->answerLists();
        m_requests->answer(loadersPath + u"1.20.1"_s, ok, body);
        QTEST(m_status->text(), "status");
        QCOMPARE(entries(m_picker->loaderBox()), offered);
        QCOMPARE(m_picker->loaderBox()->isEnabled(), ok);
        QCOMPARE(m_picker->choice().loaderListed, ok);

        choose(m_picker->gameVersionBox(), u"1.21.4"_s);
        QCOMPARE(m_status->text(), QString());
        m_requests->answer(loadersPath + u"1.21.4"_s, ok, body);
        m_status->setText(u"The page's own words"_s);
        choose(m_picker->gameVersionBox(), u"1.20.1"_s);
        m_requests->answer(loadersPath + u"1.20.1"_s, true, loaders({u"0.16.9"_s}));
        QCOMPARE(m_status->text(), u"The page's own words"_s);
    }

    // A game version that can't go into an address is refused without a request.
    void anUnsafeGameVersionIsNotAsked()
    {
        m_picker->showVersions(ownFabric(u"1.20/../../x"_s));
        m_picker->loadLists();
        m_requests->answer(manifestPath, true,
                           R"({"versions": [{"id": "1.20/../../x", "type": "release"}]})");
        m_requests->answer(fabricGamesPath, true,
                           R"([{"version": "1.20/../../x", "stable": true}])");
        QCOMPARE(m_picker->gameVersionBox()->currentText(), u"1.20/../../x"_s);
        QCOMPARE(m_status->text(), VersionLists::refusedGameVersionText());
        QCOMPARE(m_requests->asked(loadersPath), 0);
        QVERIFY(!m_picker->choice().loaderListed);
    }

private:
    std::unique_ptr<HeldRequests> m_requests;
    std::unique_ptr<QLabel> m_status;
    std::unique_ptr<VersionPicker> m_picker;
};

QTEST_MAIN(VersionPickerTest)
#include "tst_versionpicker.moc"
