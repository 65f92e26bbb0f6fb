#pragma once

#include <QList>
#include <QString>

#include <optional>

// The image format of PDF pages rendered to images, in declaration order.
enum class PDFToImagesOutputFormat {
    jpg,
    png,
};

namespace PDFToImagesOutputFormats {

const QList<PDFToImagesOutputFormat> &allCases();
// "JPG", "PNG": also the label the screen shows, as it stands.
QString rawValue(PDFToImagesOutputFormat format);
std::optional<PDFToImagesOutputFormat> fromRawValue(const QString &rawValue);
// "jpg", "png".
QString fileExtension(PDFToImagesOutputFormat format);

} // namespace PDFToImagesOutputFormats
