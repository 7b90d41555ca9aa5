/*
 * Hashes a verifier and encodes the raw 32-byte digest, not its hex text, as the challenge.
 */
#include "services/PkceChallenge.h"

#include <QCryptographicHash>

QString pkceChallenge(const QString &verifier)
{
    const QByteArray digest =
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
