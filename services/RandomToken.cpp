/*
 * Fills a buffer from 32-bit system random draws and encodes it as URL-ready text.
 */
#include "services/RandomToken.h"

#include <QByteArray>
#include <QRandomGenerator>

QString randomToken(int bytes)
{
    // A negative count becomes 0 and gives an empty string.
    QByteArray data(qMax(bytes, 0), Qt::Uninitialized);
    QRandomGenerator *source = QRandomGenerator::system();
    // 18 bytes take five draws; the last fills two.
    for (qsizetype offset = 0; offset < data.size(); offset += 4) {
        quint32 draw = source->generate();
        // Lowest byte first; a last partial draw gives only its low bytes.
        for (qsizetype i = offset; i < qMin(offset + 4, data.size()); ++i) {
            data[i] = static_cast<char>(draw & 0xFFu);
            draw >>= 8;
        }
    }
    return QString::fromLatin1(
        data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
