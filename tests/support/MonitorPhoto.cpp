#include "support/MonitorPhoto.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTransform>

#include "support/SevenSegmentPhoto.h"

namespace MonitorPhoto {

namespace {

const QColor body(222, 222, 216);
const QColor lcdGround(170, 184, 164);
const QColor ink(28, 30, 28);
const QColor ghost(160, 174, 154);

QImage finished(const QImage &image)
{
    const QImage rough = SevenSegmentPhoto::roughened(image, 8);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    rough.save(&buffer, "JPEG", 85);
    QImage decoded;
    decoded.loadFromData(bytes, "JPEG");
    return decoded.convertToFormat(QImage::Format_RGB32);
}

QFont font(const QString &family, int pixels, bool bold = false)
{
    QFont result(family);
    result.setPixelSize(pixels);
    result.setBold(bold);
    return result;
}

void text(QPainter &painter, const QFont &textFont, const QPointF &centre, const QString &content)
{
    painter.setFont(textFont);
    painter.setPen(ink);
    const QRectF box = QFontMetricsF(textFont).boundingRect(content);
    painter.drawText(
        QPointF(centre.x() - box.width() / 2, centre.y() + QFontMetricsF(textFont).capHeight() / 2), content);
}

} // namespace

QImage layoutMonitor(const QString &systolic, const QString &diastolic, const QString &pulse)
{
    QImage face(1200, 1600, QImage::Format_RGB32);
    face.fill(body);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(370, 390, 700, 870), ink);
    painter.fillRect(QRectF(380, 400, 680, 850), lcdGround);
    SevenSegmentPhoto::drawNumber(painter, systolic, 1000, 440, 220, ink, ghost);
    SevenSegmentPhoto::drawNumber(painter, diastolic, 1000, 740, 220, ink, ghost);
    SevenSegmentPhoto::drawNumber(painter, pulse, 980, 1075, 110, ink, ghost);
    const QFont labels = font(QStringLiteral("Noto Sans CJK SC"), 56);
    text(painter, labels, {200, 500}, QStringLiteral("高压"));
    text(painter, labels, {200, 800}, QStringLiteral("低压"));
    text(painter, labels, {200, 1100}, QStringLiteral("脉搏"));
    text(painter, font(QStringLiteral("DejaVu Sans"), 64, true), {850, 250}, QStringLiteral("HEM-7124"));
    painter.end();
    return finished(face);
}

QImage brandedMonitor()
{
    QImage face(1000, 1100, QImage::Format_RGB32);
    face.fill(body);
    {
        QPainter painter(&face);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(314, 264, 372, 612), ink);
        painter.drawImage(QPointF(320, 270),
            SevenSegmentPhoto::stackedPanel(
                QStringLiteral("128"), QStringLiteral("82"), QStringLiteral("66"), 360, 600));
        text(painter, font(QStringLiteral("DejaVu Sans"), 72, true), {500, 170}, QStringLiteral("OMRON"));
    }
    // Seen at a slant: the right side nearer than the left.
    QImage photo(1400, 1200, QImage::Format_RGB32);
    photo.fill(QColor(96, 92, 86));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QTransform slant;
    const QPolygonF from(
        {QPointF(0, 0), QPointF(face.width(), 0), QPointF(face.width(), face.height()), QPointF(0, face.height())});
    const QPolygonF to({QPointF(240, 110), QPointF(1180, 40), QPointF(1200, 1160), QPointF(220, 1080)});
    if (QTransform::quadToQuad(from, to, slant)) {
        painter.setTransform(slant);
        painter.drawImage(0, 0, face);
    }
    painter.end();
    return finished(photo);
}

QImage plainDisplay()
{
    QImage photo(1000, 900, QImage::Format_RGB32);
    photo.fill(body);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(242, 72, 566, 776), ink);
    painter.fillRect(QRectF(250, 80, 550, 760), lcdGround);
    SevenSegmentPhoto::drawNumber(painter, QStringLiteral("128"), 760, 130, 170, ink, ghost);
    SevenSegmentPhoto::drawNumber(painter, QStringLiteral("82"), 760, 380, 170, ink, ghost);
    SevenSegmentPhoto::drawNumber(painter, QStringLiteral("66"), 760, 640, 110, ink, ghost);
    painter.end();
    return finished(photo);
}

QImage printedText(const QStringList &lines)
{
    QImage page(1200, 900, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont large = font(QStringLiteral("DejaVu Serif"), 140);
    for (int i = 0; i < lines.size(); ++i)
        text(painter, large, {600, 170.0 + 260 * i}, lines[i]);
    painter.end();
    return finished(page);
}

QImage asymmetric()
{
    QImage image(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 40, y * 60, (x + y) * 20));
    return image;
}

} // namespace MonitorPhoto
