// The accounts page's list and frame as widget trees: which cards, badges and buttons each
// state gives, and that every button reaches the window with the right account.
#include "WidgetLookup.h"
#include "core/BuiltinSettings.h"
#include "platform/Platform.h"
#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"
#include "ui/widgets/CardFrame.h"
#include "ui/widgets/SkinView.h"
#include "ui/window/pages/AccountsPage.h"
#include "ui/window/pages/AccountsPageFrame.h"
#include "ui/window/pages/AccountsPageList.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Account)
Q_DECLARE_METATYPE(DiscordView)

namespace {

const Account alex{u"a1"_s, u"Alex"_s, {}, {}, {}};
const Account brook{u"b2"_s, u"Brook"_s, {}, {}, {}};

QList<CardFrame *> accountCards(QWidget *list)
{
    QList<CardFrame *> cards;
    for (auto *card : list->findChildren<CardFrame *>(u"halvoranAccountCard"_s))
        cards.append(card);
    return cards;
}

// Badges with an icon are painted into a pixmap; the ones the table asks about carry text.
bool hasBadge(QWidget *card, const QString &text)
{
    return labelTexts(*card).contains(text);
}

} // namespace

class AccountsPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_host = std::make_unique<QWidget>(); }

    void tree_data()
    {
        QTest::addColumn<QList<Account>>("accounts");
        QTest::addColumn<Account>("current");
        QTest::addColumn<DiscordView>("discord");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("linkButton"); // empty: no link button (linked)
        QTest::addColumn<bool>("linkEnabled");

        DiscordView linked;
        linked.linked = true;
        linked.username = u"sky"_s;
        linked.inGuild = true;
        DiscordView busy;
        busy.busy = true;
        DiscordView failed;
        failed.linked = true;
        failed.username = u"sky"_s;
        failed.error = u"Discord is down"_s;

        QTest::newRow("no accounts")
            << QList<Account>{} << Account() << DiscordView() << u"Your accounts  ·  0"_s
            << u"Add an account first, then link Discord to it."_s << u"Link Discord"_s << false;
        QTest::newRow("two accounts, unlinked")
            << QList<Account>{alex, brook} << brook << DiscordView() << u"Your accounts  ·  2"_s
            << u"Link your Discord to Brook to sync your Halvoran server roles and booster "
               u"rewards."_s
            << u"Link Discord"_s << true;
        QTest::newRow("two accounts, linked")
            << QList<Account>{alex, brook} << alex << linked << u"Your accounts  ·  2"_s
            << u"@sky  ·  linked to Alex"_s << QString() << false;
        QTest::newRow("link waiting for the browser")
            << QList<Account>{alex} << alex << busy << u"Your accounts  ·  1"_s
            << u"Finish linking in your browser. This updates by itself when you're done."_s
            << u"Waiting for browser…"_s << false;
        QTest::newRow("error shows whatever else holds")
            << QList<Account>{alex} << alex << failed << u"Your accounts  ·  1"_s
            << u"Discord is down"_s << QString() << false;
    }

    // Catches a Switch on the current card, a missing remove button, "Discord linked" on the
    // wrong card and a Link button that can be pressed without an account or while waiting.
    void tree()
    {
        QFETCH(QList<Account>, accounts);
        QFETCH(Account, current);
        QFETCH(DiscordView, discord);
        QFETCH(QString, section);
        QFETCH(QString, detail);
        QFETCH(QString, linkButton);
        QFETCH(bool, linkEnabled);

        m_host->setStyleSheet(homeStyleSheet()); // the detail's colour comes from the sheet
        fill({accounts, current, discord, QPixmap(), face()}, {});
        QVERIFY(labelTexts(*m_host).contains(section.toUpper()));
        const QList<CardFrame *> cards = accountCards(m_host.get());
        QCOMPARE(cards.size(), accounts.size());
        QCOMPARE(labelTexts(*m_host).contains(u"No account yet"_s), accounts.isEmpty());
        for (int i = 0; i < cards.size(); ++i) {
            CardFrame *card = cards.at(i);
            const bool isCurrent = accounts.at(i).uuid == current.uuid;
            QCOMPARE(card->property("uuid").toString(), accounts.at(i).uuid);
            QCOMPARE(card->selected, isCurrent);
            QCOMPARE(card->hoverable, !isCurrent);
            QCOMPARE(buttonWithText(*card, u"Switch"_s) != nullptr, !isCurrent);
            QCOMPARE(labelTexts(*card).contains(u"Playing as"_s), isCurrent);
            QCOMPARE(hasBadge(card, u"Active"_s), isCurrent);
            const auto removes = card->findChildren<QToolButton *>(u"halvoranIconBtn"_s);
            QCOMPARE(removes.size(), 1);
            QCOMPARE(removes.constFirst()->toolTip(), u"Remove "_s + accounts.at(i).name);
        }
        // The "Discord linked" badge is painted with its glyph: count picture badges instead.
        for (CardFrame *card : cards) {
            const bool isCurrent = card->property("uuid").toString() == current.uuid;
            int pictureBadges = 0;
            for (const QLabel *label : card->findChildren<QLabel *>())
                if (label->text().isEmpty() && !label->pixmap().isNull() && label->width() != 56)
                    ++pictureBadges;
            // The Microsoft badge always; the Discord one only on the current, linked card.
            QCOMPARE(pictureBadges, 1 + (isCurrent && discord.linked ? 1 : 0));
        }

        auto *discordCard = m_host->findChild<CardFrame *>(u"halvoranDiscordCard"_s);
        QVERIFY(discordCard);
        auto *detailLabel = discordCard->findChild<QLabel *>(u"halvoranDiscordDetail"_s);
        QCOMPARE(detailLabel->text(), detail);
        detailLabel->ensurePolished();
        QCOMPARE(detailLabel->palette().color(QPalette::WindowText),
                 discord.error.isEmpty() ? captionTextColor : errorTextColor);
        QCOMPARE(buttonWithText(*discordCard, u"Unlink"_s) != nullptr, discord.linked);
        QCOMPARE(hasBadge(discordCard, u"Linked"_s), discord.linked);
        QCOMPARE(hasBadge(discordCard, u"In Halvoran server"_s), discord.linked && discord.inGuild);
        if (!linkButton.isEmpty()) {
            QPushButton *link = buttonWithText(*discordCard, linkButton);
            QVERIFY(link);
            QCOMPARE(link->isEnabled(), linkEnabled);
        }
    }

    // Catches a button that acts on the wrong account or reaches nothing.
    void buttonsReachTheWindow()
    {
        QStringList calls;
        AccountsPageActions actions;
        actions.signIn = [&calls] { calls << u"signIn"_s; };
        actions.switchTo = [&calls](const QString &uuid) { calls << u"switch "_s + uuid; };
        actions.remove = [&calls](const QString &uuid) { calls << u"remove "_s + uuid; };
        actions.linkDiscord = [&calls] { calls << u"link"_s; };
        actions.unlinkDiscord = [&calls] { calls << u"unlink"_s; };
        fill({{alex, brook}, alex, DiscordView(), QPixmap(), face()}, actions);

        const QList<CardFrame *> cards = accountCards(m_host.get());
        buttonWithText(*cards.at(1), u"Switch"_s)->click();
        cards.at(0)->findChild<QToolButton *>(u"halvoranIconBtn"_s)->click();
        cards.at(1)->findChild<QToolButton *>(u"halvoranIconBtn"_s)->click();
        buttonWithText(*m_host, u"Add account"_s)->click();
        buttonWithText(*m_host, u"Link Discord"_s)->click();
        QCOMPARE(calls, (QStringList{u"switch b2"_s, u"remove a1"_s, u"remove b2"_s,
                                     u"signIn"_s, u"link"_s}));

        // The unset actions of an empty page do nothing, and the page still builds.
        fill({{}, Account(), DiscordView(), QPixmap(), {}}, {});
        buttonWithText(*m_host, u"  Sign in with Microsoft"_s)->click();
    }

    // Change skin opens the skin editor through the platform's door, which tests and the
    // Windows side can stand in for, and Refresh asks the window for the skin.
    void skinButtonsAct()
    {
        QList<QUrl> opened;
        Platform::setOpenUrlHook([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        int refreshes = 0;
        AccountsPage page({}, [&refreshes] { ++refreshes; }, m_host.get());
        buttonWithText(page, u"Change skin"_s)->click();
        buttonWithText(page, u"Refresh"_s)->click();
        Platform::setOpenUrlHook({});
        QCOMPARE(opened,
                 QList<QUrl>{QUrl(BuiltinSettings::address(BuiltinSettings::Role::SkinEditor))});
        QCOMPARE(refreshes, 1);
    }

    // Catches widgets of an earlier build left on the page after a rebuild.
    void rebuildReplacesEverything()
    {
        fill({{alex, brook}, alex, DiscordView(), QPixmap(), face()}, {});
        QPointer<CardFrame> first = accountCards(m_host.get()).constFirst();
        fill({{brook}, brook, DiscordView(), QPixmap(), face()}, {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QCOMPARE(accountCards(m_host.get()).size(), 1);
    }

    // The frame as the window keeps it, and a picture of the whole page to look at.
    void frame()
    {
        AccountsPageFrame frame = buildAccountsPageFrame(m_host.get());
        QVERIFY(frame.page && frame.list && frame.listLayout && frame.heroTitle && frame.heroSub
                && frame.modelBadge && frame.skinView && frame.changeSkinButton
                && frame.refreshButton);
        QCOMPARE(frame.heroTitle->objectName(), u"halvoranHeroTitle"_s);
        QCOMPARE(frame.changeSkinButton->text(), u"Change skin"_s);
        QCOMPARE(frame.refreshButton->text(), u"Refresh"_s);
        DiscordView linked;
        linked.linked = true;
        linked.username = u"sky"_s;
        linked.globalName = u"Sky"_s;
        linked.inGuild = true;
        linked.isBoosting = true;
        fillAccountsList(frame.listLayout, frame.list,
                         {{alex, brook}, alex, linked, QPixmap(), face()}, {});
        frame.heroTitle->setText(u"Alex"_s);
        frame.heroSub->setText(u"Microsoft account"_s);
        frame.modelBadge->setText(u"Classic"_s);
        auto *hostLayout = new QVBoxLayout(m_host.get());
        hostLayout->setContentsMargins(0, 0, 0, 0);
        hostLayout->addWidget(frame.page);
        m_host->setObjectName(u"halvoranHome"_s);
        m_host->setAttribute(Qt::WA_StyledBackground);
        m_host->setPalette(darkPalette());
        m_host->setStyleSheet(homeStyleSheet());
        m_host->resize(1100, 660);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        const QString out = QDir::temp().filePath(u"halvoran-accounts-page.png"_s);
        QVERIFY(frame.page->grab().save(out));
        qInfo("picture: %s", qPrintable(out));
    }

    // Catches a single account's card stretched over the room the page has to spare (130 to
    // 167 px, mostly empty), where two accounts make compact rows: the room stays below the
    // cards, and a card is as tall with one account as with two.
    void cardsKeepTheirHeight()
    {
        const auto cardHeights = [](const QList<Account> &accounts, const QSize &size) {
            QWidget host;
            AccountsPageFrame frame = buildAccountsPageFrame(&host);
            fillAccountsList(frame.listLayout, frame.list,
                             {accounts, alex, DiscordView(), QPixmap(), face()}, {});
            auto *hostLayout = new QVBoxLayout(&host);
            hostLayout->setContentsMargins(0, 0, 0, 0);
            hostLayout->addWidget(frame.page);
            host.setStyleSheet(homeStyleSheet());
            host.resize(size);
            host.show();
            QCoreApplication::processEvents(); // the layouts settle on posted events
            QList<int> heights;
            for (const CardFrame *card : accountCards(&host))
                heights.append(card->height());
            heights.append(host.findChild<CardFrame *>(u"halvoranDiscordCard"_s)->height());
            return heights;
        };
        for (const QSize &size : {QSize(960, 640), QSize(1180, 740)}) {
            const QList<int> two = cardHeights({alex, brook}, size);
            const QList<int> one = cardHeights({alex}, size);
            QCOMPARE(one.size(), 2);
            QCOMPARE(one.first(), two.first());
            QCOMPARE(one.last(), two.last());
        }
    }

private:
    static std::function<QPixmap(const Account &, int)> face()
    {
        return [](const Account &, int size) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::darkGreen);
            return pixmap;
        };
    }

    void fill(const AccountsPageState &state, const AccountsPageActions &actions)
    {
        if (!m_layout)
            m_layout = new QVBoxLayout(m_host.get());
        fillAccountsList(m_layout, m_host.get(), state, actions);
    }

    std::unique_ptr<QWidget> m_host;
    QPointer<QVBoxLayout> m_layout;
};

QTEST_MAIN(AccountsPageTest)
#include "tst_accountspage.moc"
