// The new-instance page in the window, driven as a player would: the source cards, the version
// step against a fake of the version services, the name and icon, and the last button creating
// an instance through the store or copying one from the previous launcher.
#include "FakeServer.h"
#include "InstanceFixtures.h"
#include "LauncherRunner.h"
#include "WidgetLookup.h"
#include "WindowFixture.h"
#include "core/InstanceCreation.h"
#include "core/Instances.h"
#include "core/JsonFile.h"
#include "core/Paths.h"
#include "ui/widgets/HoverRow.h"
#include "ui/widgets/SourceCard.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/StatusController.h"
#include "ui/window/pages/NewInstancePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QByteArray manifest = R"({"versions": [
    {"id": "1.21.12-pre1", "type": "snapshot"},
    {"id": "1.21.11", "type": "release"},
    {"id": "1.21.4", "type": "release"},
    {"id": "1.20.1", "type": "release"}]})";

// A "Start fresh" card, found by its title, clicked.
void clickCard(NewInstancePage &page, const QString &title)
{
    for (SourceCard *card : page.findChildren<SourceCard *>()) {
        if (card->accessibleName() == title) {
            QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
            return;
        }
    }
    QFAIL(qPrintable(u"no card "_s + title));
}

// The old-launcher row that shows name.
HoverRow *oldRow(NewInstancePage &page, const QString &name)
{
    // The row class has no meta-object of its own, so the search goes by its base.
    for (QFrame *frame : page.findChildren<QFrame *>()) {
        auto *row = dynamic_cast<HoverRow *>(frame);
        if (row && labelTexts(*row).contains(name))
            return row;
    }
    return nullptr;
}

QString text(const QString &path)
{
    return QString::fromUtf8(InstanceFixtures::fileContent(path));
}

} // namespace

class NewInstancePageTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeServer> m_server;
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<HomeWindow> m_window;
    NewInstancePage *m_page = nullptr;

    QString toast() const { return m_window->status().toast()->text(); }
    QListWidget *versionList() const { return m_page->findChild<QListWidget *>(); }
    QLineEdit *nameEdit() const { return m_page->findChild<QLineEdit *>(u"halvoranNameEdit"_s); }
    QString shownPage() const { return m_window->pages().currentKey(); }

    // The Version step of a source, once its list is filled.
    void openVersionStep(const QString &cardTitle)
    {
        clickCard(*m_page, cardTitle);
        QCOMPARE(m_page->step(), 1);
        QTRY_VERIFY(versionList()->count() > 0);
    }

    // The button with that text on the step shown (each step has its own Back).
    QPushButton *shownButton(const QString &text) const
    {
        for (QPushButton *button : m_page->findChildren<QPushButton *>()) {
            if (button->text() == text && button->isVisibleTo(m_page))
                return button;
        }
        return nullptr;
    }

    void chooseVersion(const QString &id)
    {
        const QList<QListWidgetItem *> items = versionList()->findItems(id, Qt::MatchExactly);
        QCOMPARE(items.size(), qsizetype(1));
        versionList()->setCurrentItem(items.first());
    }

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
        m_server->serve(u"/mc/game/version_manifest_v2.json"_s, FakeReply::ok(manifest));
        m_server->serve(u"/fabric-meta/v2/versions/game"_s,
                        FakeReply::ok(R"([{"version": "1.21.11", "stable": true},
                                          {"version": "1.20.1", "stable": true}])"));
        m_server->serve(u"/fabric-meta/v2/versions/loader"_s,
                        FakeReply::ok(R"([{"version": "0.20.0-beta.1", "stable": false},
                                          {"version": "0.19.5", "stable": true}])"));
        WindowFixture::Options options;
        options.servicesBase = m_server->baseUrl().toString();
        m_fixture = std::make_unique<WindowFixture>(options);
        makeOldLauncherFolder(m_fixture->environment.path(u"old"_s));
        Instances::setLegacyDir(m_fixture->environment.path(u"old"_s));
        m_window = std::make_unique<HomeWindow>();
        m_window->showPage(PageKey::newInstance);
        m_page = m_window->newInstancePage();
        QVERIFY(m_page);
    }

    void cleanup()
    {
        m_window.reset();
        Instances::setLegacyDir(QString());
        m_fixture.reset();
        m_server.reset();
    }

    void createsEndToEnd_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("packComponents");
        QTest::newRow("fabric") << u"Fabric"_s << u"fabric"_s
                                << u"net.minecraft 1.20.1, net.fabricmc.intermediary 1.20.1, "
                                   "net.fabricmc.fabric-loader 0.19.5"_s;
        QTest::newRow("vanilla") << u"Vanilla"_s << u"vanilla"_s << u"net.minecraft 1.20.1"_s;
    }

    // Catches a card that starts the wrong source, a request with the wrong version or loader,
    // files the store writes wrongly, and a page that stays on its last step.
    void createsEndToEnd()
    {
        QFETCH(QString, card);
        QFETCH(QString, loader);
        openVersionStep(card);
        QCOMPARE(m_page->findChild<QComboBox *>()->isVisibleTo(m_page), loader == "fabric"_L1);
        chooseVersion(u"1.20.1"_s);
        shownButton(u"Continue"_s)->click();
        QCOMPARE(m_page->step(), 2);
        nameEdit()->setText(u"  My World  "_s);
        for (QPushButton *icon : m_page->findChildren<QPushButton *>()) {
            if (icon->toolTip() == "diamond"_L1)
                icon->click();
        }
        QCOMPARE(m_page->iconKey(), u"diamond"_s);
        shownButton(u" Create instance"_s)->click();

        QCOMPARE(toast(), u"Created My World"_s);
        QCOMPARE(m_page->step(), 0);
        QCOMPARE(shownPage(), PageKey::instance);
        const Instances::Info &made = m_window->selectedInstance();
        QCOMPARE(made.name, u"My World"_s);
        QCOMPARE(made.loader, loader);
        QCOMPARE(made.mcVersion, u"1.20.1"_s);
        const QString cfg = text(made.folder + u"/instance.cfg"_s);
        QVERIFY2(cfg.contains(u"name=My World"_s) && cfg.contains(u"iconKey=diamond"_s),
                 qPrintable(cfg));
        QStringList components;
        const QJsonArray packed =
            readJsonFile(made.folder + u"/mmc-pack.json"_s)->value("components"_L1).toArray();
        for (const QJsonValue &component : packed)
            components.append(component["uid"_L1].toString() + u' '
                              + component["version"_L1].toString());
        QTEST(components.join(u", "_s), "packComponents");
        QCOMPARE(
            readJsonFile(made.folder + u"/halvoran-instance.json"_s)->value("source"_L1).toString(),
            u"new"_s);
        // Made here, so it is not one of the old launcher's.
        QVERIFY(!oldRow(*m_page, u"My World"_s));

        const LauncherRun listing = runLauncher(
            m_fixture->environment, {u"--dir"_s, Paths::dataDir(), u"--legacy-dir"_s,
                                     m_fixture->environment.path(u"old"_s), u"--instances-only"_s});
        QVERIFY(listing.finished);
        QVERIFY2(listing.lines.filter(u"name=My World "_s).size() == 1,
                 qPrintable(listing.lines.join(u'\n')));
    }

    // Catches a typed name kept over a new version's default, the pack not skipping the
    // version step, and Back leading into a skipped step.
    void stepRules()
    {
        openVersionStep(u"Fabric"_s);
        QCOMPARE(versionList()->currentItem()->text(), u"1.21.11"_s);
        shownButton(u"Continue"_s)->click();
        QCOMPARE(nameEdit()->text(), u"Fabric 1.21.11"_s);
        nameEdit()->setText(u"Typed"_s);
        shownButton(u"Back"_s)->click();
        QCOMPARE(m_page->step(), 1);
        chooseVersion(u"1.20.1"_s);
        shownButton(u"Continue"_s)->click();
        QCOMPARE(nameEdit()->text(), u"Fabric 1.20.1"_s);

        m_page->showStep(0);
        clickCard(*m_page, u"Halvoran Client"_s);
        QCOMPARE(m_page->step(), 2);
        QCOMPARE(nameEdit()->text(), u"Halvoran Client 2"_s);
        QCOMPARE(m_page->iconKey(), u"moon"_s);
        const QStringList strip = labelTexts(*m_page).filter(QRegularExpression(u"^\\d  "_s));
        QCOMPARE(strip, (QStringList{u"1  Source"_s, u"2  Version"_s, u"3  Name & icon"_s}));
        // The theme draws the looks: the pack's skipped Version step dimmed, the shown one a pill.
        const QList<QLabel *> steps = m_page->findChildren<QLabel *>(u"halvoranStep"_s);
        QCOMPARE(steps.size(), 3);
        QCOMPARE(steps.at(0)->palette().color(QPalette::WindowText), QColor(0xec, 0xec, 0xf1));
        QCOMPARE(steps.at(1)->palette().color(QPalette::WindowText), QColor(0x6f, 0x70, 0x7a));
        QCOMPARE(steps.at(2)->palette().color(QPalette::WindowText), QColor(0xc4, 0xbc, 0xff));
        m_page->showStep(2); // a second entry keeps the pack's name
        QCOMPARE(nameEdit()->text(), u"Halvoran Client 2"_s);

        nameEdit()->setText(u"   "_s);
        m_window->newInstancePage()->finish();
        QCOMPARE(toast(), u"Give the instance a name."_s);
        QCOMPARE(m_page->step(), 2);
        shownButton(u"Back"_s)->click();
        QCOMPARE(m_page->step(), 0);
    }

    // Catches Return doing nothing on the steps, and a click on Continue that leaves the focus
    // on the button: the name field takes it, so typing and Return create the instance.
    void returnPressesTheStepsButton()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        openVersionStep(u"Vanilla"_s);
        chooseVersion(u"1.20.1"_s);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(versionList()));
        QTest::keyClick(versionList(), Qt::Key_Return);
        QCOMPARE(m_page->step(), 2);
        QVERIFY(nameEdit()->hasFocus());
        shownButton(u"Back"_s)->click();
        shownButton(u"Continue"_s)->click();
        QCOMPARE(m_page->step(), 2);
        QVERIFY(nameEdit()->hasFocus());
        nameEdit()->setText(u"Keyed"_s);
        QTest::keyClick(nameEdit(), Qt::Key_Enter);
        QCOMPARE(toast(), u"Created Keyed"_s);
        QCOMPARE(m_window->selectedInstance().name, u"Keyed"_s);
    }

    // Catches a showing of the page that throws away a half-made choice.
    void showingThePageKeepsTheChoice()
    {
        openVersionStep(u"Vanilla"_s);
        shownButton(u"Continue"_s)->click();
        nameEdit()->setText(u"Half made"_s);
        m_window->showPage(PageKey::home);
        m_window->showPage(PageKey::newInstance);
        QCOMPARE(m_page->step(), 2);
        QCOMPARE(nameEdit()->text(), u"Half made"_s);
        QCOMPARE(m_page->source(), u"vanilla"_s);
    }

    // Catches Continue with nothing to continue with, and a failed list that stays failed.
    void failedManifest()
    {
        m_server->script(u"/mc/game/version_manifest_v2.json"_s, {FakeReply::withStatus(404)});
        clickCard(*m_page, u"Fabric"_s);
        QTRY_VERIFY(labelTexts(*m_page).contains(
            u"Couldn't load the version list. Check your connection."_s));
        QCOMPARE(versionList()->count(), 0);
        shownButton(u"Continue"_s)->click();
        QCOMPARE(toast(), u"Pick a Minecraft version."_s);
        QCOMPARE(m_page->step(), 1);
        shownButton(u"Back"_s)->click();
        clickCard(*m_page, u"Fabric"_s);
        QTRY_COMPARE(versionList()->count(), 2); // 1.21.11 and 1.20.1, with Fabric support
        QVERIFY(labelTexts(*m_page).contains(u"2 versions with Fabric support"_s));
        QCOMPARE(m_page->findChild<QComboBox *>()->count(), 1);
        m_page->findChild<QCheckBox *>()->setChecked(true);
        QCOMPARE(versionList()->count(), 2); // the snapshot is not one Fabric supports
    }

    // Catches a copy that changes the old folder, loses the new name, stays on its last step or
    // lists a Forge instance as copyable.
    void copiesAnOldInstance()
    {
        const QString oldPack = m_fixture->environment.path(u"old/instances/Pack"_s);
        const QByteArray before = InstanceFixtures::treeHash(oldPack);
        HoverRow *forged = oldRow(*m_page, u"Forged"_s);
        QVERIFY(forged && !forged->isEnabled());
        QVERIFY(labelTexts(*forged).contains(u"Not supported"_s));
        HoverRow *pack = oldRow(*m_page, u"Old Pack"_s);
        QVERIFY(pack && pack->isEnabled());
        QTest::mouseClick(pack, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(m_page->step(), 2);
        QCOMPARE(nameEdit()->text(), u"Old Pack"_s);
        QVERIFY(shownButton(u" Copy instance"_s));
        // The letter tile follows the name as it is typed.
        QLabel *preview = nullptr;
        for (QLabel *label : m_page->findChildren<QLabel *>()) {
            if (label->minimumSize() == QSize(112, 112))
                preview = label;
        }
        QVERIFY(preview);
        QCOMPARE(m_page->iconKey(), u"letter"_s);
        const QImage oldLetter = preview->pixmap().toImage();
        nameEdit()->setText(u"Renamed Pack"_s);
        QVERIFY(preview->pixmap().toImage() != oldLetter);
        shownButton(u" Copy instance"_s)->click();

        QTRY_COMPARE_WITH_TIMEOUT(toast(), u"Copied Renamed Pack into Halvoran"_s, 20000);
        QCOMPARE(m_page->step(), 0);
        QCOMPARE(shownPage(), PageKey::instance);
        QVERIFY(!m_window->selectedInstance().pending);
        QCOMPARE(m_window->selectedInstance().name, u"Renamed Pack"_s);
        QVERIFY(QFile::exists(m_window->selectedInstance().gameDir + u"/saves/World/level.dat"_s));
        QCOMPARE(InstanceFixtures::treeHash(oldPack), before);
        HoverRow *copied = oldRow(*m_page, u"Renamed Pack"_s);
        QVERIFY(copied && copied->isEnabled()); // its chip ("In Halvoran") is a picture
    }

    // Catches a failed copy that says nothing, one tried on another instance when the chosen
    // one is no longer in the previous launcher, and a name with hidden characters refused only
    // once the copy is made (it then stayed under the old name).
    void copyFailuresAreTold()
    {
        const QString oldPack = m_fixture->environment.path(u"old/instances/Pack"_s);
        QTest::mouseClick(oldRow(*m_page, u"Old Pack"_s), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(m_page->step(), 2);
        const QStringList before = InstanceFixtures::entryNames(Instances::instancesDir());
        nameEdit()->setText(u"kcaP\u202eOld"_s);
        shownButton(u" Copy instance"_s)->click();
        QCOMPARE(toast(), u"The name holds hidden characters Halvoran can't use."_s);
        QVERIFY(!m_window->play().isCopyingPending());
        QCOMPARE(m_page->step(), 2);
        QCOMPARE(InstanceFixtures::entryNames(Instances::instancesDir()), before);

        nameEdit()->setText(u"Old Pack"_s);
        QVERIFY(QDir(oldPack).removeRecursively());
        shownButton(u" Copy instance"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->play().isCopyingPending(), 20000);
        QCOMPARE(toast(), u"Couldn't copy Old Pack: The old instance folder is gone."_s);
        QCOMPARE(InstanceFixtures::entryNames(Instances::instancesDir()), before);
        QCOMPARE(m_window->selectedInstance().id, Instances::mainId());
    }

    // Catches the rows and the button that start a copy staying usable while another copy runs,
    // which moved the selection and had the copy refused without a word.
    void oneCopyAtATime()
    {
        const QString reason =
            u"An instance is being copied from your old launcher. Copy another in a moment."_s;
        QTest::mouseClick(oldRow(*m_page, u"Old Pack"_s), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(m_page->step(), 2);
        m_window->selectInstance(u"Pack"_s, false);
        m_window->copyPendingNow(); // the instance page's Copy now
        QVERIFY(m_window->play().isCopyingPending());
        QPushButton *copy = shownButton(u" Copy instance"_s);
        QVERIFY(!copy->isEnabled());
        QCOMPARE(copy->toolTip(), reason);
        bool noteShown = false;
        for (const QLabel *label : m_page->findChildren<QLabel *>())
            noteShown = noteShown || (label->text() == reason && label->isVisibleTo(m_page));
        QVERIFY(noteShown);

        shownButton(u"Back"_s)->click();
        QCOMPARE(m_page->step(), 0);
        HoverRow *pack = oldRow(*m_page, u"Old Pack"_s);
        QVERIFY(pack && !pack->isEnabled());
        QCOMPARE(pack->toolTipText(), reason);
        QVERIFY(labelTexts(*m_page).contains(reason));

        QTRY_VERIFY_WITH_TIMEOUT(!m_window->play().isCopyingPending(), 20000);
        HoverRow *copied = oldRow(*m_page, u"Old Pack"_s);
        QVERIFY(copied && copied->isEnabled());
        for (const QLabel *label : m_page->findChildren<QLabel *>())
            QVERIFY(label->text() != reason || !label->isVisibleTo(m_page));
    }

    // Catches an instance created while a game is being launched that is neither selected nor
    // shown: the launching instance's page came up under the "Created" toast.
    void creatingDuringALaunchShowsTheNewInstance()
    {
        Account player;
        player.uuid = u"0123456789abcdef0123456789abcdef"_s;
        player.name = u"Steve"_s;
        player.msRefreshToken = u"refresh"_s;
        m_window->accountsController().adoptRefreshed(player);
        openVersionStep(u"Vanilla"_s);
        chooseVersion(u"1.20.1"_s);
        shownButton(u"Continue"_s)->click();
        nameEdit()->setText(u"Made Meanwhile"_s);
        m_window->play().beginLaunch();
        QVERIFY(m_window->play().isLaunching());
        shownButton(u" Create instance"_s)->click();
        QCOMPARE(toast(), u"Created Made Meanwhile"_s);
        QCOMPARE(m_window->selectedInstance().name, u"Made Meanwhile"_s);
        QCOMPARE(shownPage(), PageKey::instance);
        QVERIFY(labelTexts(*m_window->pageStack()->currentWidget()).contains(u"Made Meanwhile"_s));
        QVERIFY(m_window->play().isLaunching()); // the launch goes on with its own instance
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->play().isLaunching(), 20000);
        QCOMPARE(m_window->selectedInstance().name, u"Made Meanwhile"_s);
    }

    // Catches a long old-launcher name that widens its column until the Start fresh cards are
    // cut off at the smallest window size, and one cut without telling the whole name.
    void longOldNameStaysInItsColumn()
    {
        const QString longName =
            u"Survival with friends on the big server from last summer, season two"_s;
        InstanceFixtures::makeInstance(
            m_fixture->environment.path(u"old/instances"_s), u"Long"_s,
            "[General]\nname=" + longName.toUtf8() + "\n",
            InstanceFixtures::pack(u"1.20.1"_s, u"net.fabricmc.fabric-loader"_s, u"0.14.22"_s));
        m_window->resize(960, 640);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_page->rebuildSources();
        HoverRow *row = oldRow(*m_page, longName);
        QVERIFY(row);
        QTRY_COMPARE(row->toolTipText(), longName);
        const QRect page(m_page->mapTo(m_window.get(), QPoint()), m_page->size());
        QVERIFY(page.right() < m_window->width());
        const QRect shown(row->mapTo(m_window.get(), QPoint()), row->size());
        QVERIFY2(page.contains(shown), qPrintable(u"%1 %2"_s.arg(shown.right()).arg(page.right())));
        for (const QString &title : {u"Halvoran Client"_s, u"Fabric"_s, u"Vanilla"_s}) {
            QWidget *card = nullptr;
            for (SourceCard *source : m_page->findChildren<SourceCard *>()) {
                if (source->accessibleName() == title)
                    card = source;
            }
            QVERIFY(card);
            const QRect cardShown(card->mapTo(m_window.get(), QPoint()), card->size());
            QVERIFY2(page.contains(cardShown), qPrintable(title));
        }
    }

    // Catches Start fresh cards a keyboard player cannot reach or choose.
    void sourceCardsByKeyboard()
    {
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QList<SourceCard *> cards;
        for (QFrame *frame : m_page->findChildren<QFrame *>()) {
            if (auto *card = dynamic_cast<SourceCard *>(frame))
                cards.append(card);
        }
        QCOMPARE(cards.size(), qsizetype(3));
        cards.first()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), cards.first());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cards.at(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), cards.at(2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(m_page->step(), 1);
        QCOMPARE(m_page->source(), u"vanilla"_s);
        m_page->showStep(0);
        for (QFrame *frame : m_page->findChildren<QFrame *>()) {
            if (auto *card = dynamic_cast<SourceCard *>(frame);
                card && card->accessibleName() == "Fabric"_L1)
                QTest::keyClick(card, Qt::Key_Return);
        }
        QCOMPARE(m_page->source(), u"fabric"_s);
    }

    // Catches a version step whose Tab order leaves one of its controls, the snapshots box above
    // the list most of all, for the end of a round through the whole window: from the list the
    // step opens on, the box comes next, then every other control of the step.
    void versionStepTabsThroughItsControls_data()
    {
        QTest::addColumn<QString>("card");
        QTest::newRow("fabric, with its loader box") << u"Fabric"_s;
        QTest::newRow("vanilla") << u"Vanilla"_s;
    }

    void versionStepTabsThroughItsControls()
    {
        QFETCH(QString, card);
        m_window->resize(960, 640);
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        openVersionStep(card);
        QWidget *step = m_page->findChild<QStackedWidget *>()->currentWidget();
        QList<QWidget *> controls;
        for (QWidget *widget : step->findChildren<QWidget *>()) {
            if (widget->isVisible() && widget->focusPolicy() & Qt::TabFocus)
                controls.append(widget);
        }
        auto *snapshots = m_page->findChild<QCheckBox *>();
        QVERIFY(controls.contains(snapshots));

        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(versionList()));
        QList<QWidget *> walked = {versionList()};
        for (qsizetype press = 1; press < controls.size(); ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *stop = QApplication::focusWidget();
            QVERIFY2(controls.contains(stop) && !walked.contains(stop),
                     qPrintable(u"Tab left the step after %1 of %2 stops"_s.arg(walked.size())
                                    .arg(controls.size())));
            walked.append(stop);
        }
        QCOMPARE(walked.value(1), static_cast<QWidget *>(snapshots));
    }

    // Catches a copy started while a game runs.
    void copyWaitsForTheGames()
    {
        auto run = std::make_unique<RunningGame>();
        run->instanceId = Instances::mainId();
        run->alive = true;
        m_window->games().add(std::move(run));
        QTest::mouseClick(oldRow(*m_page, u"Old Pack"_s), Qt::LeftButton, {}, QPoint(30, 30));
        shownButton(u" Copy instance"_s)->click();
        QCOMPARE(toast(), u"Close Minecraft first."_s);
        QCOMPARE(m_window->selectedInstance().id, Instances::mainId());
        Instances::Info stillOld;
        QVERIFY(Instances::find(u"Pack"_s, &stillOld) && stillOld.pending);
    }

    // Catches a copy told as a full success when its new name could not be saved.
    void renameFailureAfterTheCopyIsTold()
    {
        QString told;
        NewInstancePageActions actions;
        actions.get = [](const QUrl &, std::function<void(bool, const QByteArray &)> done) {
            done(false, {});
        };
        actions.toast = [&told](const QString &text) { told = text; };
        actions.mainGameVersion = [] { return u"1.21.11"_s; };
        actions.gamesBusy = [] { return false; };
        QString current;
        actions.select = [&current](const QString &id) { current = id; };
        actions.currentInstanceId = [&current] { return current; };
        // The copy leaves selected what the store will not rename: the main instance.
        actions.copyPendingThen = [&current](std::function<void()> next,
                                             std::function<void(const QString &)>) {
            current = Instances::mainId();
            next();
        };
        actions.copyRunning = [] { return false; };
        actions.hideProgress = [] {};
        actions.refreshInstanceViews = [](const QString &) {};
        actions.showPage = [](const QString &) {};
        NewInstancePage page(actions, true, nullptr);
        Instances::Info pending;
        QVERIFY(Instances::find(u"Pack"_s, &pending));
        page.pickOld(pending);
        page.finish();
        QCOMPARE(told, u"Copied into Halvoran, but the new name wasn't saved: Halvoran Client's "
                       "name and icon are fixed."_s);
        QCOMPARE(page.step(), 0);
    }
};

QTEST_MAIN(NewInstancePageTest)
#include "tst_newinstancepage.moc"
