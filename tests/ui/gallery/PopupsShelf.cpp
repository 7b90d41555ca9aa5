// Gallery pictures of the pop-ups, the console panel and the update overlay, each in its states.
#include "Gallery.h"

#include "ui/widgets/AccountPopup.h"
#include "ui/widgets/ConsolePanel.h"
#include "ui/widgets/ConsoleView.h"
#include "ui/widgets/DiscordPopup.h"
#include "ui/widgets/Faces.h"
#include "ui/widgets/HoverRow.h"
#include "ui/widgets/InstancePopup.h"
#include "ui/widgets/SlideBar.h"
#include "ui/widgets/UpdateDialog.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// Each helper here builds one widget from invented data, pushes it into a given state by calling
// its setters or writing its public fields, and returns it as a raw pointer without keeping a
// copy. The entries of the shelf at the end pair a picture name with a lambda that calls a helper
// and passes the result straight to shotOfWidget. The shelf is a namespace-scope constant, so it
// is set up during static initialisation, when no widget may exist yet. The lambdas put off
// building the widgets until a picture is asked for. No state is shared between pictures.
InstanceEntry instance(const QString &name, const QString &subtitle, bool main, bool supported,
                              bool current, bool pending, const QString &iconKey = QString())
{
    InstanceEntry entry;
    // The id is just the name in lower case, so "Create pack" gets "create pack". Names within one
    // popup must therefore differ by more than case, or two entries would share an id.
    entry.id = name.toLower();
    entry.name = name;
    entry.subtitle = subtitle;
    entry.main = main;
    entry.supported = supported;
    entry.current = current;
    entry.pending = pending;
    entry.iconKey = iconKey;
    return entry;
}

QWidget *instancePopup(const QList<InstanceEntry> &entries)
{
    auto *popup = new InstancePopup(nullptr);
    // The popup has no parent whose layout could give it a width, so the width is pinned here; the
    // height stays open.
    popup->setFixedWidth(392);
    popup->setEntries(entries);
    return popup;
}

// The four rows spread the flags out: a main instance that is not current, a current one with an
// icon key of its own, a supported one still pending, and one that is both unsupported and
// pending. The last name is overlong on purpose, to put the row's text under pressure.
QWidget *fullInstancePopup()
{
    return instancePopup({
        instance(u"Halvoran"_s, u"Fabric 0.16.9 · 1.21.1"_s, true, true, false, false),
        instance(u"Skyblock"_s, u"Vanilla 1.20.4"_s, false, true, true, false, u"grass"_s),
        instance(u"Create pack"_s, u"Fabric 0.15.0 · 1.20.1 · copied on first Play"_s, false, true, false, true),
        instance(u"Old Forge pack with a name far too long for the row"_s, u"Forge 1.12.2"_s, false, false, false, true),
    });
}

// Paints just enough of a 64 x 64 skin for an avatar: the 8 x 8 square that starts at (8, 8). Rows
// 8 and 9 take the hair colour and rows 10 to 15 the skin colour.
QPixmap face(const QColor &skin, const QColor &hair)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    // A QImage made from a size starts with undefined pixels, so without this fill the area around
    // the face would hold random data.
    image.fill(Qt::transparent);
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 16; ++x)
            image.setPixelColor(x, y, y < 10 ? hair : skin);
    // The eyes lie on row 12, with white at x 10 and 13 outside and blue at 11 and 12 inside. They
    // have to come after the loop, which paints that row in the skin colour.
    image.setPixelColor(10, 12, Qt::white);
    image.setPixelColor(13, 12, Qt::white);
    image.setPixelColor(11, 12, QColor(0x3b, 0x5b, 0xa8));
    image.setPixelColor(12, 12, QColor(0x3b, 0x5b, 0xa8));
    return renderFaceAvatar(image, 36);
}

