/*
 * Builds the retouch screen as one zoom view that fills the widget, fed from a state object that
 * the widget owns as parent.
 */
#include "features/enhancement/portraitretouch/PortraitRetouchView.h"

#include <QVBoxLayout>

#include "features/enhancement/portraitretouch/PortraitEditableZoomScrollView.h"
#include "features/enhancement/portraitretouch/PortraitRetouchState.h"

// The zoom view's initializer reads m_state, so m_state must stay declared before m_zoomView:
// members are initialized in declaration order.
PortraitRetouchView::PortraitRetouchView(const QImage &image, QWidget *parent)
    : QWidget(parent)
    , m_state(new PortraitRetouchState(image, this))
    , m_zoomView(new PortraitEditableZoomScrollView(m_state->image(), m_state->sessionID(), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_zoomView);
}

#include "moc_PortraitRetouchView.cpp"
