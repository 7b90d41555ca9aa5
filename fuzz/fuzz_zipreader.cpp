#include "archive/ZipReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// One per process: the archive at the top of a private folder and the extraction folder two
// levels below it, so that a write escaping the destination lands where it is seen.
struct Workspace {
    QTemporaryDir root;
    QString archive = root.filePath(u"input.zip"_s);
    QString destination = root.filePath(u"a/b/out"_s);
};

void discardMessages(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// Folders on the way to the destination and the archive are the only things allowed outside it.
void abortIfExtractionEscaped(const Workspace &workspace)
{
    const QStringList allowed{workspace.archive, workspace.root.filePath(u"a"_s),
                              workspace.root.filePath(u"a/b"_s), workspace.destination};
    QDirIterator it(workspace.root.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!allowed.contains(path) && !path.startsWith(workspace.destination + u'/'))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(discardMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const Workspace workspace;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(workspace.archive);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size())
            std::abort();
    }

    const QStringList names = listZipEntries(workspace.archive);
    QByteArray content;
    for (const QString &name : names.mid(0, 64)) {
        if (!readZipEntry(workspace.archive, name, &content) && !content.isEmpty())
            std::abort();
    }

    int written = -1;
    extractZip(workspace.archive, workspace.destination, &written);
    if (written > names.size())
        std::abort();
    abortIfExtractionEscaped(workspace);
    QDir(workspace.destination).removeRecursively();

    // The same bytes as a raw deflate stream, the first three giving the expected size.
    if (size >= 3) {
        const quint64 expected = data[0] | data[1] << 8 | data[2] << 16;
        if (inflateRaw(bytes.sliced(3), expected, &content)
            && quint64(content.size()) > std::max<quint64>(expected, 1))
            std::abort();
    }
    return 0;
}
