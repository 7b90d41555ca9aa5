// How the window shows the Discord link: the card's detail line, the button's tool tip, what a
// click does and when the avatar is fetched.
#include "ui/logic/DiscordPresentation.h"

#include <QTest>

using namespace Qt::StringLiterals;

// addColumn() and QFETCH carry values in a QVariant, so these types must be declared as metatypes,
// outside a namespace and ahead of the first test that uses them.
Q_DECLARE_METATYPE(DiscordView)
Q_DECLARE_METATYPE(DiscordClick)
Q_DECLARE_METATYPE(DiscordAvatarStep)

namespace {

// Error, busy flag and avatar address keep the defaults of DiscordView, so a row built on this
// differs from an idle view only by the link and its two names.
DiscordView linkedAs(const QString &username, const QString &globalName)
{
    DiscordView view;
    view.linked = true;
    view.username = username;
    view.globalName = globalName;
    return view;
}

DiscordView busy()
{
    DiscordView view;
    view.busy = true;
    return view;
}

DiscordView failed(const QString &error)
{
    DiscordView view;
    view.error = error;
    return view;
}

// The display name stays empty because the avatar rows vary only the address.
DiscordView withAvatar(const QString &url)
{
    DiscordView view = linkedAs(u"sky"_s, {});
    view.avatarUrl = url;
    return view;
}

} // namespace

class DiscordPresentationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cardDetail_data()
    {
        QTest::addColumn<DiscordView>("view");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isError");

        // Linked, carrying an error and, in its row, paired with an empty account name: three
        // rules compete for this view, and the error text must come out with isError set.
        DiscordView linkedWithError = linkedAs(u"sky"_s, u"Sky"_s);
        linkedWithError.error = u"Service unavailable"_s;
        QTest::newRow("error wins over everything") << linkedWithError << QString()
                                                    << u"Service unavailable"_s << true;
        // An empty account name stands for having no account; the view itself is idle, so only the
        // second argument leads to this text.
        QTest::newRow("no account") << DiscordView() << QString()
                                    << u"Add an account first, then link Discord to it."_s
                                    << false;
        QTest::newRow("busy")
            << busy() << u"Alex"_s
            << u"Finish linking in your browser. This updates by itself when you're done."_s
            << false;
        // The two names differ so that a mix-up shows: the card takes the user name, "@sky", while
        // the button's tool tip takes the display name, "Sky Walker", for the same view.
        QTest::newRow("linked shows the user name, not the display name")
            << linkedAs(u"sky"_s, u"Sky Walker"_s) << u"Alex"_s
            << u"@sky  ·  linked to Alex"_s << false;
        QTest::newRow("unlinked")
            << DiscordView() << u"Alex"_s
            << u"Link your Discord to Alex to sync your Halvoran server roles and booster "
               u"rewards."_s
            << false;
    }

    // Catches rules applied in the wrong order (an error hidden behind "linked").
    void cardDetail()
    {
        QFETCH(DiscordView, view);
        QFETCH(QString, account);
        QFETCH(QString, text);
        QFETCH(bool, isError);
        const DiscordDetail detail = discordCardDetail(view, account);
        // The flag is compared apart from the text, since "no account" and "busy" are hints that
        // must not be marked as errors.
        QCOMPARE(detail.text, text);
        QCOMPARE(detail.isError, isError);
    }

    void buttonToolTip_data()
    {
        QTest::addColumn<DiscordView>("view");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("shownName");

        QTest::newRow("linked with a display name")
            << linkedAs(u"sky"_s, u"Sky Walker"_s) << u"Discord linked as Sky Walker"_s
            << u"Sky Walker"_s;
        // An empty display name falls back to the user name, and both the tool tip and the shown
        // name have to do so.
        QTest::newRow("linked without a display name")
            << linkedAs(u"sky"_s, {}) << u"Discord linked as sky"_s << u"sky"_s;
        // A link under way has no name yet, so the shown name is empty here just as it is for an
        // idle view.
        QTest::newRow("busy") << busy() << u"Linking Discord… finish in your browser"_s
                              << QString();
        QTest::newRow("idle") << DiscordView() << u"Link your Discord"_s << QString();
    }

    void buttonToolTip()
    {
        QFETCH(DiscordView, view);
        QFETCH(QString, toolTip);
        QFETCH(QString, shownName);
        // Both functions get the same view, so the name inside "Discord linked as …" cannot drift
        // from the one discordShownName() returns.
        QCOMPARE(discordButtonToolTip(view), toolTip);
        QCOMPARE(discordShownName(view), shownName);
    }

    void click_data()
    {
        QTest::addColumn<DiscordView>("view");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<DiscordClick>("action");

        // Being signed out decides before the view does: this linked view would open the popup if
        // signedIn were true, as the next row shows.
        QTest::newRow("signed out, even when linked")
            << linkedAs(u"sky"_s, {}) << false << DiscordClick::AddAccountFirst;
        QTest::newRow("linked") << linkedAs(u"sky"_s, {}) << true << DiscordClick::ShowPopup;
        QTest::newRow("busy") << busy() << true << DiscordClick::ShowPopup;
        // An error alone is enough to open the popup, so a click after a failure does not start
        // another link straight away.
        QTest::newRow("failed") << failed(u"nope"_s) << true << DiscordClick::ShowPopup;
        // Starting a link at once is left for a signed-in player whose view is not linked, busy or
        // failed.
        QTest::newRow("idle starts at once") << DiscordView() << true << DiscordClick::StartLink;
    }

    void click()
    {
        QFETCH(DiscordView, view);
        QFETCH(bool, signedIn);
        QFETCH(DiscordClick, action);
        QCOMPARE(discordClickAction(view, signedIn), action);
    }

    void avatar_data()
    {
        QTest::addColumn<DiscordView>("view");
        QTest::addColumn<QString>("lastUrl");
        QTest::addColumn<bool>("mock");
        QTest::addColumn<DiscordAvatarStep>("step");

        const QString https = u"https://cdn.example/a.png"_s;
        // An address is still remembered although the link is gone. With Keep instead of Forget,
        // linking again with the same picture would match that address and fetch nothing, as in
        // "same address again".
        QTest::newRow("unlinked forgets, so a relink fetches again")
            << DiscordView() << https << false << DiscordAvatarStep::Forget;
        QTest::newRow("new https address") << withAvatar(https) << QString() << false
                                           << DiscordAvatarStep::Fetch;
        QTest::newRow("same address again") << withAvatar(https) << https << false
                                            << DiscordAvatarStep::Keep;
        // The account is still linked, so a missing address must not count as an unlink: the step
        // is Keep, not Forget.
        QTest::newRow("no address keeps the picture")
            << withAvatar({}) << https << false << DiscordAvatarStep::Keep;
        // Same view and empty last address as in "new https address"; the mock flag alone turns
        // Fetch into Keep.
        QTest::newRow("mock never fetches") << withAvatar(https) << QString() << true
                                            << DiscordAvatarStep::Keep;
        // Remember is a step of its own: unlike Keep it takes note of the new address, and unlike
        // Fetch it requests nothing.
        QTest::newRow("http is remembered, never fetched")
            << withAvatar(u"http://cdn.example/a.png"_s) << QString() << false
            << DiscordAvatarStep::Remember;
        QTest::newRow("file address is never fetched")
            << withAvatar(u"file:///etc/passwd"_s) << QString() << false
            << DiscordAvatarStep::Remember;
    }

    // Catches repeated downloads of one picture and fetches of addresses that are not https.
    void avatar()
    {
        QFETCH(DiscordView, view);
        QFETCH(QString, lastUrl);
        QFETCH(bool, mock);
        QFETCH(DiscordAvatarStep, step);
        // The step depends on these three inputs only, so the caller has to hold the last address
        // and pass it in each time.
        QCOMPARE(discordAvatarStep(view, lastUrl, mock), step);
    }
};

// Runs under a QCoreApplication, so the tested functions must not come to need widgets or anything
// else that requires a QGuiApplication.
QTEST_GUILESS_MAIN(DiscordPresentationTest)
#include "tst_discordpresentation.moc"
