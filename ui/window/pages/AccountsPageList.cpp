/*
 * Turns one AccountsPageState into the widgets of the accounts list: a header, the account cards
 * or the empty card, and the Discord card. fillAccountsList is the only way in; it empties the
 * layout and then calls the builders from top to bottom, and each builder returns a finished card
 * or adds its rows itself. State flows one way, from the struct into labels and enabled flags, and
 * nothing is written back. A click runs a copied action, so what it changes shows only after the
 * caller fills the list again.
 */
#include "ui/window/pages/AccountsPageList.h"

#include "ui/logic/AccountSelection.h"
#include "ui/logic/WindowText.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/Badges.h"
#include "ui/widgets/BrandGlyphs.h"
#include "ui/widgets/CardFrame.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/Faces.h"
#include "ui/widgets/LayoutHelpers.h"
#include "ui/widgets/NoLoneWordLabel.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/widgets/WrapRow.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Scales the brightness of the Discord colour by 1.35, so a value of 100 becomes 135; the badges
// and the small logo use the same result and match.
QColor discordLight()
{
    return discordColor.lighter(135);
}

QLabel *styledLabel(const QString &text, TextLook look, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setTextLook(label, look);
    return label;
}

// An action the window left empty makes the click do nothing; calling an empty std::function would
// throw std::bad_function_call.
void call(const std::function<void()> &action)
{
    if (action)
        action();
}

// The same check for the actions that name an account; the overload is chosen by whether a uuid is
// passed.
void call(const std::function<void(const QString &)> &action, const QString &uuid)
{
    if (action)
        action(uuid);
}

void addHeader(QVBoxLayout *layout, QWidget *list, const AccountsPageState &state,
               const AccountsPageActions &actions)
{
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(windowText("Accounts"), list);
    title->setObjectName(u"halvoranPageTitle"_s);
    auto *subtitle =
        new QLabel(windowText("Choose who you play as. Switch any time, even between sessions."), list);
    subtitle->setObjectName(u"halvoranPageSub"_s);
    subtitle->setWordWrap(true); // in a narrow window it leaves the room to "Add account"
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    QPushButton *add = makeButton(windowText("Add account"), "halvoranPrimary", list, u"plus"_s, 38);
    // Follows the state at build time: the button becomes usable again only when the list is
    // filled again with signInWaiting false.
    add->setEnabled(!state.signInWaiting);
    // The button is also the context object, so the connection goes away with it, and the lambda
    // holds its own copy of the action because the actions reference is only promised for the
    // build.
    QObject::connect(add, &QPushButton::clicked, add, [signIn = actions.signIn] { call(signIn); });
    row->addWidget(add, 0, Qt::AlignTop);
    layout->addLayout(row);
    layout->addSpacing(6);
}

// Stands in place of the account cards when there are none. Its button runs the same signIn action
// as the header's and is blocked by the same flag, so the two never disagree within a build.
QWidget *emptyCard(QWidget *list, const AccountsPageState &state,
                   const AccountsPageActions &actions)
{
    auto *card = new CardFrame(list);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(10);
    column->setAlignment(Qt::AlignCenter);
    column->addWidget(makeIconBadge(u"user"_s, accentLightColor, withAlpha(accentColor, 40), card,
                                    52, 24),
                      0, Qt::AlignHCenter);
    column->addWidget(styledLabel(windowText("No account yet"), TextLook::Heading, card), 0, Qt::AlignHCenter);
    QLabel *hint = styledLabel(
        windowText("Sign in with the Microsoft account that owns Minecraft: Java Edition."),
        TextLook::Hint, card);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    column->addSpacing(6);
    auto *signIn = new QPushButton(windowText("  Sign in with Microsoft"), card);
    signIn->setObjectName(u"halvoranPrimary"_s);
    signIn->setMinimumHeight(40);
    signIn->setIcon(microsoftLogoPixmap(16, 2.0));
    signIn->setIconSize(QSize(16, 16));
    signIn->setCursor(Qt::PointingHandCursor);
    signIn->setEnabled(!state.signInWaiting);
    QObject::connect(signIn, &QPushButton::clicked, signIn,
                     [action = actions.signIn] { call(action); });
    column->addWidget(signIn, 0, Qt::AlignHCenter);
    return card;
}

