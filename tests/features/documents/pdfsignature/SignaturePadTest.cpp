// The signature pad on the offscreen platform: strokes drawn with the mouse and as paths, the
// finished image and the PNG kept in the real settings file of the test home.
#include <QAccessible>
#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "features/documents/pdfsignature/PencilCanvas.h"
#include "features/documents/pdfsignature/SignaturePad.h"
#include "platform/settings/Settings.h"

namespace {

class SignaturePadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::standard().setValue(SignaturePad::lastSignatureKey(), QByteArray("earlier"));
        open();
    }

    void open(qreal ratio = 2)
    {
        pad = std::make_unique<SignaturePad>(Settings::standard(), ratio);
        pad->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pad.get()));
    }

    void click(const QString &name)
    {
        auto *button = pad->findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    bool chosen(const QString &name) const { return pad->findChild<QAbstractButton *>(name)->isChecked(); }

    QImage kept() const
    {
        return QImage::fromData(Settings::standard().value(SignaturePad::lastSignatureKey()).toByteArray(), "PNG");
    }

    std::unique_ptr<SignaturePad> pad;
};

TEST_F(SignaturePadTest, DoneWithNothingDrawnHandsNothingBack)
{
    QSignalSpy finished(pad.get(), &SignaturePad::signatureFinished);
    click(QStringLiteral("signature-pad-done"));
    EXPECT_EQ(pad->result(), QDialog::Accepted);
    EXPECT_TRUE(finished.isEmpty());

    open();
    QSignalSpy again(pad.get(), &SignaturePad::signatureFinished);
    QTest::mouseClick(pad->canvas(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(pad->canvas()->strokeCount(), 1);
    click(QStringLiteral("signature-pad-clear"));
    click(QStringLiteral("signature-pad-done"));
    EXPECT_TRUE(again.isEmpty());
    EXPECT_EQ(Settings::standard().value(SignaturePad::lastSignatureKey()).toByteArray(), QByteArray("earlier"));
}

// A screen reader's toggle on an ink takes it as a click does.
TEST_F(SignaturePadTest, AnInksAccessibleToggleDrawsInIt)
{
    QAccessibleInterface *blue = QAccessible::queryAccessibleInterface(
        pad->findChild<QAbstractButton *>(QStringLiteral("signature-pad-blue")));
    ASSERT_TRUE(blue && blue->actionInterface());
    blue->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QPainterPath line(QPointF(20, 50));
    line.lineTo(280, 50);
    pad->canvas()->addStroke(line);
    click(QStringLiteral("signature-pad-done"));
    const QImage png = kept();
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.pixelColor(png.width() / 2, png.height() / 2).rgb(), SignaturePad::blueInk().rgb());
}

TEST_F(SignaturePadTest, ALoneClickIsADot)
{
    QTest::mouseClick(pad->canvas(), Qt::LeftButton, {}, QPoint(80, 60));
    const QImage image = pad->canvas()->image(1);
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(image.width(), 6);
    EXPECT_LE(image.height(), 6);
}

TEST_F(SignaturePadTest, StrokesKeepTheirInkAndTheImageIsCroppedToThem)
{
    QPainterPath frame;
    frame.addRect(2, 2, 296, 96);
    pad->canvas()->addStroke(frame);
    click(QStringLiteral("signature-pad-blue"));
    EXPECT_TRUE(chosen(QStringLiteral("signature-pad-blue")));
    EXPECT_FALSE(chosen(QStringLiteral("signature-pad-black")));
    QPainterPath cross(QPointF(150, 20));
    cross.lineTo(150, 80);
    pad->canvas()->addStroke(cross);

    QSignalSpy finished(pad.get(), &SignaturePad::signatureFinished);
    click(QStringLiteral("signature-pad-done"));
    ASSERT_EQ(finished.size(), 1);
    const QImage png = kept();
    ASSERT_EQ(png.size(), QSize(600, 200));
    EXPECT_EQ(png.pixelColor(200, 100).alpha(), 0);
    EXPECT_EQ(png.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(png.pixelColor(300, 4), QColor(Qt::black));
    const QColor blue = png.pixelColor(300, 60);
    EXPECT_EQ(blue.rgb(), SignaturePad::blueInk().rgb());

    // A second signature replaces the first; a new pad starts empty, in black.
    open(1);
    QPainterPath small(QPointF(10, 10));
    small.lineTo(40, 10);
    pad->canvas()->addStroke(small);
    click(QStringLiteral("signature-pad-done"));
    EXPECT_EQ(kept().size(), QSize(34, 4));
    open();
    EXPECT_EQ(pad->canvas()->strokeCount(), 0);
    EXPECT_TRUE(chosen(QStringLiteral("signature-pad-black")));
    EXPECT_FALSE(chosen(QStringLiteral("signature-pad-blue")));
}

} // namespace
