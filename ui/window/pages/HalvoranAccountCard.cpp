#include "ui/window/pages/HalvoranAccountCard.h"

#include "ui/widgets/WebAccountArt.h"
#include "ui/widgets/WidgetFactories.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace Pages {

namespace {

QString homeTr(const char *text)
{
    return QCoreApplication::translate("HomeWindow", text);
}

// Runs the callback when the owner set one.
void connectClick(QPushButton *button, QObject *context, const std::function<void()> &callback)
{
    QObject::connect(button, &QPushButton::clicked, context, [&callback] {
        if (callback)
            callback();
    });
}

// Two buttons side by side, sharing the width evenly.
QHBoxLayout *evenRow(QPushButton *left, QPushButton *right)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

constexpr auto coinStyle = "font-size: 16px; font-weight: 800; color: #ffffff;"_L1;
constexpr auto highlightedCoinStyle = "font-size: 16px; font-weight: 800; color: #fde68a;"_L1;
constexpr int coinHighlightMs = 1400;

} // namespace

HalvoranAccountCard::HalvoranAccountCard(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"halvoranCard"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    layout->addWidget(makeSectionLabel(homeTr("Halvoran account"), this, "halvoranSection"));
    signedOutBox = buildSignedOutBox();
    layout->addWidget(signedOutBox);

    m_coinHighlight.setSingleShot(true);
    m_coinHighlight.setInterval(coinHighlightMs);
    connect(&m_coinHighlight, &QTimer::timeout, this, [this] { setCoinStyle(false); });
}

QWidget *HalvoranAccountCard::buildSignedOutBox()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *blurb = new QLabel(
        homeTr("Coins, capes and shared configs. Separate from your Minecraft login."), box);
    blurb->setWordWrap(true);
    blurb->setStyleSheet(u"font-size: 12px; color: #a0a1aa; background: transparent;"_s);
    layout->addWidget(blurb);

    QPushButton *google = makeGoogleButton(homeTr("Continue with Google"), box, 36);
    connectClick(google, this, onGoogle);
    layout->addWidget(google);

    QPushButton *discord = makeDiscordButton(homeTr("Discord"), box, 34);
    connectClick(discord, this, onDiscord);
    QPushButton *signUp = makeButton(homeTr("Sign up"), "halvoranSecondary", box, u"plus"_s, 34);
    connectClick(signUp, this, onSignUp);
    layout->addLayout(evenRow(discord, signUp));
    return box;
}

void HalvoranAccountCard::ensureSignedInBox()
{
    if (signedInBox)
        return;
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *identity = new QHBoxLayout;
    identity->setSpacing(10);
    avatarLabel = new QLabel(box);
    avatarLabel->setFixedSize(40, 40);
    avatarLabel->setPixmap(halvoranAvatarPixmap(40, 2.0));
    identity->addWidget(avatarLabel);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    nameLabel = new QLabel(box);
    nameLabel->setObjectName(u"halvoranRowName"_s);
    nameLabel->setTextFormat(Qt::PlainText);
    captionLabel = new QLabel(box);
    captionLabel->setObjectName(u"halvoranRowCaption"_s);
    captionLabel->setTextFormat(Qt::PlainText);
    names->addWidget(nameLabel);
    names->addWidget(captionLabel);
    identity->addLayout(names, 1);
    layout->addLayout(identity);

    coinPanel = buildCoinPanel(box);
    layout->addWidget(coinPanel);

    QPushButton *getCoins =
        makeButton(homeTr("Get coins"), "halvoranSecondary", box, u"plus"_s, 34);
    connectClick(getCoins, this, onGetCoins);
    QPushButton *signOut = makeButton(homeTr("Sign out"), "halvoranSecondary", box, u"x"_s, 34);
    connectClick(signOut, this, onSignOut);
    layout->addLayout(evenRow(getCoins, signOut));
    box->hide(); // until setSignedIn shows it
    this->layout()->addWidget(box);
    signedInBox = box;
}

QFrame *HalvoranAccountCard::buildCoinPanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(u"halvoranCoinPanel"_s);
    panel->setStyleSheet(
        u"QFrame#halvoranCoinPanel { border: 1px solid rgba(157, 146, 242, 70); border-radius: "
        "11px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 rgba(118, 102, 232, "
        "70), stop:1 rgba(75, 63, 184, 28)); }QFrame#halvoranCoinPanel QLabel { background: "
        "transparent; border: none; }"_s);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(10, 8, 12, 8);
    layout->setSpacing(9);
    auto *coin = new QLabel(panel);
    coin->setFixedSize(26, 26);
    coin->setPixmap(halvoranCoinPixmap(26, 2.0));
    layout->addWidget(coin);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    coinLabel = new QLabel(panel);
    coinLabel->setTextFormat(Qt::PlainText);
    coinLabel->setStyleSheet(coinStyle);
    column->addWidget(coinLabel);
    auto *caption = new QLabel(homeTr("Halvoran coins"), panel);
    caption->setStyleSheet(u"font-size: 11px; color: #a0a1aa;"_s);
    column->addWidget(caption);
    layout->addLayout(column, 1);

    liveLabel = new QLabel(panel);
    liveLabel->setTextFormat(Qt::RichText);
    liveLabel->setStyleSheet(u"font-size: 11px; font-weight: 700; color: #6f707a;"_s);
    layout->addWidget(liveLabel);
    return panel;
}

void HalvoranAccountCard::setSignedIn(bool signedIn)
{
    // Showing the box that already shows would still polish and lay it out, ahead of the window
    // and its style sheet, which then does it all again.
    if (signedIn == m_showsSignedIn)
        return;
    m_showsSignedIn = signedIn;
    if (signedIn)
        ensureSignedInBox();
    signedOutBox->setVisible(!signedIn);
    if (signedInBox)
        signedInBox->setVisible(signedIn);
}

void HalvoranAccountCard::setIdentity(const QString &name, const QString &caption,
                                      const QString &coins)
{
    ensureSignedInBox();
    nameLabel->setText(name);
    captionLabel->setText(caption);
    coinLabel->setText(coins);
}

void HalvoranAccountCard::setLiveLine(const QString &html, const QString &toolTip)
{
    ensureSignedInBox();
    liveLabel->setText(html);
    liveLabel->setToolTip(toolTip);
}

void HalvoranAccountCard::setAvatar(const QPixmap &avatar)
{
    ensureSignedInBox();
    avatarLabel->setPixmap(avatar);
}

void HalvoranAccountCard::highlightCoinChange()
{
    if (!coinPanel || !coinPanel->isVisible())
        return;
    setCoinStyle(true);
    m_coinHighlight.start();
}

bool HalvoranAccountCard::coinsHighlighted() const
{
    return m_coinHighlight.isActive();
}

void HalvoranAccountCard::setCoinStyle(bool highlighted)
{
    coinLabel->setStyleSheet(highlighted ? highlightedCoinStyle : coinStyle);
}

} // namespace Pages
