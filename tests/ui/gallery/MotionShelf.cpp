// Gallery pictures of moments and states that need setting up: the skin view at rest and turned,
// the chip's pulse mid-cycle, the Play button's band of light mid-sweep, a shooting star, the
// instance switcher scrolled among long names, the toolkit's menus, scroll bars and combo lists
// in the theme, and the console fed through the console line format.
#include "Gallery.h"

#include "ui/logic/ConsoleLineFormat.h"
#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"
#include "ui/theme/WindowTheme.h"
#include "ui/widgets/ConsolePanel.h"
#include "ui/widgets/ConsoleView.h"
#include "ui/widgets/InstancePopup.h"
#include "ui/widgets/NightSky.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/SkinView.h"
#include "ui/widgets/StatusChip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The yaw is frozen before the view is handed over, so the picture depends on the angle asked for
// and not on when it is taken. The shelf uses 0 for the view at rest and 40 for the turned one.
QWidget *skinView(double yaw)
{
    auto *view = new SkinView;
    view->setSkin(QImage(u":/halvoran/steve.png"_s), false);
    view->freezeAt(yaw);
    return view;
}

// A chip in its working state, held at one chosen point of its pulse. The width is taken last,
// once the text is in place, so the size hint is asked for with the label the picture shows.
QWidget *pulsingChip()
{
    auto *chip = new StatusChip;
    chip->setState(StatusKind::Working, u"Downloading assets"_s);
    chip->pulseAnimation().setCurrentTime(700); // half of the 1400 ms cycle
    chip->setMinimumWidth(chip->sizeHint().width());
    return chip;
}

// Drives the sky's clock by hand with tickAt instead of waiting in real time, so the same frame is
// reached on every run.
QWidget *skyWithShootingStar()
{
    auto *sky = new NightSky;
    sky->cornerRadius = 22;
    sky->setFixedSize(600, 320);
    // The first star falls after 3.5 s of animation; a dozen frames later it is under way.
    qint64 now = 0;
    // The clock moves on by 60 ms before each tick. The 59th tick lands on 3540 ms, the first past
    // 3.5 s, and 13 more bring it to 4320 ms.
    for (int frame = 0; frame < 72; ++frame)
        sky->tickAt(now += 60);
    return sky;
}

// The switcher with 25 entries, the main instance and 24 with long names, in a pop-up at most 460
// high, so the list has more rows than it can show at once.
QWidget *scrolledSwitcher()
{
    auto *popup = new InstancePopup(nullptr);
    popup->setFixedWidth(392);
    popup->setMaximumHeight(460);
    QList<InstanceEntry> entries;
    InstanceEntry main;
    main.id = u"halvoran"_s;
    main.name = u"Halvoran Client"_s;
    main.subtitle = u"Fabric 0.16.9 · 1.21.1"_s;
    main.main = main.supported = true;
    entries.append(main);
    for (int i = 1; i <= 24; ++i) {
        InstanceEntry entry;
        entry.id = QString::number(i);
        entry.name = u"Survival with friends on the big server, season %1"_s.arg(i);
        entry.subtitle = u"Fabric 0.15.11 · 1.20.1 · copied on first Play with every mod kept"_s;
        entry.supported = true;
        // Entries 13 to 24 are pending, so the current one, 14, is pending too. The main entry
        // sits at index 0, which makes each numbered entry's index equal to its id.
        entry.pending = i > 12;
        entry.current = i == 14;
        entries.append(entry);
    }
    popup->setEntries(entries);
    // The size has to follow the entries, because the image for the first rendering is made from
    // it.
    popup->adjustSize();
    // A first rendering lays the hidden list out, which gives it the range to scroll in.
    QImage layOut(popup->size(), QImage::Format_ARGB32_Premultiplied);
    popup->render(&layOut);
    popup->scrollToEntry(16);
    return popup;
}

// Stops the band of light at half of the animation's own duration, so the picture stays mid-sweep
// if that duration changes.
QWidget *playButtonMidSweep()
{
    auto *button = new PlayButton;
    button->subtitle = u"Halvoran Client"_s;
    QVariantAnimation &sweep = button->shineAnimation();
    sweep.start();
    // Qt won't pause a stopped animation, hence the start just before. While paused, it keeps the
    // time set next instead of running on.
    sweep.pause();
    sweep.setCurrentTime(sweep.duration() / 2);
    return button;
}

QWidget *menu()
{
    auto *menu = new QMenu;
    menu->addAction(u"Instances"_s);
    menu->addAction(u"This instance"_s);
    menu->addSeparator();
    menu->addAction(u"Launcher folder"_s)->setEnabled(false);
    menu->addAction(u"Logs"_s);
    // Index 1 is "This instance", drawn as the highlighted item. The separator is an action as
    // well and takes index 2, so items added above shift what is highlighted.
    menu->setActiveAction(menu->actions().at(1));
    return menu;
}

QWidget *scrollBars()
{
    auto *area = new QScrollArea;
    auto *content = new QLabel(u"A list taller than its room\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nscrolls"_s);
    content->setFixedSize(260, 600);
    area->setWidget(content);
    // A scroll bar clamps its value to its range, and that range comes from the content. The label
    // therefore gets its fixed height of 600 and is set on the area before this.
    area->verticalScrollBar()->setValue(120);
    return area;
}

