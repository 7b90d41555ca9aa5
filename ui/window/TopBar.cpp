/*
 * The constructor lays the bar out from left to right and takes the chip, the update pill and the
 * Discord button from the Host, so those three functions must be set, and what they need must
 * exist, before the bar is made. The remaining Host functions are called only on a click.
 * Afterwards the window drives the bar through the show methods: the account and the waiting
 * sign-in are kept as two flags, and placeSignIn() works out from both what the sign-in button and
 * the chip do.
 */
#include "ui/window/TopBar.h"

#include "core/BuiltinSettings.h"
#include "core/Paths.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/BrandGlyphs.h"
#include "ui/widgets/ClickRow.h"
#include "ui/widgets/CompactToolButtons.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/StatusChip.h"
#include "ui/window/FolderOpening.h"
#include "ui/window/PageKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTime>
#include <QToolButton>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One shortcut of the bar: with a menu it opens the menu, else it runs the action.
QToolButton *addShortcut(QWidget *bar, const QString &text, const QString &iconName, QMenu *menu,
                         const std::function<void()> &action)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(u"halvoranSecondary"_s);
    button->setText(text);
    button->setIcon(makeIcon(iconName, textColor, 16));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedHeight(36);
    button->setCursor(Qt::PointingHandCursor);
    // InstantPopup opens the menu on a press, so the action is left unconnected and callers with a
    // menu may pass an empty one. Without a menu the action must be callable, since calling an
    // empty std::function throws.
    if (menu) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
    } else {
        QObject::connect(button, &QToolButton::clicked, bar, [action] { action(); });
    }
    // Relies on the bar already having its layout, which the constructor installs before it adds
    // any shortcut.
    bar->layout()->addWidget(button);
    return button;
}

} // namespace

TopBar::TopBar(Host host, QWidget *parent)
    : QWidget(parent)
    , m_host(std::move(host))
{
    setObjectName(u"halvoranTopBar"_s);
    setFixedHeight(68);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(28, 14, 24, 8);
    row->setSpacing(10);

    // In a crowded bar it keeps about "Good evening" and elides the rest.
    auto *greeting = new ElidingLabel(this);
    greeting->minimumTextWidth = 120;
    // The member is a plain QLabel pointer, so what only ElidingLabel has is set through the local
    // one first. The account's name is handled the same way.
    m_greeting = greeting;
    m_greeting->setObjectName(u"halvoranGreeting"_s);
    row->addWidget(m_greeting);

    buildAccountRow();
    row->addWidget(m_accountRow);

    m_signIn = new QPushButton(tr("  Sign in with Microsoft"), this);
    m_signIn->setObjectName(u"halvoranPrimary"_s);
    m_signIn->setCursor(Qt::PointingHandCursor);
    m_signIn->setMinimumHeight(36);
    m_signIn->setIcon(QIcon(microsoftLogoPixmap(16, 2.0)));
    m_signIn->setIconSize(QSize(16, 16));
    connect(m_signIn, &QPushButton::clicked, this, [this] { m_host.signIn(); });
    row->addWidget(m_signIn);

    // Status texts (sign-in results, mod-set updates, launches) need somewhere to show.
    m_chip = m_host.buildStatusChip(this);
    row->addWidget(m_chip);
    // Possible only from here on, because placeSignIn() uses both the sign-in button and the chip.
    // The stretch after it pushes all that follows to the right edge.
    placeSignIn();
    row->addStretch();

    row->addWidget(m_host.buildUpdatePill(this));
    row->addSpacing(6);

    row->addWidget(m_host.buildDiscordButton(this));

    QToolButton *addInstance = addShortcut(this, tr("Add instance"), u"plus"_s, nullptr,
                                           [this] { m_host.showPage(PageKey::newInstance); });

    // Parented to the bar because QToolButton::setMenu() does not take ownership of a menu.
    auto *folders = new QMenu(this);
    folders->addAction(tr("Instances"), this,
                       [] { openFolder(Paths::dataDir() + "/instances"_L1); });
    // The folder is asked for at the click, so the entry follows whichever instance is selected by
    // then.
    folders->addAction(tr("This instance"), this,
                       [this] { openFolder(m_host.selectedGameDir()); });
    folders->addAction(tr("Launcher folder"), this, [] { openFolder(Paths::dataDir()); });
    folders->addAction(tr("Logs"), this, [] { openFolder(Paths::logsDir()); });
    QToolButton *folderButton = addShortcut(this, tr("Folders"), u"folder"_s, folders, {});

    QToolButton *settings = addShortcut(this, tr("Settings"), u"settings"_s, nullptr,
                                        [this] { m_host.showPage(PageKey::settings); });

    auto *help = new QMenu(this);
    // The entry's text is just the host name from the web address, without scheme or path.
    help->addAction(QUrl(BuiltinSettings::makerWebSite()).host(), this, &openMakerWebSite);
    help->addAction(tr("Open console"), this, [this] { m_host.showPage(PageKey::console); });
    QToolButton *helpButton = addShortcut(this, tr("Help"), u"globe"_s, help, {});
    // Just these four buttons are handed over, so a new shortcut has to join the list to give up
    // its text with the others.
    compactWhenNarrow(this, {addInstance, folderButton, settings, helpButton});
}

