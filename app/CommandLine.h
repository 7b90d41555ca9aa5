#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

class QCoreApplication;

// The launcher's command-line options. Lives as long as start-up needs option values: the
// screenshot tour reads its folder only when it starts.
class CommandLine
{
public:
    CommandLine();

    // Parses the application's arguments; the help option and parse errors end the process
    // (exit codes 0 and 1).
    void process(const QCoreApplication &application);

    // Parses arguments (program name first) without ending the process; false on a parse
    // error. For a look at the arguments before the application object exists.
    bool parse(const QStringList &arguments);
    bool isHelpSet() const;

    bool isSet(const QCommandLineOption &option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption &option) const { return m_parser.value(option); }

    const QCommandLineOption dir;
    const QCommandLineOption smoke;
    const QCommandLineOption captureHome;
    const QCommandLineOption smokeInstall;
    const QCommandLineOption captureSkin;
    const QCommandLineOption skin;
    const QCommandLineOption smokeLaunch;
    const QCommandLineOption mockShots;
    const QCommandLineOption legacyDir;
    const QCommandLineOption legacyImportOnly;
    const QCommandLineOption noLegacyImport;
    const QCommandLineOption instancesOnly;

private:
    QCommandLineParser m_parser;
};
