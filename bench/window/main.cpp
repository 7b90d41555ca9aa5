// Start-up and idle figures of the main window.
//
// Start-up: a data folder with 500 instances; the launcher with --capture-home is timed from
// process start until it logs that the home page's first frame is painted, beside `--help` as
// the floor of a process that starts and ends. A second row times the whole capture road: the
// screenshot taken 1 ms after start-up, written, and the process ended. Idle: the window in this
// process, offscreen: the longest the GUI thread was held in its first 10 s after show(), memory
// after them, then CPU per second while shown and while minimized. The first instances show
// their own pictures, one of them 5600 x 5600 pixels. Listing: one read of the instance list.
// Pages: the longest GUI-thread stall of each switch between the home page, an instance's page
// and the Library, and of refreshing every instance view, over several rounds. Content: the page
// of an instance with several hundred mods, first with a cold hash cache (until the files are
// hashed and the list shows them) and then warm. The instance folders are dated an hour back,
// as a player's are. The launcher and the window run offscreen on a 1920x1080 screen, as on a
// player's desktop. `--pages` skips the start-up and idle figures; `--start-up`, `--idle` and
// `--content` run that part alone.
#include "bench/BenchFigures.h"
#include "bench/IsolatedWorld.h"
#include "bench/StallMonitor.h"
#include "InstanceFixtures.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int instanceCount = 500;
constexpr int picturedCount = 20;
constexpr int runs = 7;
constexpr int modCount = 400;
constexpr int modBytes = 96 * 1024;
const QString moddedId = u"pack-400"_s;

// Milliseconds from start until a line of the launcher's output holds marker, or, without a
// marker, until it has ended; -1 when it fails.
double runMs(const QStringList &arguments, const QProcessEnvironment &environment,
             const QByteArray &marker = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(HALVORAN_BENCH_LAUNCHER), arguments);
    double markerMs = -1;
    QByteArray output;
    while (!marker.isEmpty() && markerMs < 0 && process.waitForReadyRead(60000)) {
        output += process.readAll();
        if (output.contains(marker))
            markerMs = double(clock.nsecsElapsed()) / 1e6;
    }
    const bool finished = process.waitForFinished(60000);
    const double exitMs = double(clock.nsecsElapsed()) / 1e6;
    output += process.readAll();
    if (!finished || process.exitCode() != 0 || (!marker.isEmpty() && markerMs < 0)) {
        printLine(u"run failed: "_s + arguments.join(u' ') + u' '
                  + QString::fromLocal8Bit(output).left(400));
        return -1;
    }
    return marker.isEmpty() ? exitMs : markerMs;
}

qint64 residentBytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Share of one core used while the event loop runs for the given time.
double cpuShare(int milliseconds)
{
    const double before = processCpuSeconds();
    runEventLoopFor(milliseconds);
    return (processCpuSeconds() - before) / (milliseconds / 1000.0);
}

