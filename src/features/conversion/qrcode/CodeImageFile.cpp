#include "features/conversion/qrcode/CodeImageFile.h"

#include <QBuffer>
#include <QDir>

#include "core/services/processing/ProcessingError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"

namespace CodeImageFile {

QString write(const QImage &image, const QString &directoryPath, const QString &stem)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG") || png.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    QString name = stem;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString path
        = QDir(directoryPath)
              .filePath(name + QLatin1Char('-') + ScratchSpace::newUUIDString() + QStringLiteral(".png"));
    OutputFile::create(path, png);
    return path;
}

} // namespace CodeImageFile
