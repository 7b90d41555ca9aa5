#pragma once

#include <QByteArray>
#include <QString>

// Root reads and lists every folder whatever its mode, so a case about a folder the player
// cannot read runs as the unprivileged user "nobody": in this process when it already runs as
// such a user, else in a child run of the same test program. Unix only.
namespace Unprivileged {

struct ChildRun {
    bool started = false;  // false when the child could not be started
    QByteArray whyNotStarted; // then: the reason, for the skip message
    int exitCode = -1;
    QByteArray output; // standard output and error together
};

// True when this process is not root: permissions apply to it and the case may run here.
bool permissionsApply();

// Runs testFunction (with dataTag when given) of this test program as "nobody", with a
// temporary folder that user can write as TMPDIR; the folder is removed afterwards. Not started
// when setpriv is missing or "nobody" cannot reach this program or the launcher (a build folder
// private to root).
ChildRun runAsNobody(const QString &testFunction, const QString &dataTag = {});

} // namespace Unprivileged

// Runs the calling test function as "nobody" when this process is root and returns from it with
// the child's verdict; skips when there is no way to drop the privileges. Permission modes
// only mean something to an unprivileged process.
#define UNPRIVILEGED_OR_RERUN()                                                                    \
    do {                                                                                           \
        if (!Unprivileged::permissionsApply()) {                                                   \
            const Unprivileged::ChildRun child =                                                   \
                Unprivileged::runAsNobody(QString::fromLatin1(QTest::currentTestFunction()),       \
                                          QString::fromLatin1(QTest::currentDataTag()));           \
            if (!child.started)                                                                    \
                QSKIP(child.whyNotStarted.constData());                                            \
            QVERIFY2(child.exitCode == 0, child.output.constData());                               \
            return;                                                                                \
        }                                                                                          \
    } while (false)

// For a case where a read-only folder must refuse a rename: as UNPRIVILEGED_OR_RERUN on Unix;
// skipped elsewhere, where such a folder still takes renames.
#ifdef Q_OS_UNIX
#define READ_ONLY_FOLDER_OR_SKIP() UNPRIVILEGED_OR_RERUN()
#else
#define READ_ONLY_FOLDER_OR_SKIP() QSKIP("A read-only folder takes renames on this system.")
#endif
