/*
 * Paints a sunset movie with QPainter, one frame at a time, through a callback given to
 * VideoTranscoder::writeClip. Each picture follows from the frame index and the captured frame
 * count, so nothing carries over between frames.
 */
#include "VideoClipDemo.h"

#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

#include "platform/media/VideoTranscoder.h"

// Returns the process exit status: 2 without a file name, 1 when writing fails, 0 on success.
int writeVideoClip(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return 2;
    VideoTranscoder::ClipRequest request;
    request.outputPath = arguments.at(0);
    const double seconds = arguments.size() > 1 ? arguments.at(1).toDouble() : 6;
    request.width = 1280;
    request.height = 720;
    if (arguments.size() > 2) {
        const QStringList sides = arguments.at(2).split(QLatin1Char('x'));
        // Anything but two parts around "x" keeps 1280x720.
        if (sides.size() == 2) {
            request.width = sides.at(0).toInt();
            request.height = sides.at(1).toInt();
        }
    }
    request.framesPerSecond = 15;
    // The fraction is cut off, so 2.5 seconds give 37 frames; zero or unreadable seconds still
    // give one.
    request.frameCount = std::max(1, int(seconds * 15));
    const int count = request.frameCount;
    QString error;
    const bool written = VideoTranscoder::writeClip(
        request,
        [count](int index, QImage &frame) {
            QPainter painter(&frame);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF area = frame.rect();
            QLinearGradient sky(area.topLeft(), area.bottomLeft());
            sky.setColorAt(0, QColor(38, 70, 140));
            sky.setColorAt(0.6, QColor(240, 140, 90));
            sky.setColorAt(1, QColor(250, 210, 120));
            painter.fillRect(area, sky);
            // Runs from 0 on the first frame to 1 on the last; the max avoids dividing by zero in
            // a one-frame clip.
            const double t = double(index) / std::max(1, count - 1);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 236, 170));
            const double sun = area.height() * 0.16;
            // At 1280x720 the centre moves from (192, 216) to (1088, 396).
            painter.drawEllipse(QPointF(area.width() * (0.15 + 0.7 * t), area.height() * (0.3 + 0.25 * t)), sun, sun);
            painter.setBrush(QColor(30, 60, 70));
            QPolygonF hills;
            hills << QPointF(0, area.height());
            // Ridge heights cycle through 0.66, 0.72 and 0.78 of the frame, and being drawn later,
            // the hills cover the sun where they overlap.
            for (int x = 0; x <= 8; ++x)
                hills << QPointF(area.width() * x / 8.0, area.height() * (0.72 + 0.06 * ((x % 3) - 1)));
            hills << QPointF(area.width(), area.height());
            painter.drawPolygon(hills);
        },
        &error);
    if (!written)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return written ? 0 : 1;
}
