#pragma once

#include "selftest/ShotRun.h"

#include <QFile>
#include <QObject>
#include <QString>

class HomeWindow;

// The wallet sync self-test: with a driver outside the launcher, the window signs in to the web
// account through the wallet's device-code flow, follows the wallet live, optionally hands a game
// folder its wallet token, and records what it sees in its output folder: "launcher-events.log"
// (one "<ms> <event>" line each, appended), "launcher-code.txt" (the user code, owner-only),
// "launcher-ready.txt" once sign-in and hand-off are over, and whole-window pictures. The driver
// ends it by creating "end.txt". It judges nothing itself.
//
// Lives for one call of run() on the GUI thread; the wallet's handlers and the delayed wallet
// pictures belong to it and go with it.
class WalletSyncCheck
{
public:
    WalletSyncCheck(HomeWindow &window, const QString &outputDir);

    // 0 once the driver's end file appeared (or its wait ran out), 1 when the sign-in did not
    // complete in time or there is no output folder.
    int run();

private:
    void connectWallet();
    // Steps of run() until the web account is signed in; false when it timed out.
    bool signIn();
    void handOffGameFolder();
    void logEvent(const QString &text);
    void saveShot(const QString &name);
    QString filePath(const QString &name) const;

    HomeWindow &m_window;
    QString m_outputDir;
    ShotRun m_shots;
    QFile m_eventLog;
    QObject m_handlers; // context of the wallet connections and pending pictures
    QString m_signInCode;
    bool m_handedOff = false;
    int m_walletShotNumber = 3;
};
