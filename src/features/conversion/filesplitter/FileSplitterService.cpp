#include "features/conversion/filesplitter/FileSplitterService.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/filesplitter/SplitManifest.h"
#include "platform/crypto/Sha256.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/PartialOwner.h"
#include "platform/files/PlainFile.h"
#include "platform/files/ScratchSpace.h"

namespace {

const QLatin1String partialSuffix(".partial");

// The hidden name of a folder being built: ".<prefix><UUID>[.<writer's mark>].partial".
QString pendingFolderName(const QString &prefix, const QString &uuid)
{
    const QString mark = PartialOwner::markOfThisProcess();
    return QLatin1Char('.') + prefix + uuid + (mark.isEmpty() ? QString() : QLatin1Char('.') + mark) + partialSuffix;
}

// A folder built under a hidden name and removed on every exit unless published.
class PendingFolder final
{
public:
    PendingFolder(const QString &exportFolder, const QString &prefix)
        : m_uuid(ScratchSpace::newUUIDString())
        , m_final(QDir(exportFolder).filePath(prefix + m_uuid))
        , m_hidden(QDir(exportFolder).filePath(pendingFolderName(prefix, m_uuid)))
    {
        if (!QDir().mkpath(exportFolder) || !QDir().mkdir(m_hidden))
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
    ~PendingFolder()
    {
        if (m_published)
            return;
        try {
            FileOperations::removeTree(m_hidden);
        } catch (const FileOperationError &) {
            // What cannot go now goes with a later run's sweep.
        }
    }
    PendingFolder(const PendingFolder &) = delete;
    PendingFolder &operator=(const PendingFolder &) = delete;

    QString filePath(const QString &name) const { return QDir(m_hidden).filePath(name); }
    QString finalFilePath(const QString &name) const { return QDir(m_final).filePath(name); }
    void publish()
    {
        FileOperations::moveNoReplace(m_hidden, m_final);
        m_published = true;
    }

private:
    QString m_uuid;
    QString m_final;
    QString m_hidden;
    bool m_published = false;
};

PlainFile openInput(const QString &path)
{
    try {
        return PlainFile::openRegular(path);
    } catch (const FileOperationError &error) {
        // A FIFO or device would block or never end: only regular files are read.
        if (error.errorNumber() == EINVAL)
            throw ProcessingError::unreadableFile(path);
        throw;
    }
}

PlainFile createOutput(const QString &path)
{
    try {
        return PlainFile::createExclusive(path);
    } catch (const FileOperationError &) {
        throw ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
}

ProcessingError integrityFailed()
{
    return ProcessingError::invalidOperation(AppLocalization::string(QStringLiteral("split.integrity.failed")));
}

// A part whose bytes differ from its manifest record, named by its file name.
ProcessingError partMismatch(const QString &partPath)
{
    return ProcessingError::invalidOperation(
        AppLocalization::format(QStringLiteral("split.part.checksum-mismatch"), {QFileInfo(partPath).fileName()}));
}

} // namespace

FileSplitterService::FileSplitterService(FileExportService exporter, qint64 bufferSize, CancellationToken cancel)
    : m_exporter(std::move(exporter))
    , m_bufferSize(std::max<qint64>(1, bufferSize))
    , m_cancel(std::move(cancel))
{ }

int FileSplitterService::removeStaleFolders(const QString &exportFolder)
{
    static const QRegularExpression leftovers(QStringLiteral("^\\.(?:split|merged)-.*?(?:\\.(?<owner>")
            + QLatin1String(PartialOwner::markPattern) + QStringLiteral("))?\\.partial$"),
        QRegularExpression::DotMatchesEverythingOption);
    return PartialOwner::removeAbandoned(exportFolder, leftovers, PartialOwner::Kind::folder, std::chrono::hours(24));
}

QStringList FileSplitterService::splitFile(const QString &path, qint64 partSizeBytes, const Progress &onProgress) const
{
    const QString sourceName = QFileInfo(path).fileName();
    if (partSizeBytes <= 0 || !SplitManifest::validName(sourceName))
        throw ProcessingError(ProcessingError::Kind::noInput);
    PlainFile source = openInput(path);
    const qint64 size = source.size();
    if (size <= 0)
        throw ProcessingError(ProcessingError::Kind::noInput);
    const qint64 quotient = (size - 1) / partSizeBytes;
    if (quotient > maximumParts - 1)
        throw ProcessingError::invalidOperation(AppLocalization::string(QStringLiteral("split.too-many-parts")));
    const qint64 partCount = quotient + 1;

    removeStaleFolders(m_exporter.directoryPath());
    PendingFolder folder(m_exporter.directoryPath(), QStringLiteral("split-"));
    Sha256 whole;
    m_cancel.throwIfCancelled();
    QByteArray buffer(int(std::min<qint64>(m_bufferSize, partSizeBytes)), Qt::Uninitialized);
    SplitManifest manifest;
    QStringList names;
    qint64 total = 0;
    for (qint64 number = 1; number <= partCount; ++number) {
        const QString name = SplitManifest::partFileName(sourceName, number);
        PlainFile part = createOutput(folder.filePath(name));
        Sha256 digest;
        const qint64 partSize = std::min(partSizeBytes, size - total);
        qint64 written = 0;
        while (written < partSize) {
            m_cancel.throwIfCancelled();
            const qint64 got = source.read(buffer.data(), std::min<qint64>(buffer.size(), partSize - written));
            if (got <= 0)
                throw ProcessingError::unreadableFile(path);
            part.writeAll(buffer.constData(), got);
            digest.update(buffer.constData(), got);
            whole.update(buffer.constData(), got);
            written += got;
            total += got;
            if (onProgress)
                onProgress(double(total) / double(size), number, partCount);
        }
        part.close();
        manifest.parts.append({number, partCount, name, written, digest.finish()});
        names << name;
        if (number < partCount)
            m_cancel.throwIfCancelled();
    }
    char extra = 0;
    if (source.read(&extra, 1) > 0)
        throw ProcessingError::unreadableFile(path);
    // A file that shrank and grew back to its size is caught by its size now.
    if (source.size() != size)
        throw ProcessingError::unreadableFile(path);

    manifest.originalFileName = sourceName;
    manifest.totalSizeBytes = total;
    manifest.totalParts = partCount;
    manifest.masterSha256 = whole.finish();
    const QString manifestName = sourceName + QLatin1String(SplitManifest::fileSuffix);
    QSaveFile saved(folder.filePath(manifestName));
    if (!saved.open(QIODevice::WriteOnly) || saved.write(manifest.encode()) < 0 || !saved.commit())
        throw FileOperationError(saved.fileName(), 0, saved.errorString());
    m_cancel.throwIfCancelled();
    folder.publish();

    QStringList outputs;
    for (const QString &name : names)
        outputs << folder.finalFilePath(name);
    outputs << folder.finalFilePath(manifestName);
    return outputs;
}

QString FileSplitterService::mergeParts(const QStringList &paths, const Progress &onProgress) const
{
    if (paths.isEmpty())
        throw ProcessingError(ProcessingError::Kind::noInput);
    QStringList manifests;
    for (const QString &path : paths) {
        if (SplitManifest::isManifestName(QFileInfo(path).fileName()))
            manifests << path;
    }
    if (manifests.size() != 1)
        throw ProcessingError::invalidOperation(AppLocalization::string(QStringLiteral("split.manifest.required")));
    const QString manifestPath = manifests.constFirst();

    QByteArray manifestBytes;
    {
        PlainFile file = openInput(manifestPath);
        if (file.size() > SplitManifest::maximumFileBytes)
            throw ProcessingError::unreadableFile(manifestPath);
        manifestBytes.resize(SplitManifest::maximumFileBytes + 1);
        qint64 filled = 0;
        for (;;) {
            const qint64 got = file.read(manifestBytes.data() + filled, manifestBytes.size() - filled);
            if (got <= 0)
                break;
            filled += got;
            if (filled > SplitManifest::maximumFileBytes)
                throw ProcessingError::unreadableFile(manifestPath);
        }
        manifestBytes.truncate(filled);
    }
    const SplitManifest manifest = SplitManifest::decode(manifestBytes);
    QList<SplitManifest::Part> parts = manifest.parts;
    std::stable_sort(parts.begin(), parts.end(),
        [](const SplitManifest::Part &a, const SplitManifest::Part &b) { return a.partIndex < b.partIndex; });
    QStringList partFiles;
    for (const QString &path : paths) {
        if (path != manifestPath)
            partFiles << path;
    }

    if (!SplitManifest::validName(manifest.originalFileName) || manifest.totalSizeBytes <= 0 || manifest.totalParts <= 0
        || manifest.totalParts != parts.size() || partFiles.size() != manifest.totalParts)
        throw integrityFailed();
    // The user's files are found by name only.
    QHash<QString, QString> byName;
    for (const QString &path : partFiles)
        byName.insert(QFileInfo(path).fileName(), path);
    if (byName.size() != manifest.totalParts)
        throw integrityFailed();
    QSet<QString> matching;
    for (const SplitManifest::Part &part : parts)
        matching.insert(SplitManifest::matchingName(part.partFilePath));
    if (matching.size() != manifest.totalParts)
        throw integrityFailed();
    if (matching != QSet<QString>(byName.keyBegin(), byName.keyEnd()))
        throw integrityFailed();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].partIndex != i + 1 || parts[i].totalParts != manifest.totalParts || parts[i].partSizeBytes <= 0)
            throw integrityFailed();
    }

    removeStaleFolders(m_exporter.directoryPath());
    PendingFolder folder(m_exporter.directoryPath(), QStringLiteral("merged-"));
    PlainFile output = createOutput(folder.filePath(manifest.originalFileName));
    Sha256 whole;
    qint64 total = 0;
    QByteArray buffer(int(m_bufferSize), Qt::Uninitialized);
    for (qsizetype position = 0; position < parts.size(); ++position) {
        const SplitManifest::Part &part = parts[position];
        m_cancel.throwIfCancelled();
        const QString partPath = byName.value(SplitManifest::matchingName(part.partFilePath));
        if (partPath.isEmpty())
            throw ProcessingError(ProcessingError::Kind::noInput);
        PlainFile input = openInput(partPath);
        Sha256 digest;
        qint64 count = 0;
        for (;;) {
            const qint64 got = input.read(buffer.data(), buffer.size());
            if (got <= 0)
                break;
            m_cancel.throwIfCancelled();
            if (got > part.partSizeBytes - count)
                throw partMismatch(partPath);
            output.writeAll(buffer.constData(), got);
            digest.update(buffer.constData(), got);
            whole.update(buffer.constData(), got);
            count += got;
        }
        if (count != part.partSizeBytes || digest.finish() != part.checksumSha256.toLower()
            || manifest.totalSizeBytes - total < part.partSizeBytes)
            throw partMismatch(partPath);
        total += part.partSizeBytes;
        if (onProgress)
            onProgress(double(position + 1) / double(manifest.totalParts), position + 1, manifest.totalParts);
    }
    if (total != manifest.totalSizeBytes || whole.finish() != manifest.masterSha256.toLower())
        throw integrityFailed();
    output.close();
    m_cancel.throwIfCancelled();
    folder.publish();
    return folder.finalFilePath(manifest.originalFileName);
}
