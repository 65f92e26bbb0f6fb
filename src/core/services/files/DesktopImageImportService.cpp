/*
 * Copies picked images into a session folder that is deleted with the session object. Each input
 * goes through one recursive visit, which filters by cheap file data first, copies what remains
 * and then checks the copy itself. A path not taken is recorded with its reason as skipped, failed
 * or left over a limit. Once a limit is reached, the remaining paths are only recorded, no longer
 * examined. The counters and the set of visited paths are shared by the whole run, so limits and
 * duplicates apply across all inputs.
 */
#include "core/services/files/DesktopImageImportService.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"

DesktopImageImportSession::DesktopImageImportSession(QString directory, QStringList urls, qint64 skippedCount,
    qint64 failedCount, bool stoppedAtLimit, qint64 totalBytes, QList<NotTaken> notTaken)
    : m_directory(std::move(directory))
    , m_urls(std::move(urls))
    , m_skippedCount(skippedCount)
    , m_failedCount(failedCount)
    , m_stoppedAtLimit(stoppedAtLimit)
    , m_totalBytes(totalBytes)
    , m_notTaken(std::move(notTaken))
{ }

// The session owns the folder and deletes it with everything inside, so the paths from urls() are
// valid only while a reference to the session is held.
DesktopImageImportSession::~DesktopImageImportSession()
{
    // An empty path would name the current folder.
    if (!m_directory.isEmpty())
        FileOperations::removeTreeQuietly(m_directory);
}

namespace DesktopImageImportService {

// Compared with a lower-cased suffix, so a new entry must be in lower case. This is a first filter
// by name; refusalOfCopy looks at the content.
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
    // False when lstat failed, in which case the other fields keep their defaults. It says nothing
    // about the permission to read the contents.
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

using Reason = DesktopImageImportSession::Reason;

// Holds the state of one stage() call. The limits and the cancellation token are kept by reference
// and must outlive it.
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
    QList<DesktopImageImportSession::NotTaken> m_notTaken;

private:
    void visitDirectory(const QString &path, int depth);
    void stageFile(const QString &path, qint64 size);
    // Nothing when the copy is taken, else why not.
    std::optional<Reason> refusalOfCopy(const QString &copy, qint64 &size) const;
    void skip(const QString &path, Reason reason)
    {
        ++m_skipped;
        m_notTaken.append({path, reason});
    }
    void fail(const QString &path)
    {
        ++m_failed;
        m_notTaken.append({path, Reason::unreadable});
    }
    // Left because a limit was reached: named, counted in neither count.
    void leave(const QString &path)
    {
        m_stoppedAtLimit = true;
        m_notTaken.append({path, Reason::overLimit});
    }
};

void Stager::visit(const QString &path, int depth)
{
    m_cancellation.throwIfCancelled();
    if (m_stoppedAtLimit) {
        leave(path);
        return;
    }
    // Inputs have depth 0, so with maxDepth 64 the deepest path examined has depth 63. Going past
    // either bound sets m_stoppedAtLimit, which ends the examination of everything that follows,
    // not just of this branch.
    if (m_inspected >= m_limits.maxInspectedItems || depth >= maxDepth) {
        leave(path);
        return;
    }
    ++m_inspected;
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        skip(path, Reason::unreadable);
        return;
    }
    const QString standardized = QDir::cleanPath(path);
    // Only the cleaned text is compared: "/p/./a.jpg" repeats "/p/a.jpg", but a second hard link
    // is a path of its own. When both a folder and a file in it are picked, the folder sorts first
    // and the file is then the duplicate.
    if (m_visited.contains(standardized)) {
        skip(standardized, Reason::duplicate);
        return;
    }
    m_visited.insert(standardized);

    const Entry entry = inspect(standardized);
    if (!entry.readable) {
        fail(standardized);
        return;
    }
    if (entry.isSymbolicLink) {
        skip(standardized, Reason::link); // links are never followed
        return;
    }
    if (entry.isDirectory) {
        visitDirectory(standardized, depth);
        return;
    }
    if (!entry.isRegularFile || !supportedExtensions().contains(QFileInfo(standardized).suffix().toLower())
        || entry.size <= 0) {
        skip(standardized, Reason::notAnImage);
        return;
    }
    if (entry.size > m_limits.maxFileBytes) {
        skip(standardized, Reason::tooLarge);
        return;
    }
    stageFile(standardized, entry.size);
}

