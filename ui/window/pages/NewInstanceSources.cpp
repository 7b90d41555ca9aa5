#include "ui/window/pages/NewInstanceSources.h"

#include "core/Instances.h"
#include "ui/logic/NewInstanceChoice.h"
#include "ui/logic/WindowText.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/Badges.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/HoverRow.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/LayoutHelpers.h"
#include "ui/widgets/SourceCard.h"
#include "ui/widgets/WidgetFactories.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using NewInstanceChoice::OldInstanceChip;

namespace {

constexpr double pictureRatio = 2.0;

struct FreshSource {
    QString source;
    QString iconKey;
    QString pictureName;
    QColor accent;
    QString title;
    QString text;
    QString badge;
};

QList<FreshSource> freshSources(const QString &mainVersion)
{
    return {
        {NewInstanceChoice::packSource, u"moon"_s, u"Halvoran"_s, accentColor,
         windowText("Halvoran Client"),
         windowText("The Halvoran pack on Fabric %1, with the synced mod set. A fresh copy with "
                    "its own worlds.")
             .arg(mainVersion),
         windowText("Pack")},
        {NewInstanceChoice::fabricSource, u"grass"_s, u"Fabric"_s, QColor(0x10, 0xb9, 0x81),
         windowText("Fabric"),
         windowText("Pick any Minecraft version. Add mods from Browse afterwards."),
         windowText("Modded")},
        {NewInstanceChoice::vanillaSource, u"stone"_s, u"Vanilla"_s, QColor(0x94, 0xa3, 0xb8),
         windowText("Vanilla"),
         windowText("Plain Minecraft, no mod loader. Resource packs and data packs still work."),
         QString()},
    };
}

QLabel *makeChip(OldInstanceChip chip, QWidget *parent)
{
    switch (chip) {
    case OldInstanceChip::Copy:
        return makeBadge(windowText("Copy"), accentLightColor, parent, 30,
                         iconPixmap(u"copy"_s, accentLightColor, 12, pictureRatio));
    case OldInstanceChip::InHalvoran:
        return makeBadge(windowText("In Halvoran"), successColor, parent, 26,
                         iconPixmap(u"check"_s, successColor, 12, pictureRatio));
    case OldInstanceChip::NotSupported:
        break;
    }
    return makeBadge(windowText("Not supported"), errorColor, parent, 24, QPixmap());
}

HoverRow *makeOldInstanceRow(const Instances::Info &instance, QWidget *parent,
                                    bool copyRunning, const NewInstanceSourcePicks &picks)
{
    auto *row = new HoverRow(parent);
    row->setFixedHeight(76);
    // A row that would start a second copy waits for the one under way.
    const bool waits = copyRunning && instance.pending;
    row->setEnabled(NewInstanceChoice::isSupported(instance) && !waits);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 14, 10);
    layout->setSpacing(12);
    auto *icon = new QLabel(row);
    icon->setPixmap(renderInstanceIcon(resolveIconKey(instance), instance.name, 48, instance.folder,
                                       pictureRatio));
    layout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    // A long name is cut rather than widen its column past the page.
    texts->addWidget(makeElidingLabel(
        instance.name, u"font-size: 14px; font-weight: 700; color: #ffffff;"_s, row));
    texts->addWidget(makeElidingLabel(Instances::displayVersion(instance),
                                      u"color: #8c8d97; font-size: 11px;"_s, row));
    layout->addLayout(texts, 1);
    row->toolTipText = [row, waits] {
        QStringList lines{elidedTextsIn(*row)};
        if (waits)
            lines.append(NewInstanceChoice::copyWaitReason());
        lines.removeAll(QString());
        return lines.join(u'\n');
    };
    layout->addWidget(makeChip(NewInstanceChoice::chipFor(instance), row), 0, Qt::AlignVCenter);
    for (QLabel *label : row->findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->onClick = [pick = picks.old, instance] {
        if (pick)
            pick(instance);
    };
    return row;
}

} // namespace

void fillNewInstanceSources(QVBoxLayout *layout, QWidget *column, const QString &mainVersion,
                            const QList<Instances::Info> &instances, bool copyRunning,
                            const NewInstanceSourcePicks &picks)
{
    clearLayout(layout);
    layout->addWidget(makeSectionLabel(windowText("Start fresh"), column, "halvoranSection"));
    auto *cards = new QGridLayout;
    cards->setSpacing(12);
    int columnIndex = 0;
    for (const FreshSource &fresh : freshSources(mainVersion)) {
        auto *card = new SourceCard(
            renderInstanceIcon(fresh.iconKey, fresh.pictureName, 64, QString(), pictureRatio),
            fresh.accent, fresh.title, fresh.text, fresh.badge, column);
        card->onClick = [pick = picks.fresh, source = fresh.source] {
            if (pick)
                pick(source);
        };
        cards->addWidget(card, 0, columnIndex);
        cards->setColumnStretch(columnIndex, 1);
        ++columnIndex;
    }
    layout->addLayout(cards);

    layout->addSpacing(6);
    auto *heading = new QHBoxLayout;
    heading->addWidget(
        makeSectionLabel(windowText("From your old launcher"), column, "halvoranSection"));
    const QString caption = copyRunning ? NewInstanceChoice::copyWaitReason()
                                        : windowText("Copied into Halvoran. The old folder is "
                                                     "never changed.");
    ElidingLabel *captionLabel =
        makeElidingLabel(caption, u"color: #6f707a; font-size: 11px;"_s, column);
    captionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    heading->addWidget(captionLabel, 1);
    layout->addLayout(heading);

    QList<Instances::Info> old;
    for (const Instances::Info &instance : instances) {
        if (NewInstanceChoice::isFromOldLauncher(instance))
            old.append(instance);
    }
    if (old.isEmpty()) {
        layout->addWidget(
            makePlainLabel(windowText("No other instances found in your old launcher folder."),
                           u"color: #8c8d97; font-size: 12px;"_s, column));
    } else {
        auto *grid = new QGridLayout;
        grid->setSpacing(12);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        for (qsizetype k = 0; k < old.size(); ++k)
            grid->addWidget(makeOldInstanceRow(old.at(k), column, copyRunning, picks), int(k / 2),
                            int(k % 2));
        layout->addLayout(grid);
    }
    layout->addStretch();
}
