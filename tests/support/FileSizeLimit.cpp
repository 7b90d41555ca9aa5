/*
 * Forks the test, lowers the file size limit in the child alone, runs the work there and reads its
 * result from a pipe. The fork keeps the limit off the test process, where an unprivileged process
 * could not raise a lowered hard limit again. The parent drains the pipe first and collects the
 * child's exit status afterwards.
 */
#include "FileSizeLimit.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

void writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += written;
    }
}

QByteArray readAll(int fd)
{
    QByteArray bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(chunk, got);
    }
}

} // namespace

std::optional<QByteArray> runWithFileSizeLimit(qint64 limitBytes,
                                               const std::function<QByteArray()> &work)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // SIGXFSZ has to be ignored by now, as its default action would kill the child instead of
        // letting the write fail.
        const rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(2);
        writeAll(pipeEnds[1], work());
        // No destructors and no atexit handlers: they belong to the test process.
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    // End of input comes only once no write end is open, so the parent's copy had to be closed
    // first. Waiting for the child before reading could hang, because a child with more output
    // than the pipe holds blocks until it is read.
    const QByteArray answer = readAll(pipeEnds[0]);
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return answer;
}
