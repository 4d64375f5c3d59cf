#include "pictures/decodedpictures.h"

#include <QCryptographicHash>
#include <QMutexLocker>

#include <openssl/evp.h>

#include <memory>

#include <limits>

namespace decodedpictures {

// What an entry takes besides its pixels (digest, reason, format, the
// hash's own node).
constexpr qint64 entryOverhead = 256;

qint64 sizeOf(const DecodedPictures::Outcome& outcome)
{
    return entryOverhead + outcome.picture.image.sizeInBytes() + outcome.refusal.size()
        + outcome.picture.format.size();
}

} // namespace decodedpictures

quint64 DecodedPictures::quickKey(const RecordPicture& bytes, int longestSide)
{
    // As sent: a stored text is known by that text, whose Base64 the
    // program never undoes for a picture shown.
    const QByteArray& data = bytes.sentBytes();
    const int ends = qMin(data.size(), quickKeyEndBytes);
    uint seed = uint(longestSide) * 4 + uint(bytes.sentPacking());
    seed = qHashBits(data.constData(), size_t(ends), seed);
    seed = qHashBits(data.constData() + data.size() - ends, size_t(ends), seed);
    return (quint64(uint(data.size())) << 32) ^ seed;
}

QByteArray DecodedPictures::digest(const RecordPicture& bytes)
{
    // OpenSSL's digest uses the processor's SHA instructions: a listing's
    // logos are hashed in a tenth of the toolkit's time.
    const QByteArray& data = bytes.sentBytes();
    const char packing = char(bytes.sentPacking());
    QByteArray result(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1
        || EVP_DigestUpdate(context.get(), data.constData(), size_t(data.size())) != 1
        || EVP_DigestUpdate(context.get(), &packing, 1) != 1
        || EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(result.data()), &length) != 1) {
        // The same digest, the toolkit's way.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(data);
        hash.addData(&packing, 1);
        return hash.result();
    }
    result.resize(int(length));
    return result;
}

bool DecodedPictures::find(const RecordPicture& bytes, int longestSide, int shownSide, Outcome& found)
{
    QMutexLocker lock(&m_mutex);
    const quint64 quick = quickKey(bytes, longestSide);
    auto it = m_entries.find(quick);
    if (it == m_entries.end())
        return false;
    const QByteArray strong = digest(bytes);
    for (; it != m_entries.end() && it.key() == quick; ++it) {
        if (it->digest != strong || it->longestSide != longestSide
            || (it->shownSide != shownSide && it->shownSide >= 0))
            continue;
        it->lastUse = ++m_uses;
        found = it->outcome;
        return true;
    }
    return false;
}

void DecodedPictures::keep(const RecordPicture& bytes, int longestSide, int shownSide, const Outcome& outcome)
{
    Entry entry;
    entry.outcome = outcome;
    entry.bytes = decodedpictures::sizeOf(outcome);
    // A picture larger than the whole bound is not kept (it would push out
    // every other).
    if (entry.bytes > maxBytes / 4)
        return;
    entry.longestSide = longestSide;
    entry.shownSide = outcome.refusal.isEmpty() ? shownSide : -1;
    entry.digest = digest(bytes);
    const quint64 quick = quickKey(bytes, longestSide);
    QMutexLocker lock(&m_mutex);
    // Kept already (decoded by two loads at once): the picture was just
    // used, so it is the newest.
    for (auto it = m_entries.find(quick); it != m_entries.end() && it.key() == quick; ++it)
        if (it->digest == entry.digest && it->longestSide == longestSide && it->shownSide == entry.shownSide) {
            it->lastUse = ++m_uses;
            return;
        }
    makeRoom(entry.bytes);
    entry.lastUse = ++m_uses;
    m_held += entry.bytes;
    m_entries.insert(quick, entry);
}

void DecodedPictures::makeRoom(qint64 needed)
{
    while (!m_entries.isEmpty() && m_held + needed > maxBytes) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        m_held -= oldest->bytes;
        m_entries.erase(oldest);
    }
}

void DecodedPictures::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
    m_held = 0;
}

qint64 DecodedPictures::heldBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_held;
}
