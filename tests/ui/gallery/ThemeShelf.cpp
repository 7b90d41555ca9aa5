// Gallery pictures of the theme, the icon set, instance icons, faces, badges and the artwork.
#include "Gallery.h"

#include "ui/theme/IconCache.h"
#include "ui/theme/IconSet.h"
#include "ui/theme/MoonLogo.h"
#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"
#include "ui/widgets/Badges.h"
#include "ui/widgets/BrandGlyphs.h"
#include "ui/widgets/CardKit.h"
#include "ui/widgets/Faces.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/WidgetFactories.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Lays out samples of the theme's widgets and pixmaps so that each look can be seen in one
// picture. Widget samples are assembled by helpers, several of them through row and column, and go
// to shotOfWidget; icons, faces and artwork are gathered as pixmaps and go to shotOfPixmaps. The
// shelf at the end names each picture and holds a lambda for it, which delays all widget and
// pixmap work until the picture is taken, since neither may be created before the application
// object exists.
QImage resourcePicture(const QString &name)
{
    // QImage reports no error for a file it cannot load: a wrong name yields a null image.
    return QImage(u":/halvoran/"_s + name);
}

QList<QPixmap> allIcons(const QColor &colour)
{
    QStringList names = iconNames();
    // Sorting makes an icon's place depend on its name alone, not on the order iconNames returns.
    // A new icon still shifts those that sort after it.
    names.sort();
    QList<QPixmap> pixmaps;
    for (const QString &name : names)
        pixmaps.append(iconPixmap(name, colour, 24, 2.0));
    return pixmaps;
}

// Layout can be any layout class that takes its parent widget in the constructor and has
// addWidget, as QHBoxLayout and QVBoxLayout do. Adding a widget to the layout makes it a child of
// the container, so callers may pass widgets without a parent and need to keep just the returned
// one.
template <typename Layout>
QWidget *lineUp(std::initializer_list<QWidget *> widgets)
{
    auto *container = new QWidget;
    auto *layout = new Layout(container);
    // With no margins, a row nested in a column lines up with the column's edge instead of being
    // indented once per level.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    return container;
}

QWidget *row(std::initializer_list<QWidget *> widgets)
{
    return lineUp<QHBoxLayout>(widgets);
}

QWidget *column(std::initializer_list<QWidget *> widgets)
{
    return lineUp<QVBoxLayout>(widgets);
}

// One set of buttons serves three pictures: (false, true) at rest, (true, true) pressed and
// (false, false) disabled.
QWidget *buttons(bool down, bool enabled)
{
    QPushButton *primary = makeButton(u"Play"_s, "halvoranPrimary", nullptr, u"play"_s, 34);
    QPushButton *secondary = makeButton(u"View library"_s, "halvoranSecondary", nullptr, u"library"_s, 32);
    QPushButton *hot = makeButton(u"Update"_s, "halvoranSecondary", nullptr, u"download"_s, 32);
    // The hot button is created with the same style name as the secondary one, so this call is
    // what sets it apart.
    makeHot(hot);
    QPushButton *danger = makeButton(u"Delete"_s, "halvoranDanger", nullptr, u"trash"_s, 32);
    for (QPushButton *button : {primary, secondary, hot, danger}) {
        // setDown changes just the look; it emits neither pressed nor clicked.
        button->setDown(down);
        button->setEnabled(enabled);
    }
    return row({primary, secondary, hot, danger});
}

QWidget *inputs(bool enabled)
{
    auto *edit = new QLineEdit(u"Survival world"_s);
    auto *empty = new QLineEdit;
    // The placeholder shows only while the field is empty, so this field gets no text.
    empty->setPlaceholderText(u"Search"_s);
    auto *combo = new QComboBox;
    combo->addItems({u"Fabric"_s, u"Vanilla"_s});
    auto *spin = new QSpinBox;
    // The range has to come before the value. A QSpinBox starts with 0 to 99, so 4096 set first
    // would be cut to 99 and then raised to 512 by the new range.
    spin->setRange(512, 16384);
    spin->setValue(4096);
    auto *checked = new QCheckBox(u"Keep the launcher open"_s);
    checked->setChecked(true);
    auto *unchecked = new QCheckBox(u"Show snapshots"_s);
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(60);
    QWidget *all = column({row({edit, empty}), row({combo, spin}), row({checked, unchecked}), slider});
    // Disabling the container disables the controls inside it as well, so they need no calls of
    // their own. This has to act on the outermost widget to reach the nested rows.
    all->setEnabled(enabled);
    all->setFixedWidth(420);
    return all;
}

