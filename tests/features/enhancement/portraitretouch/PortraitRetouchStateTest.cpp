// The portrait retouch screen's state without widgets.
#include <gtest/gtest.h>

#include <QImage>

#include "features/enhancement/portraitretouch/PortraitRetouchState.h"

namespace {

// The single dark pixel lies off the centre lines, so a mirrored or plain image would not compare
// equal.
QImage retouchStatePortrait()
{
    QImage image(120, 160, QImage::Format_RGB32);
    image.fill(QColor(200, 160, 140));
    image.setPixelColor(60, 50, QColor(40, 30, 20));
    return image;
}

} // namespace

TEST(PortraitRetouchStateTest, HoldsThePortraitInASessionOfItsOwn)
{
    const QImage portrait = retouchStatePortrait();
    const PortraitRetouchState first(portrait);
    // Both states get the same portrait, so their differing IDs cannot come from the picture.
    const PortraitRetouchState second(portrait);
    EXPECT_EQ(first.image(), portrait);
    EXPECT_FALSE(first.sessionID().isNull());
    EXPECT_NE(first.sessionID(), second.sessionID());
}
