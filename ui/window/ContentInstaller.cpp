/*
 * Runs one install at a time and turns its outcome into button states, toasts and a final signal.
 * installProject starts a ProjectInstall, which may ask for a world through showWorldMenu, or may
 * end by choosing a modpack version, which is then handed to installModpack. m_busy is the lock
 * both entry points share; it is set before the work starts and released first thing in the
 * completion callback. The button sits in a QPointer and is checked at each use, as it may be gone
 * by the time an install ends.
 */
#include "ui/window/ContentInstaller.h"

#include "content/ModpackInstall.h"
#include "content/ProjectInstall.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/FocusInPlace.h"
#include "ui/widgets/PlainToolTip.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWidgetAction>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int iconSize = 16;
// A project's title may be any length; the question about it stays this wide, the title cut in
// its middle.
constexpr int worldHeadingMaxWidth = 360;

} // namespace

ContentInstaller::ContentInstaller(ContentServices &services, QNetworkAccessManager *network,
                                   Host host, QWidget *window)
    : QObject(window)
    , m_services(services)
    , m_network(network)
    , m_host(std::move(host))
    , m_window(window)
{
}

ContentInstaller::~ContentInstaller() = default;

void ContentInstaller::installProject(const QJsonObject &hit, const Instances::Info &target,
                                      QPushButton *button)
{
    // The busy flag and the running state of the instance go into the check, so one call covers
    // every reason to refuse. A refused press leaves the button as it was.
    const QString refusal =
        ProjectInstall::refusal(hit, target, m_busy, m_host.isRunning(target.id));
    if (!refusal.isEmpty()) {
        m_host.toast(refusal);
        return;
    }
    m_button = button;
    if (m_button) {
        // The press must not move the list under the pointer.
        setEnabledInPlace(m_button, false);
        m_button->setText(tr("Installing…"));
    }
    m_busy = true;
    // Remembered for the end, because a failed modpack gets another button text back than a failed
    // project.
    const bool modpack = hit.value("_type"_L1).toString() == "modpack"_L1;
    ProjectInstall::Host work{
        .isRunning = m_host.isRunning,
        .progress = [this](const QString &line) { m_host.progress(!line.isEmpty(), line, 0, 0); },
        .chooseWorld = [this](const QString &title, const QStringList &worlds,
                              std::function<void(const QString &)> chosen) {
            showWorldMenu(title, worlds, std::move(chosen));
        },
    };
    m_project = new ProjectInstall(m_services, m_network, std::move(work), this);
    m_project->start(hit, target, m_host.gameVersion(target),
                     [this, hit, target, modpack](ProjectInstall::End end, const QString &message,
                                                  const QJsonObject &version) {
                         // The callback is called by this very object, so deleting it directly
                         // would pull it away while its own code is still on the stack.
                         m_project->deleteLater();
                         // Must come before the switch: the ModpackChosen case calls
                         // installModpack, which turns away any call while the flag is set.
                         m_busy = false;
                         switch (end) {
                         case ProjectInstall::End::ModpackChosen:
                             // No installEnded here, as the install goes on; installModpack emits
                             // it at its own end.
                             installModpack(hit, version, m_button);
                             return;
                         case ProjectInstall::End::Installed:
                             endOnButton(tr("Installed"), false);
                             m_host.toast(message);
                             m_host.projectInstalled(target);
                             Q_EMIT installEnded(true, message);
                             return;
                         // The button and toast are those of a fresh install, but projectInstalled
                         // is not called because no file was added.
                         case ProjectInstall::End::AlreadyInstalled:
                             endOnButton(tr("Installed"), false);
                             m_host.toast(message);
                             Q_EMIT installEnded(true, message);
                             return;
                         // The user called it off, so there is no toast and the message is empty.
                         case ProjectInstall::End::Dismissed:
                             endOnButton(tr("Install"), true);
                             Q_EMIT installEnded(false, QString());
                             return;
                         case ProjectInstall::End::Failed:
                             endOnButton(modpack ? tr("Create instance") : tr("Install"), true);
                             m_host.toast(message);
                             Q_EMIT installEnded(false, message);
                             return;
                         }
                     });
}