QWidget *accountCard(const Account &account, const AccountsPageState &state, QWidget *list,
                     const AccountsPageActions &actions)
{
    // Accounts are matched by uuid, not by name or position. When nobody is signed in, the current
    // uuid is empty and matches no account that has one, so every such card offers Switch.
    const bool current = account.uuid == state.current.uuid;
    auto *card = new CardFrame(list);
    card->setObjectName(u"halvoranAccountCard"_s);
    // All account cards share one object name; the property tells which account a card stands for.
    card->setProperty("uuid", account.uuid);
    card->selected = current;
    card->hoverable = !current;
    setupAnimation(card->hover, card, 160, QEasingCurve::OutCubic);
    card->setMinimumHeight(88);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(18, 14, 16, 14);
    row->setSpacing(16);

    auto *face = new QLabel(card);
    // The size is fixed before the picture is known, so a state without a face function leaves an
    // empty square and the texts still line up.
    face->setFixedSize(56, 56);
    if (state.face)
        face->setPixmap(state.face(account, 56));
    row->addWidget(face);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addStretch();
    texts->addWidget(makeElidingLabel(account.name, TextLook::Heading, card));
    auto *badges = new WrapRow(6);
    badges->addWidget(makeBadge(windowText("Microsoft"), microsoftBadgeColor, card, 16,
                                microsoftLogoPixmap(12, 2.0)));
    // The state carries one Discord link, not one per account, so the linked badge can only stand
    // on the active account's card.
    if (current) {
        badges->addWidget(makeBadge(windowText("Active"), successColor, card, 26, QPixmap()));
        if (state.discord.linked)
            badges->addWidget(makeBadge(windowText("Discord linked"), discordLight(), card, 26,
                                        discordLogoPixmap(12, discordLight(), 2.0)));
    }
    texts->addLayout(badges);
    texts->addStretch();
    row->addLayout(texts, 1);

    // The handlers take this copy by value, since the account reference belongs to the state
    // passed for this build.
    const QString uuid = account.uuid;
    // The active account gets a label where the others get a button, so no click can switch to the
    // account already in use. The remove button below is there in both cases.
    if (current) {
        auto *playing = new QLabel(windowText("Playing as"), card);
        playing->setObjectName(u"accountPlayingAs"_s);
        row->addWidget(playing);
    } else {
        QPushButton *switchButton = makeButton(windowText("Switch"), "halvoranSecondary", card, {}, 34);
        makeHot(switchButton);
        switchButton->setMinimumWidth(84);
        QObject::connect(switchButton, &QPushButton::clicked, switchButton,
                         [action = actions.switchTo, uuid] { call(action, uuid); });
        row->addWidget(switchButton);
    }

    auto *remove = new QToolButton(card);
    remove->setObjectName(u"halvoranIconBtn"_s);
    remove->setIcon(makeIcon(u"trash"_s, dangerColor, 16));
    remove->setIconSize(QSize(16, 16));
    remove->setFixedSize(34, 34);
    remove->setToolTip(windowText("Remove %1").arg(account.name));
    remove->setCursor(Qt::PointingHandCursor);
    QObject::connect(remove, &QToolButton::clicked, remove,
                     [action = actions.remove, uuid] { call(action, uuid); });
    row->addWidget(remove);
    return card;
}

