/*
 * Feeds a file block by block into a Digest and returns the result as hex, which the comparison
 * below can check against an expected digest.
 */
#include "net/FileHash.h"

#include "net/Digest.h"

#include <QFile>

namespace {

constexpr qint64 readBlockSize = 256 * 1024;

} // namespace

QString hashFileHex(const QString &path, QCryptographicHash::Algorithm algorithm)
{
    QFile file(path);
    // Large unbuffered reads: the toolkit's own device overload reads a kilobyte at a time.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    Digest hash(algorithm);
    QByteArray block(readBlockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 length = file.read(block.data(), block.size());
        // A read error midway drops the partial digest; the empty text returned matches no
        // expectation in sameHexDigest().
        if (length < 0)
            return {};
        if (length == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), length));
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool sameHexDigest(const QString &actual, const QString &expected)
{
    return !expected.isEmpty() && actual.compare(expected, Qt::CaseInsensitive) == 0;
}
