#include "features/conversion/imageformat/ImageOutputFormatChoice.h"

#include "core/localization/AppLocalization.h"

namespace ImageOutputFormatChoice {

QString label(ImageOutputFormat format)
{
    switch (format) {
    case ImageOutputFormat::jpeg:
        return QStringLiteral("JPG");
    case ImageOutputFormat::png:
        return QStringLiteral("PNG");
    case ImageOutputFormat::heic:
        return QStringLiteral("HEIC");
    case ImageOutputFormat::pdf:
        return QStringLiteral("PDF");
    }
    return {};
}

QString description(ImageOutputFormat format)
{
    switch (format) {
    case ImageOutputFormat::jpeg:
        return AppLocalization::string(QStringLiteral("通用且适合分享的图片格式"));
    case ImageOutputFormat::png:
        return AppLocalization::string(QStringLiteral("适合透明背景和清晰图形"));
    case ImageOutputFormat::heic:
        return AppLocalization::string(QStringLiteral("适合节省存储空间的高效格式"));
    case ImageOutputFormat::pdf:
        return AppLocalization::string(QStringLiteral("每张图片将转换为独立 PDF 文件"));
    }
    return {};
}

} // namespace ImageOutputFormatChoice
