/*
 * Takes the launcher window through a web account sign-in and leaves log lines, marker files and
 * pictures for an outside driver. run() goes through the steps in a fixed order and waits between
 * them, while the handlers set up by connectWallet() react to the wallet's signals. The two sides
 * meet in m_signInCode and m_handedOff, which the handlers set and the waits watch. The output
 * folder and the log come before the wallet connections, because the handlers write to both.
 */
#include "selftest/WalletSyncCheck.h"

#include "core/EnvironmentVariables.h"
#include "platform/Platform.h"
#include "selftest/EventLoopWait.h"
#include "selftest/SamplePlayer.h"
#include "selftest/ShotGrabs.h"
#include "selftest/WalletSyncFiles.h"
#include "services/HalvoranWallet.h"
#include "ui/window/HalvoranAccountController.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/pages/HalvoranAccountSheet.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int endedExitCode = 0;
constexpr int failedExitCode = 1;

// Upper bounds for waitUntil() in milliseconds: 15 s for the user code, 5 min for the sign-in, 20
// s for the hand-off and 30 min for the driver's end file.
constexpr int codeLimitMs = 15'000;
constexpr int signInLimitMs = 300'000;
constexpr int handOffLimitMs = 20'000;
constexpr int driverLimitMs = 1'800'000;
// A wallet picture waits this long for the window to show the new figures.
constexpr int walletShotDelayMs = 450;

// An unset variable and an empty one both give an empty string, so callers need only one test for
// "not given".
QString environmentText(const char *name)
{
    return qEnvironmentVariable(name);
}

} // namespace

WalletSyncCheck::WalletSyncCheck(HomeWindow &window, const QString &outputDir)
    : m_window(window)
    , m_outputDir(outputDir)
    , m_shots(outputDir)
{
}

