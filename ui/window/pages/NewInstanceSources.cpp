/*
 * Rebuilds the Source step from the arguments of the call alone: three fixed cards above a
 * two-column grid of old-launcher rows. fillNewInstanceSources empties the layout, makes the cards
 * from freshSources, then calls makeOldInstanceRow for each listed instance that counts as coming
 * from the old launcher; makeChip supplies the label at the row's end. No state is kept between
 * calls, so a changed listing or a copy that begins or ends shows only after another call. Clicks
 * leave through copies of the callbacks held by each card and row, so the caller's
 * NewInstanceSourcePicks need not outlive the call.
 */
#include "ui/window/pages/NewInstanceSources.h"

#include "core/Instances.h"
#include "ui/logic/NewInstanceChoice.h"
#include "ui/logic/WindowText.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/Badges.h"
#include "ui/widgets/CardKit.h"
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

// Shared by the card pictures, the row icons and the chip icons, so that they are all drawn at one
// ratio.
constexpr double pictureRatio = 2.0;

// What one card shows and reports: source is the value handed to the pick, the rest is only drawn.
// badge may be empty, as it is for vanilla.
struct FreshSource {
    QString source;
    QString iconKey;
    QString pictureName;
    QColor accent;
    QString title;
    QString text;
    QString badge;
};

// Made anew for each call because the pack's text carries mainVersion in place of %1. The order of
// the list is the order of the cards from left to right.
QList<FreshSource> freshSources(const QString &mainVersion)
{
    return {
        {NewInstanceChoice::packSource, u"moon"_s, u"Halvoran"_s, accentColor,
         windowText("Halvoran Client"),
         windowText("The Halvoran pack on Fabric %1, with the synced mod set. A fresh copy with "
                    "its own worlds.")
             .arg(mainVersion),
         windowText("Pack")},
        {NewInstanceChoice::fabricSource, u"grass"_s, u"Fabric"_s, fabricSourceColor,
         windowText("Fabric"),
         windowText("Pick any Minecraft version. Add mods from Browse afterwards."),
         windowText("Modded")},
        {NewInstanceChoice::vanillaSource, u"stone"_s, u"Vanilla"_s, vanillaSourceColor,
         windowText("Vanilla"),
         windowText("Plain Minecraft, no mod loader. Resource packs and data packs still work."),
         QString()},
    };
}

// The chip's text is also its accessible name: with an icon it is painted into a picture.
QLabel *makeChip(OldInstanceChip chip, QWidget *parent)
{
    // These defaults are the complete not-supported look, without an icon, so that case only
    // breaks; the other two replace all four values.
    QString text = windowText("Not supported");
    QColor colour = errorColor;
    int alpha = 24;
    QString iconName;
    switch (chip) {
    case OldInstanceChip::Copy:
        text = windowText("Copy");
        colour = accentLightColor;
        alpha = 30;
        iconName = u"copy"_s;
        break;
    case OldInstanceChip::InHalvoran:
        text = windowText("In Halvoran");
        colour = successColor;
        alpha = 26;
        iconName = u"check"_s;
        break;
    case OldInstanceChip::NotSupported:
        break;
    }
    QLabel *badge = makeBadge(text, colour, parent, alpha,
                              iconName.isEmpty() ? QPixmap()
                                                 : iconPixmap(iconName, colour, 12, pictureRatio));
    // makeOldInstanceRow reads this name back for the row's description, so every chip needs it,
    // with or without an icon.
    badge->setAccessibleName(text);
    return badge;
}

// The whole row is one click target: the tool tip, the description and the click handler sit on
// the row, and its labels let the mouse through.
HoverRow *makeOldInstanceRow(const Instances::Info &instance, QWidget *parent,
                                    bool copyRunning, const NewInstanceSourcePicks &picks)
{
    auto *row = new HoverRow(parent);
    row->setFixedHeight(76);
    row->setAccessibleName(instance.name);
    // A row that would start a second copy waits for the one under way.
    const bool waits = copyRunning && instance.pending;
    // Two separate reasons disable a row: its instance is not supported, or it is pending while a
    // copy runs. A supported instance that is not pending stays clickable during a copy.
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
    texts->addWidget(makeElidingLabel(instance.name, TextLook::EntryName, row));
    texts->addWidget(makeElidingLabel(Instances::displayVersion(instance), TextLook::Caption, row));
    layout->addLayout(texts, 1);
    // The cut texts are looked up each time the tip is asked for, since what is cut depends on the
    // row's width at that moment. waits is fixed when the row is built, so the reason goes away
    // only when the step is filled again.
    row->toolTipText = [row, waits] {
        QStringList lines{elidedTextsIn(*row)};
        if (waits)
            lines.append(NewInstanceChoice::copyWaitReason());
        // A null QString equals an empty one, so this drops every blank entry and no empty line
        // shows in the tip.
        lines.removeAll(QString());
        return lines.join(u'\n');
    };
    QLabel *chip = makeChip(NewInstanceChoice::chipFor(instance), row);
    // What choosing the row does, for a reader that does not see the chip.
    row->setAccessibleDescription(chip->accessibleName());
    layout->addWidget(chip, 0, Qt::AlignVCenter);
    // This has to follow the adding of the chip, because findChildren sees only the labels that
    // exist by now. Qt then delivers mouse events over a label to the row beneath it.
    for (QLabel *label : row->findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The record is captured by value: the list it comes from is a local of fillNewInstanceSources
    // and is gone by the time of a click.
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
    // Clearing first lets a repeated call replace the contents instead of adding a second set
    // below them.
    clearLayout(layout);
    layout->addWidget(makeSectionLabel(windowText("Start fresh"), column, "halvoranSection"));
    auto *cards = new QGridLayout;
    cards->setSpacing(12);
    int columnIndex = 0;
    for (const FreshSource &fresh : freshSources(mainVersion)) {
        auto *card = new SourceCard(
            renderInstanceIcon(fresh.iconKey, fresh.pictureName, 64, QString(), pictureRatio),
            fresh.accent, fresh.title, fresh.text, fresh.badge, column);
        // source is copied because the list behind fresh ends with the loop. The callback is
        // tested before the call because calling an empty std::function throws.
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
    // During a copy the caption gives the reason for the disabled rows, so it can be read without
    // a tool tip.
    const QString caption = copyRunning ? NewInstanceChoice::copyWaitReason()
                                        : windowText("Copied into Halvoran. The old folder is "
                                                     "never changed.");
    ElidingLabel *captionLabel = makeElidingLabel(caption, TextLook::Faint, column);
    captionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    heading->addWidget(captionLabel, 1);
    layout->addLayout(heading);

    // Filtering into a list of its own keeps the grid free of gaps, since the index below then
    // counts only the rows shown.
    QList<Instances::Info> old;
    for (const Instances::Info &instance : instances) {
        if (NewInstanceChoice::isFromOldLauncher(instance))
            old.append(instance);
    }
    if (old.isEmpty()) {
        layout->addWidget(
            makeHint(windowText("No other instances found in your old launcher folder."), column,
                     false));
    } else {
        auto *grid = new QGridLayout;
        grid->setSpacing(12);
        // Both columns get the same stretch even for a single instance, which then keeps to the
        // left half instead of taking the full width.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        // Fills the grid row by row: the fifth instance, k = 4, goes to row 2, column 0.
        for (qsizetype k = 0; k < old.size(); ++k)
            grid->addWidget(makeOldInstanceRow(old.at(k), column, copyRunning, picks), int(k / 2),
                            int(k % 2));
        layout->addLayout(grid);
    }
    layout->addStretch();
}
