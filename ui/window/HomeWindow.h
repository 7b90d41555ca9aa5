#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class Updater;

// The launcher's main window: the hub that owns the services and pages. Start-up creates it,
// hands it the updater and either shows it or starts one of its self-tests.
class HomeWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HomeWindow(QWidget *parent = nullptr);
    ~HomeWindow() override;

    // The updater is not owned by the window.
    void setUpdater(Updater *updater);

public Q_SLOTS:
    // Self-tests started from the command line (selftest/).
    void runSmoke(bool quitWhenDone);
    void runInstallSmoke();
    void runLaunchSmoke();
    int runMockShots(const QString &outputDir, const QString &skinPng);
    int runDeleteInstanceTest(const QString &scenario, const QString &outputDir);
    void debugCaptureState(bool running, const QString &subtitle, const QString &skinPng,
                           double spin);

Q_SIGNALS:
    void smokeFinished(bool ok, const QString &detail);

private:
    QPointer<Updater> m_updater;
};