// The two flags are independent: withAccounts picks two accounts or an empty list, and
// signInWaiting is passed on either way. Of the two accounts, the first alone has its last field
// set to true.
QWidget *accountPopup(bool withAccounts, bool signInWaiting = false)
{
    auto *popup = new AccountPopup(nullptr);
    QList<SwitcherEntry> entries;
    if (withAccounts) {
        entries = {
            {u"1"_s, u"Alexandra"_s, u"Microsoft account"_s, face(QColor(0xc6, 0x8e, 0x6b), QColor(0x6b, 0x3e, 0x1f)), true},
            {u"2"_s, u"Builder_Tom"_s, u"Microsoft account"_s, face(QColor(0xe0, 0xb0, 0x8a), QColor(0x22, 0x22, 0x22)), false},
        };
    }
    popup->setEntries(entries, signInWaiting);
    return popup;
}

// The names are filled in for each state, even the unlinked ones, so the pictures differ just by
// the arguments. Callers pass a null QString for no error, and leaving out the avatar hands over a
// null pixmap.
QWidget *discordPopup(bool linked, bool waiting, const QString &error, bool inServer, bool booster,
                      const QPixmap &avatar = QPixmap())
{
    auto *popup = new DiscordPopup(nullptr);
    DiscordPopupState state;
    state.linked = linked;
    state.waiting = waiting;
    state.error = error;
    state.inServer = inServer;
    state.booster = booster;
    state.displayName = u"Ada Lovelace"_s;
    state.username = u"ada.l"_s;
    state.accountName = u"Alexandra"_s;
    state.avatar = avatar;
    popup->setState(state);
    return popup;
}

QWidget *consolePanel(int mode)
{
    auto *panel = new ConsolePanel(nullptr, mode, nullptr);
    QTextDocument *document = panel->view->document();
    // The text goes straight into the view's document, so no game or log source has to run for the
    // picture.
    QTextCursor cursor(document);
    const QList<std::pair<QString, QColor>> lines = {
        {u"[23:41:02] LAUNCHER Resolving Fabric 0.16.9 for 1.21.1"_s, QColor(0x9d, 0x92, 0xf2)},
        {u"[23:41:04] LAUNCHER Downloading 12 libraries"_s, QColor(0x9d, 0x92, 0xf2)},
        {u"[23:41:09] INFO     Setting user: Alexandra"_s, QColor(0xec, 0xec, 0xf1)},
        {u"[23:41:11] WARN     Missing sound for event: minecraft:entity.bee.loop"_s, QColor(0xfb, 0xbf, 0x24)},
        {u"[23:41:12] ERROR    Failed to load texture: halvoran:textures/gui/missing.png"_s, QColor(0xfc, 0xa5, 0xa5)},
        {u"[23:41:13] INFO     Created: 1024x512x4 minecraft:textures/atlas/blocks.png-atlas"_s, QColor(0xec, 0xec, 0xf1)},
    };
    for (const auto &[text, colour] : lines) {
        // A new QTextDocument already holds one empty block. Adding a block before the first line
        // too would leave a blank line on top; this way six lines make six blocks.
        if (!document->isEmpty())
            cursor.insertBlock();
        // A fresh format for each line keeps the colour of one line from carrying over into the
        // next.
        QTextCharFormat format;
        format.setForeground(colour);
        cursor.insertText(text, format);
    }
    // Only the drawer picture gets a session in its picker; in page mode the picker is left as the
    // panel made it.
    if (mode == ConsolePanel::DrawerMode) {
        panel->sessionPicker->addItem(u"Halvoran · running"_s);
        panel->sessionPicker->show();
    }
    panel->setState(u"Running"_s, QColor(0x4a, 0xde, 0x80));
    return panel;
}

// Offer has no branch of its own in updateOverlay: it is the dialog as constructed.
enum class UpdateState { Offer, Progress, Error };

