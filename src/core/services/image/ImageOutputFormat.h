#pragma once

#include <optional>

#include <QList>
#include <QString>

// The formats the image format conversion tool writes, in declaration order.
enum class ImageOutputFormat {
    jpeg,
    png,
    heic,
    pdf,
};

namespace ImageOutputFormats {

const QList<ImageOutputFormat> &allCases();
// "jpeg", "png", "heic", "pdf".
QString rawValue(ImageOutputFormat format);
std::optional<ImageOutputFormat> fromRawValue(const QString &rawValue);
// The output file's extension: "jpg", "png", "heic", "pdf".
QString fileExtension(ImageOutputFormat format);

} // namespace ImageOutputFormats
