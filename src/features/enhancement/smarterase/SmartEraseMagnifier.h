#pragma once

#include <QImage>
#include <QWidget>

#include "features/enhancement/smarterase/SmartEraseStroke.h"

// The round loupe shown while painting: the photo around `point`, `imageScale` magnifier
// points per image pixel, with a small white ring at the centre. Ignores input.
class SmartEraseMagnifier final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 96;

    explicit SmartEraseMagnifier(QWidget *parent = nullptr);

    QImage image;
    SmartEraseStroke::Point point;
    double imageScale = 1;

protected:
    void paintEvent(QPaintEvent *event) override;
};