// Returns the parent, not the dialog. The dialog is a child of central and is deleted along with
// it.
QWidget *updateOverlay(UpdateState state)
{
    auto *central = new QWidget;
    central->setFixedSize(760, 440);
    auto *dialog = new UpdateDialog(central);
    // The picture is rendered without showing it, so the overlay does not size itself.
    dialog->setGeometry(central->rect());
    if (state == UpdateState::Progress) {
        dialog->progressLabel->setText(u"Downloading update…"_s);
        dialog->buttonRow->hide();
        dialog->progressArea->show();
        // Looks among the direct children of progressArea only; a SlideBar nested deeper would not
        // be moved. The time is in milliseconds.
        for (QObject *child : dialog->progressArea->children())
            if (auto *bar = dynamic_cast<SlideBar *>(child))
                bar->sweepAnimation().setCurrentTime(600); // the segment mid-way
    }
    if (state == UpdateState::Error)
        dialog->showError(u"The installer could not be downloaded: connection refused."_s);
    // The parent is not shown at this point, so this just marks the dialog as a child to be drawn
    // once central is.
    dialog->show();
    return central;
}

QWidget *hoverRow(bool selected, double hover)
{
    auto *row = new HoverRow;
    row->selected = selected;
    // The hover strength is written directly, so the row needs neither a mouse event nor time to
    // ease in.
    row->mouse.hover.value = hover;
    auto *label = new QLabel(selected ? u"Selected row"_s : u"Row"_s, row);
    // The row gets no layout here, so the label is placed by hand. It covers y 16 to 36, which
    // fits the height of 54 that the shelf asks for.
    label->setGeometry(16, 16, 200, 20);
    return row;
}

const GalleryShelf shelf({
    {u"instance-popup"_s, [] { return shotOfWidget(fullInstancePopup()); }},
    {u"instance-popup-main-only"_s,
     [] { return shotOfWidget(instancePopup({instance(u"Halvoran"_s, u"Fabric 0.16.9 · 1.21.1"_s, true, true, true, false)})); }},
    {u"instance-popup-empty"_s, [] { return shotOfWidget(instancePopup({})); }},
    {u"hover-rows"_s, [] { return shotOfWidget(hoverRow(false, 1), QSize(320, 54)); }},
    {u"hover-row-selected"_s, [] { return shotOfWidget(hoverRow(true, 0), QSize(320, 54)); }},
    {u"account-popup"_s, [] { return shotOfWidget(accountPopup(true)); }},
    {u"account-popup-empty"_s, [] { return shotOfWidget(accountPopup(false)); }},
    {u"account-popup-sign-in-waiting"_s, [] { return shotOfWidget(accountPopup(true, true)); }},
    {u"discord-popup-unlinked"_s, [] { return shotOfWidget(discordPopup(false, false, QString(), false, false)); }},
    {u"discord-popup-waiting"_s, [] { return shotOfWidget(discordPopup(false, true, QString(), false, false)); }},
    {u"discord-popup-linked"_s, [] { return shotOfWidget(discordPopup(true, false, QString(), false, false)); }},
    {u"discord-popup-linked-avatar"_s,
     [] {
         // A QPixmap needs a running GUI application, so it is made inside the lambda and not
         // beside the shelf.
         QPixmap avatar(128, 128);
         avatar.fill(QColor(0x2d, 0x9c, 0xdb));
         return shotOfWidget(discordPopup(true, false, QString(), true, false, avatar));
     }},
    {u"discord-popup-linked-waiting"_s, [] { return shotOfWidget(discordPopup(true, true, QString(), false, false)); }},
    {u"discord-popup-linked-badges"_s, [] { return shotOfWidget(discordPopup(true, false, QString(), true, true)); }},
    {u"discord-popup-error"_s,
     [] { return shotOfWidget(discordPopup(false, false, u"Discord did not answer. Try again in a minute."_s, false, false)); }},
    {u"console-panel-page"_s, [] { return shotOfWidget(consolePanel(ConsolePanel::PageMode), QSize(900, 300)); }},
    {u"console-panel-drawer"_s, [] { return shotOfWidget(consolePanel(ConsolePanel::DrawerMode), QSize(1000, 300)); }},
    {u"update-dialog-offer"_s, [] { return shotOfWidget(updateOverlay(UpdateState::Offer)); }},
    {u"update-dialog-progress"_s, [] { return shotOfWidget(updateOverlay(UpdateState::Progress)); }},
    {u"update-dialog-error"_s, [] { return shotOfWidget(updateOverlay(UpdateState::Error)); }},
});

} // namespace
