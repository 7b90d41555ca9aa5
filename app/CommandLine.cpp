/*
 * Builds the launcher's option objects in the constructor and registers those same objects with
 * one parser, so callers ask about an option through a public member instead of repeating its
 * name. Arguments are read later, by process for the running application or by parse for an early
 * look, and isSet and value mean something only after one of those calls. A new option needs a
 * member, an initialiser and an entry in the registration list.
 */
#include "app/CommandLine.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// With a value name, as "path" for dir, the option takes a value; without one it is a plain
// switch. There is no default, so value() is empty when the option was not given.
QCommandLineOption option(const QString &name, const QString &help, const QString &valueName = {})
{
    return QCommandLineOption(name, help, valueName, QString());
}

} // namespace

CommandLine::CommandLine()
    : dir(option(u"dir"_s, u"Override data directory"_s, u"path"_s))
    , smoke(option(u"smoke"_s, u"Resolve Fabric profile then exit (headless OK)"_s))
    , captureHome(option(u"capture-home"_s, u"Write a Home screenshot PNG then exit"_s, u"path"_s))
    , smokeInstall(option(
          u"smoke-install"_s,
          u"Resolve + install game files + Java runtime, then exit (no launch, no account)"_s))
    , captureSkin(option(u"capture-skin"_s,
                         u"Render the 3D skin at several angles to <prefix>-<deg>.png, then exit"_s,
                         u"prefix"_s))
    , skin(option(u"skin"_s, u"Skin PNG for --capture-skin"_s, u"png"_s))
    , smokeLaunch(option(u"smoke-launch"_s,
                         u"Test only: install, then start the game with an OFFLINE test profile "
                         u"(no Microsoft account) and report how it exits"_s))
    , mockShots(option(u"mock-shots"_s,
                       u"Build-309 mockups: render fake-state screenshots of the real UI into "
                       u"<dir>, then exit"_s,
                       u"dir"_s))
    , legacyDir(option(u"legacy-dir"_s,
                       u"Old Halvoran launcher data folder to import from (default: <app "
                       u"data>/HalvoranClient)"_s,
                       u"path"_s))
    , legacyImportOnly(option(u"legacy-import-only"_s,
                              u"Test only: run the one-time import from the old launcher (ignoring "
                              u"the done-marker), print what it did, exit"_s))
    , noLegacyImport(
          option(u"no-legacy-import"_s, u"Don't import accounts/instances from the old launcher"_s))
    , instancesOnly(option(u"instances-only"_s,
                           u"Test only: run the start-up import/reconcile pass, print the Play "
                           u"menu's instances, exit"_s))
{
    m_parser.setApplicationDescription(u"Halvoran Launcher (rewrite)"_s);
    m_parser.addHelpOption();
    // The parser knows only what is added here: an option left out of this list would be a parse
    // error when passed, and isSet would return false for it.
    for (const QCommandLineOption *declared :
         {&dir, &smoke, &captureHome, &smokeInstall, &captureSkin, &skin, &smokeLaunch, &mockShots,
          &legacyDir, &legacyImportOnly, &noLegacyImport, &instancesOnly})
        m_parser.addOption(*declared);
}

void CommandLine::process(const QCoreApplication &application)
{
    m_parser.process(application);
}

bool CommandLine::parse(const QStringList &arguments)
{
    return m_parser.parse(arguments);
}

bool CommandLine::isHelpSet() const
{
    // The parser resolves aliases, so -h is found under this name too.
    return m_parser.isSet(u"help"_s);
}
