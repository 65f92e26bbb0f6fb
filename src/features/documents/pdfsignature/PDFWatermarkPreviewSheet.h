#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "features/documents/pdfsignature/PDFWatermarkLayout.h"

class PDFSignatureWatermarkState;

// The page area of the live preview: the page as a paper sheet with the watermark and the
// signature drawn over it; the signature is dragged into place.
class PDFWatermarkPreviewSheet final : public QWidget
{
public:
    struct Page
    {
        QImage picture;
        double aspect = 1 / 1.414;
        int index = 0;
        int count = 1;
        bool loading = true;
        // In points; the watermark is laid out on it as on the exported page.
        QSizeF pageSize {595, 842};
        // Too large to draw: named instead of the picture.
        bool tooLarge = false;
    };

    PDFWatermarkPreviewSheet(PDFSignatureWatermarkState &state, std::function<Page()> page, QWidget *parent = nullptr);

    // The sheet's rectangle in this widget.
    QRectF sheetRect() const;
    // The signature block (picture and caption) in this widget; empty when none shows.
    QRectF signatureBlock() const;
    // The watermark's lines on the shown page, in the page's points; none for a tile or when no
    // watermark shows.
    PDFWatermarkLayout watermarkLayout() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF signaturePicture() const;

    PDFSignatureWatermarkState &m_state;
    std::function<Page()> m_page;
    std::optional<QPointF> m_pressedAt;
    bool m_dragging = false;
};
