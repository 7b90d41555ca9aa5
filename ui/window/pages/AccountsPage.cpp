/*
 * Joins the frame from buildAccountsPageFrame, made once in the constructor, with the list from
 * fillAccountsList, made anew on each showAccounts call. The frame's pointers stay valid for the
 * page's life, so showAccounts and showSkin only change what those widgets show. The actions are
 * kept as a member because every rebuild has to wire fresh buttons to them. The account state
 * itself is not stored: the caller passes it whole each time, and heroTitle and heroSubtitle read
 * back from the labels.
 */
#include "ui/window/pages/AccountsPage.h"

#include "core/BuiltinSettings.h"
#include "platform/Platform.h"
#include "ui/logic/AccountSelection.h"
#include "ui/logic/WindowText.h"
#include "ui/widgets/SkinView.h"
#include "ui/widgets/TabOrder.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

AccountsPage::AccountsPage(const AccountsPageActions &actions, std::function<void()> refreshSkin,
                           QWidget *parent)
    : QWidget(parent)
    , m_actions(actions)
    , m_frame(buildAccountsPageFrame(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame.page);
    connect(m_frame.changeSkinButton, &QPushButton::clicked, this, [] {
        Platform::openUrl(QUrl(BuiltinSettings::address(BuiltinSettings::Role::SkinEditor)));
    });
    connect(m_frame.refreshButton, &QPushButton::clicked, this,
            [refreshSkin = std::move(refreshSkin)] {
                if (refreshSkin)
                    refreshSkin();
            });
}

void AccountsPage::showAccounts(const AccountsPageState &state, bool currentSlim)
{
    const bool signedIn = isSignedIn(state.current);
    m_frame.heroTitle->setText(signedIn ? state.current.name : windowText("Steve"));
    m_frame.heroSub->setText(signedIn ? windowText("Microsoft account")
                                      : windowText("Not signed in"));
    // Signed out, the badge keeps its last text but is hidden below, so an outdated model is not
    // seen.
    if (signedIn)
        m_frame.modelBadge->setText(currentSlim ? windowText("Slim") : windowText("Classic"));
    m_frame.modelBadge->setVisible(signedIn);
    fillAccountsList(m_frame.listLayout, m_frame.list, state, m_actions);
    // The list is made anew after the preview: Tab reads it first, as the page is read.
    if (QWidget *last = lastFocusTakerIn(m_frame.list))
        placeInTabOrderAfter(last, {m_frame.changeSkinButton, m_frame.refreshButton});
}

void AccountsPage::showSkin(const QImage &skin, bool slim)
{
    m_frame.skinView->setSkin(skin, slim);
}

QString AccountsPage::heroTitle() const
{
    return m_frame.heroTitle->text();
}

QString AccountsPage::heroSubtitle() const
{
    return m_frame.heroSub->text();
}
