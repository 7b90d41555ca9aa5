#pragma once

#include <QObject>
#include <QString>

#include <functional>

class NetworkAccess;
class QPushButton;
class QWidget;
class Updater;

class UpdateDialog;

// The window's side of launcher updates: the top bar's update pill, the update dialog and the
// check-for-updates action, driven by the updater start-up hands over. A forced update (a test
// switch in the environment) shows the pill and on request the dialog without any feed.
//
// Owned by the window, which builds the pill into its top bar and shows the toasts asked for.
// The updater is not owned. GUI thread only.
class UpdateController : public QObject
{
    Q_OBJECT

public:
    // launching and gameRunning tell whether a game is starting or running: an update restarts
    // the launcher, so it waits for both.
    UpdateController(NetworkAccess &network, std::function<bool()> launching,
                     std::function<bool()> gameRunning, QObject *parent);

    // The pill, hidden until an update is available; made once.
    QPushButton *buildPill(QWidget *parent);
    // The dialog covers this widget when it opens.
    void setDialogParent(QWidget *parent) { m_dialogParent = parent; }

    void setUpdater(Updater *updater);
    Updater *updater() const { return m_updater; }
    void setAvailable(bool on);
    // Opens the dialog when an update is known, else asks the updater to look.
    void checkNow();
    void showDialog();
    // What the dialog's Update does: refuse while a game runs, install, or check again.
    void onUpdateChosen();

    QPushButton *pill() const { return m_pill; }
    // Null until first shown.
    UpdateDialog *dialog() const { return m_dialog; }
    bool isForced() const { return m_forced; }

Q_SIGNALS:
    void toastWanted(const QString &text);
    // The pill came or went; the side column makes room for it.
    void pillToggled();

private:
    void showProgress(const QString &text);

    NetworkAccess &m_network;
    std::function<bool()> m_launching;
    std::function<bool()> m_gameRunning;
    Updater *m_updater = nullptr;
    QWidget *m_dialogParent = nullptr;
    QPushButton *m_pill = nullptr;
    UpdateDialog *m_dialog = nullptr;
    bool m_forced = false;
};
