// fake-services: serves fixture folders on the loopback interface under the launcher's service
// routes, for shell checks and benchmarks. Without --root it serves the whole world a play needs:
// the fake game's jars built into the build folder over the test fixtures (game documents,
// libraries, assets, Fabric, the Java runtime, the mod set). Prints its base URL (for
// HALVORAN_SERVICES_BASE), the address of every built-in role, then one line per request; ends
// on SIGINT or SIGTERM, or after --seconds. --fault rules make chosen paths misbehave
// (FaultScript.h). Modrinth's API and CDN answer from the real project answers of the fixtures.
#include "FakeDiscordLink.h"
#include "FakeModrinth.h"
#include "FakeServer.h"
#include "FakeStoreApi.h"
#include "FaultScript.h"
#include "IdentityFakes.h"
#include "ServiceFixtures.h"
#include "core/BuiltinSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Shared by the signal handler, which sets it, and the timer in main, which reads it.
std::atomic<bool> stopRequested{false};

// A signal can interrupt the program at any point, where calling into Qt is not allowed, so the
// handler leaves a flag and the event loop does the quitting.
void requestStop(int)
{
    stopRequested = true;
}

// Flushes after every line, because output to a pipe is held back in a buffer and a script waiting
// for the base URL would not see it.
void printLine(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// The fake game's jars stand in for the fixtures' placeholder client and loader jars.
QStringList playWorld()
{
    // The order matters: the first folder that holds a path serves it, so the game's jars must
    // come before the fixtures.
    return {QStringLiteral(HALVORAN_FAKE_GAME_SERVED), QStringLiteral(HALVORAN_SERVICE_FIXTURES)};
}

} // namespace

