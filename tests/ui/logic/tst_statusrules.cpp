/*
 * Pins down how the interface words and ranks its messages: which kind a status text has, which
 * raw network texts are held back, how a mod check ends, how wide a toast is, and when install
 * progress reaches the console. The rules on texts and widths are checked as plain input and
 * output, mostly through tables. ProgressMemory is different: it remembers the last step, so the
 * calls in its two tests depend on their order and each test starts with its own object.
 */
#include "ui/logic/ProgressMemory.h"
#include "ui/logic/StatusRules.h"

#include <QTest>

using namespace Qt::StringLiterals;

class StatusRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void classifiesStatusTexts_data();
    void classifiesStatusTexts();
    void networkWordingNeverShows_data();
    void networkWordingNeverShows();
    void crashTextCarriesTheExitCode();
    void modCheckEndsInThePlayersWords_data();
    void modCheckEndsInThePlayersWords();
    void toastWidthFollowsTheWindow_data();
    void toastWidthFollowsTheWindow();
    void progressWritesOneStepPerDecileAndPhase();
    void progressWithoutTotalWritesEachNewLineOnce();
};

void StatusRulesTest::classifiesStatusTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<StatusKind>("kind");
    QTest::newRow("signed in") << u"Signed in as Steve"_s << StatusKind::Done;
    QTest::newRow("launch failed") << u"Launch failed: no Java"_s << StatusKind::Error;
    QTest::newRow("game running") << u"Game running"_s << StatusKind::Running;
    // Capitals still count as running, while ERROR in capitals further down is only Info; the two
    // words are matched differently.
    QTest::newRow("RUNNING in capitals") << u"RUNNING"_s << StatusKind::Running;
    QTest::newRow("three dots") << u"Checking for Halvoran Client updates..."_s
                                << StatusKind::Working;
    QTest::newRow("ellipsis") << u"Installing game files…"_s << StatusKind::Working;
    // A cancelled sign-in is the player's own choice and must not show as an error.
    QTest::newRow("cancelled") << u"Sign-in was cancelled."_s << StatusKind::Info;
    QTest::newRow("cleared") << u"Instance folder cleared"_s << StatusKind::Info;
    QTest::newRow("ERROR only in capitals") << u"ERROR"_s << StatusKind::Info;
    // The text fits both Done and Error, so the error rule has to win over the signed-in one.
    QTest::newRow("error wins over signed in") << u"Signed in, but skin failed"_s
                                               << StatusKind::Error;
    // No word of failure appears here; the exit code in brackets makes it an error.
    QTest::newRow("closed with exit") << u"Minecraft closed (exit 1)"_s << StatusKind::Error;
    QTest::newRow("mods updated") << u"Mods updated"_s << StatusKind::Done;
    QTest::newRow("ready") << u"Java ready"_s << StatusKind::Done;
}

void StatusRulesTest::classifiesStatusTexts()
{
    QFETCH(QString, text);
    QFETCH(StatusKind, kind);
    QCOMPARE(classifyStatusText(text), kind);
}

// Raw network texts clear the status; a toast hides only addresses and transfer errors.
void StatusRulesTest::networkWordingNeverShows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("clearsStatus");
    QTest::addColumn<bool>("genericToast");
    // An empty text clears the status but does not call for the generic toast.
    QTest::newRow("empty") << QString() << true << false;
    QTest::newRow("https address") << u"Failed https://x.example/a"_s << true << true;
    QTest::newRow("http address") << u"see http://x"_s << true << true;
    QTest::newRow("transfer error") << u"Error transferring x - server replied: Bad"_s << true
                                    << true;
    // The two rules differ here: without an address or "Error transferring" the toast keeps its
    // text, while the status is still cleared.
    QTest::newRow("server replied") << u"server replied: Forbidden"_s << true << false;
    QTest::newRow("plain") << u"Mods updated"_s << false << false;
}

void StatusRulesTest::networkWordingNeverShows()
{
    QFETCH(QString, text);
    QFETCH(bool, clearsStatus);
    QFETCH(bool, genericToast);
    QCOMPARE(statusTextClearsStatus(text), clearsStatus);
    QCOMPARE(toastNeedsGenericText(text), genericToast);
}

void StatusRulesTest::crashTextCarriesTheExitCode()
{
    // The code is handed back as text with its sign.
    QCOMPARE(crashExitCode(u"Minecraft closed (exit -1)"_s), std::optional<QString>(u"-1"_s));
    // The text holds three numbers, and only the one after "exit" may be taken, not the run number
    // 2 or the 3 minutes.
    QCOMPARE(crashExitCode(u"#2 closed (exit 137) after 3 min"_s),
             std::optional<QString>(u"137"_s));
    // No exit code gives nullopt, which a caller can tell apart from an empty text.
    QCOMPARE(crashExitCode(u"Minecraft closed"_s), std::nullopt);
}

