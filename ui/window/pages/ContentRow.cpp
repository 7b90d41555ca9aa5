/*
 * Builds one row of the content list from a Look and passes presses of its controls on through
 * Actions. Everything shown is settled in the constructor and there is no way to update it later,
 * so a changed file needs a new row; only the icon may arrive afterwards. The handlers keep their
 * own copies of the path, version and callbacks. control() and controlKind() translate between
 * widgets and kinds, which lets the focus be carried from an old row to its replacement.
 */
#include "ui/window/pages/ContentRow.h"

#include "ui/widgets/Badges.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/Faces.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/ToggleSwitch.h"
#include "ui/widgets/WidgetFactories.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int iconSize = 40;
constexpr double pictureRatio = 2.0;

// The row's texts are the content tab's.
QString tabText(const char *text)
{
    // The context has to match the one the translations are filed under, or translate() hands back
    // the source text.
    return QCoreApplication::translate("ContentTab", text);
}

} // namespace

ContentRow::ContentRow(const Look &look, const QPixmap &placeholder, const Actions &actions,
                       QWidget *parent)
    : HoverRow(parent)
    , m_path(look.entry.path)
{
    const ContentEntry &entry = look.entry;
    // The row itself does nothing; its switch and buttons take the clicks and the focus.
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(height);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(12);

    auto *icon = new QLabel(this);
    icon->setFixedSize(iconSize, iconSize);
    const bool dim = !entry.enabled;
    // Stays in place when there is no address, no loader or only a null image.
    icon->setPixmap(placeholder);
    const QString iconUrl = look.meta.value("icon_url"_L1).toString();
    if (!iconUrl.isEmpty() && actions.loadImage) {
        // The picture can arrive after a reload has deleted this row; the QPointer is null by then
        // and the image is dropped. The dimming is captured as well, because the loaded picture
        // replaces a placeholder that was already dimmed.
        actions.loadImage(iconUrl, [label = QPointer(icon), dim](const QImage &image) {
            if (label && !image.isNull())
                label->setPixmap(
                    halfFaded(makeRoundedThumbnail(image, iconSize, 10, pictureRatio), dim));
        });
    }
    layout->addWidget(icon);

    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    ElidingLabel *title = makeElidingLabel(look.title, {}, this);
    title->setObjectName(entry.enabled ? u"halvoranContentTitle"_s : u"halvoranContentTitleDim"_s);
    text->addWidget(title);
    // Each step wraps the text made so far, so the order shapes the result: version "1.2" in world
    // "Alps", disabled, reads "Disabled · 1.2 · world Alps". A removal comes last and replaces all
    // of it.
    QString subtitle = look.meta.value("version_number"_L1).toString();
    if (subtitle.isEmpty())
        subtitle = QFileInfo(entry.path).fileName();
    if (!entry.world.isEmpty())
        subtitle = tabText("%1 · world %2").arg(subtitle, entry.world);
    if (!entry.enabled)
        subtitle = tabText("Disabled · %1").arg(subtitle);
    if (look.removing)
        subtitle = tabText("Removing…");
    ElidingLabel *caption = makeElidingLabel(subtitle, {}, this);
    caption->setObjectName(u"halvoranRowCaption"_s);
    text->addWidget(caption);
    layout->addLayout(text, 1);

    const bool locked = look.pending || look.running || look.removing;
    // A pending instance gets no Update button at all, so m_update stays null and control()
    // reports none. A running game or a removal only disables the button.
    if (!look.update.isEmpty() && !look.pending) {
        QPushButton *updateButton =
            makeButton(tabText("Update"), "halvoranSecondary", this, u"download"_s, 30);
        updateButton->setToolTip(plainToolTip(
            tabText("Update to %1").arg(look.update.value("version_number"_L1).toString())));
        // The theme tints an offered update while it can be pressed.
        updateButton->setProperty("offer", true);
        updateButton->setEnabled(!look.running && !look.removing);
        // Copies what it needs, since look is a reference to the caller's data and need not live
        // until the click.
        QObject::connect(updateButton, &QPushButton::clicked, this,
                         [update = actions.update, path = entry.path, version = look.update] {
                             if (update)
                                 update(path, version);
                         });
        layout->addWidget(updateButton);
        m_update = updateButton;
    }

    auto *toggle = new ToggleSwitch(this);
    // Set before toggled is connected, so showing the initial state can't ask the tab to switch
    // the file.
    toggle->setCheckedWithoutAnimation(entry.enabled);
    // A folder can't be switched, yet it can still be removed: Remove below depends on locked
    // alone.
    toggle->setEnabled(!locked && !entry.isFolder);
    toggle->setToolTip(look.running    ? tabText("Close Minecraft to change content")
                       : look.removing ? tabText("Can't be changed while it's being removed")
                       : entry.enabled ? tabText("Disable")
                                       : tabText("Enable"));
    QObject::connect(toggle, &ToggleSwitch::toggled, this,
                     [setEnabled = actions.setEnabled, path = entry.path](bool on) {
                         if (setEnabled)
                             setEnabled(path, on);
                     });
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    m_switch = toggle;

    QPushButton *removeButton =
        makeSecondaryIconButton(u"trash"_s,
                                look.removing ? tabText("Moving to .halvoran-trash…")
                                              : tabText("Remove (moved to .halvoran-trash)"),
                                this, 32, QColor(255, 138, 138));
    removeButton->setEnabled(!locked);
    // Takes the game folder the row was built for, so the removal doesn't depend on which instance
    // is selected when the button is pressed.
    QObject::connect(removeButton, &QPushButton::clicked, this,
                     [remove = actions.remove, path = entry.path, gameDir = look.gameDir] {
                         if (remove)
                             remove(path, gameDir);
                     });
    layout->addWidget(removeButton, 0, Qt::AlignVCenter);
    m_remove = removeButton;
}

QWidget *ContentRow::control(Control kind) const
{
    switch (kind) {
    case Control::Update:
        return m_update;
    case Control::Switch:
        return m_switch;
    case Control::Remove:
        return m_remove;
    case Control::None:
        break;
    }
    return nullptr;
}

ContentRow::Control ContentRow::controlKind(const QWidget *widget) const
{
    // A row without an update has a null m_update; without the check for null, a null widget would
    // be taken for Update.
    for (const Control kind : {Control::Update, Control::Switch, Control::Remove})
        if (widget && widget == control(kind))
            return kind;
    return Control::None;
}

QPixmap ContentRow::halfFaded(const QPixmap &picture, bool fade)
{
    if (!fade)
        return picture;
    // size() counts device pixels, so an 80 by 80 picture with ratio 2 needs a canvas of 80 by 80.
    // The ratio is set before painting starts, so that the picture, drawn as 40 by 40 logical
    // units, fills it exactly.
    QPixmap faded(picture.size());
    faded.setDevicePixelRatio(picture.devicePixelRatio());
    // A new pixmap's content is undefined, and the half-opaque drawing would let it show through.
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.5);
    painter.drawPixmap(0, 0, picture);
    return faded;
}
