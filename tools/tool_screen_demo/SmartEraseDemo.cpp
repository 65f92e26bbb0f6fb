/*
 * Writes a drawn street photo into the library folder, opens the erase tool on it and paints over
 * the red sign with synthetic mouse events. A 150 ms timer moves through numbered steps: pick,
 * wait for the editor, paint, start, wait for the result. The stage option decides at which step
 * the timer stops, leaving the screen in that state. Scene and strokes share the same relative
 * coordinates, so moving the sign means moving the strokes too.
 */
#include "SmartEraseDemo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>
#include <cstdio>

#include "features/enhancement/smarterase/SmartEraseCanvas.h"
#include "features/enhancement/smarterase/SmartEraseScrollView.h"
#include "features/enhancement/smarterase/SmartEraseState.h"
#include "features/enhancement/smarterase/SmartEraseView.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/settings/NotificationCenter.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/components/PrimaryToolActionButton.h"

namespace {

// Follows Qt's rules for mouse events: a move names no button but reports the left one as held,
// and a release names the left button with none held any more. Delivery is synchronous, so the
// event can live on the stack.
void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A street scene: sky, hills, a road and grass, with a red sign on a pole at (0.66, 0.40...0.80).
QImage streetScene(int width, int height, int variant)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height * 0.55);
    // The variant shifts the red of the upper sky, from 92 for 0 to 172 for 4, so that the
    // pictures can be told apart.
    sky.setColorAt(0, QColor(92 + variant * 20, 150, 215));
    sky.setColorAt(1, QColor(200, 225, 240));
    painter.fillRect(image.rect(), sky);
    QPainterPath hills;
    hills.moveTo(0, height * 0.55);
    hills.cubicTo(width * 0.25, height * 0.40, width * 0.45, height * 0.50, width * 0.6, height * 0.47);
    hills.cubicTo(width * 0.75, height * 0.43, width * 0.9, height * 0.52, width, height * 0.5);
    hills.lineTo(width, height);
    hills.lineTo(0, height);
    painter.fillPath(hills, QColor(96, 140, 88));
    QLinearGradient grass(0, height * 0.55, 0, height);
    grass.setColorAt(0, QColor(120, 165, 90));
    grass.setColorAt(1, QColor(80, 125, 60));
    painter.fillRect(QRectF(0, height * 0.58, width, height * 0.42), grass);
    QPainterPath road;
    road.moveTo(width * 0.42, height * 0.58);
    road.lineTo(width * 0.50, height * 0.58);
    road.lineTo(width * 0.78, height);
    road.lineTo(width * 0.12, height);
    road.closeSubpath();
    painter.fillPath(road, QColor(110, 110, 115));
    // The sign is drawn just for variant 0, the photo that gets erased. The disc takes both radii
    // from the width to stay round: 63 pixels at a width of 1800.
    if (variant == 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(90, 90, 95));
        painter.drawRect(QRectF(width * 0.655, height * 0.48, width * 0.01, height * 0.32));
        painter.setBrush(QColor(205, 30, 40));
        painter.drawEllipse(QPointF(width * 0.66, height * 0.46), width * 0.035, width * 0.035);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(width * 0.64, height * 0.455, width * 0.04, height * 0.012));
    }
    return image;
}

// Values used when an option isn't given: run through to the result, without zoom, and show the
// result.
struct Options
{
    QString stage = QStringLiteral("result");
    double zoom = 1;
    QString compare = QStringLiteral("result");
};

// Paints zigzag strokes over the sign.
void paintOverSign(SmartEraseScrollView *view, bool finish)
{
    QWidget *surface = view->viewport();
    // The size at the current zoom. Together with the origin it maps picture fractions to viewport
    // positions, so zoom and scroll must be settled before this is called.
    const QSizeF fitted = view->fittedSize() * view->zoomScale();
    const QPointF origin = view->contentOrigin();
    const auto at = [&](double x, double y) { return origin + QPointF(x * fitted.width(), y * fitted.height()); };
    // Round the sign, then down the pole.
    sendMouse(surface, QEvent::MouseButtonPress, at(0.66, 0.40));
    // The 25 points run from angle 0 to a full turn, which closes the loop. It starts at the top,
    // (0.66, 0.425), and a quarter turn later is at (0.682, 0.46).
    for (int i = 0; i <= 24; ++i) {
        const double angle = i * 2 * M_PI / 24;
        sendMouse(surface, QEvent::MouseMove, at(0.66 + 0.022 * std::sin(angle), 0.46 - 0.035 * std::cos(angle)));
    }
    // Steps of 0.02 take the stroke from the middle of the disc to about 0.80, the foot of the
    // pole.
    for (double y = 0.46; y <= 0.81; y += 0.02)
        sendMouse(surface, QEvent::MouseMove, at(0.66, y));
    // Without the release the stroke stays in progress, which is what the "painting" stage shows.
    if (finish)
        sendMouse(surface, QEvent::MouseButtonRelease, at(0.66, 0.81));
}

} // namespace

