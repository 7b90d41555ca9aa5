// Every game file is judged by this digest: one wrong bit in the fast path means good files
// fetched again forever, or a damaged one accepted.
#include "net/Digest.h"
#include "net/Sha1Blocks.h"

#include <QRandomGenerator>
#include <QTest>

class DigestTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("SHA-1 on the processor's SHA instructions: %s",
              sha1BlocksAvailable() ? "yes" : "no (portable digest)");
    }

    // Lengths around the padding edges (55/56/64 bytes) and a large body, fed whole and in
    // uneven pieces that cut across block boundaries.
    void matchesTheReferenceDigest_data()
    {
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("piece");
        for (const auto &[name, algorithm] :
             {std::pair{"SHA-1", QCryptographicHash::Sha1},
              std::pair{"SHA-256", QCryptographicHash::Sha256}}) {
            for (const int length : {0, 1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 1 << 20})
                for (const int piece : {0, 1, 7, 63, 64, 65, 4096})
                    QTest::addRow("%s, %d bytes, pieces of %d", name, length, piece)
                        << int(algorithm) << length << piece;
        }
    }

    void matchesTheReferenceDigest()
    {
        QFETCH(int, algorithm);
        QFETCH(int, length);
        QFETCH(int, piece);
        QByteArray data(length, Qt::Uninitialized);
        QRandomGenerator generator(quint32(length) * 31u + quint32(piece));
        for (char &byte : data)
            byte = static_cast<char>(generator.generate());
        const auto kind = QCryptographicHash::Algorithm(algorithm);

        Digest digest(kind);
        if (piece == 0) {
            digest.addData(data);
        } else {
            for (qsizetype at = 0; at < data.size(); at += piece)
                digest.addData(QByteArrayView(data).sliced(at, std::min<qsizetype>(piece, data.size() - at)));
        }
        QCOMPARE(digest.result().toHex(), QCryptographicHash::hash(data, kind).toHex());
    }

    void knownAnswer()
    {
        Digest digest(QCryptographicHash::Sha1);
        digest.addData("abc");
        QCOMPARE(digest.result().toHex(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    }
};

QTEST_GUILESS_MAIN(DigestTest)
#include "tst_digest.moc"
