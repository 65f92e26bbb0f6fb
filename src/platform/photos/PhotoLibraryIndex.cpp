#include "platform/photos/PhotoLibraryIndex.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimeZone>

#include "platform/image/ImageMetadata.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/photos/AppleMakerNote.h"
#include "platform/photos/PhotoThumbnails.h"
#include "platform/photos/ScreenshotFileName.h"
#include "platform/media/MediaProbe.h"
#include "platform/persistence/SqliteDatabase.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The index file and the files SQLite keeps beside it.
const QStringList &indexFileSuffixes()
{
    static const QStringList suffixes {
        QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

// Whether the entry at `path` itself (not what a link leads to) is a regular file of this user.
bool isOwnRegularFile(const QString &path)
{
    const auto facts = EntryFacts::at(path);
    return facts && S_ISREG(facts->mode) && facts->owner == ::geteuid();
}

const QSet<QString> &imageSuffixes()
{
    static const QSet<QString> suffixes = [] {
        QSet<QString> result {QStringLiteral("heic"), QStringLiteral("heif")};
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            result.insert(QString::fromLatin1(format).toLower());
        result.remove(QStringLiteral("svg"));
        result.remove(QStringLiteral("svgz"));
        return result;
    }();
    return suffixes;
}

// "2024:05:01 10:20:30" with an optional "+08:00"; local time without an offset.
std::optional<QDateTime> exifDate(const ImageMetadata &metadata)
{
    const auto text = metadata.value(QStringLiteral("Exif.Photo.DateTimeOriginal"));
    if (!text)
        return std::nullopt;
    QDateTime date = QDateTime::fromString(text->trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!date.isValid())
        return std::nullopt;
    if (const auto offset = metadata.value(QStringLiteral("Exif.Photo.OffsetTimeOriginal"))) {
        const QString value = offset->trimmed();
        if (value.size() == 6 && (value[0] == QLatin1Char('+') || value[0] == QLatin1Char('-'))) {
            const int sign = value[0] == QLatin1Char('-') ? -1 : 1;
            const int seconds = sign * (value.mid(1, 2).toInt() * 3600 + value.mid(4, 2).toInt() * 60);
            date.setTimeZone(QTimeZone(seconds));
        }
    }
    return date.toUTC();
}

// A UserComment reads "charset=Ascii Screenshot" or just "Screenshot".
bool isScreenshotComment(const ImageMetadata &metadata)
{
    auto comment = metadata.value(QStringLiteral("Exif.Photo.UserComment"));
    if (!comment)
        return false;
    QString text = comment->trimmed();
    if (text.startsWith(QLatin1String("charset=")))
        text = text.section(QLatin1Char(' '), 1).trimmed();
    return text == QLatin1String("Screenshot");
}

// Raised whenever what is read from a file changes, so that every file is read again once.
// 2: pixel sizes as shown, turned by the EXIF orientation; 3: the wider screenshot names;
// 4: each file's device, inode, kind, length and modification time in nanoseconds; 5: the date
// in a screenshot's name before the file time; 6: screenshot names in other languages; 7: the
// capture date apart, and the pixel size of every image file, however large; 8: a screenshot
// name needs the tool's date and time.
constexpr int factRules = 8;

// Screenshots as desktops and phones name and keep them: a screenshot tool's name in any of its
// languages, or a file in a "Screenshots" folder.
bool isScreenshotName(const QFileInfo &file)
{
    return ScreenshotFileName::isScreenshotName(file.fileName())
        || file.dir().dirName() == QLatin1String("Screenshots");
}

struct FileFacts
{
    // Read from the picture or video itself.
    std::optional<QDateTime> captureDate;
    std::optional<QDateTime> creationDate;
    QSize pixelSize;
    double duration = 0;
    int albums = 0;
    std::optional<QString> burstIdentifier;
};

// exiv2 writes an undefined value as its bytes in decimal, one space between them.
QByteArray undefinedBytes(const QString &text)
{
    QByteArray bytes;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint value = part.toUInt(&ok);
        if (!ok || value > 255)
            return {};
        bytes.append(char(value));
    }
    return bytes;
}

FileFacts readFacts(const QFileInfo &file, PhotoLibraryAsset::Kind kind)
{
    FileFacts facts;
    const QString name = file.fileName();
    if (kind == PhotoLibraryAsset::Kind::video) {
        if (const auto video = MediaProbe::libraryVideo(file.filePath())) {
            facts.duration = video->seconds;
            facts.captureDate = video->creationDate;
            facts.creationDate = video->creationDate;
        }
        if (name.startsWith(QLatin1String("Screencast")) || name.startsWith(QLatin1String("Screen Recording")))
            facts.albums |= PhotoLibraryAsset::screenRecordings;
        return facts;
    }
    if (isScreenshotName(file))
        facts.albums |= PhotoLibraryAsset::screenshots;
    // The size as shown, from the header alone, whatever the file's size. A file past the
    // picked-image size has no metadata read, and the reviews list it as unreadable.
    facts.pixelSize = SharedImageProcessingContext::uprightSize(file.filePath());
    const bool readable = SharedImageProcessingContext::isWithinFileLimit(file.filePath());
    if (const auto metadata = readable ? ImageMetadata::read(file.filePath()) : std::nullopt) {
        facts.captureDate = exifDate(*metadata);
        facts.creationDate = facts.captureDate;
        if (isScreenshotComment(*metadata))
            facts.albums |= PhotoLibraryAsset::screenshots;
        const auto lens = metadata->value(QStringLiteral("Exif.Photo.LensModel"));
        if (lens && lens->contains(QLatin1String("front"), Qt::CaseInsensitive))
            facts.albums |= PhotoLibraryAsset::selfPortraits;
        if (const auto note = metadata->value(QStringLiteral("Exif.Photo.MakerNote")))
            facts.burstIdentifier = AppleMakerNote::burstIdentifier(undefinedBytes(*note));
    }
    // A copied screenshot keeps its moment in its name, not in its file time.
    if (!facts.creationDate)
        facts.creationDate = ScreenshotFileName::creationDate(name);
    return facts;
}

int albumFlag(int subtype)
{
    switch (subtype) {
    case PhotoLibraryAsset::screenRecordingsSubtype:
        return PhotoLibraryAsset::screenRecordings;
    case PhotoLibraryAsset::selfPortraitsSubtype:
        return PhotoLibraryAsset::selfPortraits;
    case PhotoLibraryAsset::screenshotsSubtype:
        return PhotoLibraryAsset::screenshots;
    default:
        return 0;
    }
}

const QString columns
    = QStringLiteral("id, size, kind, created, width, height, duration, burst, albums, live_pair,"
                     " disk_path, file_device, file_inode, file_mode, file_length, file_mtime_ns, captured");

// The file facts stored in the five columns from `first` on.
EntryFacts indexedFileFacts(const QSqlQuery &rows, int first)
{
    EntryFacts facts;
    facts.device = quint64(rows.value(first).toLongLong());
    facts.inode = quint64(rows.value(first + 1).toLongLong());
    facts.mode = rows.value(first + 2).toUInt();
    facts.length = rows.value(first + 3).toLongLong();
    facts.modifiedNanoseconds = rows.value(first + 4).toLongLong();
    return facts;
}

const QString order = QStringLiteral(" ORDER BY created DESC, id ASC");

} // namespace

