/*
 * Builds two sliders, one for the maximum and one for the starting memory, and keeps the second
 * from exceeding the first while changes are written to the settings after a pause. A drag, a key
 * press or a preset click changes a slider's value, and the value handler snaps it, adjusts the
 * other slider where needed, renews the labels and schedules the save. The save callback reads
 * both sliders when it runs, so it stores the values of that moment rather than those present when
 * it was scheduled. A failed save leaves a flag behind that lets an unchanged choice be written
 * again.
 */
#include "ui/window/pages/MemoryCard.h"

#include "core/Settings.h"
#include "ui/logic/MemoryLimits.h"
#include "ui/logic/WindowText.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/Badges.h"
#include "ui/widgets/CardKit.h"
#include "ui/widgets/WidgetFactories.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QLabel *makeScaleLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setTextLook(label, TextLook::Faint);
    return label;
}

} // namespace

MemoryCard::MemoryCard(qint64 totalRamMb, QWidget *parent)
    : SettingsCard(
        u"cpu"_s, windowText("Memory"),
        windowText("How much RAM Minecraft may use. More isn't always faster: 4 to 6 GB is "
                   "plenty for Halvoran."),
        parent)
    , m_save(350ms, [this](QString *error) {
        return Settings::setMemoryMb(m_maximum->value(), m_minimum->value(), error);
    })
{
    // Every save overwrites the flag, so one success ends the retries. It is set before the
    // listener runs, so the card is already up to date if the listener calls back into it.
    m_save.onSaved = [this](bool ok, const QString &error) {
        m_saveFailed = !ok;
        if (onSaved)
            onSaved(ok, error);
    };
    const int ceiling = MemoryLimits::ceilingMb(totalRamMb);
    // The maximum comes first because addMinimum reads its slider to find the starting value.
    addMaximum(ceiling, totalRamMb);
    body()->addWidget(makeDivider(this));
    addMinimum(ceiling);
    // Connected once both start where the settings say, so building saves nothing.
    connect(m_maximum, &QSlider::valueChanged, this,
            [this](int value) { onMaximumChanged(value); });
    connect(m_minimum, &QSlider::valueChanged, this,
            [this](int value) { onMinimumChanged(value); });
    // After a failed write the same choice again tries once more: the value shown is not saved.
    for (QSlider *slider : {m_maximum, m_minimum})
        connect(slider, &QSlider::sliderReleased, this, [this] { retryFailedSave(); });
    // Until here the starting slider reaches up to the ceiling. onMaximumChanged narrows it only
    // on a change, and building triggered none.
    m_minimum->setMaximum(m_maximum->value());
    // The handlers were not connected while the sliders got their values, so the labels are still
    // empty.
    updateLabels();
}

void MemoryCard::addMaximum(int ceiling, qint64 totalRamMb)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    auto *title = new QLabel(windowText("Maximum memory"), this);
    setTextLook(title, TextLook::SettingTitle);
    header->addWidget(title);
    header->addStretch();
    m_maximumLabel = new QLabel(this);
    m_maximumLabel->setObjectName(u"settingsMaxMemoryText"_s);
    header->addWidget(m_maximumLabel);
    body()->addLayout(header);

    m_maximum = new QSlider(Qt::Horizontal, this);
    m_maximum->setObjectName(u"settingsMaxMemory"_s);
    // The range has to come before the value: a new slider ends at 99 and would cut any larger
    // amount to that.
    m_maximum->setRange(1024, ceiling);
    m_maximum->setSingleStep(512);
    m_maximum->setPageStep(512);
    m_maximum->setFixedHeight(26);
    m_maximum->setValue(MemoryLimits::initialMaximum(Settings::maxMemoryMb(), ceiling));
    body()->addWidget(m_maximum);

    auto *scale = new QHBoxLayout;
    scale->addWidget(makeScaleLabel(u"%1 GB"_s.arg(1), this));
    scale->addStretch();
    // The two stretches centre the badge between the end labels; it does not mark where 4 to 6 GB
    // lie on the slider.
    scale->addWidget(makeBadge(windowText("Recommended 4 to 6 GB"), successColor, this,
                               18, QPixmap()));
    scale->addStretch();
    scale->addWidget(makeScaleLabel(MemoryLimits::memoryText(ceiling), this));
    body()->addLayout(scale);

    auto *presets = new QHBoxLayout;
    presets->setSpacing(8);
    for (const int megabytes : MemoryLimits::presetsMb(ceiling)) {
        QPushButton *preset =
            makeButton(u"%1 GB"_s.arg(megabytes / 1024), "halvoranSecondary", this, QString(), 30);
        // updateLabels compares this property with the slider to find the preset to highlight.
        preset->setProperty("mb", megabytes);
        connect(preset, &QPushButton::clicked, this,
                [this, megabytes] {
                    // If the slider already stands at this amount, setValue emits nothing and no
                    // save is scheduled, which is why the retry follows.
                    m_maximum->setValue(megabytes);
                    retryFailedSave();
                });
        presets->addWidget(preset);
        m_presets.append(preset);
    }
    presets->addStretch();
    auto *machine = new QLabel(totalRamMb > 0 ? windowText("This computer has %1 of RAM.")
                                                    .arg(MemoryLimits::memoryText(int(totalRamMb)))
                                              : QString(),
                               this);
    setTextLook(machine, TextLook::Caption);
    presets->addWidget(machine);
    body()->addLayout(presets);
}

