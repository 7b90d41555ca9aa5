#pragma once

#include "core/Instances.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QKeyEvent;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

class RailInstance;
class WholeRowScrollArea;

// The sidebar's instance rail and the selected instance: one button per instance, the selected
// one checked and the running ones marked. After start-up the rail shows what fits in the window
// and adds the rest a batch per turn of the event loop. A rebuild keeps the buttons it has and
// only changes, adds or removes what the new listing needs, so refreshing hundreds of instances
// costs what changed. The rail shows its buttons whole, and the button under it counts the
// instances it does not show. The selected instance's button comes into view when it is
// selected, when it is built and when the rail's height changes, however little the rail shows;
// the wheel may scroll it away in between. For the keyboard the rail is one Tab stop, on the selected
// instance until the arrows (and Home and End) move along the buttons; Space, Return and Enter
// open the focused one.
//
// The window owns one, and the selection: it decides what a selection may change, and the rail
// shows it. GUI thread only.
class InstanceRail : public QObject
{
    Q_OBJECT

public:
    // selectedId names the selected instance; isRunning tells whether an instance has a run or
    // a launch under way. What they read outlives the rail.
    InstanceRail(std::function<QString()> selectedId,
                 std::function<bool(const QString &instanceId)> isRunning, QObject *parent);

    // Room around the buttons inside the rail's scroll area, for the keyboard focus ring: the
    // area is that much wider than a button on either side, and reaches that much higher.
    static constexpr int ringRoom = 4;
    // The height of the rail's scroll area that shows one whole button.
    static int oneButtonHeight();

    // The rail's scroll area with its buttons, made once for the sidebar.
    QScrollArea *buildArea(QWidget *parent);
    // The button under the rail's scroll area that tells how many instances the area does not
    // show ("+3") and opens the Library (moreClicked); hidden while every button is in view.
    // After buildArea.
    QPushButton *buildMoreButton(QWidget *parent);

    // Shows instances in this order: the first buildNow buttons (every one when negative) now,
    // the rest pending. Buttons already built show the instance at their place from now on.
    void rebuild(const QList<Instances::Info> &instances, qsizetype buildNow);
    // How many rail buttons a window of this height shows at once.
    static qsizetype buttonsWithin(int windowHeight);
    void addButtons(qsizetype count);
    // Adds the pending buttons a batch per turn of the event loop.
    void addPendingButtons();
    // The checked and running marks follow the selection and the runs.
    void syncSelection();

    // The buttons built so far, top to bottom.
    const QList<RailInstance *> &buttons() const { return m_buttons; }
    QVBoxLayout *layout() const { return m_layout; }

    // The instances the rail's scroll area does not show: scrolled away or still to come.
    qsizetype hiddenCount() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void instanceClicked(const QString &instanceId);
    void moreClicked();

private:
    // Puts the instance on the button, redrawing it only when it would look different.
    void showOnButton(qsizetype index, const Instances::Info &info);
    // The more button follows what the scroll area shows, once the layouts have settled; with
    // reveal, the Tab stop's button comes into view first.
    void scheduleMoreUpdate(bool reveal = false);
    void updateMore();
    qsizetype pendingCount() const { return m_listed.size() - m_nextPending; }
    // Makes the button the rail's one Tab stop.
    void moveTabStop(RailInstance *button);
    // The arrows, Home and End move the focus along the rail, Return and Enter open the button.
    bool handleKey(RailInstance *button, const QKeyEvent *event);

    std::function<QString()> m_selectedId;
    std::function<bool(const QString &)> m_isRunning;
    QWidget *m_host = nullptr;
    QVBoxLayout *m_layout = nullptr;
    WholeRowScrollArea *m_area = nullptr;
    QPushButton *m_more = nullptr;
    bool m_moreUpdateQueued = false;
    bool m_revealQueued = false;
    QList<RailInstance *> m_buttons;
    QPointer<RailInstance> m_tabStop;
    QList<Instances::Info> m_shown;   // what each built button shows, in the same order
    // The listing the rail was last built from, shared rather than copied; the instances from
    // m_nextPending on have no button yet.
    QList<Instances::Info> m_listed;
    qsizetype m_nextPending = 0;
};
