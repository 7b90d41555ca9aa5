#pragma once

#include "core/InstanceRecord.h"
#include "game/VersionResolver.h"
#include "ui/logic/PlayVersionChoice.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class GameInstaller;
class JavaRuntime;
class ThreadHandoff;

// Makes one instance ready to start: chooses the mod set and the game version, resolves it,
// installs the missing game files and ensures the Java runtime it asks for. The mod-set choice
// hashes the set's jars, so it runs on the thread pool; every other stage is asynchronous
// network or file work of the services, so the GUI thread is never held.
//
// Owned by the main window; GUI thread. The services are not owned and must outlive a run.
// start() ends in exactly one call of done, success flag first, a user-facing text last (never
// empty on failure). The hooks report each stage as it begins and each result as it is stored;
// a failed later stage keeps what earlier ones reported. Destroying the object drops a run in
// flight without calling done.
class PlayPreparation : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(bool ok, const QString &error)>;

    // The mod set to choose from: the set beside the program and the data folder's one.
    struct ModSetSource {
        bool available = false; // the window has its mod-set sync
        QString appSetDir;
        QString dataDir;
    };

    PlayPreparation(VersionResolver *resolver, GameInstaller *installer, JavaRuntime *java,
                    QObject *parent = nullptr);
    ~PlayPreparation() override;

    // A stage begins: "Resolving game version…", "Installing game files…", "Checking Java…".
    std::function<void(const QString &line)> onStage;
    std::function<void(const VersionResolver::Result &resolved)> onResolved;
    std::function<void(const QString &javaPath)> onJavaReady;

    // Prepares instance; one run at a time (a second start while one runs fails at once).
    void start(const Instances::Info &instance, const ModSetSource &modSets, Done done);
    bool isRunning() const { return m_running; }

    // The choice of the latest run, valid once it got past the mod-set choice.
    const PlayVersionChoice &choice() const { return m_choice; }

private:
    void resolve();
    void install(const VersionResolver::Result &resolved);
    void ensureJava(const VersionResolver::Result &resolved);
    void finish(bool ok, const QString &error);
    void stage(const QString &line);

    VersionResolver *m_resolver;
    GameInstaller *m_installer;
    JavaRuntime *m_java;
    std::shared_ptr<ThreadHandoff> m_handoff;
    bool m_running = false;
    quint64 m_run = 0; // numbers runs, so a late answer of a dropped one stays silent
    PlayVersionChoice m_choice;
    Done m_done;
};
