#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/files/EntryFacts.h"

class SqliteDatabase;

// One file of the folder library as the index knows it.
struct PhotoLibraryAsset
{
    enum class Kind { image = 1, video = 2 };
    // Smart albums, as bit flags.
    enum Album { screenRecordings = 1, selfPortraits = 2, screenshots = 4 };
    static constexpr int screenRecordingsSubtype = 220;
    static constexpr int selfPortraitsSubtype = 210;
    static constexpr int screenshotsSubtype = 211;

    QString identifier; // path relative to the library root, NFC
    qint64 size = 0;
    Kind kind = Kind::image;
    // The capture date read from the picture or video itself, else the date in a screenshot's
    // name, else the file time.
    std::optional<QDateTime> creationDate;
    // The capture date read from the picture or video itself; nothing for a file that carries none.
    std::optional<QDateTime> captureDate;
    QSize pixelSize;
    double duration = 0;
    std::optional<QString> burstIdentifier;
    int albums = 0;
    // The identifier of the video of a Live pair, on its still.
    std::optional<QString> livePairIdentifier;
    // The file's path relative to the root as it is on disk, and what lstat said of it when it
    // was indexed (a link's own facts).
    QString diskPath;
    EntryFacts file;
};

// An index of the image and video files under a library root, kept in an SQLite file.
// Identifiers are paths relative to the root and are resolved only through the index.
// Used from the thread that made it.
class PhotoLibraryIndex final
{
public:
    // Opens the index at `indexPath` for the library at `root`: a damaged file is rebuilt, and
    // anything there but a regular file of the user (a link, another user's file) is replaced
    // by a new index, never opened.
    // Throws PersistenceError when no index can be opened.
    PhotoLibraryIndex(const QString &root, const QString &indexPath);
    ~PhotoLibraryIndex();
    PhotoLibraryIndex(const PhotoLibraryIndex &) = delete;
    PhotoLibraryIndex &operator=(const PhotoLibraryIndex &) = delete;

    // The index file of the library at `root`, under the cache folder: each library has its own,
    // so that opening one never clears another's while that is read or refreshed.
    static QString standardIndexPath(const QString &root);

    const QString &root() const { return m_root; }
    // The root with links resolved, as it was when the index was opened; empty when it was missing.
    const QString &canonicalRoot() const { return m_canonicalRoot; }

    // Brings the index up to the folder: new and changed files are read, gone ones dropped.
    // Dot files and links leading out of the root are skipped; an image file past the
    // picked-image size is listed with its header's pixel size and no metadata. `examined` is called with the count of
    // image and video files looked at so far; an exception it throws (a cancellation) ends the
    // refresh with nothing of it kept.
    void refresh(const std::function<void(int examined)> &examined = {});

    // Assets of a kind, newest first, ties by identifier.
    std::vector<PhotoLibraryAsset> assets(PhotoLibraryAsset::Kind kind);
    // The album's assets (images and videos), newest first; `albumSubtype` is 220, 210 or 211.
    std::vector<PhotoLibraryAsset> albumAssets(int albumSubtype);
    int count(PhotoLibraryAsset::Kind kind);
    int albumCount(int albumSubtype);
    // Assets of any kind created at or after `cutoff`.
    int countCreatedSince(const QDateTime &cutoff);

    // The indexed asset of an identifier; nothing for an unknown, absolute or escaping one.
    std::optional<PhotoLibraryAsset> asset(const QString &identifier);
    // The file of an indexed identifier, checked to lie inside the root; empty when refused.
    QString resolve(const QString &identifier);

    // Whether an identifier is well formed: relative, without "." or ".." components.
    static bool isWellFormedIdentifier(const QString &identifier);

private:
    void open();
    std::vector<PhotoLibraryAsset> query(const QString &where, const QVariantList &values);

    QString m_root;
    QString m_canonicalRoot;
    QString m_indexPath;
    std::unique_ptr<SqliteDatabase> m_db;
};
