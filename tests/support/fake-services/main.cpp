// fake-services: serves a fixture folder on the loopback interface under the launcher's service
// routes, for shell checks and benchmarks. Prints its base URL (for HALVORAN_SERVICES_BASE), the
// address of every built-in role, then one line per request; ends on SIGINT or SIGTERM, or after
// --seconds.
#include "FakeServer.h"
#include "FakeSessionServer.h"
#include "FakeStoreApi.h"
#include "ServiceFixtures.h"
#include "core/BuiltinSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

std::atomic<bool> stopRequested{false};

void requestStop(int)
{
    stopRequested = true;
}

void printLine(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Serves a fixture folder as the launcher's web services."_s
                                     + u"\n\n"_s + FakeStoreApi::controlRoutesHelp());
    parser.addHelpOption();
    const QCommandLineOption rootOption(u"root"_s, u"Fixture folder to serve"_s, u"folder"_s);
    const QCommandLineOption addressOption(u"address"_s, u"Loopback address (127.0.0.1)"_s,
                                           u"address"_s, u"127.0.0.1"_s);
    const QCommandLineOption portOption(u"port"_s, u"Port (0 picks a free one)"_s, u"port"_s,
                                        u"0"_s);
    const QCommandLineOption secondsOption(u"seconds"_s, u"Stop after this many seconds"_s,
                                           u"seconds"_s, u"0"_s);
    const QCommandLineOption quietOption(u"quiet"_s, u"Do not print a line per request"_s);
    parser.addOptions({rootOption, addressOption, portOption, secondsOption, quietOption});
    parser.process(application);
    if (!parser.isSet(rootOption))
        parser.showHelp(2);

    const QHostAddress address(parser.value(addressOption));
    if (!address.isLoopback()) {
        std::fprintf(stderr, "fake-services: only loopback addresses are served\n");
        return 2;
    }
    FakeServer server;
    if (!server.listen(address, parser.value(portOption).toUShort())) {
        std::fprintf(stderr, "fake-services: cannot listen\n");
        return 1;
    }
    ServiceFixtures fixtures(server, parser.value(rootOption));
    FakeSessionServer sessions(server);
    FakeStoreApi store(server, FakeStoreApi::builtinPrefix());
    store.setJoinCheck(FakeStoreApi::joinCheckFor(sessions));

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

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, &application, [] {
        if (stopRequested)
            QCoreApplication::quit();
    });
    stopPoll.start(100);
    if (const int seconds = parser.value(secondsOption).toInt(); seconds > 0)
        QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