TopBar::~TopBar() = default;

void TopBar::buildAccountRow()
{
    m_accountRow = new ClickRow(this);
    m_accountRow->setObjectName(u"halvoranAccountRow"_s);
    m_accountRow->setFixedHeight(36);
    auto *layout = new QHBoxLayout(m_accountRow);
    layout->setContentsMargins(5, 4, 10, 4);
    layout->setSpacing(8);
    m_accountAvatar = new QLabel(m_accountRow);
    m_accountAvatar->setFixedSize(26, 26);
    layout->addWidget(m_accountAvatar);
    auto *name = new ElidingLabel(m_accountRow);
    // An account name is outside text; as plain text, characters such as < and & show as they are
    // and are not read as markup.
    name->setTextFormat(Qt::PlainText);
    name->minimumTextWidth = 64;
    m_accountName = name;
    m_accountName->setObjectName(u"halvoranRowName"_s);
    layout->addWidget(m_accountName);
    auto *onlineDot = new QLabel(m_accountRow);
    onlineDot->setObjectName(u"halvoranOnlineDot"_s);
    onlineDot->setFixedSize(8, 8);
    layout->addWidget(onlineDot);
    auto *chevron = new QLabel(m_accountRow);
    chevron->setPixmap(iconPixmap(u"chevron-down"_s, mutedTextColor, 16, 2.0));
    layout->addWidget(chevron);
    // Lets clicks on the picture, name, dot and chevron reach the row itself, whose onClick
    // answers them. The loop has to stay after the last child is made, or a later one would
    // swallow its clicks.
    for (QWidget *child : m_accountRow->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_accountRow->onClick = [this] { m_host.showAccountSwitcher(); };
}

void TopBar::showGreeting(const QString &playerName)
{
    // The hour is read once per call, so the words change only when this is called again. Hours 0
    // to 11 give morning, 12 to 17 afternoon and 18 to 23 evening; with the name Alex, 18:00 reads
    // "Good evening, Alex".
    const int hour = QTime::currentTime().hour();
    const QString greeting = hour < 12   ? tr("Good morning")
                             : hour < 18 ? tr("Good afternoon")
                                         : tr("Good evening");
    m_greeting->setText(playerName.isEmpty() ? greeting : greeting + u", "_s + playerName);
}

void TopBar::showSignInWaiting(bool waiting)
{
    m_signInWaiting = waiting;
    placeSignIn();
}

void TopBar::placeSignIn()
{
    // Signed out with no sign-in waiting shows the button and takes the chip's reserved room away.
    // Once a sign-in waits or an account is there, the button goes and the chip gets its room
    // back.
    const bool shown = !m_signedIn && !m_signInWaiting;
    m_signIn->setVisible(shown);
    m_chip->setKeepsRoomForWork(!shown);
}

void TopBar::showAccount(const QString &name, const QPixmap &face)
{
    const bool signedIn = !name.isEmpty();
    // Stored before placeSignIn(), which reads it. Signing in hides the button even if the waiting
    // flag is still set.
    m_signedIn = signedIn;
    m_accountRow->setVisible(signedIn);
    placeSignIn();
    // The old name and face stay in the hidden row; the next sign-in overwrites them before they
    // can be of use.
    if (!signedIn)
        return;
    m_accountName->setText(name);
    m_accountRow->setToolTip(plainToolTip(name)); // the name may be cut short in a crowded bar
    // The row has no text of its own, so screen readers are given the name here.
    m_accountRow->setAccessibleName(name);
    showFace(face);
}

void TopBar::showFace(const QPixmap &face)
{
    // Changes the picture alone, so a face that arrives late need not repeat the name. The label
    // is fixed at 26 by 26 and QLabel does not scale by default, so the pixmap should come at that
    // size.
    m_accountAvatar->setPixmap(face);
}
