#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "features/conversion/filehash/FileHashResult.h"
#include "features/conversion/filehash/HashComparisonResult.h"

// Digests one file in a single streaming pass and tells which digest a pasted text matches.
// Keeps no state; safe on any thread.
class FileHashService
{
public:
    // fraction done (0...1), bytes read so far, the size the file system reported.
    using Progress = std::function<void(double fraction, qint64 bytesRead, qint64 reportedSize)>;

    // Blocks until the whole file is read; `onProgress` runs on the calling thread once per
    // chunk, and only when the reported size is above 0. Throws ProcessingError::unreadableFile
    // when nothing is at `path`, and FileDigestError when opening or reading fails (a folder
    // included): never a partial result.
    FileHashResult computeHashes(const QString &path, const Progress &onProgress = {}) const;

    // The digest the text gives (digestOf), lower-cased and compared whole with each digest in
    // order; blank text matches nothing.
    HashComparisonResult compare(const QString &input, const FileHashResult &result) const;

    // The text trimmed of surrounding white space, or the digest of a checksum line in it
    // ("<digest>  <file name>", "<digest> *<file name>" or the tagged "SHA256 (<file name>) = <digest>").
    static QString digestOf(const QString &text);

    // The trimming `compare` applies: Unicode separators, tab, line feed to carriage return, U+0085.
    static QString trimmed(const QString &text);

private:
    struct ExpectedDigest
    {
        QString digest;
        // The algorithm a tagged line names; only that digest may match it.
        std::optional<HashAlgorithm> tagged;
    };
    static ExpectedDigest expectedDigestOf(const QString &text);
};
