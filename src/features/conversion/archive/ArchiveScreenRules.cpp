#include "features/conversion/archive/ArchiveScreenRules.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "core/services/archive/ArchiveService.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"
#include "platform/format/ByteCountFormatter.h"

namespace ArchiveScreenRules {

QString fileIcon(const QString &path)
{
    const QString extension = pathExtension(QFileInfo(path).fileName()).toLower();
    static const QList<std::pair<QStringList, QString>> table {
        {{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
             QStringLiteral("gif")},
            QStringLiteral("photo")},
        {{QStringLiteral("pdf")}, QStringLiteral("doc.richtext")},
        {{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v")}, QStringLiteral("video")},
        {{QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("wav")}, QStringLiteral("waveform")},
        {{QStringLiteral("zip")}, QStringLiteral("archivebox")},
    };
    for (const auto &[extensions, symbol] : table) {
        if (extensions.contains(extension))
            return symbol;
    }
    return QStringLiteral("doc");
}

QString pathExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == fileName.size() - 1)
        return {};
    return fileName.mid(dot + 1);
}

ArchiveViewMode handOverMode(const QStringList &paths)
{
    if (paths.size() == 1 && pathExtension(QFileInfo(paths.first()).fileName()).toLower() == QLatin1String("zip"))
        return ArchiveViewMode::unzip;
    return ArchiveViewMode::zip;
}

QStringList importFiles(const QStringList &paths, const QString &folder)
{
    QStringList copies;
    try {
        for (const QString &path : paths) {
            const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
            if (name.isEmpty() || !QFileInfo::exists(path))
                throw ProcessingError::unreadableFile(path);
            // A folder per copy keeps the user's name even when two picks share it. The folder
            // is never created again once gone: the screen that owned it has closed.
            const QString own = ScratchSpace::newUUIDString();
            if (!QDir(folder).mkdir(own))
                throw ProcessingError(ProcessingError::Kind::unableToWrite);
            copies.append(QDir(folder).filePath(own + QLatin1Char('/') + name));
            ArchiveService::copyItem(path, copies.last());
        }
    } catch (...) {
        removeCopies(copies, folder);
        throw;
    }
    return copies;
}

void removeCopies(const QStringList &copies, const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    for (const QString &copy : copies) {
        const QString own = QFileInfo(QDir::cleanPath(copy)).absolutePath();
        if (QFileInfo(own).absolutePath() == root)
            FileOperations::removeTreeQuietly(own);
    }
}

qint64 fileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

qint64 byteCount(const QStringList &paths)
{
    qint64 total = 0;
    for (const QString &path : paths)
        total += fileSize(path);
    return total;
}

QString sizeText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

QString fileSizeText(const QString &path)
{
    return sizeText(fileSize(path));
}

std::optional<int> reductionPercent(qint64 inputBytes, qint64 archiveBytes)
{
    if (archiveBytes >= inputBytes)
        return std::nullopt;
    return int(std::lround(double(inputBytes - archiveBytes) / double(inputBytes) * 100.0));
}

QString zipDescription(const QString &archivePath, qint64 inputBytes)
{
    const qint64 archiveBytes = fileSize(archivePath);
    const QString name = QFileInfo(archivePath).fileName();
    if (const auto percent = reductionPercent(inputBytes, archiveBytes)) {
        return AppLocalization::format(QStringLiteral("archive.zip-reduced.format"),
            {name, sizeText(inputBytes), sizeText(archiveBytes), *percent});
    }
    return AppLocalization::format(
        QStringLiteral("archive.zip-not-reduced.format"), {name, sizeText(inputBytes), sizeText(archiveBytes)});
}

QString unzipDescription(const QString &folderPath, const std::optional<ArchiveResultSummary> &summary)
{
    if (!summary) {
        return AppLocalization::format(
            QStringLiteral("archive.extracted-folder.format"), {QFileInfo(folderPath).fileName()});
    }
    return AppLocalization::plural(QStringLiteral("archive.extracted-summary.format"), summary->fileCount,
        {summary->fileCount, sizeText(summary->totalByteCount),
            summary->fileTypes.mid(0, 3).join(
                AppLocalization::string(QStringLiteral("archive.extracted-summary.type-separator")))});
}

} // namespace ArchiveScreenRules
