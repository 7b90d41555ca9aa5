/*
 * Turns layered fixture folders into the bytes a service would answer, either live through a
 * FakeServer handler or as a tree of files on disk. Both ways find a path with locate and get
 * documents and archives from content. Documents go through render, which calls measure for each
 * size or hash placeholder, and measure calls render again when the file referred to is itself a
 * document. Rendered bytes and measures are cached for the object's lifetime, so fixtures must be
 * in place before they are first asked for.
 */
#include "ServiceFixtures.h"

#include "FakeServer.h"
#include "InstanceFixtures.h"
#include "ZipBuilder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Templates may refer to one another; this bounds a reference cycle.
constexpr int maximumTemplateDepth = 8;

// A file named "json" is a document too: some services end their document paths with "/json".
bool isTemplate(const QString &relativePath)
{
    return relativePath.endsWith(u".json"_s) || relativePath.endsWith(u"/json"_s)
           || relativePath == "json"_L1;
}

bool isArchiveFolder(const QFileInfo &file)
{
    // Only a folder counts: a real file named "b.jar" is served as it is.
    return file.isDir() && (file.suffix() == "jar"_L1 || file.suffix() == "zip"_L1);
}

// The files below folder as a ZIP archive, in name order, each deflated.
QByteArray archiveOf(const QString &folder)
{
    ZipBuilder archive;
    for (const QString &name : InstanceFixtures::filesBelow(folder)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            archive.addDeflated(name.toUtf8(), file.readAll());
    }
    return archive.build();
}

// Lower-case hex, or an empty text when the file cannot be read.
QString hashFile(const QString &path, QCryptographicHash::Algorithm algorithm)
{
    QFile file(path);
    QCryptographicHash hash(algorithm);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

QStringList canonicalPaths(const QStringList &folders)
{
    QStringList paths;
    // Links are resolved here because the request handler compares these paths with canonical file
    // paths.
    for (const QString &folder : folders)
        paths.append(QDir(folder).canonicalPath());
    return paths;
}

} // namespace

ServiceFixtures::ServiceFixtures(const QStringList &folders, const QUrl &base)
    : m_base(base)
    , m_folders(canonicalPaths(folders))
{
}

ServiceFixtures::ServiceFixtures(FakeServer &server, const QStringList &folders)
    : m_server(&server)
    , m_folders(canonicalPaths(folders))
{
    // The handler captures this, so the fixtures must live as long as the server may still call
    // it.
    m_server->handle(u"/"_s, [this](const FakeRequest &request) {
        QString relative = request.path.mid(1);
        // A request for "/a" becomes "a/index.json" when "a" is a plain folder; an archive folder
        // keeps its own name and is built instead.
        if (const QFileInfo folder(locate(relative));
            !relative.isEmpty() && folder.isDir() && !isArchiveFolder(folder))
            relative += u"/index.json"_s;
        const QFileInfo file(locate(relative));
        const bool insideALayer =
            std::any_of(m_folders.cbegin(), m_folders.cend(), [&file](const QString &folder) {
                // Both sides are canonical, so a path that leaves the layers through ".." or a
                // link gets a 404. The added "/" keeps a layer "fx" from matching a neighbour
                // "fx-old".
                return file.canonicalFilePath().startsWith(folder + u'/');
            });
        if (relative.isEmpty() || !(file.isFile() || isArchiveFolder(file)) || !insideALayer)
            return FakeReply::withStatus(404, "no such fixture");
        if (isTemplate(relative))
            return FakeReply::ok(content(relative), "application/json");
        if (isArchiveFolder(file))
            return FakeReply::ok(content(relative), "application/java-archive");
        return FakeReply::file(file.filePath());
    });
}

QString ServiceFixtures::locate(const QString &relativePath) const
{
    for (const QString &folder : m_folders) {
        if (const QString path = folder + u'/' + relativePath; QFileInfo::exists(path))
            return path;
    }
    // Nothing holds the path, so the result names no existing file and the caller's own check or
    // open fails.
    return m_folders.value(0) + u'/' + relativePath;
}

