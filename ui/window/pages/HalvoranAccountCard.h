#pragma once

#include <QFrame>
#include <QTimer>

#include <functional>

class QLabel;

// The home column's card for the Halvoran account (the maker's web account): signed out, the
// sign-in offer (Google, Discord, sign up); signed in, avatar, name, providers, the coin balance
// with a live/syncing line, and the store and sign-out buttons. It holds no account state: the
// owner fills it and handles the clicks through the callbacks (an unset one does nothing). Texts
// are translated under "HomeWindow". GUI thread only.
class HalvoranAccountCard : public QFrame
{
public:
    explicit HalvoranAccountCard(QWidget *parent);

    std::function<void()> onGoogle;
    std::function<void()> onDiscord;
    std::function<void()> onSignUp;
    std::function<void()> onGetCoins;
    std::function<void()> onSignOut;

    QWidget *signedOutBox = nullptr;
    // Built when first needed (the first sign-in or identity): most players never sign in to the
    // Halvoran account, and its pictures cost start-up time. Null until then, like the widgets in it.
    QWidget *signedInBox = nullptr;
    QLabel *avatarLabel = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *captionLabel = nullptr;
    QFrame *coinPanel = nullptr;
    QLabel *coinLabel = nullptr;
    QLabel *liveLabel = nullptr;

    // Shows the signed-in box, or the sign-in offer.
    void setSignedIn(bool signedIn);
    void ensureSignedInBox();
    // Name, "Linked with …" caption and coin figure, as plain text.
    void setIdentity(const QString &name, const QString &caption, const QString &coins);
    // The rich-text line beside the coins and its tool tip.
    void setLiveLine(const QString &html, const QString &toolTip);
    void setAvatar(const QPixmap &avatar);

    // Turns the coin figure gold for a moment, when the coin panel can be seen; a further
    // change while it glows starts the moment again.
    void highlightCoinChange();
    bool coinsHighlighted() const;
    // Ends the highlight when it runs out.
    QTimer &coinHighlightTimer() { return m_coinHighlight; }
    // The coin figure gold or white, at once and without the timer.
    void showCoinHighlight(bool highlighted);

private:
    QWidget *buildSignedOutBox();
    QFrame *buildCoinPanel(QWidget *parent);

    QTimer m_coinHighlight;
    bool m_showsSignedIn = false; // built with the sign-in offer showing
};