void MemoryCard::addMinimum(int ceiling)
{
    auto *control = new QWidget(this);
    auto *layout = new QHBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_minimum = new QSlider(Qt::Horizontal, control);
    m_minimum->setObjectName(u"settingsMinMemory"_s);
    m_minimum->setRange(256, ceiling);
    m_minimum->setSingleStep(256);
    m_minimum->setPageStep(256);
    m_minimum->setFixedSize(240, 24);
    m_minimum->setValue(MemoryLimits::initialMinimum(Settings::minMemoryMb(), m_maximum->value()));
    layout->addWidget(m_minimum);
    m_minimumLabel = new QLabel(control);
    m_minimumLabel->setObjectName(u"settingsMinMemoryText"_s);
    m_minimumLabel->setMinimumWidth(64);
    m_minimumLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_minimumLabel);
    body()->addWidget(makeRow(
        windowText("Starting memory"),
        windowText("Advanced. Memory Java grabs up front. The default is fine."), control, this));
}

// Works in up to two passes: a value off the grid is set again in snapped form, and the nested
// call does the rest. This relies on snapMaximum returning its own results unchanged, otherwise
// the calls would not settle.
void MemoryCard::onMaximumChanged(int value)
{
    const int snapped = MemoryLimits::snapMaximum(value);
    if (snapped != value) {
        // The snapped value comes back through this handler.
        m_maximum->setValue(snapped);
        return;
    }
    // With 3072 MB to start with, lowering the maximum from 4096 to 2048 asks the starting slider
    // for 2048 as well, which runs onMinimumChanged. Raising the maximum leaves the starting
    // amount alone.
    if (m_minimum->value() > value)
        m_minimum->setValue(value);
    // Also widens the range again when the maximum goes up, so the starting slider can follow by
    // hand.
    m_minimum->setMaximum(value);
    updateLabels();
    m_save.schedule();
}

// Snaps in the same two passes as the maximum. It needs no check against the maximum, because the
// slider's range already ends there.
void MemoryCard::onMinimumChanged(int value)
{
    const int snapped = MemoryLimits::snapMinimum(value);
    if (snapped != value) {
        m_minimum->setValue(snapped);
        return;
    }
    updateLabels();
    m_save.schedule();
}

void MemoryCard::retryFailedSave()
{
    if (m_saveFailed)
        m_save.schedule();
}

// Sets the flag on every preset, not just the matching one, so the highlight leaves the previous
// preset. A maximum that equals no preset leaves them all plain.
void MemoryCard::updateLabels()
{
    m_maximumLabel->setText(MemoryLimits::memoryText(m_maximum->value()));
    m_minimumLabel->setText(MemoryLimits::memoryText(m_minimum->value()));
    for (QPushButton *preset : std::as_const(m_presets))
        setSheetFlag(preset, "hot", preset->property("mb").toInt() == m_maximum->value());
}
