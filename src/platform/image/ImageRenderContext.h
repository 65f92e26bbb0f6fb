#pragma once

#include <QColorSpace>
#include <QImage>
#include <QSize>

#include <functional>

class QPainter;

// The one rendering context image services draw their output through: a fixed working
// format and colour space, so every service hands back pixels of the same kind. Made once
// per process on first use and never changed afterwards, so any thread may use it at once.
class ImageRenderContext final
{
public:
    static const ImageRenderContext &shared();

    QImage::Format workingFormat() const { return m_workingFormat; }
    const QColorSpace &workingColorSpace() const { return m_workingColorSpace; }

    // `image` in the working format and colour space; an image already in both comes back
    // without a copy of its pixels. A null image stays null.
    QImage render(const QImage &image) const;

    // A transparent canvas of `size` in the working format, drawn by `draw`, at one pixel per
    // point. An empty size gives a null image.
    QImage render(const QSize &size, const std::function<void(QPainter &)> &draw) const;

    ImageRenderContext(const ImageRenderContext &) = delete;
    ImageRenderContext &operator=(const ImageRenderContext &) = delete;

private:
    ImageRenderContext();

    QImage::Format m_workingFormat;
    QColorSpace m_workingColorSpace;
};
