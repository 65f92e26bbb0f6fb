#pragma once

#include <QImage>
#include <QPainterPath>
#include <QWidget>

#include <optional>

#include "shared/scanner/DocumentQuad.h"

// The live camera picture filling its area (aspect fill), with the thirds grid and the tracked
// page outline drawn over it in one pass (overlays over a native video surface are unreliable
// under X11 and offscreen). Without a picture it shows its message, if any, on black.
class QVariantAnimation;

class CameraPreviewView final : public QWidget
{
    Q_OBJECT

public:
    explicit CameraPreviewView(QWidget *parent = nullptr);

    void setFrame(const QImage &frame);
    // The outline in fractions of the upright frame, whose width over height is `aspect`; a move
    // of an outline shown is eased over 0.12 s.
    void setQuad(const std::optional<DocumentQuad> &quad, double aspect);
    void setGridShown(bool shown);
    void setMessage(const QString &message);

    const QImage &frame() const { return m_frame; }
    bool isGridShown() const { return m_gridShown; }
    const std::optional<DocumentQuad> &quad() const { return m_quad; }
    const QString &message() const { return m_message; }

    // Where a frame of width over height `aspect` lies when it fills `area`: overflow cut equally
    // on both sides.
    static QRectF filledRect(double aspect, const QSizeF &area);
    // The outline placed over `area` as the filled frame shows it.
    static QPainterPath highlightPath(const DocumentQuad &quad, double aspect, const QSizeF &area);
    static QPainterPath gridPath(const QSizeF &area);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_frame;
    std::optional<DocumentQuad> m_quad;
    std::optional<DocumentQuad> m_shownQuad;
    DocumentQuad m_animatedFrom;
    QVariantAnimation *m_animation;
    double m_aspect = 0.75;
    bool m_gridShown = false;
    QString m_message;
};
