/*
 * Computes a digest from data handed over in pieces of any length. The constructor picks one of
 * two paths for the object's life: QCryptographicHash, or a SHA-1 state that sha1Blocks advances
 * by 64-byte blocks. On the second path, bytes short of a block wait in m_block until later data
 * or the final padding completes it.
 */
#include "net/Digest.h"

#include "net/Sha1Blocks.h"

#include <algorithm>
#include <cstring>

Digest::Digest(QCryptographicHash::Algorithm algorithm)
{
    // An empty m_portable marks the block path for the other methods.
    if (algorithm == QCryptographicHash::Sha1 && sha1BlocksAvailable())
        m_state = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    else
        m_portable.emplace(algorithm);
}

void Digest::addData(QByteArrayView data)
{
    if (m_portable) {
        m_portable->addData(data);
        return;
    }
    auto bytes = reinterpret_cast<const unsigned char *>(data.data());
    std::size_t size = static_cast<std::size_t>(data.size());
    m_length += size;
    if (m_blockFill > 0) {
        const std::size_t taken = std::min(size, m_block.size() - m_blockFill);
        std::memcpy(m_block.data() + m_blockFill, bytes, taken);
        m_blockFill += taken;
        bytes += taken;
        size -= taken;
        // Still short of a block: going on would set the fill to 0 and lose the waiting bytes.
        if (m_blockFill < m_block.size())
            return;
        sha1Blocks(m_state.data(), m_block.data(), 1);
        m_blockFill = 0;
    }
    const std::size_t whole = size / 64;
    if (whole > 0)
        sha1Blocks(m_state.data(), bytes, whole);
    // After 100 bytes, 36 wait here; 30 more complete that block with 28 and leave 2.
    m_blockFill = size % 64;
    std::memcpy(m_block.data(), bytes + whole * 64, m_blockFill);
}

QByteArray Digest::result()
{
    if (m_portable)
        return m_portable->result();
    finishSha1();
    QByteArray digest(20, Qt::Uninitialized);
    for (std::size_t i = 0; i < m_state.size(); ++i) {
        for (std::size_t byte = 0; byte < 4; ++byte)
            digest[qsizetype(i * 4 + byte)] = static_cast<char>(m_state[i] >> (24 - 8 * byte));
    }
    return digest;
}

// The padding: one 1 bit, zeros up to 56 bytes into a block, then the bit length big-endian.
void Digest::finishSha1()
{
    const std::uint64_t bitLength = m_length * 8;
    m_block[m_blockFill++] = 0x80;
    // The length takes the last 8 bytes: 55 waiting bytes and the 0x80 just fit before it, while
    // 56 make 57 and need another block.
    if (m_blockFill > 56) {
        std::fill(m_block.begin() + qsizetype(m_blockFill), m_block.end(), 0);
        sha1Blocks(m_state.data(), m_block.data(), 1);
        m_blockFill = 0;
    }
    std::fill(m_block.begin() + qsizetype(m_blockFill), m_block.begin() + 56, 0);
    for (int byte = 0; byte < 8; ++byte)
        m_block[std::size_t(56 + byte)] = static_cast<unsigned char>(bitLength >> (56 - 8 * byte));
    sha1Blocks(m_state.data(), m_block.data(), 1);
    m_blockFill = 0;
}
