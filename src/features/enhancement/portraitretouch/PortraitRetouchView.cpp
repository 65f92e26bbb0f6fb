#include "features/enhancement/portraitretouch/PortraitRetouchView.h"

#include <QUuid>
#include <QVBoxLayout>

#include "features/enhancement/portraitretouch/PortraitEditableZoomScrollView.h"

PortraitRetouchView::PortraitRetouchView(const QImage &image, QWidget *parent)
    : QWidget(parent)
    , m_zoomView(new PortraitEditableZoomScrollView(image, QUuid::createUuid(), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_zoomView);
}

#include "moc_PortraitRetouchView.cpp"