QByteArray ServiceFixtures::content(const QString &relativePath)
{
    if (isTemplate(relativePath))
        return render(relativePath, 0);
    if (const QString path = locate(relativePath); isArchiveFolder(QFileInfo(path))) {
        // Archives share m_rendered with documents; the keys cannot clash, as a path that is a
        // template has already returned above.
        if (!m_rendered.contains(relativePath))
            m_rendered.insert(relativePath, archiveOf(path));
        return m_rendered.value(relativePath);
    }
    QFile file(locate(relativePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ServiceFixtures::render(const QString &relativePath, int depth)
{
    if (const auto cached = m_rendered.constFind(relativePath); cached != m_rendered.cend())
        return *cached;
    QFile file(locate(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    // A reference cycle ends here: at depth 8 the text goes back with its placeholders unfilled,
    // and is not cached.
    if (depth >= maximumTemplateDepth)
        return text.toUtf8();
    // In "{{size:a/b.jar}}" the first capture is "size" and the second "a/b.jar"; "{{base}}" has
    // no second one.
    static const QRegularExpression placeholder(
        u"\\{\\{(base|size|sha1|sha256)(?::([^}]+))?\\}\\}"_s);
    QString filled;
    qsizetype copiedUpTo = 0;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(text)) {
        // Copies the text between placeholders. For "x{{base}}y" this adds "x", then the base is
        // added and copiedUpTo becomes 9, so the "y" is left for the copy after the loop.
        filled += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        filled += match.captured(1) == "base"_L1
                      ? baseText()
                      : measure(match.captured(1), match.captured(2), depth + 1);
        copiedUpTo = match.capturedEnd();
    }
    filled += QStringView(text).mid(copiedUpTo);
    const QByteArray bytes = filled.toUtf8();
    // The base URL as it is now stays in the cached bytes, even if the server's changes later.
    m_rendered.insert(relativePath, bytes);
    return bytes;
}

QString ServiceFixtures::baseText() const
{
    QString base = (m_server ? m_server->baseUrl() : m_base).toString();
    // Documents write "{{base}}/a", so a slash kept here would be doubled.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

bool ServiceFixtures::writeStaticCopy(const QString &target, QString *error)
{
    QSet<QString> written; // paths of an earlier layer win
    for (const QString &folder : std::as_const(m_folders)) {
        QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        QString archiveBeingSkipped; // the files below an archive folder are in its archive
        while (it.hasNext()) {
            const QFileInfo source(it.next());
            const QString relative = QDir(folder).relativeFilePath(source.filePath());
            // The prefix ends in "/": after the folder "a.jar" it skips "a.jar/x.txt" but not a
            // file "a.jar.json".
            if (!archiveBeingSkipped.isEmpty() && relative.startsWith(archiveBeingSkipped))
                continue;
            if (source.isDir() && !isArchiveFolder(source))
                continue;
            // Set before the check for earlier layers, so that the contents of an archive folder
            // which an earlier layer replaces are skipped too and not written as loose files.
            if (isArchiveFolder(source))
                archiveBeingSkipped = relative + u'/';
            if (written.contains(relative))
                continue;
            written.insert(relative);
            if (!writeStaticFile(source, relative, target + u'/' + relative)) {
                *error = u"cannot write %1/%2"_s.arg(target, relative);
                // Stops at the first failure; files written so far stay in target.
                return false;
            }
        }
    }
    return true;
}

bool ServiceFixtures::writeStaticFile(const QFileInfo &source, const QString &relative,
                                      const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    // An earlier copy may have left a link here. Opening it for writing would change the fixture
    // it points to, and neither link nor copy replaces an existing file.
    QFile::remove(path);
    if (isArchiveFolder(source) || isTemplate(relative)) {
        QFile file(path);
        const QByteArray bytes = content(relative);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // A copy is made only when linking fails.
    return QFile::link(source.filePath(), path) || QFile::copy(source.filePath(), path);
}

QString ServiceFixtures::measure(const QString &kind, const QString &relativePath, int depth)
{
    const QString key = kind + u':' + relativePath;
    if (const auto cached = m_measures.constFind(key); cached != m_measures.cend())
        return *cached;
    // For "size" the algorithm is set but not used.
    const auto algorithm =
        kind == "sha1"_L1 ? QCryptographicHash::Sha1 : QCryptographicHash::Sha256;
    const QString path = locate(relativePath);
    const bool inMemory = isTemplate(relativePath) || isArchiveFolder(QFileInfo(path));
    QString result;
    if (inMemory) {
        // A document is rendered with the depth passed in; going through content would start again
        // at 0 and a cycle would never reach the limit.
        const QByteArray bytes =
            isTemplate(relativePath) ? render(relativePath, depth) : content(relativePath);
        result = kind == "size"_L1
                     ? QString::number(bytes.size())
                     : QString::fromLatin1(QCryptographicHash::hash(bytes, algorithm).toHex());
    } else {
        // Other files are measured on disk without being loaded whole. A missing one gives size 0
        // and an empty hash.
        result =
            kind == "size"_L1 ? QString::number(QFileInfo(path).size()) : hashFile(path, algorithm);
    }
    m_measures.insert(key, result);
    return result;
}
