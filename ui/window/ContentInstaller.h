#pragma once

#include "core/InstanceRecord.h"

#include <QImage>
#include <QJsonObject>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ModpackInstall;
class ProjectInstall;
class QNetworkAccessManager;
class QPushButton;
class QWidget;
struct ContentServices;

// The window's side of installing from Modrinth: one install at a time (project or modpack),
// the result card's Install button through its states, the world menu of data packs, and the
// toasts and refreshes at the end. The work itself is ProjectInstall's and ModpackInstall's.
//
// Owned by the window; GUI thread. The button is reached only through a guarded pointer: the
// result list may be rebuilt while an install runs.
class ContentInstaller : public QObject
{
    Q_OBJECT

public:
    struct Host {
        std::function<bool(const QString &instanceId)> isRunning;
        std::function<QString(const Instances::Info &)> gameVersion;
        // The task bar: active with a line, a bar at done of total (0: busy), or hidden.
        std::function<void(bool active, const QString &line, int done, int total)> progress;
        std::function<void(const QString &text)> toast;
        std::function<void(const QString &url, std::function<void(const QImage &)> done)> loadImage;
        // A file was put into target: the content tab and the result cards follow.
        std::function<void(const Instances::Info &target)> projectInstalled;
        // A modpack became this instance: select and show it.
        std::function<void(const QString &instanceId)> instanceCreated;
    };

    ContentInstaller(ContentServices &services, QNetworkAccessManager *network, Host host,
                     QWidget *window);
    ~ContentInstaller() override;

    // The Install button of a result card, pressed with target chosen; button may be null.
    void installProject(const QJsonObject &hit, const Instances::Info &target, QPushButton *button);
    // A modpack version chosen for hit becomes a new instance.
    void installModpack(const QJsonObject &hit, const QJsonObject &version, QPushButton *button);

    bool isBusy() const { return m_busy; }
    // The data pack world menu: a heading asking about the title (cut in its middle when long,
    // so the menu stays narrow), then one entry per world in the given order.
    static QMenu *makeWorldMenu(QWidget *parent, const QString &title, const QStringList &worlds);
    // The data pack world menu while it is open, else null.
    QMenu *worldMenu() const { return m_worldMenu; }

Q_SIGNALS:
    // An install is over: done when the file went in or the pack became an instance (already
    // selected and shown); message is what the player was told, empty when they called it off.
    void installEnded(bool done, const QString &message);

private:
    void showWorldMenu(const QString &title, const QStringList &worlds,
                       std::function<void(const QString &world)> chosen);
    // Ends an install on the button: its text, and the check icon when it stays disabled.
    void endOnButton(const QString &text, bool enabled);

    ContentServices &m_services;
    QNetworkAccessManager *m_network;
    Host m_host;
    QWidget *m_window;
    bool m_busy = false;
    QPointer<QPushButton> m_button;
    QPointer<ProjectInstall> m_project;
    QPointer<ModpackInstall> m_modpack;
    QPointer<QMenu> m_worldMenu;
};
