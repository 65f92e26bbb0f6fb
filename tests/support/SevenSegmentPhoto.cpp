#include "support/SevenSegmentPhoto.h"

#include <algorithm>
#include <array>
#include <random>

namespace SevenSegmentPhoto {

unsigned segmentsOf(int digit)
{
    static constexpr std::array<unsigned, 10> table {63, 6, 91, 79, 102, 109, 125, 7, 127, 111};
    return digit >= 0 && digit <= 9 ? table[std::size_t(digit)] : 0;
}

void drawDigit(
    QPainter &painter, QPointF origin, double height, unsigned segments, const QColor &ink, const QColor &ghost)
{
    const double h = height;
    const double w = 0.55 * h;
    const double t = 0.14 * h;
    const std::array<QRectF, 7> bars {{
        {t, 0, w - 2 * t, t},             // a
        {w - t, t / 2, t, h / 2 - t / 2}, // b
        {w - t, h / 2, t, h / 2 - t / 2}, // c
        {t, h - t, w - 2 * t, t},         // d
        {0, h / 2, t, h / 2 - t / 2},     // e
        {0, t / 2, t, h / 2 - t / 2},     // f
        {t, h / 2 - t / 2, w - 2 * t, t}, // g
    }};
    painter.save();
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const bool lit = segments & (1U << i);
        if (!lit && !ghost.isValid())
            continue;
        painter.setBrush(lit ? ink : ghost);
        painter.drawRect(bars[i].translated(origin));
    }
    painter.restore();
}

void drawNumber(QPainter &painter, const QString &digits, double right, double top, double height, const QColor &ink,
    const QColor &ghost)
{
    const double advance = 0.55 * height + 0.2 * height;
    double x = right - 0.55 * height - advance * double(digits.size() - 1);
    for (const QChar character : digits) {
        drawDigit(painter, {x, top}, height, segmentsOf(character.digitValue()), ink, ghost);
        x += advance;
    }
}

QImage stackedPanel(
    const QString &systolic, const QString &diastolic, const QString &pulse, int width, int height, bool ghosts)
{
    QImage panel(width, height, QImage::Format_RGB32);
    panel.fill(QColor(168, 182, 160));
    QPainter painter(&panel);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 34, 30);
    const QColor ghost = ghosts ? QColor(162, 176, 154) : QColor();
    const double right = width * 0.9;
    drawNumber(painter, systolic, right, height * 0.16, height * 0.26, ink, ghost);
    drawNumber(painter, diastolic, right, height * 0.48, height * 0.26, ink, ghost);
    drawNumber(painter, pulse, right, height * 0.80, height * 0.13, ink, ghost);
    return panel;
}

QImage roughened(const QImage &image, int noise, unsigned seed)
{
    QImage soft = image.scaled(image.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> offset(-noise, noise);
    for (int y = 0; y < soft.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(soft.scanLine(y));
        for (int x = 0; x < soft.width(); ++x) {
            const int d = offset(random);
            line[x] = qRgb(std::clamp(qRed(line[x]) + d, 0, 255), std::clamp(qGreen(line[x]) + d, 0, 255),
                std::clamp(qBlue(line[x]) + d, 0, 255));
        }
    }
    return soft;
}

GrayImage grayOf(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    GrayImage gray {rgb.width(), rgb.height(), {}};
    gray.pixels.reserve(std::size_t(rgb.width()) * std::size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            gray.pixels.push_back(
                std::uint8_t(0.299 * qRed(line[x]) + 0.587 * qGreen(line[x]) + 0.114 * qBlue(line[x])));
    }
    return gray;
}

} // namespace SevenSegmentPhoto
