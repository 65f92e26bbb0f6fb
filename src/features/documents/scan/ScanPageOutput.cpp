/*
 * Turns page images into files, either as one PDF built from temporary JPEGs or as separate JPEGs
 * in a given folder. Both routes write through writeJPEG, which throws on failure, and each cleans
 * up the page files it had already written.
 */
#include "features/documents/scan/ScanPageOutput.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

#include "core/services/files/FileExportService.h"
#include "core/services/pdf/ImagePDFLayout.h"
#include "core/services/pdf/PDFService.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/ScratchSpace.h"

namespace ScanPageOutput {

namespace {

// `image` as a JPEG at quality 100, written under a temporary name and renamed to `path`,
// readable by the user alone.
void writeJPEG(const QImage &image, const QString &path)
{
    QSaveFile file(path);
    if (image.isNull() || !file.open(QIODevice::WriteOnly))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(100);
    // The order matters: permissions are narrowed before commit renames the file, so it never
    // stands at `path` with wider ones. Without a commit, QSaveFile discards the temporary file.
    if (!writer.write(image) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || !file.commit())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
}

QString pageFileName(const QString &prefix, int index)
{
    return prefix + QString::number(index) + QLatin1Char('-') + ScratchSpace::newUUIDString() + QStringLiteral(".jpg");
}

} // namespace

QString makePDF(const QList<QImage> &images)
{
    const std::optional<QString> folder = ScratchSpace::makeFolder(QStringLiteral("scan-pages-"));
    if (!folder)
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    // Held in a named object so that it lives until the function is left, after PDFService has
    // read the page files.
    const ScratchSpace::FolderRemover remover(*folder);
    QStringList paths;
    for (int index = 0; index < images.size(); ++index) {
        const QString path = QDir(*folder).filePath(pageFileName(pageFilePrefix, index));
        writeJPEG(images.at(index), path);
        paths.append(path);
    }
    ImagePDFLayout layout;
    layout.paper = ImagePDFLayout::Paper::original;
    layout.margin = 0;
    layout.quality = ImagePDFQuality::suitableForSharing;
    return PDFService(FileExportService::live()).makePDF(paths, layout);
}

QStringList writePageImages(const QList<QImage> &images, const QString &folder)
{
    QStringList paths;
    try {
        if (!QDir().mkpath(folder))
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        for (int index = 0; index < images.size(); ++index) {
            const QString path = QDir(folder).filePath(pageFileName(exportPrefix, index));
            writeJPEG(images.at(index), path);
            // Recorded only after a successful write, so the cleanup below removes this call's
            // files and nothing else. The folder itself stays.
            paths.append(path);
        }
    } catch (...) {
        for (const QString &path : std::as_const(paths))
            QFile::remove(path);
        throw;
    }
    return paths;
}

} // namespace ScanPageOutput
