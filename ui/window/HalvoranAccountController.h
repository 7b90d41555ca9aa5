#pragma once

#include "services/HalvoranWallet.h"
#include "ui/logic/HalvoranAccountCardState.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QWidget;

class HalvoranAccountCard;
class HalvoranAccountSheet;

// The window's side of the Halvoran account: the home column's card, the sign-in sheet over the
// window, and what the card shows, kept in step with the wallet's signals. The window owns the
// wallet and this controller; the card, the sheet and their state are this class's alone.
//
// GUI thread only. The toast the window shows on a sign-in is asked for through toastWanted.
class HalvoranAccountController : public QObject
{
    Q_OBJECT

public:
    // mock: the screenshot tours' sample player, and sheet buttons that only show their notices.
    HalvoranAccountController(HalvoranWallet &wallet, QNetworkAccessManager *network, bool mock,
                              QObject *parent = nullptr);
    ~HalvoranAccountController() override;

    // Builds the card once, follows the wallet from then on and fills the card from it.
    HalvoranAccountCard *buildCard(QWidget *parent);

    // Copies what the card shows from a snapshot and refreshes the card.
    void applyWalletSnapshot(const HalvoranWallet::Snapshot &snapshot);
    // Shows the right box of the card and fills its labels from the state.
    void refreshCard();
    // The screenshot tours picture the card signed in or out without a sign-in.
    void showSignedInLook(bool signedIn);
    // Shows the sheet with an opening message and starts the wallet's sign-in.
    void startSignIn(const QString &provider, const QString &email);
    // Creates the sheet on sheetParent at first use; shows it in sign-up or sign-in mode.
    void showSheet(bool signUp);
    void onSignedIn(bool signedIn);
    // The card's avatar: the picture at an https url, the name's letter until then or without.
    void loadAvatar(const QString &name, const QString &url);

    // The widget the sheet covers; the window sets its central widget.
    void setSheetParent(QWidget *parent) { m_sheetParent = parent; }

    const HalvoranAccountCardState &cardState() const { return m_state; }
    // Null until built.
    HalvoranAccountCard *card() const { return m_card; }
    HalvoranAccountSheet *sheet() const { return m_sheet; }

Q_SIGNALS:
    void toastWanted(const QString &text);

private:
    void connectWallet();
    void signOut();

    HalvoranWallet &m_wallet;
    QNetworkAccessManager *m_network;
    bool m_mock;
    HalvoranAccountCardState m_state;
    QPointer<QWidget> m_sheetParent;
    HalvoranAccountCard *m_card = nullptr; // both live as long as the window
    HalvoranAccountSheet *m_sheet = nullptr;
};