void benchStartUp(const QTemporaryDir &root, const QString &dataDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, offscreenDesktopPlatform());
    environment.insert(u"APPDATA"_s, root.filePath(u"appdata"_s));
    environment.insert(u"HOME"_s, root.filePath(u"home"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, root.filePath(u"cache"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, root.filePath(u"config"_s));
    environment.insert(u"HALVORAN_SERVICES_BASE"_s, u"http://127.0.0.1:9"_s);
    environment.insert(u"HALVORAN_CAPTURE_DELAY_MS"_s, u"1"_s);
    environment.insert(u"HALVORAN_LOG_FILE"_s, root.filePath(u"launcher.log"_s));

    Samples floor;
    Samples firstFrame;
    Samples captureRoad;
    const QStringList capture = {u"--dir"_s, dataDir, u"--capture-home"_s,
                                 root.filePath(u"home.png"_s)};
    // The screenshot waits long enough for the first frame to come before it.
    QProcessEnvironment waitingCapture = environment;
    waitingCapture.insert(u"HALVORAN_CAPTURE_DELAY_MS"_s, u"1000"_s);
    runMs(capture, environment); // warms the icon cache and the file system cache
    for (int i = 0; i < runs; ++i) {
        floor.add(runMs({u"--help"_s}, environment));
        firstFrame.add(runMs(capture, waitingCapture, "FIRST_FRAME"));
        captureRoad.add(runMs(capture, environment));
    }
    printLine(u"start-up, --help floor: best %1 ms, median %2 ms"_s.arg(floor.best(), 0, 'f', 0)
                  .arg(floor.median(), 0, 'f', 0));
    printLine(u"start-up to the painted home page, %1 instances: best %2 ms, median %3 ms%4"_s
                  .arg(instanceCount)
                  .arg(firstFrame.best(), 0, 'f', 0)
                  .arg(firstFrame.median(), 0, 'f', 0)
                  .arg(ratioText(firstFrame, floor, u"the floor"_s)));
    printLine(u"start-up to the written screenshot and exit, %1 instances: best %2 ms, median "
              u"%3 ms%4"_s.arg(instanceCount)
                  .arg(captureRoad.best(), 0, 'f', 0)
                  .arg(captureRoad.median(), 0, 'f', 0)
                  .arg(ratioText(captureRoad, floor, u"the floor"_s)));
}

void benchIdle(const QString &dataDir)
{
    Paths::setDataDir(dataDir);
    Settings::load();
    HomeWindow window;
    StallMonitor stalls;
    window.show();
    stalls.start();
    runEventLoopFor(10000);
    stalls.stop();
    printLine(u"window: longest GUI-thread stall in the first 10 s after show(): %1 ms, ending "
              u"at %2 ms (goal <= 50 ms)"_s.arg(stalls.longestStallMs(), 0, 'f', 1)
                  .arg(stalls.longestStallAtMs(), 0, 'f', 0));
    printLine(u"idle: resident memory after 10 s: %1 MB"_s.arg(megabytes(residentBytes()), 0,
                                                                  'f', 1));
    printLine(u"idle: CPU while shown: %1% of one core"_s.arg(cpuShare(5000) * 100, 0, 'f', 2));
    window.showMinimized();
    runEventLoopFor(500);
    printLine(u"idle: CPU while minimized: %1% of one core"_s.arg(cpuShare(5000) * 100, 0, 'f',
                                                                   2));
}

// The longest stall of the event loop while it runs step and settles after it.
double stallOf(const std::function<void()> &step, int settleMs = 250)
{
    StallMonitor stalls;
    stalls.start();
    QTimer::singleShot(0, step);
    runEventLoopFor(settleMs);
    stalls.stop();
    return stalls.longestStallMs();
}

void printStall(const QString &what, double longestMs)
{
    printLine(u"%1: longest GUI-thread stall %2 ms (goal <= 50 ms)"_s.arg(what).arg(longestMs, 0,
                                                                              'f', 1));
}

// Reading the instance list from the data folder, which every view of the instances starts with.
void benchListing()
{
    Samples listing;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        const qsizetype listed = Instances::list().size();
        listing.add(double(clock.nsecsElapsed()) / 1e6);
        if (listed != instanceCount + 1)
            printLine(u"listing failed: %1 instances"_s.arg(listed));
    }
    printLine(u"instance list, %1 instances: best %2 ms, median %3 ms"_s.arg(instanceCount)
                  .arg(listing.best(), 0, 'f', 1)
                  .arg(listing.median(), 0, 'f', 1));
}

