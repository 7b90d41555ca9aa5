/*
 * Holds everything a content tab needs to run without its window, with plain fields in place of
 * the window's state. A test adjusts the fields, writes files into the game folder and calls
 * open(), which builds the tab and loads it. From then on the tab reads the fields through the
 * host's callbacks and leaves its toasts, progress lines and browse requests in the lists. The
 * callbacks point back at the rig, so it must stay where it was built.
 */
#pragma once

#include "FakeModrinth.h"
#include "FakeServer.h"
#include "TestEnvironment.h"
#include "content/ContentServices.h"
#include "net/NetworkAccess.h"
#include "ui/window/pages/ContentTab.h"

#include <QCryptographicHash>
#include <QStringList>

#include <memory>

// A content tab on its own: an instance folder in a private world, the Modrinth fake behind the
// services, and a host that records toasts and progress and says whether the game runs.
struct ContentTabRig {
    // The order of the members matters: the fake and the services are built on members above them,
    // and the tab comes last so that it is destroyed first.
    TestEnvironment environment;
    FakeServer server;
    FakeModrinth modrinth{server};
    NetworkAccess network;
    ContentServices services{&network, {}};
    Instances::Info instance;
    bool running = false;
    bool offline = false;
    int managedMods = 0;
    QStringList toasts;
    QStringList progress; // the active lines, "" when it ended
    QList<std::pair<int, QString>> browseOpened;
    std::unique_ptr<ContentTab> tab;

    ContentTabRig()
    {
        if (!server.listen())
            qFatal("the fake server does not listen");
        // Set only once the server listens, because the address is taken from the running server.
        environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toString().toUtf8());
        instance.id = QStringLiteral("survival");
        instance.name = QStringLiteral("Survival");
        instance.mcVersion = QStringLiteral("1.21.11");
        instance.loader = QStringLiteral("fabric");
        instance.gameDir = environment.path(QStringLiteral("game"));
    }

    // Opening again replaces the tab, so a reference from an earlier call is then no longer valid.
    // The instance, running and managedMods are read at each callback and may change while the tab
    // is open; offline is copied here and must be set before.
    ContentTab &open(int kind = 0)
    {
        ContentTab::Host host{
            .currentInstance = [this] { return instance; },
            .isRunning = [this](const QString &) { return running; },
            .gameVersion = [](const Instances::Info &shown) { return shown.mcVersion; },
            .managedModCount = [this] { return managedMods; },
            .toast = [this](const QString &text) { toasts.append(text); },
            .progress = [this](bool active, const QString &line) {
                progress.append(active ? line : QString());
            },
            .openBrowse = [this](int browseTab, const QString &id) {
                browseOpened.append({browseTab, id});
            },
            .loadImage = {},
            // The tab may be gone when work it started ends.
            .reloadShown = [this] { if (tab) tab->reload(); },
            .kindChanged = {},
            .contentRemoved = {},
            .projectsLearned = {},
            .offline = offline,
        };
        tab = std::make_unique<ContentTab>(services, std::move(host), kind);
        tab->resize(640, 480);
        tab->reload();
        return *tab;
    }

    // Writes below the folder that the instance uses as its gameDir, so relative is a path such as
    // mods/a.jar.
    QString write(const QString &relative, const QByteArray &bytes)
    {
        return environment.writeFile(QStringLiteral("game/") + relative, bytes);
    }

    // Gives lower-case hex.
    static QString sha1Of(const QByteArray &bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    }
};
