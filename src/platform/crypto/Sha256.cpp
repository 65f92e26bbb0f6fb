/*
 * Wraps one OpenSSL digest context that `update` feeds and `finish` reads out and restarts, so one
 * object can hash several inputs in turn. OpenSSL failures throw, whereas `ofFile` reports an
 * unreadable file as no value.
 */
#include "platform/crypto/Sha256.h"

#include <QFile>

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

struct Sha256::Context
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();

    Context()
    {
        if (!context || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 is not available");
    }
    ~Context() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256()
    : m_context(std::make_unique<Context>())
{ }

// Defined here because unique_ptr needs the complete Context type to delete it, and the header
// only declares it.
Sha256::~Sha256() = default;

void Sha256::update(const char *bytes, qsizetype count)
{
    if (count > 0 && EVP_DigestUpdate(m_context->context, bytes, std::size_t(count)) != 1)
        throw std::runtime_error("SHA-256 update failed");
}

QString Sha256::finish()
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    // The second call restarts the context straight away, so the next `update` begins a new
    // digest.
    if (EVP_DigestFinal_ex(m_context->context, digest.data(), &length) != 1
        || EVP_DigestInit_ex(m_context->context, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 finish failed");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest.data()), int(length)).toHex());
}

std::optional<QString> Sha256::ofFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Sha256 digest;
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(chunk.data(), chunk.size());
        // An error midway discards what was hashed, so a partial digest is never returned.
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        digest.update(chunk.constData(), count);
    }
    return digest.finish();
}

std::optional<QString> sha256Hex(const QString &path)
{
    return Sha256::ofFile(path);
}
