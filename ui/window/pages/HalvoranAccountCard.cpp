/*
 * Shows one of two boxes, signed out or signed in, and passes button clicks on to callbacks set by
 * the owner. The signed-out box is built with the card; the signed-in one is built by the first
 * call that needs it, so the setters may be called in any order and before setSignedIn. Filling in
 * the labels does not reveal the box, as only setSignedIn changes which one shows. A coin change
 * lights up the figure until a single-shot timer puts it back.
 */
#include "ui/window/pages/HalvoranAccountCard.h"

#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/HalvoranAccountArt.h"
#include "ui/widgets/WidgetFactories.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Looks texts up under the HomeWindow translation context, so a translation filed under another
// context is not found and the source text shows.
QString homeTr(const char *text)
{
    return QCoreApplication::translate("HomeWindow", text);
}

// Runs the callback when the owner set one.
void connectClick(QPushButton *button, QObject *context, const std::function<void()> &callback)
{
    // The callback is captured by reference, so one that the owner sets or replaces after the card
    // is built is the one that runs. It must therefore outlive the connection: pass a
    // std::function member of the context object, not a lambda, which would become a temporary.
    QObject::connect(button, &QPushButton::clicked, context, [&callback] {
        if (callback)
            callback();
    });
}

// Two buttons side by side, sharing the width evenly.
QHBoxLayout *evenRow(QPushButton *left, QPushButton *right)
{
    // Made without a parent; the addLayout call that receives the row takes ownership.
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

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
    connect(&m_coinHighlight, &QTimer::timeout, this, [this] { showCoinHighlight(false); });
}

QWidget *HalvoranAccountCard::buildSignedOutBox()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *blurb = new QLabel(
        homeTr("Coins, capes and shared configs. Separate from your Minecraft login."), box);
    blurb->setObjectName(u"halvoranAccountBlurb"_s);
    blurb->setWordWrap(true);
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

// Does nothing once the box exists. Any method that touches the avatar, name, caption, coin or
// live labels has to call this first, as they are created here and in buildCoinPanel.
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
    // Stands in until setAvatar brings another picture.
    avatarLabel->setPixmap(halvoranAvatarPixmap(40, 2.0));
    identity->addWidget(avatarLabel);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    // A long name is cut with "…" (the whole of it in the tool tip), never mid-letter.
    nameLabel = new ElidingLabel(box);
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
    // Written with this-> because the local variable layout is the box's own layout, not the
    // card's.
    this->layout()->addWidget(box);
    signedInBox = box;
}

// Besides returning the frame, sets coinLabel and liveLabel, which setIdentity and setLiveLine
// write to later.
QFrame *HalvoranAccountCard::buildCoinPanel(QWidget *parent)
{
    const NotePanel panel = makeNotePanel(parent, u"halvoranCoinPanel"_s,
                                          halvoranCoinPixmap(26, 2.0), {}, QMargins(10, 8, 12, 8), 9);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    coinLabel = new QLabel(panel.frame);
    coinLabel->setObjectName(u"halvoranCoinFigure"_s);
    coinLabel->setTextFormat(Qt::PlainText);
    column->addWidget(coinLabel);
    auto *caption = new QLabel(homeTr("Halvoran coins"), panel.frame);
    caption->setObjectName(u"halvoranCoinCaption"_s);
    column->addWidget(caption);
    // The stretch gives the spare width to the figure and its caption, which pushes the live line
    // to the right edge.
    panel.row->addLayout(column, 1);

    liveLabel = new QLabel(panel.frame);
    liveLabel->setObjectName(u"halvoranLiveLine"_s);
    // Rich text because setLiveLine passes html; plain text placed in it has to be escaped by the
    // caller, unlike the name, caption and coin figure.
    liveLabel->setTextFormat(Qt::RichText);
    panel.row->addWidget(liveLabel);
    return panel.frame;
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
    // Signing out only hides the signed-in box. Its labels keep their last texts, so after another
    // sign-in they show the old values until setIdentity is called.
    signedOutBox->setVisible(!signedIn);
    if (signedInBox)
        signedInBox->setVisible(signedIn);
}

// May run while signed out: the box is then built and filled but stays hidden.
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

// Skipped when the panel is not on screen, which includes a hidden parent. Calling it again during
// a highlight restarts the timer: changes at 0 and 1000 ms keep the figure lit until 2400 ms.
void HalvoranAccountCard::highlightCoinChange()
{
    if (!coinPanel || !coinPanel->isVisible())
        return;
    showCoinHighlight(true);
    m_coinHighlight.start();
}

bool HalvoranAccountCard::coinsHighlighted() const
{
    // The running timer is itself the record of the highlight; a single-shot timer is already
    // inactive when its timeout handler turns the look off.
    return m_coinHighlight.isActive();
}

void HalvoranAccountCard::showCoinHighlight(bool highlighted)
{
    ensureSignedInBox();
    // A dynamic property, which style sheet rules can select on.
    coinLabel->setProperty("highlighted", highlighted);
    // A changed property takes its rule only when the style looks again.
    coinLabel->style()->unpolish(coinLabel);
    coinLabel->style()->polish(coinLabel);
}
