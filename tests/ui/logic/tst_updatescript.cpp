#include "ui/logic/UpdateScript.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList scriptLines(const QByteArray &script)
{
    QStringList lines = QString::fromUtf8(script).split(u"\r\n"_s);
    // Every line, the last one included, ends with CR LF.
    if (lines.isEmpty() || !lines.takeLast().isEmpty())
        return {u"<no CR LF after the last line>"_s};
    return lines;
}

} // namespace

class UpdateScriptTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The whole script as cmd.exe reads it: UTF-8 code page first, then the wait for this
    // launcher's process, then the silent installer, then the launcher again.
    void wholeScript()
    {
        const QByteArray script = updateScript(
            u"C:/Users/Ann/AppData/Local/Temp/halvoran-update-1/HalvoranClientSetup-324.exe"_s,
            u"C:/Program Files/Halvoran/Halvoran.exe"_s, 4711);
        const QStringList expected{
            u"@echo off"_s,
            u"chcp 65001 >nul"_s,
            u"set /a waited=0"_s,
            u":wait"_s,
            u"tasklist /nh /fi \"PID eq 4711\" 2>nul | find \" 4711 \" >nul || goto install"_s,
            u"if %waited% geq 60 goto install"_s,
            u"set /a waited+=1"_s,
            u"ping -n 2 127.0.0.1 >nul"_s,
            u"goto wait"_s,
            u":install"_s,
            u"start /wait \"\" \"C:\\Users\\Ann\\AppData\\Local\\Temp\\halvoran-update-1\\HalvoranClientSetup-324.exe\" /S"_s,
            u"start \"\" \"C:\\Program Files\\Halvoran\\Halvoran.exe\""_s,
        };
        QCOMPARE(scriptLines(script), expected);
    }

    // Paths reach cmd.exe unchanged: "%" is doubled so nothing expands, and characters outside
    // any ANSI code page stay themselves (UTF-8, not "?").
    void pathsSurvive_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("written");
        QTest::newRow("percent") << u"C:/Temp/100%done/%PATH%/setup.exe"_s
                                 << u"C:\\Temp\\100%%done\\%%PATH%%\\setup.exe"_s;
        QTest::newRow("non-ANSI") << u"C:/Users/Zoë Ωμέγα 山田/Temp/setup.exe"_s
                                  << u"C:\\Users\\Zoë Ωμέγα 山田\\Temp\\setup.exe"_s;
        QTest::newRow("already native")
            << u"D:\\Games\\Halvoran.exe"_s << u"D:\\Games\\Halvoran.exe"_s;
    }

    void pathsSurvive()
    {
        QFETCH(QString, path);
        QFETCH(QString, written);
        const QStringList lines = scriptLines(updateScript(path, path, 1));
        QCOMPARE(lines.at(lines.size() - 2), u"start /wait \"\" \""_s + written + u"\" /S"_s);
        QCOMPARE(lines.last(), u"start \"\" \""_s + written + u'"');
    }
};

QTEST_GUILESS_MAIN(UpdateScriptTest)
#include "tst_updatescript.moc"