QWidget *labels()
{
    // Labels made here differ in nothing but text and object name, so a different look in the
    // picture comes from the name.
    const auto label = [](const QString &text, const char *name) {
        auto *widget = new QLabel(text);
        widget->setObjectName(QLatin1StringView(name));
        return widget;
    };
    // The section label and the divider come from the theme's own factories. They are given no
    // parent because column adopts them.
    return column({label(u"Play Halvoran"_s, "halvoranHeroTitle"), label(u"Good evening"_s, "halvoranGreeting"),
                   makeSectionLabel(u"Instances"_s, nullptr, "halvoranSection"),
                   label(u"Your instances"_s, "halvoranSectionTitle"), label(u"Settings"_s, "halvoranPageTitle"),
                   label(u"Everything about the launcher"_s, "halvoranPageSub"),
                   label(u"Saved a moment ago"_s, "halvoranRowCaption"), makeDivider(nullptr),
                   label(u"Java 17 is ready"_s, "halvoranToast")});
}

// Every text look of the theme, each saying its name.
QWidget *textLooks()
{
    // The table is written by hand. A value added to TextLook stays out of the picture until it
    // gets a line here.
    const struct {
        QString name;
        TextLook look;
    } looks[] = {
        {u"Heading"_s, TextLook::Heading},     {u"Card title"_s, TextLook::CardTitle},
        {u"Panel title"_s, TextLook::PanelTitle}, {u"Item title"_s, TextLook::ItemTitle},
        {u"Entry name"_s, TextLook::EntryName}, {u"Row title"_s, TextLook::RowTitle},
        {u"Strong"_s, TextLook::Strong},       {u"Quiet"_s, TextLook::Quiet},
        {u"Detail"_s, TextLook::Detail},       {u"Hint"_s, TextLook::Hint},
        {u"Caption"_s, TextLook::Caption},     {u"Faint"_s, TextLook::Faint},
    };
    auto *all = new QWidget;
    auto *layout = new QVBoxLayout(all);
    // The binding splits each element into its two members by position, so the order of name and
    // look in the struct matters.
    for (const auto &[name, look] : looks)
        layout->addWidget(makePlainLabel(name, look, all));
    return all;
}

// The card kit: a card with its title, rows, a divider, an info row, a hint and a button.
QWidget *cardKit()
{
    auto *page = new QWidget;
    // This local variable hides the function column for the rest of the body.
    auto *column = new QVBoxLayout(page);
    QFrame *card = makeCard(page);
    QVBoxLayout *layout = makeCardLayout(card);
    layout->addWidget(makeCardTitle(u"Change version"_s, card));
    auto *name = new QLineEdit(u"Sky Islands"_s);
    // The width is fixed so that the field keeps its size whatever room the row offers.
    name->setFixedWidth(200);
    layout->addWidget(makeCardRow(u"Name"_s, u"Shown in the sidebar."_s, name, card));
    layout->addWidget(makeDivider(card));
    layout->addWidget(makeInfoRow(u"Game version"_s, u"1.20.1"_s, card));
    layout->addWidget(makeHint(u"Worlds and settings are kept."_s, card, true));
    addCardButton(layout, u"Open folder"_s, u"folder"_s, Qt::AlignLeft);
    column->addWidget(card);
    // makeSectionCard gets the address of this pointer to hand back the layout inside the new
    // card. It has to run before the addCardButton call below, which would otherwise be given
    // null.
    QVBoxLayout *section = nullptr;
    column->addWidget(makeSectionCard(u"Community"_s, page, &section));
    addCardButton(section, u"Join our Discord"_s, u"globe"_s);
    page->setFixedWidth(460);
    return page;
}

