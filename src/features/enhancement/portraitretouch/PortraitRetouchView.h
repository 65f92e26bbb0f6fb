#pragma once

#include <QWidget>

class PortraitEditableZoomScrollView;

// Holds only the portrait zoom view.
class PortraitRetouchView final : public QWidget
{
    Q_OBJECT

public:
    explicit PortraitRetouchView(const QImage &image, QWidget *parent = nullptr);

    PortraitEditableZoomScrollView *zoomView() const { return m_zoomView; }

private:
    PortraitEditableZoomScrollView *m_zoomView;
};
