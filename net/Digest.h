#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

#include <array>
#include <cstdint>
#include <optional>

// A running SHA-1 or SHA-256 digest, as QCryptographicHash, but SHA-1 runs on the processor's
// SHA instructions where it has them: game files are checked by SHA-1, and hashing is most of
// the work of checking an installed game. Any thread; one object per stream.
class Digest
{
public:
    explicit Digest(QCryptographicHash::Algorithm algorithm);

    void addData(QByteArrayView data);
    // The digest of everything added; the object is done with afterwards.
    QByteArray result();

private:
    void finishSha1();

    std::optional<QCryptographicHash> m_portable;
    std::array<std::uint32_t, 5> m_state{};
    std::array<unsigned char, 64> m_block{};
    std::size_t m_blockFill = 0;
    std::uint64_t m_length = 0;
};
