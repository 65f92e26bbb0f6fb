#pragma once

#include <QImage>
#include <QWidget>

// An already loaded picture scaled to fit inside the view or to fill it, optionally over the
// transparency checkerboard (which then covers the whole view, margins included).
class ResultImagePreview final : public QWidget
{
    Q_OBJECT

public:
    enum class ContentMode { fit, fill };

    ResultImagePreview(
        const QImage &image, bool usesTransparencyBackdrop, ContentMode contentMode, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    bool usesTransparencyBackdrop() const { return m_backdrop; }
    ContentMode contentMode() const { return m_mode; }

    // Where `imageSize` is drawn in `area`: fitted inside, or covering it (centred, beyond
    // its edges) when filling.
    static QRectF placement(const QSizeF &imageSize, const QRectF &area, ContentMode mode);
    // Draws the checkerboard (when asked) and the picture into `area`, clipped to it.
    static void paint(
        QPainter &painter, const QRectF &area, const QImage &image, bool usesTransparencyBackdrop, ContentMode mode);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    bool m_backdrop;
    ContentMode m_mode;
};
