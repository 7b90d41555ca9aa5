/*
 * Shows the state of a Discord link in a pop-up and offers the actions that fit it. The contents
 * are not updated in place: setState clears the layout and builds header, message, badges and
 * buttons anew from the state it is given, then resizes the pop-up. The state itself is not kept,
 * so a change shows only after another setState call. Button clicks go through closeThenCall with
 * the owner's callback.
 */
#include "ui/widgets/DiscordPopup.h"

#include "ui/theme/Palette.h"
#include "ui/widgets/Badges.h"
#include "ui/widgets/BrandGlyphs.h"
#include "ui/widgets/Faces.h"
#include "ui/widgets/LayoutHelpers.h"
#include "ui/widgets/WidgetFactories.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Plain text, styled by the window's style sheet through the object name.
QLabel *namedPlainLabel(const QString &text, const char *objectName, QWidget *parent)
{
    QLabel *label = makePlainLabel(text, QString(), parent);
    label->setObjectName(QLatin1StringView(objectName));
    return label;
}

} // namespace

DiscordPopup::DiscordPopup(QWidget *parent)
    : PopupFrame(parent)
{
    // With the width fixed, a longer message wraps and changes only the height.
    setFixedWidth(392);
}

DiscordPopup::~DiscordPopup() = default;

// The first match wins: an error hides the waiting text, and waiting hides the linked text. The
// other parts of the pop-up test their own flags, so a state that is both linked and waiting shows
// the browser message between the linked header and the Unlink button.
QString DiscordPopup::bodyText(const DiscordPopupState &state)
{
    if (!state.error.isEmpty())
        return state.error;
    if (state.waiting)
        return QObject::tr("Finish linking in your browser. This window updates when it's done.");
    // Without a game account name both sentences name "your account" rather than nothing.
    const QString account = state.accountName.isEmpty() ? QObject::tr("your account") : state.accountName;
    if (state.linked)
        return QObject::tr("Linked to %1. Server roles and booster rewards follow this account.").arg(account);
    return QObject::tr("Link your Discord to %1 to sync your Halvoran server roles and booster rewards.").arg(account);
}

void DiscordPopup::setState(const DiscordPopupState &state)
{
    clearLayout(layout);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    if (state.linked) {
        auto *avatar = new QLabel(this);
        avatar->setFixedSize(46, 46);
        avatar->setPixmap(roundAvatar(state.avatar, state.displayName, 46, discordColor, 2.0));
        header->addWidget(avatar);
    } else {
        header->addWidget(makeDiscordBadge(this, 46, 24));
    }
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(namedPlainLabel(state.linked ? state.displayName : QObject::tr("Discord"),
                                     "halvoranDiscordName", this));
    names->addWidget(namedPlainLabel(state.linked ? u"@%1"_s.arg(state.username) : QObject::tr("Not linked"),
                                     "halvoranDiscordUser", this));
    header->addLayout(names, 1);
    if (state.linked)
        header->addWidget(makeBadge(QObject::tr("Linked"), successColor, this, 26, QPixmap()), 0, Qt::AlignVCenter);
    layout->addLayout(header);
    layout->addSpacing(10);

    QLabel *body = namedPlainLabel(bodyText(state), "halvoranDiscordBody", this);
    // Set while the label is new, because Qt does not restyle an already polished widget when a
    // property used in a style sheet selector changes.
    body->setProperty("error", !state.error.isEmpty());
    body->setWordWrap(true);
    layout->addWidget(body);

    // Tested as a whole so that a linked account with neither badge gets no empty row and no extra
    // 8 px; without a link both flags are ignored.
    if (state.linked && (state.inServer || state.booster)) {
        layout->addSpacing(8);
        auto *badges = new QHBoxLayout;
        badges->setSpacing(6);
        if (state.inServer)
            badges->addWidget(makeBadge(QObject::tr("In Halvoran server"), discordColor.lighter(130), this, 26, QPixmap()));
        if (state.booster)
            badges->addWidget(makeBadge(QObject::tr("Booster"), boosterColor, this, 26, QPixmap()));
        badges->addStretch();
        layout->addLayout(badges);
    }

    layout->addSpacing(12);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    if (state.linked) {
        QPushButton *unlink = makeButton(QObject::tr("Unlink"), "halvoranDanger", this, u"x"_s, 34);
        // The lambda reads onUnlink when clicked, so the owner may set or replace the callback
        // after setState; the other buttons work the same way.
        connect(unlink, &QPushButton::clicked, this, [this] { closeThenCall(onUnlink); });
        buttons->addWidget(unlink);
        QPushButton *accounts = makeButton(QObject::tr("Open accounts"), "halvoranSecondary", this, u"user"_s, 34);
        connect(accounts, &QPushButton::clicked, this, [this] { closeThenCall(onOpenAccounts); });
        buttons->addWidget(accounts);
    } else {
        auto *link = new QPushButton(state.waiting ? QObject::tr("Waiting for browser…") : QObject::tr("Link Discord"), this);
        // Disabled while waiting, so this button cannot start a second link request during the
        // first.
        link->setEnabled(!state.waiting);
        link->setCursor(Qt::PointingHandCursor);
        link->setMinimumHeight(36);
        link->setIcon(discordLogoPixmap(18, Qt::white, 2.0));
        link->setIconSize(QSize(18, 18));
        link->setObjectName(u"halvoranDiscordLink"_s);
        connect(link, &QPushButton::clicked, this, [this] { closeThenCall(onLink); });
        buttons->addWidget(link, 1);
    }
    layout->addLayout(buttons);
    // Comes last because the height depends on the wrapped message and on whether the badge row
    // was added.
    adjustSize();
}
