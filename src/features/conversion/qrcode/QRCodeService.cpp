#include "features/conversion/qrcode/QRCodeService.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/qrcode/CodeImageFile.h"
#include "platform/vision/BarcodeDetector.h"
#include "platform/vision/QrCodeImages.h"

namespace {

// The modules in `dark` on white, each `scale` pixels square.
QImage paintModules(const QImage &modules, const QColor &dark, int scale)
{
    QImage image(modules.width() * scale, modules.height() * scale, QImage::Format_RGB32);
    const QRgb darkPixel = dark.rgb();
    const QRgb lightPixel = qRgb(255, 255, 255);
    for (int y = 0; y < image.height(); ++y) {
        const uchar *source = modules.constScanLine(y / scale);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = source[x / scale] < 128 ? darkPixel : lightPixel;
    }
    return image;
}

QImage embedLogo(const QImage &logo, const QImage &code)
{
    QImage composite = code.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double w = composite.width();
    const double h = composite.height();
    const double s = QRCodeService::logoFraction * std::min(w, h);
    const QRectF square((w - s) / 2, (h - s) / 2, s, s);
    const double p = QRCodeService::logoMarginFraction * s;
    QPainter painter(&composite);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(square.adjusted(-p, -p, p, p), p + 0.2 * s, p + 0.2 * s);
    QPainterPath clip;
    clip.addRoundedRect(square, 0.2 * s, 0.2 * s);
    painter.setClipPath(clip);
    // Stretched to the square: the logo's aspect ratio is not kept.
    painter.drawImage(square, logo);
    painter.end();
    return composite.convertToFormat(QImage::Format_RGB32);
}

std::vector<QString> firstPass(const QImage &image)
{
    std::vector<QString> texts;
    for (const BarcodeDetector::Reading &reading : BarcodeDetector::read(image, BarcodeDetector::Symbologies::codeTool))
        texts.push_back(reading.text);
    return texts;
}

} // namespace

QRCodeService::QRCodeService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

QImage QRCodeService::render(const QString &text, QRCodePalette palette, const std::optional<QImage> &logo)
{
    if (text.trimmed().isEmpty())
        throw ProcessingError(ProcessingError::Kind::noInput);
    const bool withLogo = logo && !logo->isNull();
    const QImage modules = QrCodeImages::modules(
        text, withLogo ? QrCodeImages::CorrectionLevel::h : QrCodeImages::CorrectionLevel::m, quietZone);
    if (modules.isNull())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QImage code = paintModules(modules, QRCodePalettes::colour(palette), moduleScale);
    return withLogo ? embedLogo(*logo, code) : code;
}

QString QRCodeService::generate(const QString &text, QRCodePalette palette, const std::optional<QImage> &logo) const
{
    return CodeImageFile::write(render(text, palette, logo), m_exporter.directoryPath(), QStringLiteral("qrcode"));
}

QRCodeService::DecodePasses QRCodeService::defaultPasses()
{
    return {firstPass, BarcodeDetector::readQRCodesWithSecondDetector};
}

std::vector<QString> QRCodeService::decode(const QImage &image, const DecodePasses &passes)
{
    if (image.isNull())
        return {};
    std::vector<QString> texts;
    try {
        if (passes.first)
            texts = passes.first(image);
    } catch (...) {
        // A failed first read counts as one that found nothing.
        texts.clear();
    }
    if (!texts.empty() || !passes.fallback)
        return texts;
    try {
        return passes.fallback(image);
    } catch (...) {
        return {};
    }
}