// The toolkit's own tool tip, styled from the sheet of the widget it is shown for.
QImage toolTip()
{
    QWidget host;
    host.setObjectName(u"halvoranHome"_s);
    host.setStyleSheet(homeStyleSheet());
    host.setPalette(darkPalette());
    host.resize(200, 60);
    host.show();
    QToolTip::showText(host.mapToGlobal(QPoint(10, 10)), u"Survival with friends on the big server, season 14"_s, &host);
    // QTipLabel is private to Qt and can't be named as a type here, so the tip is looked for among
    // the top-level windows by its class name.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qstrcmp(window->metaObject()->className(), "QTipLabel") != 0 || !window->isVisible())
            continue;
        QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        // A new QImage holds undefined pixels, so it is filled before the tip is painted over it.
        image.fill(QColor(0x11, 0x12, 0x14));
        window->render(&image);
        QToolTip::hideText();
        return image;
    }
    // Reached when no visible tip was found; the null image stands for the failed picture.
    return QImage();
}

// The combo box with its list open as the window shows it: the combo box's own pop-up, styled by
// the sheet's rule for it, painted where it opens.
QImage comboListOpen()
{
    QWidget host;
    host.setObjectName(u"halvoranHome"_s);
    host.setAttribute(Qt::WA_StyledBackground);
    applyWindowTheme(&host, homeStyleSheet());
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(16, 16, 16, 16);
    auto *combo = new QComboBox(&host);
    combo->addItems({u"Fabric"_s, u"Vanilla"_s, u"Quilt"_s, u"NeoForge"_s});
    combo->setCurrentIndex(1);
    combo->setFixedWidth(240);
    layout->addWidget(combo);
    layout->addStretch(1);
    // The width is the 240 of the combo box plus a margin of 16 on each side. The list is a window
    // of its own and is not part of this shot, so it is painted on afterwards.
    QImage image = shotOfShownWindow(host, QSize(272, 240));
    if (image.isNull())
        return image;
    combo->showPopup();
    QWidget *popup = combo->view()->window();
    if (!QTest::qWaitForWindowExposed(popup))
        return QImage();
    // Row 2, "Quilt", becomes current in the list only. The combo box itself keeps "Vanilla" from
    // index 1, so the picture shows a highlighted row that differs from the chosen value.
    combo->view()->setCurrentIndex(combo->model()->index(2, 0));
    QCoreApplication::processEvents();
    QPainter painter(&image);
    // The offset is the list's place relative to the host. With the host at (100, 100) and the
    // list at (116, 150) on the screen, it is painted at (16, 50).
    popup->render(&painter, popup->mapToGlobal(QPoint(0, 0)) - host.mapToGlobal(QPoint(0, 0)));
    painter.end();
    combo->hidePopup();
    return image;
}

// Writes the lines straight into the view's document through formatConsoleLine, covering launcher
// lines, a retry, and game lines at INFO, WARN and ERROR level.
QWidget *formattedConsole()
{
    auto *panel = new ConsolePanel(nullptr, ConsolePanel::PageMode, nullptr);
    QTextDocument *document = panel->view->document();
    const QList<std::pair<QString, QString>> lines = {
        {u"launcher"_s, u"Halvoran Launcher 3.3 (build 323) ready"_s},
        {u"launcher"_s, u"Resolving Fabric 0.16.9 for 1.21.1"_s},
        {u"launcher"_s, u"retrying… mods manifest (attempt 2/5): Connection refused"_s},
        {u"game"_s, u"[23:41:09] [main/INFO]: Setting user: Alexandra"_s},
        {u"game"_s, u"[23:41:11] [Render thread/WARN]: Missing sound for event: minecraft:entity.bee.loop"_s},
        {u"game"_s, u"[23:41:12] [Render thread/ERROR]: Failed to load texture: halvoran:textures/gui/missing.png"_s},
        {u"game"_s, u"[23:41:13] [Render thread/INFO]: Created: 1024x512x4 minecraft:textures/atlas/blocks.png-atlas"_s},
    };
    // Only game lines carry the "#1" tag; launcher lines pass a null string in its place.
    for (const auto &[source, text] : lines)
        formatConsoleLine(document, source, text, source == u"game"_s ? u"#1"_s : QString(), QColor(0x4a, 0xde, 0x80));
    panel->setState(u"Running"_s, QColor(0x4a, 0xde, 0x80));
    return panel;
}

// The entries are functions because the shelf is built during static initialisation, when there is
// no QApplication yet and a widget can't be created.
const GalleryShelf shelf({
    {u"skin-view-rest"_s, [] { return shotOfWidget(skinView(0), QSize(200, 300)); }},
    {u"skin-view-turned"_s, [] { return shotOfWidget(skinView(40), QSize(200, 300)); }},
    {u"status-chip-pulse-mid"_s, [] { return shotOfWidget(pulsingChip()); }},
    {u"night-sky-shooting-star"_s, [] { return shotOfWidget(skyWithShootingStar(), QSize(600, 320)); }},
    {u"play-button-shine-mid-sweep"_s, [] { return shotOfWidget(playButtonMidSweep()); }},
    {u"instance-popup-scrolled-long-names"_s, [] { return shotOfWidget(scrolledSwitcher()); }},
    {u"theme-menu"_s, [] { return shotOfWidget(menu()); }},
    {u"theme-scroll-bars"_s, [] { return shotOfWidget(scrollBars(), QSize(280, 180)); }},
    {u"theme-tool-tip"_s, [] { return toolTip(); }},
    {u"theme-combo-list-open"_s, [] { return comboListOpen(); }},
    {u"console-panel-formatted-lines"_s, [] { return shotOfWidget(formattedConsole(), QSize(900, 300)); }},
});

} // namespace
