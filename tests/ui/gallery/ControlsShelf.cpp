// Gallery pictures of the painted controls: Play button, status chip, toggle, card, tabs and
// rail instance buttons, each in its states.
#include "Gallery.h"

#include "core/InstanceRecord.h"
#include "ui/widgets/CardFrame.h"
#include "ui/widgets/ClickRow.h"
#include "ui/widgets/DiscordButton.h"
#include "ui/widgets/NewsCard.h"
#include "ui/widgets/NightSky.h"
#include "ui/widgets/PillTabs.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/RailButton.h"
#include "ui/widgets/RailInstance.h"
#include "ui/widgets/StatusChip.h"
#include "ui/widgets/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// The widgets side by side, left-aligned, without margins.
QWidget *rowOf(const QList<QWidget *> &widgets)
{
    // The row becomes the parent of the widgets once they are in its layout, so deleting the row
    // deletes them too and callers keep nothing to free.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    // Takes up whatever width is left over; without it the layout would share that width among the
    // widgets and pull them apart.
    layout->addStretch();
    return row;
}

// The enabled flag counts only while the button isn't running: playButton(true, true, false, ...)
// gives a running button whose enabled state is left alone, not a disabled one.
QWidget *playButton(bool chevron, bool running, bool enabled, const QString &subtitle)
{
    auto *button = new PlayButton;
    // The handler does nothing when clicked. It is set because having one is what separates the
    // button with a chevron from the "no-chevron" picture.
    if (chevron)
        button->onChevron = [] {};
    button->subtitle = subtitle;
    button->setRunning(running);
    if (!running)
        button->setEnabled(enabled);
    return button;
}

QWidget *chips()
{
    // Working appears twice: once with a short text and once with one far longer than the others,
    // to show the chip's width following its text.
    const QList<std::pair<StatusKind, QString>> states = {
        {StatusKind::Info, u"Ready"_s},
        {StatusKind::Working, u"Downloading assets"_s},
        {StatusKind::Running, u"Game running"_s},
        {StatusKind::Done, u"Installed"_s},
        {StatusKind::Error, u"Download failed"_s},
        {StatusKind::Working, u"Installing libraries, assets and the loader for a very long instance"_s},
    };
    QList<QWidget *> widgets;
    for (const auto &[kind, text] : states) {
        auto *chip = new StatusChip;
        chip->setState(kind, text);
        chip->pulseAnimation().setCurrentTime(500); // a halo half grown
        // At their natural width: only a crowded top bar squeezes a chip below it.
        chip->setMinimumWidth(chip->sizeHint().width());
        widgets.append(chip);
    }
    // The chips go in at the minimum width set above, so the row grows with them and none is
    // shortened to fit.
    return rowOf(widgets);
}

QWidget *toggles()
{
    QList<QWidget *> widgets;
    // The knob is placed directly, with no click and no slide to wait for: 0 is off, 1 is on, and
    // 0.5 holds the moment halfway between, which could otherwise be caught only by timing.
    for (double t : {0.0, 0.5, 1.0}) {
        auto *toggle = new ToggleSwitch;
        toggle->setKnobPosition(t);
        widgets.append(toggle);
    }
    return rowOf(widgets);
}

// The hover amount is written straight into the frame, from 0 for none to 1 for full, so these
// pictures need no mouse. The selected picture is taken with full hover as well.
QWidget *card(bool selected, double hover)
{
    auto *frame = new CardFrame;
    frame->selected = selected;
    frame->hoverable = true;
    frame->hover.value = hover;
    return frame;
}

// The counts follow the order of the tabs, and -1 leaves Browse without a number. For the hidden
// tab, -1 means none, while tabs(2, 1) hides Browse and selects Updates.
PillTabs *tabs(int current, int hidden)
{
    auto *bar = new PillTabs({u"Installed"_s, u"Browse"_s, u"Updates"_s});
    bar->counts = {12, -1, 3};
    bar->hidden = hidden;
    // Counts and the hidden tab are set as fields, so the layout is renewed by hand. The current
    // tab is chosen afterwards, when the tabs have their final places, and without the slide that
    // a picture could catch midway.
    bar->relayout();
    bar->setCurrentWithoutAnimation(current);
    return bar;
}

