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

namespace Pages {

DiscordPopup::DiscordPopup(QWidget *parent)
    : PopupFrame(parent)
{
    setFixedWidth(392);
}

DiscordPopup::~DiscordPopup() = default;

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
    names->addWidget(makePlainLabel(state.linked ? state.displayName : QObject::tr("Discord"),
                                u"font-size: 15px; font-weight: 800; color: #ffffff;"_s, this));
    names->addWidget(makePlainLabel(state.linked ? u"@%1"_s.arg(state.username) : QObject::tr("Not linked"),
                                u"font-size: 12px; color: #8c8d97;"_s, this));
    header->addLayout(names, 1);
    if (state.linked)
        header->addWidget(makeBadge(QObject::tr("Linked"), successColor, this, 26, QPixmap()), 0, Qt::AlignVCenter);
    layout->addLayout(header);
    layout->addSpacing(10);

    QLabel *body = makePlainLabel(bodyText(state),
                                  state.error.isEmpty()
                                      ? u"font-size: 12px; color: %1;"_s.arg(mutedTextColor.name())
                                      : u"font-size: 12px; color: #fca5a5;"_s,
                                  this);
    body->setWordWrap(true);
    layout->addWidget(body);

    if (state.linked && (state.inServer || state.booster)) {
        layout->addSpacing(8);
        auto *badges = new QHBoxLayout;
        badges->setSpacing(6);
        if (state.inServer)
            badges->addWidget(makeBadge(QObject::tr("In Halvoran server"), discordColor.lighter(130), this, 26, QPixmap()));
        if (state.booster)
            badges->addWidget(makeBadge(QObject::tr("Booster"), QColor(0xf4, 0x72, 0xb6), this, 26, QPixmap()));
        badges->addStretch();
        layout->addLayout(badges);
    }

    layout->addSpacing(12);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    if (state.linked) {
        QPushButton *unlink = makeButton(QObject::tr("Unlink"), "halvoranDanger", this, u"x"_s, 34);
        connect(unlink, &QPushButton::clicked, this, [this] { closeThenCall(onUnlink); });
        buttons->addWidget(unlink);
        QPushButton *accounts = makeButton(QObject::tr("Open accounts"), "halvoranSecondary", this, u"user"_s, 34);
        connect(accounts, &QPushButton::clicked, this, [this] { closeThenCall(onOpenAccounts); });
        buttons->addWidget(accounts);
    } else {
        auto *link = new QPushButton(state.waiting ? QObject::tr("Waiting for browser…") : QObject::tr("Link Discord"), this);
        link->setEnabled(!state.waiting);
        link->setCursor(Qt::PointingHandCursor);
        link->setMinimumHeight(36);
        link->setIcon(discordLogoPixmap(18, Qt::white, 2.0));
        link->setIconSize(QSize(18, 18));
        link->setStyleSheet(
            u"QPushButton { background: %1; color: #ffffff; border: 1px solid rgba(255,255,255,40); "
            "border-radius: 10px; padding: 0 16px; font-weight: 700; } "
            "QPushButton:hover { background: #6b77f5; } "
            "QPushButton:disabled { background: %2; color: rgba(255,255,255,170); }"_s.arg(
                styleSheetColour(discordColor), styleSheetColour(withAlpha(discordColor, 90))));
        connect(link, &QPushButton::clicked, this, [this] { closeThenCall(onLink); });
        buttons->addWidget(link, 1);
    }
    layout->addLayout(buttons);
    adjustSize();
}

} // namespace Pages