QWidget *dialogControls()
{
    auto *tabs = new QTabWidget;
    // The first tab added to a QTabWidget becomes the current one, so its page is the one in view.
    // The other two need a tab but no content.
    tabs->addTab(new QLabel(u"General settings"_s), u"General"_s);
    tabs->addTab(new QWidget, u"Java"_s);
    tabs->addTab(new QWidget, u"Mods"_s);
    auto *group = new QGroupBox(u"Memory"_s);
    auto *groupLayout = new QVBoxLayout(group);
    auto *first = new QRadioButton(u"Automatic"_s);
    // Radio buttons with the same parent exclude one another, so checking this one leaves "Fixed"
    // unchecked.
    first->setChecked(true);
    groupLayout->addWidget(first);
    groupLayout->addWidget(new QRadioButton(u"Fixed"_s));
    auto *progress = new QProgressBar;
    // A QProgressBar runs from 0 to 100 unless told otherwise, so this reads as 42 percent.
    progress->setValue(42);
    auto *ok = new QPushButton(u"OK"_s);
    ok->setDefault(true);
    auto *checkedButton = new QPushButton(u"Pinned"_s);
    // setChecked has no effect on a button that is not checkable, so this line must come first.
    checkedButton->setCheckable(true);
    checkedButton->setChecked(true);
    QWidget *all = column({tabs, group, progress, row({new QPushButton(u"Cancel"_s), checkedButton, ok})});
    all->setFixedWidth(420);
    return all;
}

