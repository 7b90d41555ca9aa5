// Opening the instance switcher with 500 instances: the Play button's pop-up built from the
// window's instance list, shown and painted once, then closed. Several opens in one window, with
// CPU time beside wall time, since the machine the figures come from is often shared.
#include "bench/BenchFigures.h"
#include "bench/IsolatedWorld.h"
#include "InstanceFixtures.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "ui/widgets/InstancePopup.h"
#include "ui/window/HomeWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int instanceCount = 500;

// Tells when a switcher pop-up has been painted; watches the whole application, since a pop-up
// may paint inside the call that shows it.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && dynamic_cast<InstancePopup *>(watched))
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// The pop-up the window opened last; closed ones are gone once deferred deletes have run.
InstancePopup *openPopup(HomeWindow &window)
{
    // The pop-up classes carry no meta-object of their own, so they are told apart by type.
    for (QWidget *widget : window.findChildren<QWidget *>())
        if (auto *popup = dynamic_cast<InstancePopup *>(widget); popup && popup->isVisible())
            return popup;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    isolateInto(root);
    QApplication application(argc, argv);
    // How many times the switcher opens; a few are enough where each open is slow.
    const int opens = argc > 1 ? QByteArray(argv[1]).toInt() : 10;

    // Letter tiles and block icons alike, as players name and dress their instances.
    const QString dataDir = root.filePath(u"data"_s);
    const QStringList keys = {u"letter"_s, u"grass"_s, u"diamond"_s, u"tnt"_s};
    for (int i = 0; i < instanceCount; ++i)
        InstanceFixtures::makeOwnInstance(
            dataDir + u"/instances"_s, u"pack-%1"_s.arg(i),
            "name=Pack " + QByteArray::number(i) + "\niconKey=" + keys.at(i % keys.size()).toUtf8()
                + '\n');
    Paths::setDataDir(dataDir);
    Settings::load();
    HomeWindow window;
    window.show();
    QCoreApplication::processEvents();
    printLine(u"instances listed: %1"_s.arg(Instances::list().size()));

    // The share of the instance list the window reads from the data folder for each open.
    Samples listingMs;
    for (int i = 0; i < 5; ++i) {
        const double cpuBefore = processCpuSeconds();
        const QList<InstanceEntry> entries = window.instanceEntries();
        listingMs.add((processCpuSeconds() - cpuBefore) * 1000);
    }
    printLine(u"entries of %1 instances: CPU best %2 ms, median %3 ms"_s.arg(instanceCount)
                  .arg(listingMs.best(), 0, 'f', 1)
                  .arg(listingMs.median(), 0, 'f', 1));

    Samples wallMs;
    Samples cpuMs;
    for (int i = 0; i < opens; ++i) {
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = processCpuSeconds();
        PaintWatch watch;
        application.installEventFilter(&watch);
        window.showInstanceSwitcher();
        QPointer<InstancePopup> popup = openPopup(window);
        if (!popup) {
            printLine(u"the switcher did not open"_s);
            return 1;
        }
        while (!watch.painted && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const double wall = double(clock.nsecsElapsed()) / 1e6;
        const double cpu = (processCpuSeconds() - cpuBefore) * 1000;
        wallMs.add(wall);
        cpuMs.add(cpu);
        printLine(u"open %1: CPU %2 ms, wall %3 ms"_s.arg(i + 1).arg(cpu, 0, 'f', 1).arg(wall, 0, 'f', 1));
        application.removeEventFilter(&watch);
        popup->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    printLine(u"switcher open to first paint, %1 instances: CPU best %2 ms, median %3 ms; wall "
              u"best %4 ms, median %5 ms"_s.arg(instanceCount)
                  .arg(cpuMs.best(), 0, 'f', 1)
                  .arg(cpuMs.median(), 0, 'f', 1)
                  .arg(wallMs.best(), 0, 'f', 1)
                  .arg(wallMs.median(), 0, 'f', 1));
    return 0;
}
