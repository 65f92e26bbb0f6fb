#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <optional>

class ActivitySpinner;

// The before-and-after picture: the compressed image under the original, which shows left of
// a divider the user drags sideways. A spinner stands in until both images are there.
class ImageComparisonArea final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double minimumSplit = 0.02;
    static constexpr double maximumSplit = 0.98;
    // A press moves the divider only once it has travelled this far.
    static constexpr double dragThreshold = 10;
    static constexpr int areaHeight = 220;
    static constexpr double dividerWidth = 2.5;
    static constexpr double handleDiameter = 28;

    explicit ImageComparisonArea(QWidget *parent = nullptr);

    // Both images, or nothing to show the spinner.
    void setImages(const QImage &original, const QImage &compressed);
    void clearImages();
    bool hasImages() const { return !m_original.isNull() && !m_compressed.isNull(); }

    // Where the divider stands, as a fraction of the width.
    double splitPosition() const { return m_split; }

    // The split for a pointer at `x` over a width of `width`, kept within 2 % and 98 %.
    static double clampedSplit(double x, double width);
    // The divider bar's left edge and the handle's centre for a split, kept inside the width.
    static double dividerOffset(double split, double width);
    static double handleCentre(double split, double width);

    QSize sizeHint() const override { return {360, areaHeight}; }

Q_SIGNALS:
    void splitPositionChanged(double split);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void placeSpinner();

    QImage m_original;
    QImage m_compressed;
    double m_split = 0.5;
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    ActivitySpinner *m_spinner;
};