void Stager::visitDirectory(const QString &path, int depth)
{
    QDir dir(path);
    if (!dir.isReadable()) {
        fail(path);
        return;
    }
    // Direct children only, hidden ones left out; broken links and special
    // files are listed so they are counted.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList children;
    for (const QString &name : names) {
        // A folder with more children than the remaining budget is left as a whole, before any
        // child is visited. With a limit of 10,000 and 9,990 items inspected, 10 children fit and
        // an eleventh leaves the folder.
        if (children.size() >= m_limits.maxInspectedItems - m_inspected) {
            leave(path);
            return;
        }
        children << dir.filePath(name);
    }
    sortByPath(children);
    for (const QString &child : std::as_const(children))
        visit(child, depth + 1);
}

// Judges the copy instead of the source, which may have changed since visit() inspected it. `size`
// receives the copy's own size, the one added to the total.
std::optional<Reason> Stager::refusalOfCopy(const QString &copy, qint64 &size) const
{
    const Entry entry = inspect(copy);
    size = entry.size;
    if (!entry.isRegularFile || entry.isSymbolicLink || size <= 0)
        return Reason::notAnImage;
    if (size > m_limits.maxFileBytes || size > m_limits.maxTotalBytes - m_totalBytes)
        return Reason::tooLarge;
    // Pixel size from the header only: nothing is decoded.
    QImageReader reader(copy);
    // Picks the decoder by content, so a wrong extension, such as a PNG named ".jpg", does not get
    // a real image refused.
    reader.setDecideFormatFromContent(true);
    const QSize pixels = reader.size();
    if (!pixels.isValid() || pixels.width() <= 0 || pixels.height() <= 0)
        return Reason::notAnImage;
    // Dividing avoids an overflow in width times height. With a maximum of 100 and a height of 30,
    // 100 / 30 is 3: width 3 passes (90 pixels), width 4 is too large (120).
    if (m_limits.maxPixelCount / pixels.height() < pixels.width())
        return Reason::tooLarge;
    return std::nullopt;
}

void Stager::stageFile(const QString &path, qint64 size)
{
    // Tested before copying, and it stops the run. A copy that turns out too large afterwards is
    // merely skipped, and the run goes on.
    if (m_staged.size() >= m_limits.maxImageCount || m_limits.maxTotalBytes - m_totalBytes < size) {
        leave(path);
        return;
    }
    // The number keeps equal file names from different folders apart: "001-cat.jpg",
    // "002-cat.jpg". A refused copy is deleted without being counted, so the next file gets its
    // number.
    const QString name
        = QStringLiteral("%1-").arg(m_staged.size() + 1, 3, 10, QLatin1Char('0')) + QFileInfo(path).fileName();
    const QString copy = QDir(m_directory).filePath(name);
    try {
        FileOperations::copyFile(path, copy, 0600);
    } catch (const FileOperationError &) {
        fail(path);
        return;
    }
    qint64 copiedSize = 0;
    if (const std::optional<Reason> refusal = refusalOfCopy(copy, copiedSize)) {
        QFile::remove(copy);
        skip(path, *refusal);
    } else {
        m_staged << copy;
        m_totalBytes += copiedSize;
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
    // Makes the numbering and the choice of files under a limit independent of the order in which
    // the paths were given.
    sortByPath(inputs);
    try {
        for (const QString &input : std::as_const(inputs))
            stager.visit(input, 0);
    } catch (const CancellationError &) {
        // No session exists yet to own the folder, so it must be removed here. From the return
        // below, the session's destructor does it.
        FileOperations::removeTreeQuietly(*directory);
        throw;
    }
    return std::make_shared<DesktopImageImportSession>(*directory, stager.m_staged, stager.m_skipped, stager.m_failed,
        stager.m_stoppedAtLimit, stager.m_totalBytes, stager.m_notTaken);
}

} // namespace DesktopImageImportService