int WalletSyncCheck::run()
{
    // Every file of the test would otherwise land at the file-system root, and the driver's
    // end file could never be found.
    if (m_outputDir.isEmpty()) {
        qWarning("SYNC needs an output folder");
        return failedExitCode;
    }
    m_eventLog.setFileName(filePath(u"launcher-events.log"_s));
    if (!m_eventLog.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        qWarning("SYNC cannot open %s; events go to the log only",
                 qPrintable(m_eventLog.fileName()));
    connectWallet();

    // Only uuid and name are filled in; the sample uuid steps in when the environment names none.
    Account player;
    player.uuid = environmentText(EnvironmentVariables::syncUuid);
    if (player.uuid.isEmpty())
        player.uuid = SamplePlayer::uuid();
    player.name = SamplePlayer::name();
    m_window.useAccountForThisRun(player);
    m_window.refreshAccountUi();

    m_window.showPage(u"home"_s);
    m_window.show();
    m_window.resize(1200, 760);
    mockWait(800);
    saveShot(u"L01-launcher-signed-out.png"_s);

    // A wallet that is signed in already skips signIn(), so such a run has no L01b and L02
    // pictures.
    if (!m_window.wallet().isSignedIn() && !signIn()) {
        logEvent(u"sign-in timed out"_s);
        return failedExitCode;
    }

    mockWait(1200);
    // The controller may have no sheet yet, and a visible one would cover the window in L03.
    HalvoranAccountSheet *sheet = m_window.halvoranAccountController().sheet();
    if (sheet && sheet->isVisible())
        sheet->hide();
    mockWait(1500);
    saveShot(u"L03-launcher-signed-in.png"_s);

    handOffGameFolder();

    // The file stays empty because its presence is the signal; it must come after the hand-off,
    // which it also announces.
    QFile ready(filePath(u"launcher-ready.txt"_s));
    if (!ready.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qWarning("SYNC cannot write %s", qPrintable(ready.fileName()));
    ready.close();

    const QString endFile = filePath(u"end.txt"_s);
    // The result is not used: an end file and a wait that ran out both lead to the last picture
    // and exit code 0.
    waitUntil([&endFile] { return QFileInfo::exists(endFile); }, driverLimitMs);
    mockWait(600);
    saveShot(u"L99-launcher-end.png"_s);
    return endedExitCode;
}

// The lambdas hold a bare this, so every connection and the timer name m_handlers as context; once
// it is destroyed Qt calls none of them.
void WalletSyncCheck::connectWallet()
{
    HalvoranWallet &wallet = m_window.wallet();
    QObject::connect(&wallet, &HalvoranWallet::signInCode, &m_handlers,
                     [this](const QString &userCode, const QString &verifyUrl) {
                         // signIn() waits for this to become non-empty.
                         m_signInCode = userCode;
                         QString error;
                         // The code lets anyone finish this sign-in: for this user's eyes only.
                         if (!Platform::writeFileAtomically(filePath(u"launcher-code.txt"_s),
                                                            userCode.toUtf8(),
                                                            Platform::FileAccess::OwnerOnly,
                                                            &error))
                             qWarning("SYNC cannot write the code file: %s", qPrintable(error));
                         logEvent(u"code %1 %2"_s.arg(
                             userCode, WalletSyncFiles::verifyAddressForLog(verifyUrl)));
                     });
    QObject::connect(&wallet, &HalvoranWallet::changed, &m_handlers,
                     [this](const HalvoranWallet::Snapshot &snapshot) {
                         // One arg() call with all four texts fills the places in a single pass,
                         // so a reason that contains "%2" is logged as it is.
                         logEvent(u"wallet coins=%1 plus=%2 owned=%3 why=%4"_s.arg(
                             QString::number(snapshot.coins), snapshot.plusActive ? u"1"_s : u"0"_s,
                             QString::number(snapshot.owned.size()), snapshot.why));
                         // Counted up before use: the number starts at 3, so the first update
                         // gives L04, after the fixed pictures L01 to L03.
                         ++m_walletShotNumber;
                         const QString name = WalletSyncFiles::walletShotName(
                             m_walletShotNumber, snapshot.why, snapshot.coins);
                         // The name is copied into the lambda now, so two updates within 450 ms
                         // still give two files with their own numbers and coins in the name.
                         QTimer::singleShot(walletShotDelayMs, &m_handlers,
                                            [this, name] { saveShot(name); });
                     });
    QObject::connect(&wallet, &HalvoranWallet::connChanged, &m_handlers,
                     [this](HalvoranWallet::Conn conn) {
                         logEvent(u"conn %1"_s.arg(static_cast<int>(conn)));
                     });
    QObject::connect(&wallet, &HalvoranWallet::handoffDone, &m_handlers,
                     [this](const QString &uuid, bool ok, const QString &message) {
                         // Set for a failed hand-off too, since the flag only ends the wait in
                         // handOffGameFolder(); the result itself goes to the log line.
                         m_handedOff = true;
                         logEvent(u"handoff %1 ok=%2 %3"_s.arg(uuid, ok ? u"1"_s : u"0"_s,
                                                               message));
                     });
}

// Waits twice, first for the user code and then for the wallet to report the sign-in. Only the
// second wait decides the result: when no code came within 15 s, L02 is taken all the same and the
// sign-in gets its full 300 s.
bool WalletSyncCheck::signIn()
{
    m_window.showHalvoranSheet(false);
    mockWait(600);
    saveShot(u"L01b-launcher-sign-in-sheet.png"_s);
    m_window.startWebSignIn(environmentText(EnvironmentVariables::syncVia),
                            environmentText(EnvironmentVariables::syncEmail));
    waitUntil([this] { return !m_signInCode.isEmpty(); }, codeLimitMs);
    mockWait(400);
    saveShot(u"L02-launcher-sign-in-code.png"_s);
    HalvoranWallet &wallet = m_window.wallet();
    return waitUntil([&wallet] { return wallet.isSignedIn(); }, signInLimitMs);
}

void WalletSyncCheck::handOffGameFolder()
{
    const QString gameFolder = environmentText(EnvironmentVariables::syncGameDir);
    if (gameFolder.isEmpty())
        return;
    // The player carries no game token: a token that has to be minted is minted without the
    // game's session check.
    m_window.wallet().handOff(m_window.account(), gameFolder);
    // A hand-off without an answer does not fail the run; after 20 s the test goes on.
    waitUntil([this] { return m_handedOff; }, handOffLimitMs);
}

void WalletSyncCheck::logEvent(const QString &text)
{
    if (m_eventLog.isOpen()) {
        m_eventLog.write(
            u"%1 %2\n"_s.arg(QDateTime::currentMSecsSinceEpoch()).arg(text).toUtf8());
        // Flushed line by line so that the file can be followed while the test is still running.
        m_eventLog.flush();
    }
    qInfo("SYNC %s", qPrintable(text));
}

void WalletSyncCheck::saveShot(const QString &name)
{
    // A picture that fails does not stop the test; the log line then carries the outcome's word in
    // place of "ok".
    const ShotRun::Outcome outcome = m_shots.write(ShotGrabs::grabWhole(m_window), name);
    logEvent(u"shot %1 %2"_s.arg(name, outcome == ShotRun::Outcome::Saved
                                           ? u"ok"_s
                                           : QString::fromLatin1(outcomeWord(outcome))));
}

QString WalletSyncCheck::filePath(const QString &name) const
{
    return QDir(m_outputDir).filePath(name);
}