// Retry notices stay out of the status; a failed or unreachable check says so in plain words,
// never with the check's raw summary.
void StatusRulesTest::modCheckEndsInThePlayersWords_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("retried");
    QTest::addColumn<QString>("text");
    QTest::addColumn<StatusKind>("kind");
    const QString upToDate = u"Halvoran Client mods are up to date (epoch 1, seq 2)."_s;
    QTest::newRow("updated") << true << true << u"Installed 3 mods"_s << false
                             << u"Mods updated"_s << StatusKind::Done;
    // Differs from the next row only in retried. An empty summary alone stays hidden; an empty
    // summary after retries means the check never got through and becomes an error.
    QTest::newRow("nothing to say") << true << false << QString() << false << QString()
                                    << StatusKind::Hidden;
    QTest::newRow("unreachable after retries")
        << true << false << QString() << true << u"Couldn't check for mod updates"_s
        << StatusKind::Error;
    // A summary after retries shows that the check did get an answer, so the retries are not
    // mentioned.
    QTest::newRow("retried, then up to date") << true << false << upToDate << true << QString()
                                              << StatusKind::Hidden;
    // This summary passes through unchanged as Info, unlike the up-to-date sentence above, which
    // stays hidden.
    QTest::newRow("short summary") << true << false << u"Keeping the local set."_s << false
                                   << u"Keeping the local set."_s << StatusKind::Info;
    // The summary contains a file path, so a fixed sentence replaces it.
    QTest::newRow("failed with a path") << false << false << u"can't write /tmp/x.jar"_s << false
                                        << u"Couldn't update the Halvoran Client mods"_s
                                        << StatusKind::Error;
    QTest::newRow("failed without a word") << false << false << QString() << false
                                           << u"Couldn't update the Halvoran Client mods"_s
                                           << StatusKind::Error;
}

void StatusRulesTest::modCheckEndsInThePlayersWords()
{
    QFETCH(bool, ok);
    QFETCH(bool, changed);
    QFETCH(QString, summary);
    QFETCH(bool, retried);
    QFETCH(QString, text);
    QFETCH(StatusKind, kind);
    const ModCheckStatus status = modCheckEndStatus(ok, changed, summary, retried);
    QCOMPARE(status.text, text);
    QCOMPARE(status.kind, kind);
}

void StatusRulesTest::toastWidthFollowsTheWindow_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("toastWidth");
    // The width is the window's less 80: 280 gives 200 and 499 gives 419. From 500 on it stays at
    // 420, so 1180 does not give 1100.
    QTest::newRow("tiny") << 280 << 200;
    QTest::newRow("narrow lower edge") << 281 << 201;
    QTest::newRow("400") << 400 << 320;
    QTest::newRow("499") << 499 << 419;
    QTest::newRow("500") << 500 << 420;
    QTest::newRow("1180") << 1180 << 420;
}

void StatusRulesTest::toastWidthFollowsTheWindow()
{
    QFETCH(int, windowWidth);
    QFETCH(int, toastWidth);
    QCOMPARE(toastWidthFor(windowWidth), toastWidth);
}

// An install must not flood the console with one line per file.
void StatusRulesTest::progressWritesOneStepPerDecileAndPhase()
{
    ProgressMemory memory;
    // 12 of 340 is 3.5 percent, cut to 3. A new memory holds decile -1, so even decile 0 writes a
    // line.
    ProgressStep step = memory.advance(u"Libraries 12/340"_s, 12, 340);
    QCOMPARE(step.consoleLine, u"Libraries 3%"_s);
    QVERIFY(step.showStatus);
    QCOMPARE(step.head, u"Libraries"_s);
    QCOMPARE(step.percent, 3);

    // 20 of 340 is 5 percent, still decile 0 under the same head, so the console gets nothing
    // while percent moves on.
    step = memory.advance(u"Libraries 20/340"_s, 20, 340);
    QVERIFY(step.consoleLine.isEmpty());
    QCOMPARE(step.percent, 5);

    // 35 of 340 is 10 percent and enters decile 1, which writes the next line.
    step = memory.advance(u"Libraries 35/340"_s, 35, 340);
    QCOMPARE(step.consoleLine, u"Libraries 10%"_s);

    // 17 percent is decile 1 again, but the head changed from Libraries to Assets, and a new phase
    // writes in any case.
    step = memory.advance(u"Assets 17/100"_s, 17, 100);
    QCOMPARE(step.consoleLine, u"Assets 17%"_s);
    QCOMPARE(memory.lastDecile(), 1);

    memory.reset();
    QCOMPARE(memory.lastDecile(), -1);
    QVERIFY(memory.lastLine().isEmpty());
    // Same head and decile as before the reset, so this line appears only because reset forgot
    // both.
    QCOMPARE(memory.advance(u"Assets 18/100"_s, 18, 100).consoleLine, u"Assets 18%"_s);
}

void StatusRulesTest::progressWithoutTotalWritesEachNewLineOnce()
{
    ProgressMemory memory;
    // Leaves decile 1 behind, so the -1 checked below shows that a step without a total clears it.
    memory.advance(u"Libraries 35/340"_s, 35, 340);
    // A total of 0 means no percentage: percent is -1 and the whole text serves as the console
    // line.
    ProgressStep step = memory.advance(u"Unpacking natives"_s, 0, 0);
    QCOMPARE(step.consoleLine, u"Unpacking natives"_s);
    QVERIFY(step.showStatus);
    QCOMPARE(step.percent, -1);
    QCOMPARE(memory.lastDecile(), -1);

    // The repeated text is compared with the remembered line, so neither console nor status gets
    // it twice.
    step = memory.advance(u"Unpacking natives"_s, 0, 0);
    QVERIFY(step.consoleLine.isEmpty());
    QVERIFY(!step.showStatus);
}

QTEST_GUILESS_MAIN(StatusRulesTest)
#include "tst_statusrules.moc"