PhotoLibraryIndex::PhotoLibraryIndex(const QString &root, const QString &indexPath)
    : m_root(QDir::cleanPath(QDir(root).absolutePath()))
    , m_canonicalRoot(QFileInfo(root).canonicalFilePath())
    , m_indexPath(indexPath)
{
    open();
}

PhotoLibraryIndex::~PhotoLibraryIndex() = default;

QString PhotoLibraryIndex::standardIndexPath(const QString &root)
{
    const QByteArray key = QDir::cleanPath(QDir(root).absolutePath()).toUtf8();
    const QString name
        = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/photo-library-index-%1.sqlite").arg(name);
}

void PhotoLibraryIndex::open()
{
    QDir().mkpath(QFileInfo(m_indexPath).absolutePath());
    const auto create = [this] {
        // SQLite follows links: anything at the index's paths but a regular file of ours (a link,
        // another user's file) is unlinked unread, so the index is made anew in its place.
        for (const QString &suffix : indexFileSuffixes()) {
            const QString path = m_indexPath + suffix;
            if (EntryFacts::at(path) && !isOwnRegularFile(path))
                QFile::remove(path);
        }
        m_db = std::make_unique<SqliteDatabase>(m_indexPath);
        // Swapped for something else while it was opened: nothing is written to what was opened.
        if (!isOwnRegularFile(m_indexPath)) {
            m_db.reset();
            throw PersistenceError(QStringLiteral("The index is not a regular file of the user."));
        }
        m_db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT)"));
        // An index of another library, or one read by older rules, starts afresh; the table is
        // made anew, since newer rules may keep more columns.
        const QString root = m_db->scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'root'")).toString();
        const QString rules = m_db->scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'rules'")).toString();
        const bool afresh = root != m_root || rules != QString::number(factRules);
        if (afresh)
            m_db->exec(QStringLiteral("DROP TABLE IF EXISTS assets"));
        m_db->exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS assets (id TEXT PRIMARY KEY, disk_path TEXT NOT NULL, size INTEGER NOT NULL,"
            " mtime INTEGER NOT NULL, kind INTEGER NOT NULL, created INTEGER NOT NULL, captured INTEGER, width INTEGER,"
            " height INTEGER,"
            " duration REAL, burst TEXT, albums INTEGER NOT NULL, live_pair TEXT, paired INTEGER NOT NULL DEFAULT 0,"
            " file_device INTEGER NOT NULL, file_inode INTEGER NOT NULL, file_mode INTEGER NOT NULL,"
            " file_length INTEGER NOT NULL, file_mtime_ns INTEGER NOT NULL)"));
        m_db->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS assets_by_date ON assets (kind, created DESC, id)"));
        if (afresh) {
            m_db->exec(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES ('root', ?)"), {m_root});
            m_db->exec(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES ('rules', ?)"),
                {QString::number(factRules)});
        }
    };
    try {
        create();
    } catch (const PersistenceError &) {
        // A damaged index is rebuilt from the folder, never read as an empty library.
        m_db.reset();
        for (const QString &suffix : indexFileSuffixes())
            QFile::remove(m_indexPath + suffix);
        create();
    }
}