void benchPageSwitches(const QString &dataDir)
{
    Paths::setDataDir(dataDir);
    Settings::load();
    benchListing();
    HomeWindow window;
    window.show();
    runEventLoopFor(2000); // the rail fills, the start-up work ends
    const QString someId = u"pack-250"_s;
    const QList<std::pair<QString, std::function<void()>>> steps = {
        {u"to the Library"_s, [&window] { window.showPage(PageKey::library); }},
        {u"to an instance's page"_s,
         [&window, someId] {
             window.selectInstance(someId, false);
             window.showPage(PageKey::instance);
         }},
        {u"to the home page"_s, [&window] { window.showPage(PageKey::home); }},
        {u"refreshInstanceViews(\"\")"_s, [&window] { window.refreshInstanceViews(QString()); }},
        {u"refreshInstanceViews(id)"_s, [&window, someId] { window.refreshInstanceViews(someId); }},
    };
    // The first round builds the pages; the later ones show what a player sees every time.
    QList<double> first(steps.size(), 0.0);
    QList<double> longest(steps.size(), 0.0);
    for (int round = 0; round < runs; ++round) {
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const double stall = stallOf(steps.at(i).second);
            if (round == 0)
                first[i] = stall;
            else
                longest[i] = std::max(longest[i], stall);
        }
    }
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString what = u"pages, %1 instances, %2"_s.arg(instanceCount).arg(steps.at(i).first);
        printStall(what + u", first run"_s, first.at(i));
        printStall(what + u", over %1 more runs"_s.arg(runs - 1), longest.at(i));
    }
}

// The content tab of an instance with many mods: its page opened with no file hashed yet, over
// the hashing and the list that follows it, then opened again with every hash known.
void benchContentTab(const QString &dataDir)
{
    Paths::setDataDir(dataDir);
    Settings::load();
    HomeWindow window;
    window.show();
    runEventLoopFor(2000);
    const auto openModded = [&window] {
        window.selectInstance(moddedId, false);
        window.showPage(PageKey::instance);
    };
    const QString what = u"content tab, %1 mods"_s.arg(modCount);
    printStall(what + u", cold hash cache, opening and hashing"_s, stallOf(openModded, 4000));
    double warm = 0;
    for (int round = 0; round < runs; ++round) {
        stallOf([&window] { window.showPage(PageKey::home); });
        warm = std::max(warm, stallOf(openModded));
    }
    printStall(what + u", warm, opening over %1 runs"_s.arg(runs), warm);
}

void makeMods(const QString &folder)
{
    QByteArray bytes(modBytes, 'j');
    for (int i = 0; i < modCount; ++i) {
        bytes.replace(0, 8, QByteArray::number(10000000 + i));
        QFile jar(folder + u"/mod-%1.jar"_s.arg(i, 3, 10, QChar(u'0')));
        if (!jar.open(QIODevice::WriteOnly) || jar.write(bytes) != bytes.size())
            qFatal("cannot write the mods");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    isolateInto(root);
    QApplication application(argc, argv);
    // The idle window closes before the page figures open a window of their own.
    application.setQuitOnLastWindowClosed(false);

    const QString dataDir = root.filePath(u"data"_s);
    for (int i = 0; i < instanceCount; ++i) {
        const QByteArray icon = i < picturedCount ? "iconKey=file\n" : "";
        const QString folder = InstanceFixtures::makeOwnInstance(
            dataDir + u"/instances"_s, u"pack-%1"_s.arg(i),
            "name=Pack " + QByteArray::number(i) + '\n' + icon);
        if (i < picturedCount) {
            QImage picture(i == 0 ? QSize(5600, 5600) : QSize(512, 512), QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i * 17 % 360, 160, 220));
            picture.save(folder + u"/icon.png"_s);
        }
        if (u"pack-%1"_s.arg(i) == moddedId)
            makeMods(InstanceFixtures::makeDir(folder + u"/minecraft/mods"_s));
    }
    // A player's instances were written long before; fresh files are read anew at every listing.
    InstanceFixtures::ageTree(dataDir);
    // One part alone, for a profiler to look at.
    const QStringList arguments = application.arguments();
    const bool startUpOnly = arguments.contains(u"--start-up"_s);
    const bool idleOnly = arguments.contains(u"--idle"_s);
    const bool contentOnly = arguments.contains(u"--content"_s);
    const bool pagesOnly = arguments.contains(u"--pages"_s);
    const bool all = !startUpOnly && !idleOnly && !contentOnly && !pagesOnly;
    if (all || startUpOnly)
        benchStartUp(root, dataDir);
    if (all || idleOnly)
        benchIdle(dataDir);
    if (all || pagesOnly)
        benchPageSwitches(dataDir);
    if (all || pagesOnly || contentOnly)
        benchContentTab(dataDir);
    return 0;
}