// Runs in a fixed order: read the options, write a static copy and end if asked, else listen,
// attach the fakes to the server, print the addresses and enter the event loop. Ends with 2 for an
// option value it refuses, with 1 when the copy or the listening fails.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    QString description = u"Serves fixture folders as the launcher's web services, beside "
                          u"the identity fakes.\n\n"_s
                          + FaultScript::syntax() + u"\n\nIdentity faults (--identity-fault):"_s;
    // The help text is put together from the fakes' own lists, so a new fault shows up in it
    // without a change here.
    for (const IdentityFakes::Fault &fault : IdentityFakes::faults())
        description += u"\n  "_s + fault.name + u"  "_s + fault.description;
    description += u"\n\n"_s + FakeStoreApi::controlRoutesHelp();
    description += u"\n\nThe Discord-link service is served only with --discord-link-key.\n"_s
                   + FakeDiscordLink::help();
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    const QCommandLineOption rootOption(
        u"root"_s,
        u"Fixture folder to serve; repeated, the first that holds a path serves it "
        "(default: the fake game over the test fixtures)"_s,
        u"folder"_s);
    const QCommandLineOption addressOption(u"address"_s, u"Loopback address (127.0.0.1)"_s,
                                           u"address"_s, u"127.0.0.1"_s);
    const QCommandLineOption portOption(u"port"_s, u"Port (0 picks a free one)"_s, u"port"_s,
                                        u"0"_s);
    const QCommandLineOption secondsOption(u"seconds"_s, u"Stop after this many seconds"_s,
                                           u"seconds"_s, u"0"_s);
    const QCommandLineOption quietOption(u"quiet"_s, u"Do not print a line per request"_s);
    const QCommandLineOption faultOption(u"fault"_s, u"Fault rule PATTERN=ACTION[,...] (below)"_s,
                                         u"rule"_s);
    const QCommandLineOption staticCopyOption(
        u"static-copy"_s,
        u"Write what every path serves below this folder, for a static server at "
        "--static-base, and end (a folder's address must answer with its index.json)"_s,
        u"folder"_s);
    const QCommandLineOption staticBaseOption(u"static-base"_s,
                                              u"Base URL the static copy is rendered for"_s,
                                              u"url"_s);
    const QCommandLineOption identityFaultOption(
        u"identity-fault"_s, u"Script a named identity fault (repeatable)"_s, u"name"_s);
    const QCommandLineOption identityPlayersOption(
        u"identity-players"_s,
        u"Players behind the identity sign-ins, taken in turn (default 1)"_s, u"count"_s,
        u"1"_s);
    const QCommandLineOption discordKeyOption(
        u"discord-link-key"_s,
        u"Serve the Discord-link service with this signing key (128 hex digits)"_s, u"hex"_s);
    const QCommandLineOption discordVariantOption(
        u"discord-link-variant"_s, u"Discord-link variant or route fault (repeatable, below)"_s,
        u"rule"_s);
    parser.addOptions({rootOption, addressOption, portOption, secondsOption, quietOption,
                       faultOption, staticCopyOption, staticBaseOption, identityFaultOption,
                       identityPlayersOption, discordKeyOption, discordVariantOption});
    // Answers --help and unknown options itself by ending the process, so the code below sees
    // parsed options only.
    parser.process(application);
    // A given --root replaces the whole default world; it does not add a layer to it.
    const QStringList layers = parser.isSet(rootOption) ? parser.values(rootOption) : playWorld();
    // Needs no server, so it ends before one listens. The fixtures are rendered for the given base
    // URL instead of a server's own.
    if (parser.isSet(staticCopyOption)) {
        QString error;
        ServiceFixtures fixtures(layers, QUrl(parser.value(staticBaseOption)));
        if (fixtures.writeStaticCopy(parser.value(staticCopyOption), &error))
            return 0;
        std::fprintf(stderr, "fake-services: %s\n", qPrintable(error));
        return 1;
    }
    QString faultError;
    std::optional<FaultScript> faults = FaultScript::parse(parser.values(faultOption), &faultError);
    if (!faults) {
        std::fprintf(stderr, "fake-services: %s\n", qPrintable(faultError));
        return 2;
    }

    const QHostAddress address(parser.value(addressOption));
    // Text that is not an IP address gives a null address, which is no loopback address either, so
    // a host name such as localhost is refused here as well.
    if (!address.isLoopback()) {
        std::fprintf(stderr, "fake-services: only loopback addresses are served\n");
        return 2;
    }
    FakeServer server;
    if (!server.listen(address, parser.value(portOption).toUShort())) {
        std::fprintf(stderr, "fake-services: cannot listen\n");
        return 1;
    }
    // Set up after listen, since with port 0 the real port is not known earlier.
    ServiceFixtures fixtures(server, layers);
    // The filter holds faults by reference. It is declared before the server and so outlives it,
    // which has to stay that way.
    server.setAnswerFilter([&faults](const FakeRequest &request, const FakeReply &answer) {
        return faults->apply(request, answer);
    });
    IdentityFakes identity(server);
    // The flag tells text that is no number from a real value; the count itself must be at least
    // 1, as one player exists from the start.
    bool playersRead = false;
    const int players = parser.value(identityPlayersOption).toInt(&playersRead);
    if (!playersRead || players < 1) {
        std::fprintf(stderr, "fake-services: --identity-players wants a count from 1\n");
        return 2;
    }
    // Starts at 2 because the ledger already has its first player: a count of 3 adds that player's
    // name with 2 and with 3 at the end.
    for (int added = 2; added <= players; ++added)
        identity.addPlayer(identity.ledger.player.name + QString::number(added));
    // Stops at the first unknown name, so a misspelt fault cannot pass for a run without faults.
    for (const QString &fault : parser.values(identityFaultOption)) {
        if (!identity.applyFault(fault)) {
            std::fprintf(stderr, "fake-services: unknown identity fault %s\n", qPrintable(fault));
            return 2;
        }
    }
    FakeModrinth modrinth(server);
    modrinth.seedFromFixtures(QStringLiteral(HALVORAN_REAL_FIXTURES) + u"/modrinth"_s);
    FakeStoreApi store(server, FakeStoreApi::builtinPrefix());
    // The store, and the Discord link below, check joins against the sessions of the identity
    // fake, so a join made there counts for both.
    store.setJoinCheck(FakeStoreApi::joinCheckFor(identity.sessions));
    // Stays empty without a key, and the variants are then not looked at. It lives outside the
    // block because it has to last as long as the event loop.
    std::optional<FakeDiscordLink> discordLink;
    if (parser.isSet(discordKeyOption)) {
        const QByteArray hex = parser.value(discordKeyOption).toLatin1().toLower();
        const QByteArray key = QByteArray::fromHex(hex);
        // fromHex skips characters that are no hex digits, so the size alone would let a key with
        // stray characters through. Turning the bytes back into text and comparing finds them; the
        // text was lowered first because toHex writes small letters. 128 digits make the 64 bytes.
        if (key.size() != 64 || key.toHex() != hex) {
            std::fprintf(stderr, "fake-services: --discord-link-key wants 128 hex digits\n");
            return 2;
        }
        discordLink.emplace(server, key, FakeStoreApi::joinCheckFor(identity.sessions));
        for (const QString &rule : parser.values(discordVariantOption)) {
            if (!discordLink->apply(rule)) {
                std::fprintf(stderr, "fake-services: unknown Discord-link variant %s\n",
                             qPrintable(rule));
                return 2;
            }
        }
    }

    // Printed once every fake is attached, so a script that acts on this line does not meet a
    // half-built world.
    const QString base = server.baseUrl().toString();
    printLine(u"FAKE_SERVICES "_s + base);
    for (const BuiltinSettings::Route &route : BuiltinSettings::routes())
        printLine(u"ROUTE "_s + route.name + u' ' + base + route.path);
    if (!parser.isSet(quietOption)) {
        QObject::connect(
            &server, &FakeServer::requestReceived, &application, [](const FakeRequest &request) {
                printLine(u"REQUEST "_s + QString::fromLatin1(request.method) + u' ' + request.path
                          + (request.query.isEmpty() ? QString() : u'?' + request.query));
            });
    }

    // Installed this late, a signal during the setup still ends the process in the system's
    // default way.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    // Looks at the flag ten times a second, so a signal takes effect within about 100 ms.
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, &application, [] {
        if (stopRequested)
            QCoreApplication::quit();
    });
    stopPoll.start(100);
    // 0, the default, and text that is no number both mean no time limit; 5 stops after 5000 ms.
    if (const int seconds = parser.value(secondsOption).toInt(); seconds > 0)
        QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
