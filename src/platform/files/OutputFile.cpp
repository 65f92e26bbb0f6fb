/*
 * Builds an output under a hidden temporary name beside its final path and moves it into place
 * without replacing anything. The object owns the temporary file: a commit syncs it, renames it
 * and then syncs the folder, while a failed write or commit, or destruction without a commit,
 * removes it. The names made by temporaryPathFor must keep matching ourNames, by which leftovers
 * are recognised.
 */
#include "platform/files/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/FileNameBytes.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/PartialOwner.h"

namespace {

const QString temporarySuffix = QStringLiteral(".part");
// Length of a UUID in Id128 form, without braces or dashes; ourNames expects the same 32 digits.
constexpr qsizetype tagLength = 32;

QString temporaryPathFor(const QString &finalPath)
{
    const QFileInfo info(finalPath);
    const QString tag = QUuid::createUuid().toString(QUuid::Id128);
    // The writer's mark, so a sweep can tell a live writer's partial from a gone one's.
    const QString mark = PartialOwner::markOfThisProcess();
    // Without a mark the ending is ".part", 5 bytes, so the name may keep 255 - 2 - 32 - 5 = 216
    // bytes. The 2 stands for the dots before the name and before the tag.
    const QString ending = mark.isEmpty() ? temporarySuffix : QLatin1Char('.') + mark + temporarySuffix;
    // The name's start is kept as far as the 255-byte limit allows.
    const qsizetype room = FileNameBytes::maximum - 2 - tagLength - ending.size();
    // The same folder as the final path, so that the closing rename normally stays within one file
    // system.
    return info.dir().filePath(
        QLatin1Char('.') + FileNameBytes::prefixWithin(info.fileName(), room) + QLatin1Char('.') + tag + ending);
}

// Ours: ".<final name>.<32 hex digits>[.<writer's mark>].part".
QString ourNames()
{
    return QStringLiteral("\\..*\\.[0-9a-f]{32}(?:\\.(?<owner>") + QLatin1String(PartialOwner::markPattern)
        + QStringLiteral("))?\\.part");
}

// Ours, and the names earlier versions gave partial outputs, ".<name with a UUID>.part" or
// ".partial", which carry no mark.
const QRegularExpression &partialNames()
{
    // Compiled once. The dot must match newlines too, since a file name may contain them.
    static const QRegularExpression names(QStringLiteral("^(?:") + ourNames()
            + QStringLiteral("|\\..*[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}.*"
                             "\\.part(?:ial)?)$"),
        QRegularExpression::DotMatchesEverythingOption);
    return names;
}

} // namespace

OutputFile::OutputFile(const QString &finalPath)
    : m_finalPath(finalPath)
    , m_temporaryPath(temporaryPathFor(finalPath))
{ }

OutputFile::~OutputFile()
{
    if (!m_committed)
        discard();
}

// Follows the bytes to wherever they are now; -1 when no size can be read.
qint64 OutputFile::size() const
{
    return FileOperations::fileSize(m_committed ? m_finalPath : m_temporaryPath).value_or(-1);
}

void OutputFile::write(const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(m_temporaryPath);
    // O_EXCL means the temporary must not exist yet, so a second write on the same object throws
    // EEXIST.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        throwFileOperationError(m_temporaryPath, errno);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is treated as EIO, as retrying it could loop forever.
        if (count <= 0) {
            const int error = count < 0 ? errno : EIO;
            ::close(fd);
            discard();
            throwFileOperationError(m_temporaryPath, error);
        }
        done += count;
    }
    // Some file systems report a failed write only at close, so the result counts as part of the
    // write.
    if (::close(fd) != 0) {
        const int error = errno;
        discard();
        throwFileOperationError(m_temporaryPath, error);
    }
}

void OutputFile::create(const QString &finalPath, const QByteArray &bytes)
{
    OutputFile file(finalPath);
    file.write(bytes);
    file.commit();
}

void OutputFile::synchronize() const
{
    // The bytes reach the disk before the name does, so a crash never leaves a final name
    // over missing data.
    const int fd = ::open(QFile::encodeName(m_temporaryPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throwFileOperationError(m_temporaryPath, errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0)
        throwFileOperationError(m_temporaryPath, error);
}

void OutputFile::synchronizeFolder() const
{
    // And the name itself, as far as the folder can be synced.
    const int folder = ::open(
        QFile::encodeName(QFileInfo(m_finalPath).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the output already has its final name, so a failure here is not reported.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void OutputFile::commit()
{
    if (m_committed)
        return;
    try {
        synchronize();
        FileOperations::moveNoReplace(m_temporaryPath, m_finalPath);
    } catch (...) {
        discard();
        throw;
    }
    // Set as soon as the move succeeds, so that the destructor leaves the temporary name alone.
    m_committed = true;
    synchronizeFolder();
}

QString OutputFile::commitUnderFreeName(const std::function<QString(int attempt)> &candidate, int attempts)
{
    try {
        synchronize();
        for (int attempt = 1; attempt <= attempts; ++attempt) {
            const QString target = candidate(attempt);
            try {
                FileOperations::moveNoReplace(m_temporaryPath, target);
            } catch (const FileOperationError &error) {
                // Only a taken name leads to the next candidate; other errors, and anything
                // `candidate` throws, end in the outer handler, which removes the temporary file.
                if (error.errorNumber() != EEXIST)
                    throw;
                continue;
            }
            // Updated before the folder is synced, because synchronizeFolder and size() go by this
            // path.
            m_finalPath = target;
            m_committed = true;
            synchronizeFolder();
            return target;
        }
        // Reached when each candidate was taken, or when `attempts` is below 1.
        throwFileOperationError(m_finalPath, EEXIST);
    } catch (...) {
        discard();
        throw;
    }
}

void OutputFile::discard()
{
    ::unlink(QFile::encodeName(m_temporaryPath).constData());
}

bool OutputFile::isTemporaryName(const QString &fileName)
{
    // Narrower than partialNames: names in the older UUID form are not recognised here, though
    // removeStale does pass them on.
    static const QRegularExpression ours(
        QLatin1Char('^') + ourNames() + QLatin1Char('$'), QRegularExpression::DotMatchesEverythingOption);
    return ours.match(fileName).hasMatch();
}

int OutputFile::removeStale(const QString &folder, std::chrono::seconds age)
{
    return PartialOwner::removeAbandoned(folder, partialNames(), PartialOwner::Kind::file, age);
}