// Three instances that differ in what the button has to show: the main one, checked and with no
// icon key; one with the "letter" key; and one with the "grass" key whose game is running.
QWidget *railButtons()
{
    Instances::Info main;
    main.id = u"halvoran"_s;
    main.name = u"Halvoran"_s;
    main.loader = u"fabric"_s;
    main.isMain = true;
    Instances::Info forge;
    forge.id = u"forge"_s;
    forge.name = u"Forge pack"_s;
    forge.loader = u"forge"_s;
    forge.iconKey = u"letter"_s;
    Instances::Info sky;
    sky.id = u"sky"_s;
    sky.name = u"Skyblock"_s;
    sky.loader = u"vanilla"_s;
    sky.iconKey = u"grass"_s;

    auto *checked = new RailInstance(main);
    checked->setChecked(true);
    auto *running = new RailInstance(sky);
    running->running = true;
    return rowOf({checked, new RailInstance(forge), running});
}

// The Skyblock instance of railButtons() again, but neither checked nor running, so the hovered
// picture shows the effect of the mouse alone.
RailInstance *railInstance()
{
    Instances::Info sky;
    sky.id = u"sky"_s;
    sky.name = u"Skyblock"_s;
    sky.loader = u"vanilla"_s;
    sky.iconKey = u"grass"_s;
    return new RailInstance(sky);
}

// A single chip for the hovered picture. Unlike those in chips() it keeps its own minimum width,
// and its pulse is not moved.
StatusChip *chip()
{
    auto *chip = new StatusChip;
    chip->setState(StatusKind::Done, u"Installed"_s);
    return chip;
}

QWidget *railPageButtons()
{
    auto *home = new RailButton(u"Home"_s, u"home"_s);
    // Has to come before setChecked(), which a button that isn't checkable ignores; Home would
    // then look like the unchecked Settings button beside it.
    home->setCheckable(true);
    home->setChecked(true);
    return rowOf({home, new RailButton(u"Settings"_s, u"settings"_s)});
}

// The label is a child of the row, so it goes when the row is deleted. The size comes from the
// picture call, 320 by 52 in all three states.
QWidget *clickRow()
{
    auto *row = new ClickRow;
    auto *layout = new QHBoxLayout(row);
    layout->addWidget(new QLabel(u"Open the game folder"_s, row));
    return row;
}

QWidget *discordButtons()
{
    QList<QWidget *> widgets;
    // Not linked, linked, and linked with something pending. The fourth combination, pending
    // without being linked, has no picture.
    for (const auto &[linked, pending] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
        auto *button = new DiscordButton;
        button->linked = linked;
        button->pending = pending;
        widgets.append(button);
    }
    return rowOf(widgets);
}

// A radius of 0 gives the plain rectangular sky, and a larger one the rounded sky. The anchor is
// optional, and the two pictures differ in both.
QWidget *nightSky(double cornerRadius, bool withAnchor)
{
    auto *sky = new NightSky;
    sky->cornerRadius = cornerRadius;
    // The attribute promises Qt that the widget paints all of its pixels. Rounded corners leave
    // some unpainted, so the promise is withdrawn and Qt clears what lies behind them; otherwise
    // old pixels could show there.
    if (cornerRadius > 0)
        sky->setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (withAnchor) {
        // An empty widget that draws nothing itself and only gives the sky a place to refer to. It
        // spans x 250 to 360 and y 60 to 290, well inside the 600 by 320 sky, which owns it as its
        // parent.
        auto *figure = new QWidget(sky);
        figure->setGeometry(250, 60, 110, 230);
        sky->anchor = figure;
    }
    // The same size as both pictures ask for, set before the tick so that the sky isn't moved on
    // at a default size.
    sky->resize(600, 320);
    sky->tickAt(60); // past the first frame, so glows and stars have moved off their start
    return sky;
}

