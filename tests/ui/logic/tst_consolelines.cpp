#include "ui/logic/ConsoleLineFormat.h"
#include "ui/logic/SecretRedaction.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    QString text;
    QColor colour;
    bool bold = false;
};

QList<Run> runsOf(const QTextBlock &block)
{
    QList<Run> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        runs.append({fragment.text(), fragment.charFormat().foreground().color(),
                     fragment.charFormat().fontWeight() == 700});
    }
    return runs;
}

// For failure messages. Adjacent runs of one format merge into one fragment, so a launcher
// line's gap and message read back as one run.
QString textOf(const QList<Run> &runs)
{
    QString text;
    for (const Run &run : runs)
        text += run.text;
    return text;
}

const QStringList knownTokens = {u"tok-ACCESS-0123456789"_s, u"M.C5_BAY.0!Ab*cd$ef"_s};

} // namespace

class ConsoleLinesTest : public QObject
{
    Q_OBJECT

private slots:
    void formatsAndRedacts_data();
    void formatsAndRedacts();
    void firstLineIsTheFirstBlockAndLaterLinesAddBlocks();
    void tagRunUsesItsColourOrTheAccent();
};

// One row per line as the console shows it: the redacted message, the label and both colours.
void ConsoleLinesTest::formatsAndRedacts_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("time"); // empty: the time of arrival
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("labelColour");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QColor>("messageColour");

    const QColor warn(0xfb, 0xbf, 0x24);
    const QColor errorMessage(0xfc, 0xa5, 0xa5);
    const QColor errorLabel(0xf8, 0x71, 0x71);
    const QColor dim(0x6f, 0x70, 0x7a);
    const QColor traceLabel(0x50, 0x51, 0x5a);
    const QColor gameMessage(0xc9, 0xc9, 0xd6);
    const QColor gameLabel(0x8c, 0x8d, 0x97);
    const QColor launcherMessage(0xe2, 0xe0, 0xfc);
    const QColor accent(0x9d, 0x92, 0xf2);

    QTest::newRow("game grammar keeps the game's time, lower-case level")
        << u"game"_s << u"[12:34:56] [Render thread/warn]: Low memory"_s << u"12:34:56"_s
        << u"WARN     "_s << warn << u"Low memory"_s << warn;
    QTest::newRow("game ERROR line") << u"game"_s << u"[01:02:03] [main/ERROR]: Boom"_s
                                     << u"01:02:03"_s << u"ERROR    "_s << errorLabel
                                     << u"Boom"_s << errorMessage;
    QTest::newRow("game FATAL line") << u"game"_s << u"[01:02:03] [main/FATAL]: Down"_s
                                     << u"01:02:03"_s << u"FATAL    "_s << errorLabel
                                     << u"Down"_s << errorMessage;
    QTest::newRow("game DEBUG line") << u"game"_s << u"[01:02:03] [main/DEBUG]: x"_s
                                     << u"01:02:03"_s << u"DEBUG    "_s << dim << u"x"_s << dim;
    QTest::newRow("a level of another length takes the defaults")
        << u"game"_s << u"[01:02:03] [main/INFORMATION]: hi"_s << u"01:02:03"_s
        << u"INFORMATION    "_s << gameLabel << u"hi"_s << gameMessage;
    QTest::newRow("stack-trace line after a tab")
        << u"game"_s << u"\tat net.Foo.bar(Foo.java:1)"_s << QString() << u"TRACE    "_s
        << traceLabel << u"    at net.Foo.bar(Foo.java:1)"_s << dim;
    QTest::newRow("elided frames") << u"game"_s << u"\t... 12 more"_s << QString()
                                   << u"TRACE    "_s << traceLabel << u"    ... 12 more"_s << dim;
    QTest::newRow("exception without grammar")
        << u"game"_s << u"java.lang.IllegalStateException: nope\r"_s << QString()
        << u"ERROR    "_s << errorLabel << u"java.lang.IllegalStateException: nope"_s
        << errorMessage;
    QTest::newRow("caused by") << u"game"_s << u"Caused by: x"_s << QString() << u"ERROR    "_s
                               << errorLabel << u"Caused by: x"_s << errorMessage;
    QTest::newRow("plain game line") << u"game"_s << u"hello"_s << QString() << u"INFO     "_s
                                     << gameLabel << u"hello"_s << gameMessage;
    QTest::newRow("launcher line") << u"launcher"_s << u"Resolving…"_s << QString()
                                   << u"LAUNCHER "_s << accent << u"Resolving…"_s
                                   << launcherMessage;
    QTest::newRow("launcher line in the game grammar keeps its label, not its colour")
        << u"launcher"_s << u"[10:00:00] [main/ERROR]: bad"_s << u"10:00:00"_s << u"LAUNCHER "_s
        << accent << u"bad"_s << errorMessage;
    QTest::newRow("Bearer header keeps word and separator")
        << u"launcher"_s << u"Authorization: Bearer abcdefghij0123456789"_s << QString()
        << u"LAUNCHER "_s << accent << u"Authorization: Bearer <redacted>"_s << launcherMessage;
    QTest::newRow("key words in any case")
        << u"launcher"_s << u"ACCESSTOKEN: abcdefghij0123456789 bearer abcdefghij0123456789"_s
        << QString() << u"LAUNCHER "_s << accent << u"ACCESSTOKEN: <redacted> bearer <redacted>"_s
        << launcherMessage;
    QTest::newRow("access_token below the length is left alone")
        << u"launcher"_s << u"access_token=abcdefghijk"_s << QString() << u"LAUNCHER "_s
        << accent << u"access_token=abcdefghijk"_s << launcherMessage;
    QTest::newRow("refresh token with ! * $ is removed whole")
        << u"launcher"_s << u"refresh_token=\"M.R3_BAY.-CX!a*b$c9d\" next"_s << QString()
        << u"LAUNCHER "_s << accent << u"refresh_token=\"<redacted>\" next"_s << launcherMessage;
    QTest::newRow("signed web token")
        << u"launcher"_s << u"jwt eyJhbGciOiJIUzI1.eyJzdWIiOiIxMjM0.SflKxwRJSMeKKF2QT4 end"_s
        << QString() << u"LAUNCHER "_s << accent << u"jwt <redacted> end"_s << launcherMessage;
    QTest::newRow("known tokens anywhere, also short of the pattern")
        << u"game"_s << u"[01:02:03] [main/INFO]: t=tok-ACCESS-0123456789 r=M.C5_BAY.0!Ab*cd$ef"_s
        << u"01:02:03"_s << u"INFO     "_s << gameLabel << u"t=<redacted> r=<redacted>"_s
        << gameMessage;
}

