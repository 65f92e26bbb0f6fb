#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QSizeF>

#include <optional>

class QAbstractScrollArea;
class QEvent;
class QWheelEvent;

// The zoom and pan of a picture fitted into a scroll area: the fitted size, the zoom within its
// limits, and the scroll position. The zoomed content sits in the middle of the viewport while it
// is smaller than the viewport less the margins, and scrolls otherwise. The scroll position is
// either the area's scroll bars (whole pixels) or kept here (`free`, fractional). Content points
// are in fitted coordinates (zoom 1) unless a name says zoomed.
class ZoomViewport final
{
public:
    enum class Scrolling {
        bars,
        free,
    };
    struct Options
    {
        double minimumZoom = 1;
        double maximumZoom = 1;
        // The least gap kept around the content on every side.
        double margin = 0;
        Scrolling scrolling = Scrolling::bars;
    };

    // The factor of one wheel notch.
    static constexpr double wheelZoomStep = 1.25;

    ZoomViewport(QAbstractScrollArea &area, const Options &options);

    // The scale that fits `content` whole into `area`.
    static double fitScale(QSizeF area, QSizeF content);
    // Where the zoomed content's top-left corner lies in a viewport of `viewport` size scrolled by
    // `scroll`, with no margin.
    static QPointF contentOrigin(QSizeF viewport, QSizeF zoomedContent, QPointF scroll);
    // The zoom factor of a wheel event with Ctrl held (one step a notch); none without Ctrl.
    static std::optional<double> wheelZoomFactor(const QWheelEvent &event);
    // A touchpad zoom gesture's factor and where it is (the receiver's coordinates).
    struct Pinch
    {
        double factor;
        QPointF position;
    };
    // The zoom of a touchpad zoom gesture; none for any other event.
    static std::optional<Pinch> pinchZoom(const QEvent &event);

    const Options &options() const { return m_options; }
    double zoom() const { return m_zoom; }
    QSizeF fittedSize() const { return m_fittedSize; }
    QSizeF zoomedSize() const { return m_fittedSize * m_zoom; }
    double clampedZoom(double zoom) const;
    void setZoomLimits(double minimum, double maximum);

    // The size `content` takes fitted into `area` less the margins.
    QSizeF fitting(QSizeF content, QSizeF area) const;
    // Fits `content` into `area` less the margins. A new fitted size brings the zoom back to 1;
    // returns whether the fitted size changed.
    bool fit(QSizeF content, QSizeF area);
    // Forgets the fitted size (a new picture); the zoom goes back to 1.
    void clear();
    // Sets the zoom as given and updates the scroll ranges; the scroll position stays.
    void setZoom(double zoom);
    // Zooms to `zoom` within the limits, keeping the content under `anchor` (viewport
    // coordinates) where it is.
    void zoomAbout(double zoom, QPointF anchor);

    // The gaps around the zoomed content.
    QMarginsF insets() const;
    // Where the zoomed content's top-left corner lies in the viewport.
    QPointF origin() const;
    QPointF toContent(QPointF viewportPoint) const;
    QPointF toViewport(QPointF contentPoint) const;

    QPointF scroll() const;
    // Scrolls to `scroll`, as far as the ranges allow.
    void scrollTo(QPointF scroll);
    // Sets the scroll ranges (and page steps) for the zoomed content.
    void updateRanges();
    // Scrolls so that `zoomedPoint` lies at the viewport position `at`, as far as the ranges allow.
    void place(QPointF zoomedPoint, QPointF at);

    // A drag that pans: where the content was at its start, then the pointer's movement since.
    void beginPan();
    void pan(QPointF moved);

    // True while the viewport itself moves the scroll bars (ranges, placing), not the user.
    bool isAdjusting() const { return m_adjusting; }

private:
    QSizeF viewportSize() const;
    QPointF maximumScroll() const;

    QAbstractScrollArea &m_area;
    Options m_options;
    QSizeF m_fittedSize;
    double m_zoom = 1;
    QPointF m_scroll;
    QPointF m_panStart;
    bool m_adjusting = false;
};
