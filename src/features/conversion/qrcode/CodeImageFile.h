#pragma once

#include <QImage>
#include <QString>

// Where the code tool's images go: "<stem>-<UUID>.png" in the export folder, written under a
// temporary name and renamed when complete.
namespace CodeImageFile {

// Throws ProcessingError(unableToWrite) when the image does not encode, and the file error of
// the write as it comes.
QString write(const QImage &image, const QString &directoryPath, const QString &stem);

} // namespace CodeImageFile