// The dialog controls are the one entry that passes a style sheet, dialogStyleSheet; the other
// widget pictures leave that argument out. Their empty QSize merely fills the place before it.
const GalleryShelf shelf({
    {u"theme-icons-muted"_s, [] { return shotOfPixmaps(allIcons(mutedTextColor), 11); }},
    {u"theme-icons-accent"_s, [] { return shotOfPixmaps(allIcons(accentLightColor), 11); }},
    {u"theme-icons-large"_s,
     [] {
         QList<QPixmap> pixmaps;
         for (const QString &name : {u"home"_s, u"settings"_s, u"wrench"_s, u"rocket"_s, u"link"_s,
                                     u"palette"_s, u"puzzle"_s, u"refresh"_s})
             pixmaps.append(iconPixmap(name, textColor, 64, 2.0));
         return shotOfPixmaps(pixmaps, 4);
     }},
    {u"theme-moon-logo"_s,
     [] { return shotOfPixmaps({moonPixmap(18, 2.0), moonPixmap(24, 2.0), moonPixmap(48, 2.0), moonPixmap(96, 2.0)}, 4); }},
    {u"theme-buttons"_s, [] { return shotOfWidget(buttons(false, true)); }},
    {u"theme-buttons-pressed"_s, [] { return shotOfWidget(buttons(true, true)); }},
    {u"theme-buttons-disabled"_s, [] { return shotOfWidget(buttons(false, false)); }},
    {u"theme-inputs"_s, [] { return shotOfWidget(inputs(true)); }},
    {u"theme-inputs-disabled"_s, [] { return shotOfWidget(inputs(false)); }},
    {u"theme-labels"_s, [] { return shotOfWidget(labels()); }},
    {u"theme-text-looks"_s, [] { return shotOfWidget(textLooks()); }},
    {u"theme-card-kit"_s, [] { return shotOfWidget(cardKit()); }},
    {u"theme-dialog-controls"_s, [] { return shotOfWidget(dialogControls(), QSize(), dialogStyleSheet()); }},
    {u"instance-icons"_s,
     [] {
         // The moon comes first under its own name, followed by one icon for each key. The list
         // grows with instanceIconKeys, with no change here.
         QList<QPixmap> pixmaps{renderInstanceIcon(u"moon"_s, u"Halvoran"_s, 48, QString(), 2.0)};
         for (const QString &key : instanceIconKeys())
             pixmaps.append(renderInstanceIcon(key, u"Survival"_s, 48, QString(), 2.0));
         return shotOfPixmaps(pixmaps, 8);
     }},
    {u"instance-letter-tiles"_s,
     [] {
         // The names try different beginnings for a letter tile: upper and lower case, an accented
         // letter, and "!!!", which has no letter at all.
         QList<QPixmap> pixmaps;
         for (const QString &name : {u"Survival"_s, u"abc"_s, u"Creative"_s, u"Modded 1.20"_s, u"!!!"_s,
                                     u"\u00e9t\u00e9"_s, u"Zeta"_s, u"quilt"_s})
             pixmaps.append(renderInstanceIcon(u"letter"_s, name, 48, QString(), 2.0));
         return shotOfPixmaps(pixmaps, 8);
     }},
    {u"faces-and-avatars"_s,
     [] {
         // One skin feeds both face renderers, so their results can be compared side by side. The
         // null pixmaps further down leave roundAvatar just a name to work with. One of those
         // names starts with an emoji, which takes two QChars, so cutting after the first would
         // split the character.
         const QImage skin = resourcePicture(u"steve.png"_s);
         return shotOfPixmaps({faceFromSkin(skin, 48, 0), renderFaceAvatar(skin, 48),
                               roundAvatar(QPixmap(), u"zed"_s, 48, accentColor, 2.0),
                               roundAvatar(QPixmap(), u"\U0001F600bob"_s, 48, discordColor, 2.0),
                               roundAvatar(QPixmap::fromImage(resourcePicture(u"halvoran-avatar.png"_s)),
                                           u"x"_s, 48, Qt::black, 2.0),
                               makeIconTile(u"image"_s, 48, 2.0),
                               makeRoundedThumbnail(resourcePicture(u"news-mac.jpg"_s), 48, 10, 2.0)},
                              7);
     }},
    {u"badges"_s,
     [] {
         // This badge is built apart from the others because it carries a check icon; the plain
         // ones pass an empty pixmap.
         auto *withIcon = makeBadge(u"Linked"_s, successColor, nullptr, 30,
                                    iconPixmap(u"check"_s, successColor, 12, 2.0));
         return shotOfWidget(row({makeBadge(u"Running"_s, successColor, nullptr, 30, QPixmap()),
                                  makeBadge(u"Pending"_s, warningColor, nullptr, 30, QPixmap()),
                                  makeBadge(u"Failed"_s, errorColor, nullptr, 30, QPixmap()), withIcon,
                                  makeDiscordBadge(nullptr, 28, 16),
                                  makeIconBadge(u"server"_s, accentLightColor, withAlpha(accentColor, 40), nullptr, 32, 16),
                                  makeSecondaryIconButton(u"folder"_s, u"Open folder"_s, nullptr, 34, mutedTextColor)}));
     }},
    {u"brand-glyphs"_s,
     [] {
         // The Discord logo appears twice to show that its colour is chosen by the caller.
         return shotOfPixmaps({microsoftLogoPixmap(32, 2.0), discordLogoPixmap(32, discordColor, 2.0),
                               discordLogoPixmap(32, textColor, 2.0)},
                              3);
     }},
    {u"artwork"_s,
     [] {
         QList<QPixmap> pixmaps;
         // Each picture is fitted into a 192 x 192 square with its proportions kept: one of 512 x
         // 256 would come out as 192 x 96.
         for (const QString &name : {u"app-icon.png"_s, u"halvoran-plus-badge.png"_s, u"halvoran-avatar.png"_s,
                                     u"halvoran-coin.png"_s})
             pixmaps.append(QPixmap::fromImage(resourcePicture(name).scaled(192, 192, Qt::KeepAspectRatio,
                                                                             Qt::SmoothTransformation)));
         return shotOfPixmaps(pixmaps, 4);
     }},
    {u"artwork-news"_s, [] { return shotOfPixmaps({QPixmap::fromImage(resourcePicture(u"news-mac.jpg"_s))}, 1); }},
});

} // namespace
