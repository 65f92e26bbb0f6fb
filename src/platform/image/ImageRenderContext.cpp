#include "platform/image/ImageRenderContext.h"

#include <QPainter>

ImageRenderContext::ImageRenderContext()
    : m_workingFormat(QImage::Format_ARGB32_Premultiplied)
    , m_workingColorSpace(QColorSpace::SRgb)
{ }

const ImageRenderContext &ImageRenderContext::shared()
{
    // A function-local static: concurrent first uses wait for the one construction.
    static const ImageRenderContext context;
    return context;
}

QImage ImageRenderContext::render(const QImage &image) const
{
    if (image.isNull())
        return image;
    QImage result = image;
    if (result.format() != m_workingFormat)
        result.convertTo(m_workingFormat);
    // An image without a colour space is taken to be sRGB, as decoders and painters assume.
    if (result.colorSpace().isValid() && result.colorSpace() != m_workingColorSpace)
        result.convertToColorSpace(m_workingColorSpace);
    return result;
}

QImage ImageRenderContext::render(const QSize &size, const std::function<void(QPainter &)> &draw) const
{
    if (size.isEmpty())
        return {};
    QImage canvas(size, m_workingFormat);
    if (canvas.isNull())
        return canvas;
    canvas.setColorSpace(m_workingColorSpace);
    canvas.fill(Qt::transparent);
    if (draw) {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        draw(painter);
    }
    return canvas;
}
