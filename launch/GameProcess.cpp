/*
 * Requests go to the child's thread as calls invoked on m_childContext, and results come back to
 * the owner's thread through post(). m_child is touched only on the first and m_processId only on
 * the second, so neither needs a lock. Both ways are event queues, which keeps the order: the
 * output read before the end is posted ahead of finished. Both ways of starting share create(),
 * which wires up output and end.
 */
#include "launch/GameProcess.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

QString decodedLine(const QByteArray &bytes)
{
    // Trimming drops the line end and also any indentation: "  at run\r\n" becomes "at run". A
    // blank line becomes an empty string and is still passed on.
    return QString::fromUtf8(bytes).trimmed();
}

} // namespace

GameProcess::GameProcess(QObject *parent)
    : QObject(parent)
{
    m_thread.setObjectName(u"game process"_s);
    m_childContext.moveToThread(&m_thread);
    m_thread.start();
}

GameProcess::~GameProcess()
{
    // The QProcess has to be deleted on the thread it lives on, and the blocking call makes sure
    // that is done before the thread's event loop is stopped. The owner must not be on m_thread,
    // or this call would deadlock.
    QMetaObject::invokeMethod(
        &m_childContext,
        [this] {
            if (!m_child)
                return;
            // Cut off before the kill, so that the forced end posts no more lines and no finished.
            m_child->disconnect();
            if (m_child->state() != QProcess::NotRunning) {
                m_child->kill();
                m_child->waitForFinished(killWaitMs);
            }
            delete m_child;
            m_child = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    // A QThread must not be destroyed while it still runs.
    m_thread.wait();
}

void GameProcess::start(const Command &command)
{
    QMetaObject::invokeMethod(
        &m_childContext,
        [this, command] {
            QProcess *child = create(command);
            // With child as context this runs on the child's thread, where the id may be read;
            // only the number crosses over.
            connect(child, &QProcess::started, child, [this, child] {
                const qint64 id = child->processId();
                post([this, id] {
                    m_processId = id;
                    Q_EMIT started(id);
                });
            });
            connect(child, &QProcess::errorOccurred, child,
                    [this, child](QProcess::ProcessError error) {
                        // Other errors, such as a crash, concern a child that did start; its end
                        // is told by finished.
                        if (error != QProcess::FailedToStart)
                            return;
                        post([this, text = child->errorString()] { Q_EMIT startFailed(text); });
                    });
            child->start(command.program, command.arguments, QIODevice::ReadWrite);
        },
        Qt::QueuedConnection);
}

bool GameProcess::startAndWait(const Command &command, int timeoutMs, QString *error)
{
    qint64 id = 0;
    QString reason;
    // Capturing locals by reference works only because the call blocks until the lambda is done.
    QMetaObject::invokeMethod(
        &m_childContext,
        [this, &command, timeoutMs, &id, &reason] {
            QProcess *child = create(command);
            child->start(command.program, command.arguments, QIODevice::ReadWrite);
            if (child->waitForStarted(timeoutMs))
                id = child->processId();
            else
                reason = child->errorString();
        },
        Qt::BlockingQueuedConnection);
    // Written on the owner's thread after the blocking call. An id of 0 stands for failure; error
    // may be null and is left alone on success.
    m_processId = id;
    if (id == 0 && error)
        *error = reason;
    return id != 0;
}

void GameProcess::kill()
{
    QMetaObject::invokeMethod(
        &m_childContext,
        [this] {
            if (m_child)
                m_child->kill();
        },
        Qt::QueuedConnection);
}

void GameProcess::terminate()
{
    QMetaObject::invokeMethod(
        &m_childContext,
        [this] {
            if (m_child)
                m_child->terminate();
        },
        Qt::QueuedConnection);
}

QProcess *GameProcess::create(const Command &command)
{
    delete m_child;
    m_child = new QProcess;
    m_child->setProcessChannelMode(QProcess::MergedChannels);
    m_child->setWorkingDirectory(command.workingDir);
    QProcess *child = m_child;
    connect(child, &QProcess::readyRead, child, [this, child] { readLines(child, false); });
    connect(child, &QProcess::finished, child, [this, child](int exitCode) {
        // Drains the output before finished is posted, so the last lines arrive ahead of the end.
        readLines(child, true);
        post([this, exitCode] {
            m_processId = 0;
            Q_EMIT finished(exitCode);
        });
    });
    return child;
}

void GameProcess::readLines(QProcess *child, bool toTheEnd)
{
    QStringList lines;
    // Takes only complete lines. If "one\ntw" has arrived, "one" is sent and "tw" stays buffered
    // until the rest comes, or until the end, when the block below sends it without a line end.
    while (child->canReadLine())
        lines.append(decodedLine(child->readLine()));
    if (toTheEnd) {
        if (const QByteArray rest = child->readAll().trimmed(); !rest.isEmpty())
            lines.append(decodedLine(rest));
    }
    if (!lines.isEmpty())
        post([this, lines] { Q_EMIT linesRead(lines); });
}

void GameProcess::post(std::function<void()> work)
{
    // Posted to this object, so work still queued when it is destroyed is dropped with it.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}
