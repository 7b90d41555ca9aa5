/*
 * Builds a narrow scrolling column of cards for the Minecraft account, the web account, updates,
 * community links and shortcuts. The constructor makes the widgets once and ends in refresh, which
 * asks the Host for the account and the update state and writes captions, avatar and button texts
 * from the answers. A later change therefore shows only when refresh is called again. Clicks go
 * out through the Host, apart from the web site button, which opens its address itself.
 */
#include "ui/window/pages/HomeSideColumn.h"

#include "core/BuiltinSettings.h"
#include "platform/Platform.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/CardKit.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/PageKeys.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The constructor already calls into the host, for the web account card and through refresh, so
// host must be ready to answer when it is passed in.
HomeSideColumn::HomeSideColumn(Host host, QWidget *parent)
    : QScrollArea(parent)
    , m_host(std::move(host))
{
    setObjectName(u"halvoranHomeSide"_s);
    // A narrow window takes some of its width for the hero before anything is cut.
    setMinimumWidth(264);
    setMaximumWidth(304);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Transparent and frameless through the window's sheet, which styles every scroll area so.
    auto *content = new QWidget(viewport());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 28, 28);
    column->setSpacing(12);
    // Handed over while empty: the scroll area measures what it is given and lays it out at that
    // size, a pass the window's own layout repeats at the real size.
    setWidget(content);

    // Each makeSectionCard call points this at the new card's layout, so what is added next goes
    // into the card made last.
    QVBoxLayout *card = nullptr;
    column->addWidget(makeSectionCard(tr("Minecraft account"), content, &card));
    auto *who = new QHBoxLayout;
    who->setSpacing(10);
    m_avatar = new QLabel(content);
    m_avatar->setFixedSize(40, 40);
    m_avatar->setAlignment(Qt::AlignCenter);
    who->addWidget(m_avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    // A long player name is cut with an ellipsis rather than widen the card past the column.
    m_accountName = makeElidingLabel(QString(), content);
    m_accountName->setObjectName(u"halvoranRowName"_s);
    names->addWidget(m_accountName);
    m_accountCaption = makePlainLabel(QString(), content);
    m_accountCaption->setObjectName(u"halvoranRowCaption"_s);
    names->addWidget(m_accountCaption);
    who->addLayout(names, 1);
    card->addLayout(who);
    m_accountButton = addCardButton(card, tr("Manage accounts"), u"user"_s);
    connect(m_accountButton, &QPushButton::clicked, this, [this] {
        // Asked at the click, so the button acts on the account as it is then, not on the text it
        // shows.
        if (signedIn())
            m_host.showPage(PageKey::accounts);
        else
            m_host.signIn();
    });

    column->addWidget(m_host.buildWebAccountCard(content));

    column->addWidget(makeSectionCard(tr("Updates"), content, &card));
    card->addWidget(makePlainLabel(u"Halvoran %1"_s.arg(u"Build 3.3"_s), TextLook::ItemTitle,
                                   content));
    m_updateCaption = makePlainLabel(QString(), content);
    m_updateCaption->setObjectName(u"halvoranRowCaption"_s);
    m_updateCaption->setWordWrap(true);
    card->addWidget(m_updateCaption);
    m_updateButton = addCardButton(card, tr("Check for updates"), u"refresh"_s);
    // refresh changes only this button's text; under "Update now" a click calls checkUpdates just
    // the same.
    connect(m_updateButton, &QPushButton::clicked, this, [this] { m_host.checkUpdates(); });

    column->addWidget(makeSectionCard(tr("Community"), content, &card));
    connect(addCardButton(card, tr("Join our Discord"), u"globe"_s), &QPushButton::clicked, this,
            [this] { m_host.discord(); });
    const QUrl site(BuiltinSettings::makerWebSite());
    connect(addCardButton(card, site.host(), u"globe"_s), &QPushButton::clicked, this, [site] {
        // The captured site is const, so the path is changed on a copy: a path such as /shop
        // becomes /, while scheme and host stay.
        QUrl root = site;
        root.setPath(u"/"_s);
        Platform::openUrl(root);
    });

    QFrame *shortcutsCard = makeSectionCard(tr("Shortcuts"), content, &card);
    // Its buttons read as a list: text on the left (the sheet's rule on this name).
    shortcutsCard->setObjectName(u"homeShortcuts"_s);
    column->addWidget(shortcutsCard);
    const struct {
        QString text;
        QString iconName;
        std::function<void()> action;
    } shortcuts[] = {
        {tr("New instance"), u"plus"_s, [this] { m_host.showPage(PageKey::newInstance); }},
        {tr("Discover mods"), u"compass"_s, [this] { m_host.showPage(PageKey::browse); }},
        {tr("Open instance folder"), u"folder"_s, [this] { m_host.openInstanceFolder(); }},
        {tr("Console"), u"terminal"_s, [this] { m_host.showPage(PageKey::console); }},
    };
    for (const auto &shortcut : shortcuts) {
        QPushButton *button = addCardButton(card, shortcut.text, shortcut.iconName);
        // The table ends with the constructor, so each connection keeps its own copy of the
        // action.
        connect(button, &QPushButton::clicked, this, [action = shortcut.action] { action(); });
    }
    column->addStretch(1);
    // Fills the labels made empty above, so it must follow the creation of all of them.
    refresh();
}

HomeSideColumn::~HomeSideColumn() = default;

bool HomeSideColumn::signedIn() const
{
    const Account account = m_host.account();
    // Both parts are needed: an account with a uuid but no name counts as signed out.
    return !account.uuid.isEmpty() && !account.name.isEmpty();
}

void HomeSideColumn::refresh()
{
    const Account account = m_host.account();
    if (signedIn()) {
        m_accountName->setText(account.name);
        m_accountCaption->setText(tr("Microsoft account"));
        m_avatar->setPixmap(m_host.face(account, 40));
        m_accountButton->setText(tr("Manage accounts"));
        // Undoes the disabling that the signed-out branch may have left behind.
        m_accountButton->setEnabled(true);
    } else {
        m_accountName->setText(tr("Not signed in"));
        m_accountCaption->setText(tr("Sign in to play"));
        m_avatar->setPixmap(iconPixmap(u"user"_s, mutedTextColor, 28, 2.0));
        m_accountButton->setText(tr("Sign in with Microsoft"));
        // Off while a sign-in is under way, so a second one cannot be started from here; it comes
        // back at the first refresh after the wait ends.
        m_accountButton->setEnabled(!m_host.signInWaiting());
    }

    // There is no default case: a value added to UpdateState would leave the previous caption and
    // button text standing until it gets its own case.
    switch (m_host.updateState()) {
    case UpdateState::Ready:
        m_updateCaption->setText(tr("A new version is ready to install."));
        m_updateButton->setText(tr("Update now"));
        break;
    case UpdateState::UpToDate:
        m_updateCaption->setText(tr("You're on the latest version."));
        m_updateButton->setText(tr("Check for updates"));
        break;
    case UpdateState::Unknown:
        // Nothing is claimed before a check has reached the feed.
        m_updateCaption->setText(tr("Not checked for updates yet."));
        m_updateButton->setText(tr("Check for updates"));
        break;
    }
}