// The entries are functions because widgets can't be made during static initialisation. Each call
// builds new widgets, so a hovered or pressed state never carries over into another picture. The
// points given to the mouse pictures are shares of the widget's size: 0.93 across reaches the
// chevron at the right end of the Play button, and 0.85 across the tabs falls on the last one,
// which isn't selected.
const GalleryShelf shelf({
    {u"play-button"_s, [] { return shotOfWidget(playButton(true, false, true, QString())); }},
    {u"play-button-subtitle"_s,
     [] { return shotOfWidget(playButton(true, false, true, u"Halvoran · Fabric 0.15.0 · 1.20.1 with a long name that is cut"_s)); }},
    {u"play-button-no-chevron"_s, [] { return shotOfWidget(playButton(false, false, true, u"Skyblock"_s)); }},
    {u"play-button-running"_s, [] { return shotOfWidget(playButton(true, true, false, u"Skyblock"_s)); }},
    {u"play-button-disabled"_s, [] { return shotOfWidget(playButton(true, false, false, QString())); }},
    {u"status-chips"_s, [] { return shotOfWidget(chips()); }},
    {u"toggle-off-half-on"_s, [] { return shotOfWidget(toggles(), QSize(200, 24)); }},
    {u"card"_s, [] { return shotOfWidget(card(false, 0), QSize(240, 80)); }},
    {u"card-hovered"_s, [] { return shotOfWidget(card(false, 1), QSize(240, 80)); }},
    {u"card-selected"_s, [] { return shotOfWidget(card(true, 1), QSize(240, 80)); }},
    {u"pill-tabs"_s, [] { return shotOfWidget(tabs(0, -1)); }},
    {u"pill-tabs-hidden-tab"_s, [] { return shotOfWidget(tabs(2, 1)); }},
    {u"rail-buttons"_s, [] { return shotOfWidget(railPageButtons(), QSize(120, 48)); }},
    {u"click-row"_s, [] { return shotOfWidget(clickRow(), QSize(320, 52)); }},
    {u"news-card"_s,
     [] {
         // The picture comes from the program's resources. A path that can't be loaded gives a
         // null QImage without any error, and the card would then look like the
         // "news-card-no-image" one, which passes a null image on purpose.
         return shotOfWidget(new NewsCard(QImage(u":/halvoran/news-mac.jpg"_s), u"A new season of worlds is here, with a title too long to fit"_s,
                                          u"14 December 2026"_s, u"UPDATE"_s),
                             QSize(340, 172));
     }},
    {u"news-card-no-image"_s,
     [] { return shotOfWidget(new NewsCard(QImage(), u"Patch notes"_s, u"14 December 2026"_s, u"UPDATE"_s), QSize(340, 172)); }},
    {u"discord-buttons"_s, [] { return shotOfWidget(discordButtons(), QSize(140, 36)); }},
    {u"night-sky"_s, [] { return shotOfWidget(nightSky(0, false), QSize(600, 320)); }},
    {u"night-sky-rounded-anchor"_s, [] { return shotOfWidget(nightSky(22, true), QSize(600, 320)); }},
    {u"rail-instances"_s, [] { return shotOfWidget(railButtons(), QSize(200, 48)); }},

    // The same controls under the mouse and with the button held down.
    {u"play-button-hovered"_s, [] { return shotOfPointedWidget(playButton(true, false, true, QString()), Pointer::Hovering); }},
    {u"play-button-pressed"_s, [] { return shotOfPointedWidget(playButton(true, false, true, QString()), Pointer::Pressing); }},
    {u"play-button-chevron-hovered"_s,
     [] { return shotOfPointedWidget(playButton(true, false, true, QString()), Pointer::Hovering, QPointF(0.93, 0.5)); }},
    {u"status-chip-hovered"_s, [] { return shotOfPointedWidget(chip(), Pointer::Hovering); }},
    {u"pill-tabs-hovered"_s, [] { return shotOfPointedWidget(tabs(0, -1), Pointer::Hovering, QPointF(0.85, 0.5)); }},
    {u"rail-button-hovered"_s,
     [] { return shotOfPointedWidget(new RailButton(u"Settings"_s, u"settings"_s), Pointer::Hovering); }},
    {u"rail-button-pressed"_s,
     [] { return shotOfPointedWidget(new RailButton(u"Settings"_s, u"settings"_s), Pointer::Pressing); }},
    {u"rail-instance-hovered"_s, [] { return shotOfPointedWidget(railInstance(), Pointer::Hovering); }},
    {u"click-row-hovered"_s, [] { return shotOfPointedWidget(clickRow(), Pointer::Hovering, QPointF(0.5, 0.5), QSize(320, 52)); }},
    {u"click-row-pressed"_s, [] { return shotOfPointedWidget(clickRow(), Pointer::Pressing, QPointF(0.5, 0.5), QSize(320, 52)); }},
    {u"news-card-hovered"_s,
     [] {
         // The same image, date, label and size as in the "news-card" picture, but with a shorter
         // title.
         return shotOfPointedWidget(new NewsCard(QImage(u":/halvoran/news-mac.jpg"_s), u"A new season of worlds is here"_s,
                                                 u"14 December 2026"_s, u"UPDATE"_s),
                                    Pointer::Hovering, QPointF(0.5, 0.5), QSize(340, 172));
     }},
});

} // namespace
