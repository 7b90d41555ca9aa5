// Times extractZip on a large real archive, the JDK's src.zip (tens of thousands of small
// entries, like the biggest jars the launcher unpacks), beside `unzip -q` of the same archive.
// Each run extracts into a fresh folder inside one temporary folder, so both write to the same
// file system; the figures are the best and the median of a few runs.
#include "../BenchFigures.h"
#include "archive/ZipReader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString defaultArchive = u"/usr/lib/jvm/java-17-openjdk-amd64/lib/src.zip"_s;

// Seconds of one extraction, or a negative value when it failed.
double timed(const std::function<bool()> &extract)
{
    QElapsedTimer clock;
    clock.start();
    const bool ok = extract();
    return ok ? double(clock.nsecsElapsed()) / 1e9 : -1;
}

bool runUnzip(const QString &unzip, const QString &archive, const QString &folder)
{
    QProcess process;
    process.start(unzip, {u"-q"_s, archive, u"-d"_s, folder});
    // unzip answers 1 for warnings (src.zip has none); anything above is an error.
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() <= 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Extracts a large archive with extractZip and with unzip -q and prints both times."_s);
    parser.addHelpOption();
    const QCommandLineOption archiveOption(u"archive"_s,
                                           u"The archive (default: %1)."_s.arg(defaultArchive),
                                           u"path"_s, defaultArchive);
    const QCommandLineOption runsOption(u"runs"_s, u"Runs of each (default 3)."_s, u"n"_s, u"3"_s);
    const QCommandLineOption workOption(u"work"_s,
                                        u"Folder to extract in (default: the system's temporary "
                                        "folder)."_s,
                                        u"path"_s);
    parser.addOptions({archiveOption, runsOption, workOption});
    parser.process(app);

    const QString archive = parser.value(archiveOption);
    if (!QFileInfo(archive).isFile()) {
        printLine(u"extract: skipped, no archive at %1 (install a JDK's sources or pass "
                  "--archive)"_s.arg(archive));
        return 0;
    }
    const int runs = std::max(1, parser.value(runsOption).toInt());
    QTemporaryDir work(parser.isSet(workOption) ? parser.value(workOption) + u"/extract-XXXXXX"_s
                                                : QDir::tempPath() + u"/extract-XXXXXX"_s);
    if (!work.isValid()) {
        printLine(u"extract: cannot make a work folder"_s);
        return 1;
    }
    const QString unzip = QStandardPaths::findExecutable(u"unzip"_s);
    const qsizetype entries = listZipEntries(archive).size();
    printLine(u"archive %1: %2 MB, %3 entries; work folder %4"_s.arg(archive)
                  .arg(megabytes(QFileInfo(archive).size()), 0, 'f', 1)
                  .arg(entries)
                  .arg(work.path()));

    Samples ours, reference;
    int written = 0;
    for (int run = 0; run < runs; ++run) {
        const QString mine = work.filePath(u"launcher-%1"_s.arg(run));
        const double seconds = timed([&] { return extractZip(archive, mine, &written); });
        if (seconds < 0) {
            printLine(u"extractZip failed"_s);
            return 1;
        }
        ours.add(seconds);
        QDir(mine).removeRecursively();
        if (unzip.isEmpty())
            continue;
        const QString theirs = work.filePath(u"unzip-%1"_s.arg(run));
        const double unzipSeconds = timed([&] { return runUnzip(unzip, archive, theirs); });
        if (unzipSeconds >= 0)
            reference.add(unzipSeconds);
        QDir(theirs).removeRecursively();
    }

    printLine(u"extractZip: %1 files, best %2 s, median %3 s%4"_s.arg(written)
                  .arg(ours.best(), 0, 'f', 2)
                  .arg(ours.median(), 0, 'f', 2)
                  .arg(ratioText(ours, reference, u"unzip -q"_s)));
    if (reference.isEmpty())
        printLine(u"unzip -q: not measured (unzip not found)"_s);
    else
        printLine(u"unzip -q: best %1 s, median %2 s"_s.arg(reference.best(), 0, 'f', 2)
                      .arg(reference.median(), 0, 'f', 2));
    return 0;
}
