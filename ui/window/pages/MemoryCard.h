#pragma once

#include "ui/logic/DebouncedSave.h"
#include "ui/window/pages/SettingsCard.h"

#include <QList>

#include <functional>

class QLabel;
class QPushButton;
class QSlider;

// The settings page's Memory card: the maximum and starting heap of the game on two sliders,
// presets for the maximum, and the machine's memory. The sliders start from the stored settings
// and are the truth from then on; a change is saved 350 ms after the last one, both amounts in
// one write of "settings.json". GUI thread.
class MemoryCard : public SettingsCard
{
public:
    // totalRamMb: the machine's physical memory, 0 or less when unknown.
    MemoryCard(qint64 totalRamMb, QWidget *parent);

    // Told after every save with the store's answer.
    std::function<void(bool ok, const QString &error)> onSaved;

    QSlider *maximumSlider() const { return m_maximum; }
    QSlider *minimumSlider() const { return m_minimum; }
    const QList<QPushButton *> &presetButtons() const { return m_presets; }
    bool isSavePending() const { return m_save.isPending(); }
    // Writes a change still waiting for its pause now.
    void savePendingNow() { m_save.flush(); }

private:
    void addMaximum(int ceiling, qint64 totalRamMb);
    void addMinimum(int ceiling);
    void onMaximumChanged(int value);
    void onMinimumChanged(int value);
    // A choice that leaves the values as they were saves them again after a failed write.
    void retryFailedSave();
    // Both labels, and the hot look on the preset of the maximum.
    void updateLabels();

    QSlider *m_maximum = nullptr;
    QSlider *m_minimum = nullptr;
    QLabel *m_maximumLabel = nullptr;
    QLabel *m_minimumLabel = nullptr;
    QList<QPushButton *> m_presets;
    DebouncedSave m_save;
    bool m_saveFailed = false; // the last write failed: the sliders show what the file lacks
};