QWidget *discordCard(const AccountsPageState &state, QWidget *list,
                     const AccountsPageActions &actions)
{
    const DiscordView &discord = state.discord;
    const bool hasAccount = isSignedIn(state.current);
    auto *card = new CardFrame(list);
    card->setObjectName(u"halvoranDiscordCard"_s);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(18, 16, 18, 16);
    row->setSpacing(16);

    const QString shownName = discordShownName(discord);
    if (discord.linked) {
        auto *picture = new QLabel(card);
        picture->setFixedSize(52, 52);
        picture->setPixmap(roundAvatar(state.discordAvatar, shownName, 52, discordColor, 2.0));
        row->addWidget(picture, 0, Qt::AlignTop);
    } else {
        row->addWidget(makeDiscordBadge(card, 52, 28), 0, Qt::AlignTop);
    }

    auto *middle = new QVBoxLayout;
    middle->setSpacing(4);
    auto *titleRow = new WrapRow(8);
    titleRow->addWidget(makeElidingLabel(discord.linked ? shownName : windowText("Discord"),
                                         TextLook::CardTitle, card));
    if (discord.linked) {
        titleRow->addWidget(makeBadge(windowText("Linked"), successColor, card, 26, QPixmap()));
        if (discord.inGuild)
            titleRow->addWidget(
                makeBadge(windowText("In Halvoran server"), discordLight(), card, 26, QPixmap()));
        if (discord.isBoosting)
            titleRow->addWidget(
                makeBadge(windowText("Booster"), boosterColor, card, 26, QPixmap()));
    }
    middle->addLayout(titleRow);
    // Without a signed-in account the detail text gets an empty name rather than whatever
    // state.current holds.
    const DiscordDetail detail =
        discordCardDetail(discord, hasAccount ? state.current.name : QString());
    // Beside the button the detail wraps early, and its last word would stand alone.
    auto *detailLabel = new NoLoneWordLabel(detail.text, card);
    setTextLook(detailLabel, TextLook::Hint);
    detailLabel->setObjectName(u"halvoranDiscordDetail"_s);
    detailLabel->setProperty("error", detail.isError);
    middle->addWidget(detailLabel);
    middle->addStretch(); // keeps the rows at their height beside a taller button column
    row->addLayout(middle, 1);

    auto *right = new QVBoxLayout;
    right->addStretch();
    if (discord.linked) {
        QPushButton *unlink = makeButton(windowText("Unlink"), "halvoranDanger", card, u"x"_s, 34);
        QObject::connect(unlink, &QPushButton::clicked, unlink,
                         [action = actions.unlinkDiscord] { call(action); });
        right->addWidget(unlink);
    } else {
        auto *link = new QPushButton(
            discord.busy ? windowText("Waiting for browser…") : windowText("Link Discord"), card);
        link->setObjectName(u"accountsDiscordLink"_s);
        link->setCursor(Qt::PointingHandCursor);
        link->setMinimumHeight(38);
        // Linking needs a signed-in account, no link attempt under way and an empty unavailable
        // text. Signed in with busy set, for example, the button reads "Waiting for browser…" and
        // is disabled; with only unavailable set it stays "Link Discord", is disabled and gives
        // the reason as its tooltip.
        link->setEnabled(hasAccount && !discord.busy && discord.unavailable.isEmpty());
        link->setToolTip(discord.unavailable);
        setIconBesideText(link, QIcon(discordLogoPixmap(18, Qt::white, 2.0)), 18);
        QObject::connect(link, &QPushButton::clicked, link,
                         [action = actions.linkDiscord] { call(action); });
        right->addWidget(link);
    }
    right->addStretch();
    row->addLayout(right);
    return card;
}

} // namespace

void fillAccountsList(QVBoxLayout *layout, QWidget *list, const AccountsPageState &state,
                      const AccountsPageActions &actions)
{
    // Without this a second call would add a second list below the first.
    clearLayout(layout);
    addHeader(layout, list, state, actions);
    // The count is that of the whole list, so it reads 0 above the empty card; the loop below then
    // adds nothing.
    layout->addWidget(makeSectionLabel(windowText("Your accounts  ·  %1").arg(state.accounts.size()), list,
                                       "halvoranSection"));
    if (state.accounts.isEmpty())
        layout->addWidget(emptyCard(list, state, actions));
    for (const Account &account : state.accounts)
        layout->addWidget(accountCard(account, state, list, actions));
    layout->addSpacing(8);
    layout->addWidget(makeSectionLabel(windowText("Connections"), list, "halvoranSection"));
    layout->addWidget(discordCard(state, list, actions));
    // The room to spare stays below the cards: their own stretches centre their contents and
    // would share it otherwise, a single account's card growing to twice its height.
    layout->addStretch(1);
}
