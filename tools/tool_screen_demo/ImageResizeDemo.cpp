/*
 * Draws a landscape, saves it as a JPEG in the temporary folder and has the crop and resize screen
 * pick it. The file and the queued picker answer must exist before the screen's picker is clicked.
 * A 150 ms timer then clicks the picker, waits for the input path and applies the preset in a
 * single last tick. That tick also opens the editor or the guide when asked, and stops the timer.
 */
#include "ImageResizeDemo.h"

#include <QAbstractButton>
#include <QDir>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

#include "features/enhancement/imageresize/ImageFullScreenCropView.h"
#include "features/enhancement/imageresize/ImageResizeState.h"
#include "features/enhancement/imageresize/ImageResizeView.h"
#include "platform/settings/NotificationCenter.h"
#include "platform/ui/PhotoPickerDialog.h"

namespace {

// A lake at dusk: sky, mountains, water and a small island with trees.
QImage lakeScene(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The horizon lies at 0.6 of the height: the sky gradient ends there, the mountains stand on
    // it and the water starts from it. Moving it means changing all of these together.
    QLinearGradient sky(0, 0, 0, height * 0.6);
    sky.setColorAt(0, QColor(64, 92, 160));
    sky.setColorAt(1, QColor(248, 180, 120));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(255, 236, 190));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(width * 0.7, height * 0.42), width * 0.05, width * 0.05);
    QPainterPath mountains;
    mountains.moveTo(0, height * 0.6);
    mountains.lineTo(width * 0.18, height * 0.3);
    mountains.lineTo(width * 0.36, height * 0.5);
    mountains.lineTo(width * 0.55, height * 0.26);
    mountains.lineTo(width * 0.8, height * 0.52);
    mountains.lineTo(width, height * 0.38);
    mountains.lineTo(width, height * 0.6);
    mountains.closeSubpath();
    painter.fillPath(mountains, QColor(70, 72, 110));
    QLinearGradient water(0, height * 0.6, 0, height);
    water.setColorAt(0, QColor(200, 150, 130));
    water.setColorAt(1, QColor(40, 60, 110));
    painter.fillRect(QRectF(0, height * 0.6, width, height * 0.4), water);
    painter.setBrush(QColor(40, 70, 50));
    painter.drawEllipse(QPointF(width * 0.32, height * 0.66), width * 0.12, height * 0.03);
    for (int i = 0; i < 5; ++i) {
        QPainterPath tree;
        // Trees stand from 0.24 to 0.38 of the width, 576 to 912 pixels at a width of 2400, and
        // their tops alternate between 0.52 and 0.55 of the height. The feet at 0.655 fall inside
        // the island, which spans 0.63 to 0.69 at its middle.
        const double x = width * (0.24 + i * 0.035);
        tree.moveTo(x, height * (0.52 + (i % 2) * 0.03));
        tree.lineTo(x - width * 0.015, height * 0.655);
        tree.lineTo(x + width * 0.015, height * 0.655);
        tree.closeSubpath();
        painter.fillPath(tree, QColor(30, 60, 40));
    }
    // A fixed seed gives the same grain on every run, so the generated photo stays comparable
    // between runs.
    QRandomGenerator noise(7);
    // One draw per 40 pixels: 2400 by 1600 gives 96000 draws. A point can be drawn more than once
    // and is then lightened again.
    for (int i = 0; i < width * height / 40; ++i) {
        const QPoint at(noise.bounded(width), noise.bounded(height));
        const QColor c = image.pixelColor(at);
        // The factor is a percentage from 100 to 111, so a draw of 0 leaves the pixel's brightness
        // as it was.
        image.setPixelColor(at, c.lighter(100 + noise.bounded(12)));
    }
    return image;
}

} // namespace

int openImageResizeDemo(QMainWindow &window, const QStringList &arguments)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString photo = QDir(folder).filePath(QStringLiteral("lake-demo.jpg"));
    // A failed save ends the demo here, before an answer is queued or the tool is opened.
    if (!lakeScene(2400, 1600).save(photo, "JPEG", 90))
        return 1;
    PhotoPickerDialog::queueAnswer({photo});
    NotificationCenter::defaultCenter().post(NotificationCenter::openTool, QStringLiteral("image-resize"));

    auto *timer = new QTimer(&window);
    timer->setInterval(150);
    // Two states suffice: 0 until the picker has been clicked, then 1 while the input path is
    // awaited.
    auto step = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, step, arguments] {
        auto *screen = window.findChild<ImageResizeView *>();
        if (!screen || !screen->isVisible())
            return;
        if (*step == 0) {
            if (auto *picker = screen->findChild<QAbstractButton *>(QStringLiteral("image-resize-picker"))) {
                picker->click();
                ++*step;
            }
            return;
        }
        // The preset needs a picture to crop, so nothing is applied until the state reports its
        // input.
        if (!screen->state().inputPath())
            return;
        screen->state().applySocialPreset(SocialCropPreset::threeByFour);
        // The scroll bar clamps the value to its range, so a short page simply ends at its bottom.
        if (auto *scroll = screen->findChild<QScrollArea *>())
            scroll->verticalScrollBar()->setValue(200);
        // With both words given, "editor" wins and the guide stays closed.
        if (arguments.contains(QStringLiteral("editor"))) {
            ImageFullScreenCropView *editor = screen->openFullScreenEditor();
            // The names complete the prefix, giving for example
            // "image-resize-full-screen-zoom-in". The order matters: the zoom comes before the
            // change of ratio. A button that isn't found is skipped.
            for (const char *name : {"zoom-in", "chip-fourByFive"})
                if (auto *button = editor->findChild<QAbstractButton *>(
                        QStringLiteral("image-resize-full-screen-") + QLatin1String(name)))
                    button->click();
        } else if (arguments.contains(QStringLiteral("guide"))) {
            screen->openGuideSheet();
        }
        timer->stop();
    });
    timer->start();
    return 0;
}
