#pragma once

#include <QList>
#include <QString>

#include <optional>

// The three strengths of PDF compression, in declaration order.
enum class PDFCompressionLevel {
    light,
    standard,
    strong,
};

namespace PDFCompressionLevels {

const QList<PDFCompressionLevel> &allCases();
// The stored name ("轻度", "标准", "强力").
QString rawValue(PDFCompressionLevel level);
std::optional<PDFCompressionLevel> fromRawValue(const QString &rawValue);
QString titleKey(PDFCompressionLevel level);
QString guidanceKey(PDFCompressionLevel level);
// Localized in the application's language.
QString title(PDFCompressionLevel level);
QString guidance(PDFCompressionLevel level);
// Page size in points to picture size: 0.95, 0.75, 0.55.
double renderScale(PDFCompressionLevel level);
// JPEG quality (0...1) of every page picture: 0.85, 0.68, 0.48.
double jpegQuality(PDFCompressionLevel level);

} // namespace PDFCompressionLevels
