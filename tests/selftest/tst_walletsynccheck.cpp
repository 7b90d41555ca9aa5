// The wallet sync self-test as its driver meets it: the launcher run as its own process against
// fake-services' store, with the driver script approving the sign-in and changing the wallet.
#include "FakeServicesProcess.h"
#include "LauncherRunner.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int launcherTimeoutMs = 180000;
const QString email = u"ari@example.com"_s;

// The event texts of the log, without their time stamps; fails when a line is not
// "<ms> <text>" or the times go back.
QStringList events(const QString &outDir)
{
    QFile log(outDir + u"/launcher-events.log"_s);
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList texts;
    qint64 last = 0;
    for (const QString &line : QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype space = line.indexOf(u' ');
        bool isNumber = false;
        const qint64 ms = line.left(space).toLongLong(&isNumber);
        if (space < 0 || !isNumber || ms < last) {
            qWarning("bad event line: %s", qPrintable(line));
            return {};
        }
        last = ms;
        texts.append(line.mid(space + 1));
    }
    return texts;
}

// Where the first event that starts with prefix is, or -1.
qsizetype indexOf(const QStringList &texts, const QString &prefix)
{
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

LauncherRun runSyncTest(const TestEnvironment &environment, const QString &outDir,
                        const QString &gameDir)
{
    return runLauncher(environment,
                       {u"--dir"_s, environment.dataDir(), u"--mock-shots"_s, outDir},
                       {{u"HALVORAN_MOCK_SYNC_ONLY"_s, u"1"_s},
                        {u"HALVORAN_NO_BROWSER"_s, u"1"_s},
                        {u"HALVORAN_SYNC_VIA"_s, u"email"_s},
                        {u"HALVORAN_SYNC_EMAIL"_s, email},
                        {u"HALVORAN_SYNC_GAMEDIR"_s, gameDir}},
                       launcherTimeoutMs);
}

} // namespace

class WalletSyncCheckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches the sign-in, the hand-off or a wallet change going unrecorded, files written out
    // of order, a code file others can read, the e-mail address in a log, and a store reason
    // that breaks a picture's file name. A second run in the same data folder is signed in
    // already and skips the sign-in.
    void signInHandOffAndWalletChanges()
    {
        TestEnvironment environment;
        FakeServicesProcess services;
        services.startWorld(environment);
        if (QTest::currentTestFailed())
            return;
        const QString base = qEnvironmentVariable("HALVORAN_SERVICES_BASE");
        const QString out = environment.path(u"sync"_s);
        const QString gameDir = environment.path(u"game"_s);

        QProcess driver;
        driver.setProcessChannelMode(QProcess::MergedChannels);
        driver.start(u"/bin/sh"_s, {QStringLiteral(HALVORAN_WALLET_SYNC_DRIVER), base, out});
        const LauncherRun run = runSyncTest(environment, out, gameDir);
        QVERIFY(driver.waitForFinished(30000));
        QVERIFY2(driver.exitCode() == 0, driver.readAll().constData());
        QVERIFY2(run.finished, qPrintable(run.transcript()));
        QCOMPARE(run.exitCode, 0);

        const QStringList texts = events(out);
        QVERIFY2(!texts.isEmpty(), qPrintable(run.transcript()));
        const QStringList inOrder = {
            u"shot L01-launcher-signed-out.png ok"_s,
            u"shot L01b-launcher-sign-in-sheet.png ok"_s,
            u"code "_s,
            u"shot L02-launcher-sign-in-code.png ok"_s,
            u"shot L03-launcher-signed-in.png ok"_s,
            u"handoff "_s,
            u"wallet coins=1300 plus=0 owned=1 why=purchase"_s,
            u"wallet coins=1500 plus=1 owned=2 why=gift/../from friend"_s,
            u"shot L99-launcher-end.png ok"_s,
        };
        qsizetype previous = -1;
        for (const QString &prefix : inOrder) {
            const qsizetype at = indexOf(texts, prefix);
            QVERIFY2(at > previous, qPrintable(prefix + u"\n"_s + texts.join(u'\n')));
            previous = at;
        }

        // The code file holds what the code event names, for its owner alone.
        const QString codeEvent = texts.at(indexOf(texts, u"code "_s));
        const QStringList codeParts = codeEvent.split(u' ');
        QCOMPARE(codeParts.size(), 3);
        const QString codeFile = out + u"/launcher-code.txt"_s;
        QFile code(codeFile);
        QVERIFY(code.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(code.readAll()), codeParts.at(1));
        QCOMPARE(QFileInfo(codeFile).permissions()
                     & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                        | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QCOMPARE(codeParts.at(2), base + u"/device"_s);
        QVERIFY(!run.lines.join(u'\n').contains(email));
        QVERIFY(!texts.join(u'\n').contains(email));

        // One picture per wallet change, numbered from 04 in the order of the changes.
        const QRegularExpression walletShot(u"^shot (L(\\d\\d)-wallet-.*\\.png) ok$"_s);
        int expected = 4;
        for (const QString &text : texts) {
            const QRegularExpressionMatch match = walletShot.match(text);
            if (!match.hasMatch())
                continue;
            QCOMPARE(match.captured(2).toInt(), expected++);
            QVERIFY(QFileInfo::exists(out + u'/' + match.captured(1)));
        }
        QCOMPARE(expected - 4, int(texts.filter(QRegularExpression(u"^wallet "_s)).size()));
        const QString lastNumber = QString::number(expected - 1).rightJustified(2, u'0');
        QVERIFY(texts.contains(u"shot L%1-wallet-gift-..-from-friend-1500.png ok"_s.arg(lastNumber)));
        QCOMPARE(QDir(out).entryList({u"*.png"_s}, QDir::Files).size(), 5 + expected - 4);

        QVERIFY(QFileInfo::exists(out + u"/launcher-ready.txt"_s));
        QVERIFY(texts.at(indexOf(texts, u"handoff "_s)).endsWith(u" ok=1 linked"_s));
        QVERIFY(QFileInfo::exists(gameDir + u"/config/halvoran-wallet.json"_s));

        // Signed in already: straight to the signed-in picture, no code.
        const QString again = environment.path(u"again"_s);
        environment.writeFile(u"again/end.txt"_s, QByteArray());
        const LauncherRun second = runSyncTest(environment, again, QString());
        QCOMPARE(second.exitCode, 0);
        const QStringList secondTexts = events(again);
        QVERIFY2(indexOf(secondTexts, u"shot L03-launcher-signed-in.png ok"_s) >= 0,
                 qPrintable(secondTexts.join(u'\n')));
        for (const QString &absent : {u"code "_s, u"handoff "_s, u"shot L01b-"_s, u"shot L02-"_s})
            QVERIFY2(indexOf(secondTexts, absent) < 0, qPrintable(absent));
    }

    // Catches the test's files landing at the file-system root, and a wait for an end file that
    // can never be found, when the output folder is empty.
    void emptyOutputFolderIsRefused()
    {
        TestEnvironment environment;
        const LauncherRun run = runSyncTest(environment, QString(u""_s), QString());
        QVERIFY2(run.finished, qPrintable(run.transcript()));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.lines.contains(u"SYNC needs an output folder"_s), qPrintable(run.transcript()));
        for (const QString &folder : {environment.root(), u""_s})
            QVERIFY(!QFileInfo::exists(folder + u"/launcher-events.log"_s));
    }
};

QTEST_GUILESS_MAIN(WalletSyncCheckTest)
#include "tst_walletsynccheck.moc"
