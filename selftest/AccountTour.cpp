/*
 * Puts the home window's account surfaces through a fixed series of looks and saves a picture of
 * each. A step sets a look through the account controller, waits in a nested event loop so that it
 * gets painted, then hands the grab to the one ShotRun, whose allSaved() decides the return value.
 * The steps build on each other: the sheet is hidden before the side column is pictured, and the
 * card is signed out again before the sheet opens.
 */
#include "selftest/AccountTour.h"

#include "selftest/EventLoopWait.h"
#include "selftest/ShotGrabs.h"
#include "selftest/ShotRun.h"
#include "ui/window/HalvoranAccountController.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/HalvoranAccountSheet.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

void showCardSignedIn(HomeWindow &window, bool signedIn)
{
    window.halvoranAccountController().showSignedInLook(signedIn);
}

QWidget *sheet(HomeWindow &window)
{
    return window.halvoranAccountController().sheet();
}

void hideSheet(HomeWindow &window)
{
    // The controller may have no sheet to give, in which case there is nothing to hide.
    if (QWidget *shown = sheet(window))
        shown->hide();
}

// The side column as a whole window picture and as its full content; a window without the
// column gets only the first.
void saveSideColumn(ShotRun &shots, HomeWindow &window, const QString &windowName,
                    const QString &columnName)
{
    shots.saveMockShot(ShotGrabs::grabWhole(window), windowName);
    const QPixmap column = ShotGrabs::scrollContentAtRatio2(window, u"halvoranHomeSide"_s);
    if (!column.isNull())
        shots.saveMockShot(column, columnName);
}

} // namespace

int runAccountTour(HomeWindow &window, const QString &outDir)
{
    ShotRun shots(outDir);
    window.showPage(PageKey::home);

    showCardSignedIn(window, false);
    hideSheet(window);
    mockWait(500);
    saveSideColumn(shots, window, u"01-sidebar-signed-out.png"_s,
                   u"01b-sidebar-signed-out-full-column.png"_s);

    showCardSignedIn(window, true);
    mockWait(300);
    saveSideColumn(shots, window, u"02-sidebar-signed-in.png"_s,
                   u"02b-sidebar-signed-in-full-column.png"_s);

    // No later step sets the card again, so this is also what leaves it signed out at the end.
    showCardSignedIn(window, false);
    window.halvoranAccountController().showSheet(false);
    mockWait(400);
    shots.saveMockShot(ShotGrabs::grabWhole(window), u"03-signin-sheet.png"_s);

    // Without a sheet the Google picture is skipped, which by itself does not turn the result into
    // 1.
    if (QWidget *signIn = sheet(window)) {
        // Without the window's handlers the sheet shows its preview notice.
        if (auto *google = signIn->findChild<QPushButton *>(u"halvoranGoogle"_s))
            google->click();
        mockWait(300);
        shots.saveMockShot(ShotGrabs::grabWhole(window),
                           u"03b-signin-sheet-google-preview-notice.png"_s);
        // Closes the sign-in mode so that the sign-up pictures start from a hidden sheet.
        signIn->hide();
    }

    window.halvoranAccountController().showSheet(true);
    mockWait(400);
    shots.saveMockShot(ShotGrabs::grabWhole(window), u"04-signup-sheet.png"_s);
    hideSheet(window);
    return shots.allSaved() ? 0 : 1;
}
