#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// An incremental SHA-256 digest (OpenSSL EVP): feed bytes in any number of steps, then take
// the digest as 64 lower-case hexadecimal digits.
class Sha256 final
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void update(const char *bytes, qsizetype count);
    void update(const QByteArray &bytes) { update(bytes.constData(), bytes.size()); }
    // The digest of everything fed so far; the context starts afresh afterwards.
    QString finish();

    // The digest of the file at `path`, read in 1 MiB chunks; nothing when it cannot be read.
    static std::optional<QString> ofFile(const QString &path);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

// The lower-case hexadecimal SHA-256 digest of the file at `path`; nothing when it cannot be read.
std::optional<QString> sha256Hex(const QString &path);
