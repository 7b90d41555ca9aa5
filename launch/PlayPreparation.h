#pragma once

#include "core/InstanceRecord.h"
#include "game/VersionResolver.h"
#include "launch/PlayVersionChoice.h"
#include "mods/ModsManifest.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class GameInstaller;
class JavaRuntime;
class ThreadHandoff;

// Makes one instance ready to start: chooses the mod set and the game version, resolves it,
// installs the missing game files and ensures the Java runtime it asks for. The mod-set choice
// hashes the set's jars, so it runs on the thread pool; every other stage is asynchronous
// network or file work of the services, so the GUI thread is never held.
//
// Owned by the main window; GUI thread. The services are not owned and must outlive a run.
// start() ends in exactly one call of done, success flag first, the prepared game next (on
// failure with what the stages before the failed one found), a user-facing text last (never
// empty on failure). Destroying the object drops a run in flight without calling done.
class PlayPreparation : public QObject
{
    Q_OBJECT

public:
    // What a run found: all of it once the run succeeded.
    struct Result {
        VersionResolver::Result version;
        QString javaPath;
        QString modSetDir; // the mod set the game gets, empty for none
        // modSetDir's manifest as the choice read and verified it; none without a set. The
        // start places the mods from it rather than reading the set again.
        std::optional<ModsManifest> modSet;
        // The mod set in use when it doesn't apply to the instance, with the jars of the
        // releases held before (HeldModReleases): the start takes the jars holding their bytes
        // that don't fit the game out of the mods folder.
        std::optional<ModsManifest> setNotApplying;
    };
    using Done = std::function<void(bool ok, const Result &prepared, const QString &error)>;

    // The mod set to choose from: the set beside the program and the data folder's one.
    struct ModSetSource {
        bool available = false; // the window has its mod-set sync
        QString appSetDir;
        QString dataDir;
    };

    PlayPreparation(VersionResolver *resolver, GameInstaller *installer, JavaRuntime *java,
                    QObject *parent = nullptr);
    ~PlayPreparation() override;

    // The stages of a run, in order. Callers tell them apart by these, never by the text, which
    // the player's language changes.
    enum class Stage { ResolvingVersion, InstallingFiles, CheckingJava };
    // A stage begins, with its line for the player ("Checking Java…").
    std::function<void(Stage stage, const QString &line)> onStage;

    // Prepares instance; one run at a time (a second start while one runs fails at once).
    void start(const Instances::Info &instance, const ModSetSource &modSets, Done done);
    bool isRunning() const { return m_running; }

private:
    void resolve();
    void install();
    void ensureJava();
    void finish(bool ok, const QString &error);
    void stage(Stage stage, const QString &line);

    VersionResolver *m_resolver;
    GameInstaller *m_installer;
    JavaRuntime *m_java;
    std::shared_ptr<ThreadHandoff> m_handoff;
    bool m_running = false;
    quint64 m_run = 0; // numbers runs, so a late answer of a dropped one stays silent
    PlayVersionChoice m_choice;
    Result m_result;
    Done m_done;
};
