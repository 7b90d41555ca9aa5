/*
 * Signs a request in two steps: linkCanonicalText reduces it to one text in which the body stands
 * only as its hash, and linkSignature runs the keyed hash over that text.
 */
#include "services/LinkSignature.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

QByteArray linkCanonicalText(const LinkRequestParts &parts)
{
    const QByteArray bodyHash =
        QCryptographicHash::hash(parts.body, QCryptographicHash::Sha256).toHex();
    // Upper-casing makes "get" and "GET" sign alike.
    return parts.method.toUpper() + '\n' + parts.decodedPath.toUtf8() + '\n' + parts.timestamp
           + '\n' + parts.nonce + '\n' + parts.build + '\n' + bodyHash;
}

QByteArray linkSignature(const QByteArray &key, const LinkRequestParts &parts)
{
    return QMessageAuthenticationCode::hash(linkCanonicalText(parts), key,
                                            QCryptographicHash::Sha256)
        .toHex();
}
