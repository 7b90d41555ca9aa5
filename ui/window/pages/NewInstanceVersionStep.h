#pragma once

#include "game/VersionLists.h"

#include <QString>
#include <QWidget>

#include <functional>

class NewInstanceVersions;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

// The Version step of the new-instance page: the game versions (snapshots on request) and, for
// Fabric, the loader, loaded once from Mojang and Fabric (or the fixed offline lists) and kept
// for the next visit. Back and Continue are the page's to answer. GUI thread.
class NewInstanceVersionStep : public QWidget
{
public:
    // offlineLists: the version lists are the fixed test lists (mock mode, offline).
    NewInstanceVersionStep(VersionLists::Get get, bool offlineLists, QWidget *parent);

    std::function<void()> onBack;
    std::function<void()> onContinue;

    // Shows the lists for source ("fabric" or "vanilla"), loading them when not loaded yet, and
    // takes the keyboard: the arrows pick a version and Return continues.
    void enter(const QString &source);

    // The highlighted game version and the loader shown; empty when none.
    QString chosenVersion() const;
    QString chosenLoader() const;

    QListWidget *versionList() const { return m_versionList; }

private:
    void fillLists();

    NewInstanceVersions *m_versions;
    QString m_source;
    QListWidget *m_versionList = nullptr;
    QComboBox *m_loaderBox = nullptr;
    QCheckBox *m_showSnapshots = nullptr;
    QLabel *m_status = nullptr;
};
