#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "platform/archive/UniqueFd.h"

class QIODevice;
class CancellationToken;

// The share box of the LAN transfer: one folder, reached through a descriptor held open, so
// that every open, create and move happens inside it and never through a link. System
// failures throw FileOperationError; refused uploads throw TransferError.
class TransferShareBox final
{
public:
    static constexpr qint64 chunkSize = 65'536;
    static constexpr int maximumNameBytes = 255;

    struct Entry
    {
        QString name;
        qint64 size = 0;
    };

    struct Download
    {
        UniqueFd file;
        qint64 size = 0;

        // Appends up to `maximum` bytes read from where the last read ended; answers how many
        // (0 at the end of the file, -1 on a failure).
        qint64 appendTo(QByteArray &bytes, qint64 maximum) const;
    };

    // A created hidden file, open for writing.
    struct HiddenFile
    {
        QString name;
        int descriptor = -1;
    };

    // A hidden file being written in the box; removed when dropped before it is placed.
    class Staging final
    {
    public:
        Staging(const TransferShareBox &box, HiddenFile file);
        Staging(const Staging &) = delete;
        Staging &operator=(const Staging &) = delete;
        ~Staging();

        // Appends bytes; a failure (ENOSPC on a full disk) throws FileOperationError.
        void write(const char *data, qint64 count);
        // Closes the file and moves it to `wanted`, or the first free name after it, never
        // replacing; answers the name it landed at.
        QString place(const QString &wanted);

    private:
        const TransferShareBox &m_box;
        HiddenFile m_file;
        bool m_placed = false;
    };

    // Opens the folder at `path`; an unusable folder leaves the box invalid (every call fails).
    explicit TransferShareBox(QString path);
    TransferShareBox(const TransferShareBox &) = delete;
    TransferShareBox &operator=(const TransferShareBox &) = delete;
    ~TransferShareBox();

    const QString &path() const { return m_path; }
    bool isValid() const { return m_descriptor >= 0; }

    // Whether `name` may name a file directly in the box: not empty, no leading dot, no slash
    // or backslash, no control or format character, at most 255 UTF-8 bytes.
    static bool isAcceptableName(const QString &name);
    // The path of `name` in the box, or nothing: the name must be acceptable and a link in its
    // place must point directly into the box.
    std::optional<QString> safeFileURL(const QString &name) const;

    // "report.pdf" for n 0, "report (n).pdf" otherwise; "archive.tar (1).gz", "notes (1)". A
    // long stem is shortened so that the name still fits in 255 UTF-8 bytes.
    static QString freeName(const QString &wanted, int n);

    // The non-hidden regular files (links are not followed), in directory order.
    QList<Entry> listFiles() const;

    // A regular file of the box opened for reading, never through a link; nothing otherwise.
    std::optional<Download> openForDownload(const QString &name) const;

    // Creates "<prefix><UUID>" exclusively with mode 0600.
    HiddenFile createHiddenFile(const QString &prefix) const;
    std::unique_ptr<Staging> stage(const QString &prefix) const;
    // Creates `wanted`, or the first free name after it, never replacing and never through a
    // link, and writes `bytes` into it in one go, with no staging entry made and moved; a
    // failed write removes it. Answers the name it landed at.
    QString writeNew(const QString &wanted, QByteArrayView bytes) const;
    void removeEntry(const QString &name) const;
    // Moves a staging entry to `wanted`, or the first free name after it; never replaces.
    QString moveIntoPlace(const QString &stagingName, const QString &wanted) const;

    // Copies a picked regular file into the box; answers the path it landed at. Throws
    // ProcessingError(unreadableFile) for a folder, a link or an unacceptable name, and
    // CancellationError when `cancellation` fires before or after the copy.
    QString copyIntoSession(const QString &sourcePath, const CancellationToken &cancellation) const;
    // Streams `source` into the box under `wanted`, or the first free name after it; answers
    // the path it landed at. Nothing is held in memory beyond one chunk.
    QString writeIntoPlace(QIODevice &source, const QString &wanted) const;
    // Moves the file at `outsidePath` into the box under `wanted`, or the first free name after
    // it, never replacing; from another file system it is copied in and then removed.
    QString placeFile(const QString &outsidePath, const QString &wanted) const;

private:
    // Tries `wanted`, then the free names after it, with `attempt` (0, or -1 with errno set,
    // EEXIST when the name is taken); answers the name taken.
    QString takeFreeName(const QString &wanted, const std::function<int(const char *)> &attempt) const;
    QString stageAndPlace(const QString &wanted, const CancellationToken &cancellation,
        const std::function<qint64(char *, qint64)> &readChunk) const;

    QString m_path;
    // The box's path with links resolved, as it was when it was opened.
    QString m_canonicalPath;
    int m_descriptor = -1;
};
