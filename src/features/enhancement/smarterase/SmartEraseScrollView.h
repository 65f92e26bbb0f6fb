#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointF>

#include <functional>

#include "features/enhancement/smarterase/SmartEraseMask.h"
#include "features/enhancement/smarterase/SmartEraseMaskOverlay.h"
#include "features/enhancement/smarterase/SmartEraseTool.h"
#include "shared/components/ZoomViewport.h"

class SmartEraseMagnifier;

// The painting area of smart erase: the photo fitted into the view, zoomed 1 to 6 times and
// panned, with left-button drags turned into strokes in normalized image coordinates. The
// left button paints (or pans with the move tool), a click makes a dot; the middle button,
// the wheel and the scroll bars pan; Ctrl+wheel and the touchpad's zoom gesture zoom.
class SmartEraseScrollView final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr double minimumZoom = 1;
    static constexpr double maximumZoom = 6;

    explicit SmartEraseScrollView(QWidget *parent = nullptr);
    ~SmartEraseScrollView() override;

    // Applies the host's current inputs. A different image (by its cache key) resets the zoom.
    void configure(
        const QImage &image, const SmartEraseMask &mask, double brushWidth, SmartEraseTool tool, int resetID);
    // Where finished strokes go.
    std::function<void(const SmartEraseStroke &)> onStroke;

    void cancelStroke();
    void centerContent();
    // The normalized image point of a position in content coordinates (the fitted size).
    SmartEraseStroke::Point point(QPointF contentPosition) const;

    double zoomScale() const { return m_view.zoom(); }
    // Zooms about `anchor` (viewport coordinates; the centre when none); drops a stroke in progress.
    void setZoomScale(double zoom, std::optional<QPointF> anchor = std::nullopt);
    QSizeF fittedSize() const { return m_view.fittedSize(); }
    // Where the content's top-left corner lies in the viewport.
    QPointF contentOrigin() const;
    QString accessibilityValue() const { return m_accessibilityValue; }
    bool isPainting() const { return !m_activePoints.isEmpty(); }
    const QList<SmartEraseStroke::Point> &activePoints() const { return m_activePoints; }
    double activeWidth() const { return m_activeWidth; }
    SmartEraseMagnifier *magnifier() const { return m_magnifier; }
    const SmartEraseMaskOverlay &overlay() const { return m_overlay; }
    SmartEraseTool tool() const { return m_tool; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layoutContent();
    QPointF toContent(QPointF viewportPosition) const;
    bool insideContent(QPointF contentPosition) const;
    void beginStroke(QPointF contentPosition);
    void continueStroke(QPointF contentPosition);
    void endStroke();
    void showLiveFeedback(QPointF contentPosition);
    double clampedWidth(double width) const;

    QImage m_sourceImage;
    qint64 m_imageKey = 0;
    SmartEraseTool m_tool = SmartEraseTool::brush;
    double m_brushWidth = 0.06;
    int m_resetID = 0;
    ZoomViewport m_view;
    QList<SmartEraseStroke::Point> m_activePoints;
    double m_activeWidth = 0;
    SmartEraseMaskOverlay m_overlay;
    SmartEraseMagnifier *m_magnifier;
    QString m_accessibilityValue = QStringLiteral("100%");

    // Pointer state.
    enum class Drag { none, pressed, painting, panning };
    Drag m_drag = Drag::none;
    QPointF m_pressPosition;
    QPointF m_panStart;
    std::optional<QPointF> m_cursor;
};