void ContentInstaller::installModpack(const QJsonObject &hit, const QJsonObject &version,
                                      QPushButton *button)
{
    // Checked here too because this can be called directly, without the refusal check of
    // installProject.
    if (m_busy) {
        m_host.toast(tr("Another install is still running."));
        return;
    }
    m_busy = true;
    m_button = button;
    ModpackInstall::Host work{
        .progress = [this](const QString &line, int done, int total) {
            m_host.progress(!line.isEmpty(), line, done, total);
        },
        .saveIcon = [this](const QString &url, const QString &path) {
            // The inner callback holds only the path, so a slow picture can still be saved after
            // the ModpackInstall is gone. A null image writes nothing.
            m_host.loadImage(url, [path](const QImage &icon) {
                if (!icon.isNull())
                    icon.save(path, "PNG");
            });
        },
    };
    m_modpack = new ModpackInstall(m_network, std::move(work), this);
    m_modpack->start(hit, version, [this](bool created, const QString &message,
                                          const Instances::Info &instance) {
        m_modpack->deleteLater();
        m_busy = false;
        if (created) {
            if (m_button) {
                m_button->setText(tr("Created"));
                m_button->setIcon(makeIcon(u"check"_s, Qt::white, iconSize));
            }
            // Runs before installEnded, so listeners to the signal find the new instance already
            // shown.
            m_host.instanceCreated(instance.id);
        } else {
            endOnButton(tr("Create instance"), true);
        }
        m_host.toast(message);
        Q_EMIT installEnded(created, message);
    });
}

QMenu *ContentInstaller::makeWorldMenu(QWidget *parent, const QString &title,
                                       const QStringList &worlds)
{
    auto *menu = new QMenu(parent);
    // The style sheet draws a section as a bare line, so the heading is a label of its own.
    const QString question = tr("Add %1 to which world?");
    // The heading starts with an empty title so that the fixed words can be measured alone.
    auto *heading = new QLabel(question.arg(QString()));
    heading->setObjectName(u"worldMenuHeading"_s);
    heading->setTextFormat(Qt::PlainText); // the title is a stranger's
    auto *headingAction = new QWidgetAction(menu);
    headingAction->setDefaultWidget(heading);
    // The action keeps the full title even when the label shows a shortened one; the tooltip is
    // taken from it.
    headingAction->setText(question.arg(title));
    // Besides making the heading unclickable, this is the mark by which showWorldMenu tells it
    // from the worlds.
    headingAction->setEnabled(false);
    menu->addAction(headingAction);
    // In the menu, the heading has the font the window's sheet gives it.
    heading->ensurePolished();
    // If the fixed words take 150 of the 360 pixels, the title gets 210. Words wider than the
    // limit give 0 rather than a negative width.
    const int titleRoom = std::max(0, worldHeadingMaxWidth - heading->sizeHint().width());
    const QString shownTitle = heading->fontMetrics().elidedText(title, Qt::ElideMiddle, titleRoom);
    heading->setText(question.arg(shownTitle));
    // A title that fits needs no tooltip.
    if (shownTitle != title)
        heading->setToolTip(plainToolTip(headingAction->text()));
    for (const QString &world : worlds)
        menu->addAction(makeIcon(u"map"_s, mutedTextColor, iconSize), world);
    return menu;
}

void ContentInstaller::showWorldMenu(const QString &title, const QStringList &worlds,
                                     std::function<void(const QString &)> chosen)
{
    QMenu *menu = makeWorldMenu(m_window, title, worlds);
    // Deletion on close is what makes destroyed fire, and the dismissal answer below depends on
    // it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Shared by the actions and the menu's end, so exactly one of them answers.
    auto answer = std::make_shared<std::function<void(const QString &)>>(std::move(chosen));
    for (QAction *action : menu->actions()) {
        if (!action->isEnabled())
            continue;
        connect(action, &QAction::triggered, this, [answer, world = action->text()] {
            // The exchange empties the shared function before calling it, so the later check finds
            // nothing left to call.
            if (const auto pick = std::exchange(*answer, nullptr))
                pick(world);
        });
    }
    // A dismissed menu ends the install; the check waits until a triggered action has run.
    connect(menu, &QObject::destroyed, this, [this, answer] {
        QTimer::singleShot(0, this, [answer] {
            // An empty name tells the install that no world was picked.
            if (const auto pick = std::exchange(*answer, nullptr))
                pick({});
        });
    });
    m_worldMenu = menu;
    QPoint at =
        m_button ? m_button->mapToGlobal(QPoint(0, m_button->height() + 4)) : QCursor::pos();
    // Below the button's left edge, unless the menu would run out of the window there: then its
    // right edge keeps to the window's.
    const int windowLeft = m_window->mapToGlobal(QPoint()).x();
    const int windowRight = windowLeft + m_window->width();
    // With a window from 100 to 1100 and a menu 300 wide, a button at 900 gives min(900, 800) =
    // 800. The outer max wins when the menu is wider than the window, so its left edge stays
    // inside.
    at.setX(std::max(windowLeft, std::min(at.x(), windowRight - menu->sizeHint().width())));
    menu->popup(at);
}

// enabled also tells the outcome: false means finished, which adds the check icon, and true means
// the button can be pressed again.
void ContentInstaller::endOnButton(const QString &text, bool enabled)
{
    if (!m_button)
        return;
    m_button->setText(text);
    setEnabledInPlace(m_button, enabled);
    if (!enabled)
        m_button->setIcon(makeIcon(u"check"_s, Qt::white, iconSize));
}
