#pragma once

#include "FakeGameServices.h"
#include "FakeIdentityLedger.h"
#include "FakeIdentityPlatform.h"
#include "FakeSessionServer.h"
#include "FakeSkins.h"
#include "FakeXboxLive.h"
#include "FakeXsts.h"

#include <QList>
#include <QPair>
#include <QString>

class FakeServer;

// Every identity fake on one FakeServer, under the same routes as the launcher's built-in
// settings: identity platform, Xbox Live, XSTS, game-services login and profile, session server
// and skins, sharing one ledger. The player has a served skin.
//
// Named faults script the next answer of one route the way the real service fails; fake-services
// lists them in its --help.
class IdentityFakes
{
public:
    explicit IdentityFakes(FakeServer &server);

    struct Fault {
        QString name;
        QString description;
    };
    static QList<Fault> faults();
    // Scripts the named fault for the next request of its route; false for an unknown name.
    bool applyFault(const QString &name);
    // One more player with a served skin: sign-ins take the players in turn, so a second
    // sign-in gives a second account. Returns the new player.
    FakeIdentityLedger::Player addPlayer(const QString &name);

    FakeIdentityLedger ledger;
    FakeIdentityPlatform identity;
    FakeXboxLive xbox;
    FakeXsts xsts;
    FakeSessionServer sessions;
    FakeGameServices game;
    FakeSkins skins;

private:
    FakeServer &m_server;
    int m_addedPlayers = 0;
};
