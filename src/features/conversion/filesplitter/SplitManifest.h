#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The manifest of a split: the whole file and every part with its size and SHA-256 digest, as
// one JSON object whose keys keep this declaration order.
struct SplitManifest
{
    struct Part
    {
        qint64 partIndex = 0;
        qint64 totalParts = 0;
        QString partFilePath;
        qint64 partSizeBytes = 0;
        QString checksumSha256;

        bool operator==(const Part &) const = default;
    };

    QString originalFileName;
    qint64 totalSizeBytes = 0;
    qint64 totalParts = 0;
    QString masterSha256;
    QList<Part> parts;

    bool operator==(const SplitManifest &) const = default;

    // The largest manifest file a merge reads.
    static constexpr qint64 maximumFileBytes = 4'194'304;
    static constexpr auto fileSuffix = ".split-manifest.json";

    // Compact UTF-8 JSON, keys in declaration order, non-ASCII written as it is.
    QByteArray encode() const;
    // Every key required and of its type (integers exact, never through a double); unknown keys
    // ignored. Throws HealthJsonError, the decoder's own error.
    static SplitManifest decode(const QByteArray &bytes);

    // Not empty, not "." or "..", no "/" or backslash, no control or format character.
    static bool validName(const QString &name);
    // The name a part entry matches: backslashes become "/", then the text after the last "/".
    static QString matchingName(const QString &partFilePath);
    // "<name>.part001" ... "<name>.part10000".
    static QString partFileName(const QString &sourceName, qint64 partNumber);
    static bool isManifestName(const QString &fileName);
};
