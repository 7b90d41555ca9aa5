/*
 * Turns an instance into everything a launch needs, through a chain of asynchronous steps:
 * choosing version and mod set on the thread pool, resolving the version, installing its files and
 * finding Java. Each step stores its part in m_result and calls the next, and the first failure
 * goes straight to finish(). One run is active at a time, and its number m_run travels with the
 * callbacks so that an answer for another run is ignored.
 */
#include "launch/PlayPreparation.h"

#include "game/GameInstaller.h"
#include "game/JavaRuntime.h"
#include "mods/HeldModReleases.h"
#include "mods/ModSetChoice.h"
#include "net/ThreadHandoff.h"

#include <QJsonObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

using namespace Qt::StringLiterals;

PlayPreparation::PlayPreparation(VersionResolver *resolver, GameInstaller *installer,
                                 JavaRuntime *java, QObject *parent)
    : QObject(parent)
    , m_resolver(resolver)
    , m_installer(installer)
    , m_java(java)
    , m_handoff(ThreadHandoff::create(this))
{
}

PlayPreparation::~PlayPreparation()
{
    // Closed so that a pool task still working does not deliver into a destroyed object.
    m_handoff->close();
}

void PlayPreparation::start(const Instances::Info &instance, const ModSetSource &modSets,
                            Done done)
{
    if (m_running) {
        // Answers the new caller only; m_done and the result of the run in progress stay
        // untouched.
        done(false, Result(), tr("A game is already being prepared."));
        return;
    }
    m_running = true;
    m_done = std::move(done);
    m_choice = {};
    m_result = {};
    const quint64 run = ++m_run;
    stage(Stage::ResolvingVersion, tr("Resolving game version…"));
    // The task gets copies of its inputs and leaves the members alone; they are filled in the
    // delivered part, back on this object's thread.
    QThreadPool::globalInstance()->start([this, handoff = m_handoff, run, instance, modSets] {
        QString setDir;
        ModsManifest manifest;
        if (modSets.available)
            setDir = chooseModSet(modSets.appSetDir, modSets.dataDir, nullptr, &manifest);
        // The manifest is handed over only with a set folder; without one it is still
        // default-constructed and says nothing.
        const PlayVersionChoice choice =
            choosePlayVersion(instance, setDir, setDir.isEmpty() ? nullptr : &manifest);
        ModsManifest notApplying;
        if (!setDir.isEmpty())
            rememberHeldRelease(modSets.dataDir, manifest);
        // Applies when mod sets are available but this start uses none. A set that was found but
        // not chosen contributes its manifest, and the held releases' jars are added to it;
        // without a found set the list holds those jars alone.
        if (modSets.available && choice.modSetDir.isEmpty()) {
            if (!setDir.isEmpty())
                notApplying = manifest;
            notApplying.mods += heldReleaseJars(modSets.dataDir);
        }
        handoff->deliver([this, run, choice, manifest, notApplying] {
            if (run != m_run)
                return;
            m_choice = choice;
            m_result.modSetDir = choice.modSetDir;
            // At most one of the two is filled: modSet when the set is used, setNotApplying when
            // there are jars to take out. If the list is empty, setNotApplying stays unset.
            if (!choice.modSetDir.isEmpty())
                m_result.modSet = manifest;
            else if (!notApplying.mods.isEmpty())
                m_result.setNotApplying = notApplying;
            // Checked after the result is filled, so a refused run still hands its mod set details
            // to done.
            if (!choice.supported) {
                finish(false, choice.refusal);
                return;
            }
            resolve();
        });
    });
}

void PlayPreparation::resolve()
{
    // The resolver may answer after this object is gone, so the callback holds a guarded pointer
    // and tests it before reading m_run.
    QPointer<PlayPreparation> self(this);
    const quint64 run = m_run;
    m_resolver->resolve(m_choice.version, m_choice.loader,
                        [self, run](bool ok, const VersionResolver::Result &result,
                                    const QString &error) {
                            if (!self || run != self->m_run)
                                return;
                            if (!ok) {
                                // A step that fails without a text gets a general message, so the
                                // caller has something to show.
                                self->finish(false, error.isEmpty()
                                                        ? tr("Couldn't prepare the game version.")
                                                        : error);
                                return;
                            }
                            self->m_result.version = result;
                            self->install();
                        });
}

void PlayPreparation::install()
{
    stage(Stage::InstallingFiles, tr("Installing game files…"));
    QPointer<PlayPreparation> self(this);
    const quint64 run = m_run;
    m_installer->install(m_result.version, [self, run](bool ok, const QString &error) {
        if (!self || run != self->m_run)
            return;
        if (!ok) {
            self->finish(false, error.isEmpty()
                                    ? tr("Download failed. Check your connection and try again.")
                                    : error);
            return;
        }
        self->ensureJava();
    });
}

void PlayPreparation::ensureJava()
{
    stage(Stage::CheckingJava, tr("Checking Java…"));
    // A profile with "javaVersion": {"component": "java-runtime-gamma"} gives
    // "java-runtime-gamma". If either key is missing, the chain yields an empty string, which is
    // passed on as it is.
    const QString component = m_result.version.profile.value("javaVersion"_L1)
                                  .toObject()
                                  .value("component"_L1)
                                  .toString();
    QPointer<PlayPreparation> self(this);
    const quint64 run = m_run;
    m_java->ensure(component,
                   [self, run](bool ok, const QString &javaPath, const QString &error) {
                       if (!self || run != self->m_run)
                           return;
                       if (!ok) {
                           self->finish(false,
                                        error.isEmpty() ? tr("Couldn't set up Java.") : error);
                           return;
                       }
                       self->m_result.javaPath = javaPath;
                       self->finish(true, QString());
                   });
}

void PlayPreparation::finish(bool ok, const QString &error)
{
    // Cleared before done is called, so that done may call start() without being refused.
    m_running = false;
    // A copy: done may start the next run, which starts from an empty result.
    const Result result = m_result;
    // m_done is emptied before the call: the callback cannot run twice, and one stored by a
    // start() inside done is not overwritten. No member is touched afterwards.
    if (Done done = std::exchange(m_done, nullptr))
        done(ok, result, error);
}

void PlayPreparation::stage(Stage stage, const QString &line)
{
    // The listener is optional; without one the run goes on silently.
    if (onStage)
        onStage(stage, line);
}
