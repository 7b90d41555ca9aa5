#pragma once

#include "WindowFixture.h"
#include "core/Account.h"
#include "core/Instances.h"
#include "game/GameInstaller.h"
#include "game/JavaRuntime.h"
#include "game/VersionResolver.h"
#include "net/NetworkAccess.h"
#include "services/HalvoranWallet.h"
#include "services/MicrosoftAuth.h"
#include "services/SkinService.h"
#include "ui/logic/BusyLocks.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/StatusChip.h"
#include "ui/window/AccountsController.h"
#include "ui/window/ConsoleController.h"
#include "ui/window/GamesController.h"
#include "ui/window/PlayController.h"
#include "ui/window/StatusController.h"

#include <QDateTime>
#include <QFrame>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>

// The play flow's and the game runs' controllers as the window wires them, without the window:
// the services they hold, the status and console controllers they report through, the Play
// button, and a selected instance the test sets. The console hides the tokens of the runs only,
// so a test sees what the games controller itself keeps out of it.
struct PlayRig {
    explicit PlayRig(const WindowFixture::Options &options = {})
        : world(options)
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(status.buildChip(&window));
        QFrame *taskBar = status.buildTaskBar(&window);
        column->addWidget(taskBar);
        // The console drawer opens above the task bar, as in the window.
        console.setDrawerAnchor(taskBar);
        status.buildToast(&window);
        play.setButton(&button);
    }

    // Selects the listed instance of that id; the main instance for an unknown one.
    void select(const QString &id)
    {
        const QList<Instances::Info> listed = Instances::list();
        const Instances::Info *found = Instances::findIn(listed, id);
        selected = found ? *found : *Instances::findIn(listed, Instances::mainId());
        play.updatePlayButton();
    }

    // Makes the player current for this run, with a game token valid for an hour.
    void signIn(const QString &name, const QString &token)
    {
        Account player;
        player.uuid = QStringLiteral("0123456789abcdef0123456789abcdef");
        player.name = name;
        player.accessToken = token;
        player.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(3600);
        accounts.useForThisRun(player);
        play.followAccount();
    }

    // Nobody is signed in any more.
    void signOut()
    {
        accounts.remove(accounts.current().uuid);
        play.followAccount();
    }

    QString consoleText() const { return console.document()->toPlainText(); }

    WindowFixture world; // first: the services read the environment it sets
    QWidget window;
    NetworkAccess network;
    MicrosoftAuth auth{&network};
    SkinService skins{&network};
    VersionResolver resolver{&network};
    GameInstaller installer{&network};
    JavaRuntime java{&network};
    HalvoranWallet wallet{&network};
    // What holds the window's buttons, as the window's own locks do.
    BusyLocks locks;
    // A Play of an instance whose id is listed here waits for its files.
    QStringList busyFiles;
    AccountsController accounts{auth,
                                skins,
                                true,
                                {[this](const QString &words) { return locks.hold(words); },
                                 [this](BusyLocks::Hold hold) { locks.release(hold); }},
                                nullptr};
    StatusController status{&window, &locks};
    ConsoleController console{{}, nullptr};
    Instances::Info selected;
    GamesController games{wallet, status, console};
    PlayButton button;
    PlayController play{accounts,
                        auth,
                        {resolver, installer, java, [] { return PlayPreparation::ModSetSource(); }},
                        games,
                        status,
                        console,
                        [this]() -> const Instances::Info & { return selected; },
                        {[this](const QString &words) { return locks.hold(words); },
                         [this](BusyLocks::Hold hold) { locks.release(hold); },
                         [this](const Instances::Info &instance) {
                             return busyFiles.contains(instance.id)
                                        ? QStringLiteral("Files of %1 are busy.").arg(instance.id)
                                        : QString();
                         }}};
};
