#pragma once

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

#include "features/enhancement/privacyredaction/RedactionCandidate.h"

// The live canvas of the redaction screen: the preview image at the image's aspect ratio, at
// most 280 points high, and over it every candidate's box and its resize handle, later ones on
// top. A drag of a box asks to move it, a drag of a handle to resize it; drags start after 10
// points of travel and report pointer positions in canvas space.
class RedactionCanvas final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double maximumHeight = 280;
    static constexpr double smallestBox = 24;
    static constexpr double handleDiameter = 16;
    static constexpr double dragThreshold = 10;

    explicit RedactionCanvas(QWidget *parent = nullptr);

    // The aspect ratio comes from `imageSize`; the preview is drawn scaled over the canvas.
    void setImageSize(QSize imageSize);
    void setPreview(const QImage &preview);
    void setCandidates(const std::vector<RedactionCandidate> &candidates);

    // The canvas's rectangle in the widget (W × H at its top-left).
    QRectF canvasRect() const;
    // A candidate's drawn box (at least 24 × 24 around its centre) and handle centre, in widget space.
    QRectF drawnBox(const RedactionCandidate &candidate) const;
    QPointF handleCentre(const RedactionCandidate &candidate) const;
    const QImage &preview() const { return m_preview; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void moveRequested(const QUuid &id, QPointF pointer, QSizeF canvas);
    void resizeRequested(const QUuid &id, QPointF pointer, QSizeF canvas);
    // The canvas's size in points changed: the preview is to be rendered for it.
    void canvasSizeChanged(QSizeF canvas);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Drag
    {
        QUuid id;
        bool resizes = false;
        QPointF pressedAt;
        bool started = false;
    };

    QRectF canvasRectFor(QSizeF available) const;
    QRectF storedRect(const RedactionCandidate &candidate) const;

    QSize m_imageSize;
    QImage m_preview;
    std::vector<RedactionCandidate> m_candidates;
    std::optional<Drag> m_drag;
    QSizeF m_lastCanvas;
};