void ConsoleLinesTest::formatsAndRedacts()
{
    QFETCH(QString, source);
    QFETCH(QString, line);
    QFETCH(QString, time);
    QFETCH(QString, label);
    QFETCH(QColor, labelColour);
    QFETCH(QString, message);
    QFETCH(QColor, messageColour);

    QTextDocument document;
    const QTime before = QTime::currentTime();
    formatConsoleLine(&document, source, redactSecretsIn(line, knownTokens), QString(), QColor());
    const QList<Run> runs = runsOf(document.firstBlock());

    QVERIFY2(runs.size() >= 3, qPrintable(textOf(runs)));
    const QString shownTime = runs.at(0).text.chopped(2);
    if (time.isEmpty()) {
        const QTime arrived = QTime::fromString(shownTime, u"HH:mm:ss"_s);
        QVERIFY(arrived.isValid());
        QVERIFY(qAbs(arrived.secsTo(before)) <= 2);
    } else {
        QCOMPARE(shownTime, time);
    }
    QCOMPARE(runs.at(0).colour, QColor(0x5c, 0x5d, 0x68));
    QCOMPARE(runs.at(1).text, label);
    QCOMPARE(runs.at(1).colour, labelColour);
    QVERIFY(runs.at(1).bold);
    QCOMPARE(runs.last().text.trimmed(), message.trimmed());
    QCOMPARE(runs.last().colour, messageColour);
    QVERIFY(!runs.last().bold);
    QCOMPARE(document.toPlainText(), runs.at(0).text + label
                                         + (source == "launcher"_L1 ? u" "_s : QString())
                                         + message);
}

void ConsoleLinesTest::firstLineIsTheFirstBlockAndLaterLinesAddBlocks()
{
    QTextDocument document;
    formatConsoleLine(&document, u"launcher"_s, u"one"_s, QString(), QColor());
    QCOMPARE(document.blockCount(), 1);
    formatConsoleLine(&document, u"launcher"_s, u"two"_s, QString(), QColor());
    QCOMPARE(document.blockCount(), 2);
    QVERIFY(document.lastBlock().text().endsWith("two"_L1));
}

void ConsoleLinesTest::tagRunUsesItsColourOrTheAccent()
{
    QTextDocument document;
    formatConsoleLine(&document, u"game"_s, u"x"_s, u"#2"_s, QColor(0x22, 0xc5, 0x5e));
    formatConsoleLine(&document, u"game"_s, u"y"_s, u"#3"_s, QColor());
    const QList<Run> valid = runsOf(document.firstBlock());
    QCOMPARE(valid.at(2).text, u"#2 "_s);
    QCOMPARE(valid.at(2).colour, QColor(0x22, 0xc5, 0x5e));
    const QList<Run> invalid = runsOf(document.lastBlock());
    QCOMPARE(invalid.at(2).text, u"#3 "_s);
    QCOMPARE(invalid.at(2).colour, QColor(0x9d, 0x92, 0xf2));
}

QTEST_GUILESS_MAIN(ConsoleLinesTest)
#include "tst_consolelines.moc"
