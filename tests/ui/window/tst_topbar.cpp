/*
 * Shows a complete HomeWindow at a fixed size and compares the widths its top bar's widgets were
 * given with the widths they ask for. Account and status are set before the window is resized and
 * shown, and the first checks poll, because the layout settles in the event loop. One test wants
 * the full sizeHint for the chip and the greeting's labels at the opening size. The other accepts
 * minimumSizeHint, but applies it to each visible direct child of the bar and also checks the tool
 * buttons' style and tooltips.
 */
#include "WindowFixture.h"
#include "ui/widgets/ClickRow.h"
#include "ui/widgets/StatusChip.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/TopBar.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The top bar at the window's sizes: the account's button or row is never cut, whatever the
// greeting and the status chip ask for.
class TopBarTest : public QObject
{
    Q_OBJECT

private slots:
    void nothingIsCut_data();
    void nothingIsCut();
    void chipAndGreetingKeepTheirTexts_data();
    void chipAndGreetingKeepTheirTexts();
};

void TopBarTest::chipAndGreetingKeepTheirTexts_data()
{
    QTest::addColumn<QString>("status");
    // Each status text doubles as the name of its row, so a failure shows which words were cut.
    for (const char *status : {"Signed in as Halvorsen_Nora", "Mods updated", "Game running", "Switched to Halvorsen_Nora"})
        QTest::newRow(status) << QString::fromLatin1(status);
}

// Catches a bar at the opening size that cuts the status ("Mods u…") and the player's name off
// the greeting while the tool buttons keep their labels.
void TopBarTest::chipAndGreetingKeepTheirTexts()
{
    QFETCH(QString, status);
    WindowFixture fixture;
    HomeWindow window;
    signInAs(window, {{u"0123456789abcdef0123456789abcdef"_s, u"Halvorsen_Nora"_s, {}, {}, {}}});
    window.refreshAccountUi();
    window.status().setStatus(status, StatusKind::Done);
    window.resize(1180, 740);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QWidget *chip = window.status().chip();
    QTRY_VERIFY(chip->isVisible());
    // sizeHint is the width the chip asks for, while minimumSizeHint is only the least it accepts,
    // so the stricter of the two is used here.
    QTRY_VERIFY(chip->width() >= chip->sizeHint().width());
    QVERIFY(window.topBar()->greetingLabel()->width() >= window.topBar()->greetingLabel()->sizeHint().width());
    QVERIFY(window.topBar()->accountNameLabel()->width() >= window.topBar()->accountNameLabel()->sizeHint().width());
}

void TopBarTest::nothingIsCut_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("player"); // empty: signed out
    QTest::addColumn<QString>("status"); // empty: no chip
    // With 1 the test waits until all four buttons have their text beside the icon and then
    // expects empty tooltips; with 0 it waits until that no longer holds and expects each tooltip
    // to equal its button's text. With -1 it skips the wait, but still matches the tooltips to
    // whichever style it finds.
    QTest::addColumn<int>("texts"); // the tool buttons show their texts: 1, icons only: 0, -1 either
    const QString longStatus = u"Retrying the mod set manifest download"_s;
    QTest::newRow("opening size, signed out")
        << QSize(1180, 740) << QString() << QString() << 1;
    // The status gets its room before the buttons keep their texts.
    QTest::newRow("opening size, signed out, status")
        << QSize(1180, 740) << QString() << longStatus << 0;
    QTest::newRow("opening size, long name, status")
        << QSize(1180, 740) << u"Abcdefghijklmnop"_s << longStatus << -1;
    QTest::newRow("minimum size, signed out")
        << QSize(960, 640) << QString() << QString() << 0;
    QTest::newRow("minimum size, signed out, status")
        << QSize(960, 640) << QString() << longStatus << 0;
    QTest::newRow("minimum size, long name, status")
        << QSize(960, 640) << u"Abcdefghijklmnop"_s << longStatus << 0;
    // Work under way keeps room for its words, but not the sign-in button's.
    const QString work = u"Checking for Halvoran Client updates..."_s;
    QTest::newRow("minimum size, signed out, work") << QSize(960, 640) << QString() << work << 0;
    QTest::newRow("minimum size, long name, work")
        << QSize(960, 640) << u"Abcdefghijklmnop"_s << work << 0;
}

void TopBarTest::nothingIsCut()
{
    QFETCH(QSize, size);
    QFETCH(QString, player);
    QFETCH(QString, status);
    QFETCH(int, texts);
    WindowFixture fixture;
    HomeWindow window;
    if (!player.isEmpty()) {
        Account signedIn;
        signedIn.uuid = u"0123456789abcdef0123456789abcdef"_s;
        signedIn.name = player;
        window.accountsController().adoptRefreshed(signedIn);
        window.refreshAccountUi();
        window.refreshAccountUi();
    }
    window.status().setStatus(status);
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // geometry() is in the parent's coordinates, so the bar must be the direct parent of what is
    // compared with its rect().
    QWidget *bar = window.topBar()->signInButton()->parentWidget();
    QWidget *account = player.isEmpty() ? static_cast<QWidget *>(window.topBar()->signInButton())
                                        : window.topBar()->accountRow();
    QTRY_VERIFY(account->isVisible());
    const QList<QToolButton *> tools = bar->findChildren<QToolButton *>(
        u"halvoranSecondary"_s, Qt::FindDirectChildrenOnly);
    // Checked before showTexts is used, since all_of is true for an empty list and would pass for
    // buttons that were never found.
    QCOMPARE(tools.size(), 4);
    // One button in another style is enough to make this false.
    const auto showTexts = [&tools] {
        return std::all_of(tools.cbegin(), tools.cend(), [](const QToolButton *tool) {
            return tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        });
    };
    if (texts >= 0)
        QTRY_COMPARE(showTexts(), texts == 1);
    // Polled, so the layout has had time to settle before the checks below, which look only once.
    QTRY_VERIFY(account->width() >= account->minimumSizeHint().width());
    QVERIFY(bar->rect().contains(account->geometry()));
    for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Hidden children take no room in the layout, so their geometry says nothing about
        // cutting.
        if (!child->isVisible())
            continue;
        QVERIFY2(child->width() >= child->minimumSizeHint().width(),
                 qPrintable(child->objectName()));
        QVERIFY2(bar->rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
    // An icon alone doesn't show its label, so the tooltip has to carry it; beside a visible text
    // it stays empty.
    for (const QToolButton *tool : tools)
        QCOMPARE(tool->toolTip(), showTexts() ? QString() : tool->text());
}

QTEST_MAIN(TopBarTest)
#include "tst_topbar.moc"
