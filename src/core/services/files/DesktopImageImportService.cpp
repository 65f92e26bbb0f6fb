#include "core/services/files/DesktopImageImportService.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <cerrno>
#include <sys/stat.h>

#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"

DesktopImageImportSession::DesktopImageImportSession(QString directory, QStringList urls, qint64 skippedCount,
    qint64 failedCount, bool stoppedAtLimit, qint64 totalBytes)
    : m_directory(std::move(directory))
    , m_urls(std::move(urls))
    , m_skippedCount(skippedCount)
    , m_failedCount(failedCount)
    , m_stoppedAtLimit(stoppedAtLimit)
    , m_totalBytes(totalBytes)
{ }

DesktopImageImportSession::~DesktopImageImportSession()
{
    // An empty path would name the current folder.
    if (!m_directory.isEmpty())
        FileOperations::removeTreeQuietly(m_directory);
}

namespace DesktopImageImportService {

const QStringList &supportedExtensions()
{
    static const QStringList extensions {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("tif"), QStringLiteral("tiff"),
        QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("webp")};
    return extensions;
}

namespace {

struct Entry
{
    bool readable = false;
    bool isDirectory = false;
    bool isRegularFile = false;
    bool isSymbolicLink = false;
    qint64 size = -1;
};

Entry inspect(const QString &path)
{
    Entry entry;
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return entry;
    entry.readable = true;
    entry.isSymbolicLink = S_ISLNK(info.st_mode);
    entry.isDirectory = S_ISDIR(info.st_mode);
    entry.isRegularFile = S_ISREG(info.st_mode);
    entry.size = entry.isRegularFile ? qint64(info.st_size) : -1;
    return entry;
}

void sortByPath(QStringList &paths)
{
    // Plain code-unit order, no locale rules.
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
}

class Stager final
{
public:
    Stager(const Limits &limits, QString directory, const CancellationToken &cancellation)
        : m_limits(limits)
        , m_directory(std::move(directory))
        , m_cancellation(cancellation)
    { }

    void visit(const QString &path, int depth);

    const Limits &m_limits;
    const QString m_directory;
    const CancellationToken &m_cancellation;
    QStringList m_staged;
    QSet<QString> m_visited;
    qint64 m_skipped = 0;
    qint64 m_failed = 0;
    qint64 m_inspected = 0;
    qint64 m_totalBytes = 0;
    bool m_stoppedAtLimit = false;

private:
    void visitDirectory(const QString &path, int depth);
    void stageFile(const QString &path, qint64 size);
    bool acceptCopy(const QString &copy, qint64 &size) const;
};

void Stager::visit(const QString &path, int depth)
{
    m_cancellation.throwIfCancelled();
    if (m_stoppedAtLimit)
        return;
    if (m_inspected >= m_limits.maxInspectedItems || depth >= maxDepth) {
        m_stoppedAtLimit = true;
        return;
    }
    ++m_inspected;
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        ++m_skipped;
        return;
    }
    const QString standardized = QDir::cleanPath(path);
    if (m_visited.contains(standardized)) {
        ++m_skipped;
        return;
    }
    m_visited.insert(standardized);

    const Entry entry = inspect(standardized);
    if (!entry.readable) {
        ++m_failed;
        return;
    }
    if (entry.isSymbolicLink) {
        ++m_skipped; // links are never followed
        return;
    }
    if (entry.isDirectory) {
        visitDirectory(standardized, depth);
        return;
    }
    if (!entry.isRegularFile || !supportedExtensions().contains(QFileInfo(standardized).suffix().toLower())
        || entry.size <= 0 || entry.size > m_limits.maxFileBytes) {
        ++m_skipped;
        return;
    }
    stageFile(standardized, entry.size);
}

void Stager::visitDirectory(const QString &path, int depth)
{
    QDir dir(path);
    if (!dir.isReadable()) {
        ++m_failed;
        return;
    }
    // Direct children only, hidden ones left out; broken links and special
    // files are listed so they are counted.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList children;
    for (const QString &name : names) {
        if (children.size() >= m_limits.maxInspectedItems - m_inspected) {
            m_stoppedAtLimit = true;
            return;
        }
        children << dir.filePath(name);
    }
    sortByPath(children);
    for (const QString &child : std::as_const(children))
        visit(child, depth + 1);
}

bool Stager::acceptCopy(const QString &copy, qint64 &size) const
{
    const Entry entry = inspect(copy);
    size = entry.size;
    if (!entry.isRegularFile || entry.isSymbolicLink || size <= 0 || size > m_limits.maxFileBytes
        || size > m_limits.maxTotalBytes - m_totalBytes)
        return false;
    // Pixel size from the header only: nothing is decoded.
    QImageReader reader(copy);
    reader.setDecideFormatFromContent(true);
    const QSize pixels = reader.size();
    if (!pixels.isValid() || pixels.width() <= 0 || pixels.height() <= 0)
        return false;
    return m_limits.maxPixelCount / pixels.height() >= pixels.width();
}

void Stager::stageFile(const QString &path, qint64 size)
{
    if (m_staged.size() >= m_limits.maxImageCount) {
        m_stoppedAtLimit = true;
        return;
    }
    if (m_limits.maxTotalBytes - m_totalBytes < size) {
        m_stoppedAtLimit = true;
        return;
    }
    const QString name
        = QStringLiteral("%1-").arg(m_staged.size() + 1, 3, 10, QLatin1Char('0')) + QFileInfo(path).fileName();
    const QString copy = QDir(m_directory).filePath(name);
    try {
        FileOperations::copyFile(path, copy, 0600);
    } catch (const FileOperationError &) {
        ++m_failed;
        return;
    }
    qint64 copiedSize = 0;
    if (acceptCopy(copy, copiedSize)) {
        m_staged << copy;
        m_totalBytes += copiedSize;
    } else {
        QFile::remove(copy);
        ++m_skipped;
    }
}

} // namespace

std::shared_ptr<DesktopImageImportSession> stage(
    const QStringList &paths, const Limits &limits, const QString &temporaryRoot, const CancellationToken &cancellation)
{
    const auto directory = ScratchSpace::makeFolderIn(temporaryRoot, QStringLiteral("desktop-images-"));
    if (!directory)
        throw FileOperationError(temporaryRoot, EACCES, QStringLiteral("Cannot create a session folder"));

    Stager stager(limits, *directory, cancellation);
    QStringList inputs = paths;
    sortByPath(inputs);
    try {
        for (const QString &input : std::as_const(inputs))
            stager.visit(input, 0);
    } catch (const CancellationError &) {
        FileOperations::removeTreeQuietly(*directory);
        throw;
    }
    return std::make_shared<DesktopImageImportSession>(
        *directory, stager.m_staged, stager.m_skipped, stager.m_failed, stager.m_stoppedAtLimit, stager.m_totalBytes);
}

} // namespace DesktopImageImportService
