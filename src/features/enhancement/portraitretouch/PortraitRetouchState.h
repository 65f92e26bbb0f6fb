#pragma once

#include <QImage>
#include <QObject>
#include <QUuid>

// What the portrait retouch screen holds without widgets: the portrait it shows and the session
// it is shown in, new for each state. Nothing runs here: the screen only zooms the portrait.
class PortraitRetouchState final : public QObject
{
    Q_OBJECT

public:
    explicit PortraitRetouchState(const QImage &image, QObject *parent = nullptr);

    const QImage &image() const { return m_image; }
    const QUuid &sessionID() const { return m_sessionID; }

private:
    QImage m_image;
    QUuid m_sessionID;
};
