/*
 * Keeps its own QImage handle on the portrait and draws a fresh random session ID at construction.
 */
#include "features/enhancement/portraitretouch/PortraitRetouchState.h"

PortraitRetouchState::PortraitRetouchState(const QImage &image, QObject *parent)
    : QObject(parent)
    , m_image(image)
    , m_sessionID(QUuid::createUuid())
{ }

#include "moc_PortraitRetouchState.cpp"
