#pragma once

#include <QWidget>

class PortraitEditableZoomScrollView;
class PortraitRetouchState;

// Holds only the portrait zoom view, over the portrait and session of its state.
class PortraitRetouchView final : public QWidget
{
    Q_OBJECT

public:
    explicit PortraitRetouchView(const QImage &image, QWidget *parent = nullptr);

    PortraitRetouchState &state() const { return *m_state; }
    PortraitEditableZoomScrollView *zoomView() const { return m_zoomView; }

private:
    PortraitRetouchState *m_state;
    PortraitEditableZoomScrollView *m_zoomView;
};