int openSmartEraseDemo(QMainWindow &window, const QStringList &arguments)
{
    Options options;
    // Arguments are read as pairs of name and value. A last name without a value is ignored, and
    // an unknown name is skipped along with its value.
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--stage"))
            options.stage = arguments.at(i + 1);
        else if (arguments.at(i) == QLatin1String("--zoom"))
            options.zoom = arguments.at(i + 1).toDouble();
        else if (arguments.at(i) == QLatin1String("--compare"))
            options.compare = arguments.at(i + 1);
    }
    const QString library = PhotoLibrary::folder();
    QDir().mkpath(library);
    const QString scene = QDir(library).filePath(QStringLiteral("street.jpg"));
    streetScene(1800, 1200, 0).save(scene, "JPEG", 92);
    // This stage queues no answer, so the picker itself stays up, and it gets four more photos to
    // list beside the street.
    if (options.stage == QLatin1String("picker")) {
        for (int variant = 1; variant < 5; ++variant)
            streetScene(900, 600, variant)
                .save(QDir(library).filePath(QStringLiteral("walk-%1.jpg").arg(variant)), "JPEG", 85);
    } else {
        PhotoPickerDialog::queueAnswer({scene});
    }
    NotificationCenter::defaultCenter().post(NotificationCenter::openTool, QStringLiteral("smart-erase"));

    auto *timer = new QTimer(&window);
    timer->setInterval(150);
    auto step = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, step, options] {
        auto *screen = window.findChild<SmartEraseView *>();
        if (!screen || !screen->isVisible())
            return;
        switch (*step) {
        case 0:
            // For the "picker" stage the demo ends with this click; for the others the queued
            // photo answers it.
            screen->pickerButton()->click();
            ++*step;
            if (options.stage == QLatin1String("picker"))
                timer->stop();
            return;
        case 1:
            // Once the editor shows, give its layout a moment to settle.
            if (screen->canvas() && !screen->state().isBusy() && screen->canvas()->isVisible())
                ++*step;
            return;
        case 2: {
            SmartEraseScrollView *view = screen->canvas()->viewport();
            // The width grows with the zoom, from 0.04 at 1 to 0.08 at 2, and never falls below
            // 0.04.
            screen->canvas()->setBrushWidth(0.04 * std::max(1.0, options.zoom));
            if (options.zoom > 1) {
                const QSizeF fitted = view->fittedSize();
                // Zooms about a point on the pole, at 0.66 across and 0.6 down the fitted picture,
                // to keep the sign in view. It has to come before the painting, which reads the
                // new scale and origin.
                view->setZoomScale(
                    options.zoom, view->contentOrigin() + QPointF(fitted.width() * 0.66, fitted.height() * 0.6));
            }
            paintOverSign(view, options.stage != QLatin1String("painting"));
            ++*step;
            // Any stage but "result" ends here with the strokes on the canvas and the erasing not
            // started.
            if (options.stage != QLatin1String("result"))
                timer->stop();
            return;
        }
        case 3:
            // Clicked on a later tick than the painting, so the finished stroke has been handled
            // by then.
            screen->startButton()->click();
            ++*step;
            return;
        default:
            // The timer keeps ticking until processing is over, and the comparison is switched
            // after that.
            if (screen->state().isProcessing())
                return;
            if (options.compare == QLatin1String("original"))
                screen->state().setComparison(SmartEraseState::Comparison::original);
            std::fprintf(stderr, "smart erase demo: done\n");
            timer->stop();
        }
    });
    timer->start();
    return 0;
}
