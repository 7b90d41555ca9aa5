#include "ui/theme/IconPrefetch.h"

#include "platform/Platform.h"
#include "ui/theme/PngFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace {

IconPrefetch *live = nullptr;

// The window reads a few dozen copies before its first frame; anything far beyond that is not a
// list this cache wrote.
constexpr qint64 maxListBytes = 64 * 1024;
constexpr int maxListed = 256;

// Only plain PNG file names in the cache folder itself are read: the list is a file like any
// other, and whatever it says must not send the reader elsewhere.
bool isCopyName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/')
           && !name.contains(u'\\') && !name.contains(u':') && name.endsWith(".png"_L1);
}

QStringList readList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxListBytes)
        return {};
    QStringList names;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (isCopyName(name) && !names.contains(name))
            names.append(name);
        if (names.size() == maxListed)
            break;
    }
    return names;
}

} // namespace

IconPrefetch::IconPrefetch(const QString &cacheDir)
    : m_cacheDir(cacheDir)
    , m_listed(readList(listPath(cacheDir)))
{
    Q_ASSERT(!live);
    live = this;
    if (m_listed.isEmpty())
        return;
    const QStringList paths = listedPaths();
    for (const QString &path : paths)
        m_entries.insert(path, Entry());
    m_worker = std::thread([this, paths] { readAhead(paths); });
}

QStringList IconPrefetch::listedPaths() const
{
    QStringList paths;
    for (const QString &name : m_listed)
        paths.append(m_cacheDir + u'/' + name);
    return paths;
}

IconPrefetch::~IconPrefetch()
{
    stopWorker();
    live = nullptr;
}

IconPrefetch *IconPrefetch::current()
{
    return live;
}

QString IconPrefetch::listPath(const QString &cacheDir)
{
    return cacheDir + "/start-up-icons.txt"_L1;
}

void IconPrefetch::readAhead(const QStringList &paths)
{
    for (const QString &path : paths) {
        {
            QMutexLocker lock(&m_mutex);
            Entry &entry = m_entries[path];
            if (entry.state != State::Waiting)
                continue; // taken by the GUI thread, or the start-up is over
            entry.state = State::Reading;
        }
        QImage image = readPngFile(path);
        QMutexLocker lock(&m_mutex);
        Entry &entry = m_entries[path];
        entry.image = std::move(image);
        entry.state = State::Read;
        m_readDone.wakeAll();
    }
}

std::optional<QImage> IconPrefetch::take(const QString &path)
{
    if (!m_finished) {
        const QString name = QFileInfo(path).fileName();
        if (QFileInfo(path).absolutePath() == m_cacheDir && !m_asked.contains(name))
            m_asked.append(name);
    }
    QMutexLocker lock(&m_mutex);
    if (!m_entries.contains(path))
        return std::nullopt;
    // Waiting here is never longer than reading the file would take.
    while (m_entries.value(path).state == State::Reading)
        m_readDone.wait(&m_mutex);
    const auto it = m_entries.find(path);
    if (it->state == State::Waiting) {
        it->state = State::Taken;
        return std::nullopt;
    }
    if (it->state == State::Taken)
        return std::nullopt;
    QImage image = std::move(it->image);
    it->state = State::Taken; // a second request reads the file, as without a worker
    return image;
}

void IconPrefetch::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    stopWorker();
    if (m_asked != m_listed && !m_asked.isEmpty())
        Platform::writeFileAtomically(listPath(m_cacheDir), m_asked.join(u'\n').toUtf8() + '\n');
}

void IconPrefetch::stopWorker()
{
    {
        QMutexLocker lock(&m_mutex);
        for (Entry &entry : m_entries) {
            if (entry.state == State::Waiting)
                entry.state = State::Taken;
        }
    }
    if (m_worker.joinable())
        m_worker.join();
}
