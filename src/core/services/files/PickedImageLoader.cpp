#include "core/services/files/PickedImageLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "core/localization/AppLocalization.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/image/ImageFormats.h"

namespace PickedImageLoader {

namespace {

ProcessingError pickedImageRefusal(const char *key, const QString &path, QVariantList more = {})
{
    more.prepend(QFileInfo(path).fileName());
    return ProcessingError::refusedFile(AppLocalization::format(QString::fromLatin1(key), more));
}

ProcessingError tooLarge(const QString &path)
{
    return pickedImageRefusal("picked-image.too-large.format", path,
        {ByteCountFormatter::string(maximumFileBytes, AppLocalization::selectedLocale())});
}

} // namespace

ProcessingError notAPicture(const QString &path)
{
    return pickedImageRefusal("picked-image.not-picture.format", path);
}

QSize check(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        throw pickedImageRefusal("picked-image.unreadable.format", path);
    if (info.size() > maximumFileBytes)
        throw tooLarge(path);
    if (info.size() <= 0)
        throw notAPicture(path);
    ImageFormats::ensureRegistered();
    // The header only: the format from the content, whatever the name says, and the stored size.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        throw notAPicture(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        throw notAPicture(path);
    if (maximumPixelCount / size.height() < size.width())
        throw pickedImageRefusal(
            "picked-image.too-many-pixels.format", path, {qlonglong(maximumPixelCount / 1'000'000)});
    return size;
}

QString stageCopy(const QString &path, const QString &folder, const QString &prefix)
{
    check(path);
    if (folder.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QString source = QFileInfo(path).canonicalFilePath();
    const QString copy
        = QDir(folder).filePath(prefix + QLatin1Char('-') + ScratchSpace::newUUIDString() + QStringLiteral(".jpg"));
    try {
        FileOperations::copyFile(source, copy, 0600);
    } catch (const FileOperationError &failure) {
        if (failure.path() == source)
            throw pickedImageRefusal("picked-image.unreadable.format", path);
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
    // The file may have grown since it was checked.
    if (QFileInfo(copy).size() > maximumFileBytes) {
        QFile::remove(copy);
        throw tooLarge(path);
    }
    return copy;
}

QImage load(const QString &path, double maxPixelDimension)
{
    check(path);
    const std::optional<QImage> image = SharedImageProcessingContext::downsampledImage(path, maxPixelDimension);
    if (!image || image->isNull())
        throw notAPicture(path);
    return *image;
}

Staged stage(const QString &path, const QString &folder, const QString &prefix, double maxPixelDimension)
{
    Staged staged;
    staged.image = load(path, maxPixelDimension);
    staged.copy = stageCopy(path, folder, prefix);
    return staged;
}

std::optional<ProcessingError> takeEach(const QStringList &paths, const std::function<void(const QString &)> &take)
{
    QStringList refusals;
    for (const QString &path : paths) {
        try {
            take(path);
        } catch (const ProcessingError &refusal) {
            refusals << refusal.errorDescription();
        }
    }
    if (refusals.isEmpty())
        return std::nullopt;
    return ProcessingError::refusedFile(refusals.join(QLatin1Char('\n')));
}

} // namespace PickedImageLoader