bool PhotoLibraryIndex::isWellFormedIdentifier(const QString &identifier)
{
    if (identifier.isEmpty() || identifier.startsWith(QLatin1Char('/')) || identifier.contains(QChar(0)))
        return false;
    const QStringList parts = identifier.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

void PhotoLibraryIndex::refresh(const std::function<void(int examined)> &examined)
{
    int examinedCount = 0;
    struct Known
    {
        qint64 size;
        qint64 mtime;
        EntryFacts file;
    };
    QHash<QString, Known> known;
    QSet<QString> seen;
    QHash<QString, QString> stillsByStem; // disk stem -> identifier of a still
    QHash<QString, QString> videosByStem;
    QDir rootDir(m_root);
    m_db->transaction([&] {
        if (m_canonicalRoot.isEmpty())
            return;
        // Read inside the write transaction: a refresh that committed while this one waited
        // for it (of another library folder, say) is what this one must bring up to date.
        {
            QSqlQuery rows = m_db->exec(QStringLiteral("SELECT disk_path, size, mtime, file_device, file_inode,"
                                                       " file_mode, file_length, file_mtime_ns FROM assets"));
            while (rows.next())
                known.insert(rows.value(0).toString(),
                    {rows.value(1).toLongLong(), rows.value(2).toLongLong(), indexedFileFacts(rows, 3)});
        }
        QDirIterator it(m_root, QDir::Files | QDir::Readable | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo file = it.fileInfo();
            const QString relative = rootDir.relativeFilePath(file.filePath());
            if (relative.startsWith(QLatin1Char('.')) || relative.contains(QLatin1String("/.")))
                continue;
            const QString canonical = file.canonicalFilePath();
            if (canonical.isEmpty() || !canonical.startsWith(m_canonicalRoot + QLatin1Char('/')))
                continue;
            const QString suffix = file.suffix().toLower();
            PhotoLibraryAsset::Kind kind;
            if (PhotoThumbnails::isVideoFile(file.fileName()))
                kind = PhotoLibraryAsset::Kind::video;
            else if (imageSuffixes().contains(suffix))
                kind = PhotoLibraryAsset::Kind::image;
            else
                continue;
            if (examined)
                examined(++examinedCount);
            const std::optional<EntryFacts> entry = EntryFacts::at(file.filePath());
            if (!entry)
                continue;
            seen.insert(relative);
            const QString identifier = relative.normalized(QString::NormalizationForm_C);
            const QString stem = relative.left(relative.size() - suffix.size() - 1);
            (kind == PhotoLibraryAsset::Kind::video ? videosByStem : stillsByStem).insert(stem, identifier);
            const qint64 mtime = file.lastModified().toMSecsSinceEpoch();
            const auto old = known.constFind(relative);
            // Another file at the same name is read anew, even of the same size and time.
            if (old != known.constEnd() && old->size == file.size() && old->mtime == mtime
                && old->file.unchanged(*entry))
                continue;
            const FileFacts facts = readFacts(file, kind);
            const qint64 created = facts.creationDate ? facts.creationDate->toMSecsSinceEpoch() : mtime;
            const QVariant captured = facts.captureDate ? QVariant(facts.captureDate->toMSecsSinceEpoch()) : QVariant();
            m_db->exec(QStringLiteral("INSERT OR REPLACE INTO assets (id, disk_path, size, mtime, kind, created,"
                                      " captured, width, height, duration, burst, albums, file_device, file_inode,"
                                      " file_mode, file_length, file_mtime_ns)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {identifier, relative, file.size(), mtime, int(kind), created, captured, facts.pixelSize.width(),
                    facts.pixelSize.height(), facts.duration,
                    facts.burstIdentifier ? QVariant(*facts.burstIdentifier) : QVariant(), facts.albums,
                    qint64(entry->device), qint64(entry->inode), entry->mode, entry->length,
                    entry->modifiedNanoseconds});
        }
        for (auto entry = known.constBegin(); entry != known.constEnd(); ++entry) {
            if (!seen.contains(entry.key()))
                m_db->exec(QStringLiteral("DELETE FROM assets WHERE disk_path = ?"), {entry.key()});
        }
        // A still with a same-stem video beside it is a Live Photo; its video leaves the video list.
        m_db->exec(QStringLiteral("UPDATE assets SET live_pair = NULL, paired = 0"));
        for (auto still = stillsByStem.constBegin(); still != stillsByStem.constEnd(); ++still) {
            const auto video = videosByStem.constFind(still.key());
            if (video == videosByStem.constEnd())
                continue;
            m_db->exec(QStringLiteral("UPDATE assets SET live_pair = ? WHERE id = ?"), {*video, still.value()});
            m_db->exec(QStringLiteral("UPDATE assets SET paired = 1 WHERE id = ?"), {*video});
        }
    });
}

std::vector<PhotoLibraryAsset> PhotoLibraryIndex::query(const QString &where, const QVariantList &values)
{
    std::vector<PhotoLibraryAsset> result;
    QSqlQuery rows = m_db->exec(
        QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM assets WHERE ") + where + order, values);
    while (rows.next()) {
        PhotoLibraryAsset asset;
        asset.identifier = rows.value(0).toString();
        asset.size = rows.value(1).toLongLong();
        asset.kind = PhotoLibraryAsset::Kind(rows.value(2).toInt());
        asset.creationDate = QDateTime::fromMSecsSinceEpoch(rows.value(3).toLongLong(), QTimeZone::utc());
        asset.pixelSize = QSize(rows.value(4).toInt(), rows.value(5).toInt());
        asset.duration = rows.value(6).toDouble();
        if (!rows.value(7).isNull())
            asset.burstIdentifier = rows.value(7).toString();
        asset.albums = rows.value(8).toInt();
        if (!rows.value(9).isNull())
            asset.livePairIdentifier = rows.value(9).toString();
        asset.diskPath = rows.value(10).toString();
        asset.file = indexedFileFacts(rows, 11);
        if (!rows.value(16).isNull())
            asset.captureDate = QDateTime::fromMSecsSinceEpoch(rows.value(16).toLongLong(), QTimeZone::utc());
        result.push_back(std::move(asset));
    }
    return result;
}

std::vector<PhotoLibraryAsset> PhotoLibraryIndex::assets(PhotoLibraryAsset::Kind kind)
{
    return query(QStringLiteral("kind = ? AND paired = 0"), {int(kind)});
}

std::vector<PhotoLibraryAsset> PhotoLibraryIndex::albumAssets(int albumSubtype)
{
    return query(QStringLiteral("(albums & ?) != 0 AND paired = 0"), {albumFlag(albumSubtype)});
}

int PhotoLibraryIndex::count(PhotoLibraryAsset::Kind kind)
{
    return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM assets WHERE kind = ? AND paired = 0"), {int(kind)})
        .toInt();
}

int PhotoLibraryIndex::albumCount(int albumSubtype)
{
    return m_db
        ->scalar(QStringLiteral("SELECT COUNT(*) FROM assets WHERE (albums & ?) != 0 AND paired = 0"),
            {albumFlag(albumSubtype)})
        .toInt();
}

int PhotoLibraryIndex::countCreatedSince(const QDateTime &cutoff)
{
    return m_db
        ->scalar(QStringLiteral("SELECT COUNT(*) FROM assets WHERE created >= ? AND paired = 0"),
            {cutoff.toMSecsSinceEpoch()})
        .toInt();
}

std::optional<PhotoLibraryAsset> PhotoLibraryIndex::asset(const QString &identifier)
{
    if (!isWellFormedIdentifier(identifier))
        return std::nullopt;
    auto found = query(QStringLiteral("id = ?"), {identifier});
    if (found.empty())
        return std::nullopt;
    return found.front();
}

QString PhotoLibraryIndex::resolve(const QString &identifier)
{
    if (!isWellFormedIdentifier(identifier) || m_canonicalRoot.isEmpty())
        return {};
    const QString relative
        = m_db->scalar(QStringLiteral("SELECT disk_path FROM assets WHERE id = ?"), {identifier}).toString();
    if (relative.isEmpty())
        return {};
    const QString canonical = QFileInfo(m_root + QLatin1Char('/') + relative).canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(m_canonicalRoot + QLatin1Char('/')))
        return {};
    return canonical;
}
