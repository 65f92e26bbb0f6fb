/*
 * Draws seeded scenes for tests and records where the page, object, frame or book lies, in
 * fractions of the photo. Each scene function starts one random generator and hands it by
 * reference to the helpers, so an added, removed or reordered draw changes everything that follows
 * it. A scene is painted first, with its outline mapped to pixels through a perspective transform;
 * then noise, blur and a JPEG round trip are applied to the finished pixels. Corners run clockwise
 * from the top left throughout, and the transforms depend on that order.
 */
#include "support/SyntheticPagePhoto.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QBuffer>
#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTransform>

namespace {

const QString latinWords[] = {QStringLiteral("quarterly"), QStringLiteral("report"), QStringLiteral("meeting"),
    QStringLiteral("the"), QStringLiteral("of"), QStringLiteral("invoice"), QStringLiteral("total"),
    QStringLiteral("amount"), QStringLiteral("delivery"), QStringLiteral("schedule"), QStringLiteral("and"),
    QStringLiteral("notes"), QStringLiteral("payment"), QStringLiteral("reference"), QStringLiteral("date")};
const QString chineseLines[]
    = {QStringLiteral("本季度报告已经完成并提交审核"), QStringLiteral("请在月底之前确认付款金额"),
        QStringLiteral("会议纪要记录了所有讨论事项"), QStringLiteral("交货时间安排如下所示")};

// Takes exactly one draw; generateDouble stays below 1, so the range is half open.
double uniform(QRandomGenerator &rng, double low, double high)
{
    return low + rng.generateDouble() * (high - low);
}

// Words are picked independently and may repeat. The upper limit of bounded is exclusive, so the
// array size is the right argument.
QString latinLine(QRandomGenerator &rng, int words)
{
    QStringList line;
    for (int i = 0; i < words; ++i)
        line << latinWords[rng.bounded(static_cast<int>(std::size(latinWords)))];
    return line.join(QLatin1Char(' '));
}

// A table top: a base colour with streaks and blotches.
void drawTable(QPainter &painter, QRandomGenerator &rng, const QSize &size, SyntheticPagePhoto::Difficulty difficulty)
{
    // The low contrast table has a brightness of 195 to 219, close to generated paper at 242 or
    // more; the other tables stay at 70 to 149.
    const bool light = difficulty == SyntheticPagePhoto::Difficulty::lowContrast;
    const QColor base = light ? QColor::fromHsv(rng.bounded(20, 50), rng.bounded(10, 40), rng.bounded(195, 220))
                              : QColor::fromHsv(rng.bounded(15, 40), rng.bounded(60, 160), rng.bounded(70, 150));
    painter.fillRect(QRect(QPoint(0, 0), size), base);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        // A factor below 100 makes lighter() darken, so 85 to 117 gives streaks on both sides of
        // the base colour. The blotches use darker() in the same two-sided way.
        QColor streak = base.lighter(rng.bounded(85, 118));
        streak.setAlpha(rng.bounded(30, 90));
        painter.setBrush(streak);
        const double y = uniform(rng, 0, size.height());
        painter.drawRect(QRectF(0, y, size.width(), uniform(rng, 1, 6)));
    }
    for (int i = 0; i < 25; ++i) {
        QColor blotch = base.darker(rng.bounded(95, 125));
        blotch.setAlpha(rng.bounded(20, 60));
        painter.setBrush(blotch);
        painter.drawEllipse(QPointF(uniform(rng, 0, size.width()), uniform(rng, 0, size.height())),
            uniform(rng, 20, 160), uniform(rng, 10, 80));
    }
}

// Clutter near the edges: a few boxes, a pen, a coloured card.
void drawClutter(QPainter &painter, QRandomGenerator &rng, const QSize &size)
{
    for (int i = 0; i < 6; ++i) {
        // Saving and restoring drops this item's shift and rotation; without it each item would be
        // placed relative to the previous one.
        painter.save();
        const bool left = rng.bounded(2) == 0;
        // Items are anchored in the outer 15 % on either side but can reach further in. make draws
        // the page afterwards, so it covers what overlaps it.
        const QPointF at(left ? uniform(rng, 0, size.width() * 0.15) : uniform(rng, size.width() * 0.85, size.width()),
            uniform(rng, 0, size.height()));
        painter.translate(at);
        painter.rotate(uniform(rng, 0, 180));
        painter.setPen(QPen(QColor::fromHsv(rng.bounded(360), 120, 80), 2));
        painter.setBrush(QColor::fromHsv(rng.bounded(360), rng.bounded(50, 220), rng.bounded(60, 230)));
        // Even turns draw a box and odd turns a thin rounded bar, three of each.
        if (i % 2 == 0)
            painter.drawRect(QRectF(-60, -40, uniform(rng, 80, 220), uniform(rng, 50, 160)));
        else
            painter.drawRoundedRect(QRectF(-150, -6, 300, 12), 6, 6);
        painter.restore();
    }
}

// Corners of a page of the given aspect: area 0.25...0.8 of the photo, turned up to 25
// degrees, each corner moved by up to 0.15 of the page's size, kept inside the photo.
std::array<QPointF, 4> randomCorners(QRandomGenerator &rng, const QSize &size, double aspect)
{
    const double w = size.width(), h = size.height();
    // Candidates are drawn until one fits. The area shrinks by 1 % with each attempt, since large
    // pages are the likeliest to stick out. After more than 400 retries the latest candidate is
    // returned even if it misses the limits, so the loop always ends.
    for (int attempt = 0;; ++attempt) {
        const double shrink = std::pow(0.99, attempt);
        const double area = uniform(rng, 0.25, 0.8) * shrink * w * h;
        // Solves height * height * aspect = area. An area of 480000 pixels with aspect 0.75 gives
        // a height of 800 and a width of 600.
        const double pageHeight = std::sqrt(area / aspect);
        const double pageWidth = pageHeight * aspect;
        const double angle = uniform(rng, -25, 25) * M_PI / 180;
        const QPointF centre(w / 2 + uniform(rng, -0.06, 0.06) * w, h / 2 + uniform(rng, -0.06, 0.06) * h);
        // Scaled by the shorter side: a page of 600 by 800 pixels has its corners moved by up to
        // 90 pixels along each axis.
        const double jitter = 0.15 * std::min(pageWidth, pageHeight);
        const QPointF local[] = {{-pageWidth / 2, -pageHeight / 2}, {pageWidth / 2, -pageHeight / 2},
            {pageWidth / 2, pageHeight / 2}, {-pageWidth / 2, pageHeight / 2}};
        std::array<QPointF, 4> corners;
        bool inside = true;
        for (size_t i = 0; i < 4; ++i) {
            const QPointF p = local[i];
            // The rotation is done in pixels and only then divided by the photo's size; rotating
            // fractions of a non-square photo would skew the page.
            const QPointF turned(
                p.x() * std::cos(angle) - p.y() * std::sin(angle), p.x() * std::sin(angle) + p.y() * std::cos(angle));
            const QPointF moved = centre + turned + QPointF(uniform(rng, -1, 1), uniform(rng, -1, 1)) * jitter;
            corners[i] = QPointF(moved.x() / w, moved.y() / h);
            inside = inside && corners[i].x() > 0.04 && corners[i].x() < 0.96 && corners[i].y() > 0.04
                && corners[i].y() < 0.96;
        }
        // Shoelace formula, positive for this corner order with y pointing down; the unit square
        // gives 2, hence an area of 1. The area is measured again here because the jitter has
        // changed it.
        double twiceArea = 0;
        for (size_t i = 0; i < 4; ++i)
            twiceArea += corners[i].x() * corners[(i + 1) % 4].y() - corners[(i + 1) % 4].x() * corners[i].y();
        const bool sized = twiceArea / 2 >= 0.25 && twiceArea / 2 <= 0.8;
        if ((inside && sized) || attempt > 400)
            return corners;
    }
}

// Three uniforms less 1.5 have a standard deviation of 0.5, so the factor 2 brings it to sigma,
// and no offset exceeds 3 sigma. One offset is shared by the three channels, which gives grey
// grain rather than coloured. Pixels are accessed as QRgb, so the image must have a 32-bit format.
// Every pixel takes three draws, so the image size affects all later random values.
void addNoise(QImage &image, QRandomGenerator &rng, double sigma)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Sum of uniforms: close enough to Gaussian for sensor noise.
            const double n = (rng.generateDouble() + rng.generateDouble() + rng.generateDouble() - 1.5) * 2 * sigma;
            const int d = static_cast<int>(std::lround(n));
            line[x] = qRgb(std::clamp(qRed(line[x]) + d, 0, 255), std::clamp(qGreen(line[x]) + d, 0, 255),
                std::clamp(qBlue(line[x]) + d, 0, 255));
        }
    }
}

// A separable Gaussian blur of the given sigma.
QImage blurred(const QImage &image, double sigma)
{
    // Also keeps a sigma of 0 away from the division in the kernel. The image comes back in its
    // own format here, not converted.
    if (sigma < 0.2)
        return image;
    // Sigma 1 gives radius 3 and 7 weights; sigma 1.5 gives radius 4 and 9 weights.
    const int radius = static_cast<int>(std::ceil(sigma * 2.5));
    std::vector<double> kernel;
    double total = 0;
    for (int i = -radius; i <= radius; ++i) {
        kernel.push_back(std::exp(-i * i / (2 * sigma * sigma)));
        total += kernel.back();
    }
    // The weights must add up to 1, or the blur would change the brightness of even areas.
    for (double &k : kernel)
        k /= total;
    QImage source = image.convertToFormat(QImage::Format_RGB32);
    // The first pass blurs along rows and the second along columns of that result, so a pixel
    // costs two short sums instead of a square one.
    for (const bool horizontal : {true, false}) {
        // Each pass writes to a fresh image, so it never reads a pixel it has already blurred.
        QImage target(source.size(), QImage::Format_RGB32);
        for (int y = 0; y < source.height(); ++y) {
            auto *out = reinterpret_cast<QRgb *>(target.scanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                double r = 0, g = 0, b = 0;
                for (int i = -radius; i <= radius; ++i) {
                    // Positions beyond the border repeat the edge pixel, which avoids a dark rim.
                    const int sx = horizontal ? std::clamp(x + i, 0, source.width() - 1) : x;
                    const int sy = horizontal ? y : std::clamp(y + i, 0, source.height() - 1);
                    const QRgb p = reinterpret_cast<const QRgb *>(source.constScanLine(sy))[sx];
                    const double k = kernel[static_cast<size_t>(i + radius)];
                    r += qRed(p) * k;
                    g += qGreen(p) * k;
                    b += qBlue(p) * k;
                }
                // Adding 0.5 rounds to the nearest value; plain truncation would darken the image
                // a little in each pass.
                out[x] = qRgb(static_cast<int>(r + 0.5), static_cast<int>(g + 0.5), static_cast<int>(b + 0.5));
            }
        }
        source = target;
    }
    return source;
}

// Encodes to memory and decodes again, so the result carries real compression artefacts, stronger
// at lower quality. The conversion gives callers RGB32 whatever the decoder produced. If encoding
// or decoding fails, the result is a null image.
QImage throughJpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    QImage decoded;
    decoded.loadFromData(bytes, "JPEG");
    return decoded.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage SyntheticPagePhoto::page(quint32 seed, const QSize &size)
{
    // The page has a generator of its own, so a caller spends one draw on the seed however much
    // text is drawn.
    QRandomGenerator rng(seed);
    QImage page(size, QImage::Format_RGB32);
    const int paper = rng.bounded(242, 256);
    // Blue is lowered by 0 to 5, which gives white to slightly warm paper.
    page.fill(QColor(paper, paper, paper - rng.bounded(0, 6)));
    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(25, 25, 30));
    // Text sizes and line steps are multiples of 1 % of the height, so the layout scales with the
    // page. At 1100 pixels the unit is 11, the title 35 pixels and the body text 20.
    const double unit = size.height() / 100.0;
    const double margin = size.width() * 0.1;
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(static_cast<int>(unit * 3.2));
    font.setBold(true);
    painter.setFont(font);
    double y = size.height() * 0.1;
    painter.drawText(QPointF(margin, y), latinLine(rng, 3).toUpper());
    font.setBold(false);
    font.setPixelSize(static_cast<int>(unit * 1.9));
    painter.setFont(font);
    y += unit * 6;
    // A paragraph starts only above 82 % of the height, and its 3 to 5 lines stop at 88 %, which
    // keeps the bottom margin white.
    while (y < size.height() * 0.82) {
        const int lines = rng.bounded(3, 6);
        for (int i = 0; i < lines && y < size.height() * 0.88; ++i) {
            const bool chinese = rng.bounded(3) == 0;
            const QString text = chinese ? chineseLines[rng.bounded(static_cast<int>(std::size(chineseLines)))]
                                         : latinLine(rng, rng.bounded(7, 11));
            // Drawing into a rectangle cuts a long line at the right margin; drawn from a point it
            // could run to the page's edge.
            painter.drawText(QRectF(margin, y - unit * 2.2, size.width() - 2 * margin, unit * 3),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            y += unit * 3.2;
        }
        y += unit * 4;
    }
    return page;
}

SyntheticPagePhoto::Photo SyntheticPagePhoto::make(quint32 seed, const Options &options)
{
    QRandomGenerator rng(seed);
    const QSize size = options.size;
    Photo photo;
    // A supplied page wins over drawsText. Only the generated page takes a draw from rng, so
    // choosing another kind of page also changes the table and lighting for the same seed.
    photo.page = !options.page.isNull() ? options.page
        : options.drawsText             ? page(rng.generate(), QSize(850, 1100))
                                        : QImage(QSize(850, 1100), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the blank page needs its own fill.
    if (options.page.isNull() && !options.drawsText)
        photo.page.fill(QColor(250, 250, 248));

    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Pixel (2, 2) lies in the margin of a generated page, so the background takes exactly the
    // paper's colour. A supplied page must be at least 3 by 3 pixels and have its paper colour
    // there.
    if (options.invisibleEdges)
        image.fill(photo.page.pixel(2, 2));
    else
        drawTable(painter, rng, size, options.difficulty);
    if (options.difficulty == Difficulty::cluttered && !options.invisibleEdges)
        drawClutter(painter, rng, size);

    if (options.drawsPage) {
        const double aspect = double(photo.page.width()) / photo.page.height();
        // Fixed corners take no draws, so lighting and noise differ from those of a random
        // placement with the same seed.
        const std::array<QPointF, 4> corners = options.corners ? *options.corners : randomCorners(rng, size, aspect);
        QPolygonF target;
        for (const QPointF &c : corners)
            target << QPointF(c.x() * size.width(), c.y() * size.height());
        const double pw = photo.page.width(), ph = photo.page.height();
        QTransform toPhoto;
        // Maps the flat page's corners to the photo's in matching order; a different order would
        // mirror or twist the page.
        QTransform::quadToQuad(
            QPolygonF({QPointF(0, 0), QPointF(pw, 0), QPointF(pw, ph), QPointF(0, ph)}), target, toPhoto);
        // The perspective must be undone before the lighting, which is painted in photo
        // coordinates.
        painter.save();
        painter.setTransform(toPhoto);
        painter.drawImage(0, 0, photo.page);
        painter.restore();
        // Set only when a page was drawn, so a photo without one has empty corners, although
        // photo.page is filled in either way.
        photo.corners = corners;
    }

    if (!options.invisibleEdges) {
        // Light falling off across the photo, and a soft shadow.
        const double angle = uniform(rng, 0, 2 * M_PI);
        const QPointF middle(size.width() / 2.0, size.height() / 2.0);
        // The gradient runs through the centre in a random direction, half the photo's size to
        // each side.
        const QPointF reach(std::cos(angle) * size.width() / 2, std::sin(angle) * size.height() / 2);
        QLinearGradient light(middle - reach, middle + reach);
        light.setColorAt(0, Qt::white);
        const int fall = options.difficulty == Difficulty::lowContrast ? 225 : 200;
        light.setColorAt(1, QColor(fall, fall, fall));
        // Multiplying keeps the texture and only darkens: white changes nothing, while 200 turns a
        // value of 250 into about 196. The mode stays on for the shadow below.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(image.rect(), light);
        const QPointF shadowAt(uniform(rng, 0, size.width()), uniform(rng, 0, size.height()));
        const double shadowRadius = uniform(rng, 0.2, 0.45) * size.width();
        QRadialGradient shadow(shadowAt, shadowRadius);
        shadow.setColorAt(0, QColor(185, 185, 190));
        shadow.setColorAt(1, Qt::white);
        // Beyond its radius the gradient keeps its last colour, white, so the rest of the photo is
        // unchanged.
        painter.fillRect(image.rect(), shadow);
    }
    // Painting has to finish before the pixels are changed directly and the image is replaced.
    painter.end();

    // Noise comes before the blur, which softens the grain, and JPEG comes last, so its block
    // artefacts stay sharp.
    addNoise(image, rng, uniform(rng, 1.5, 5));
    image = blurred(image, uniform(rng, 0, 1.5));
    photo.image = throughJpeg(image, rng.bounded(60, 91));
    return photo;
}

SyntheticPagePhoto::Photo SyntheticPagePhoto::object(quint32 seed, const QSize &size)
{
    QRandomGenerator rng(seed);
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(rng.bounded(20, 40), rng.bounded(10, 40), rng.bounded(200, 225)));
    // A blob: a closed curve through points at varying distances around a centre.
    const QPointF centre(size.width() * uniform(rng, 0.45, 0.55), size.height() * uniform(rng, 0.45, 0.55));
    const double rx = size.width() * uniform(rng, 0.2, 0.28);
    const double ry = size.height() * uniform(rng, 0.2, 0.28);
    QPolygonF outline;
    for (int i = 0; i < 180; ++i) {
        const double angle = 2 * M_PI * i / 180;
        // The factor stays within 0.83 and 1.17, so even the largest, most off-centre blob remains
        // inside the photo. At angle 0 it is 1 + 0.12 * sin(1) + 0.05, about 1.15.
        const double bulge = 1 + 0.12 * std::sin(3 * angle + 1) + 0.05 * std::cos(5 * angle);
        outline << centre + QPointF(std::cos(angle) * rx * bulge, std::sin(angle) * ry * bulge);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The light centre is moved up and to the left, which makes the flat outline look rounded.
    QRadialGradient shade(centre - QPointF(rx / 3, ry / 3), std::max(rx, ry) * 1.3);
    const QColor colour = QColor::fromHsv(rng.bounded(180, 260), rng.bounded(120, 200), rng.bounded(90, 140));
    shade.setColorAt(0, colour.lighter(130));
    shade.setColorAt(1, colour.darker(130));
    painter.setBrush(shade);
    painter.drawPolygon(outline);
    painter.end();

    // Measured on the finished outline, since the bulges reach past rx and ry.
    const QRectF box = outline.boundingRect();
    const auto at = [&size](double x, double y) { return QPointF(x / size.width(), y / size.height()); };
    Photo photo;
    photo.corners = std::array<QPointF, 4> {at(box.left(), box.top()), at(box.right(), box.top()),
        at(box.right(), box.bottom()), at(box.left(), box.bottom())};
    addNoise(image, rng, uniform(rng, 1.5, 4));
    photo.image = throughJpeg(blurred(image, 1), 85);
    return photo;
}

SyntheticPagePhoto::Photo SyntheticPagePhoto::framed(quint32 seed, Framed kind, const QSize &size)
{
    QRandomGenerator rng(seed);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The table takes many more draws than the plain wall, so one seed gives different outlines
    // for the two kinds.
    if (kind == Framed::screen) {
        drawTable(painter, rng, size, Difficulty::clean);
    } else {
        image.fill(QColor::fromHsv(rng.bounded(30, 60), rng.bounded(10, 30), rng.bounded(215, 235)));
    }

    // The outer outline: a centred rectangle with each corner nudged.
    const double halfWidth = uniform(rng, 0.3, 0.36);
    const double halfHeight = uniform(rng, 0.28, 0.34);
    const QPointF signs[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::array<QPointF, 4> outer {};
    QPolygonF outerPixels;
    for (size_t i = 0; i < 4; ++i) {
        // At the extremes a corner is still 0.12 from the sides and 0.14 from the top and bottom,
        // so the whole frame is in view.
        outer[i] = QPointF(0.5 + signs[i].x() * halfWidth + uniform(rng, -0.02, 0.02),
            0.5 + signs[i].y() * halfHeight + uniform(rng, -0.02, 0.02));
        outerPixels << QPointF(outer[i].x() * size.width(), outer[i].y() * size.height());
    }
    // The inner outline is defined on a unit square and sent through the frame's own perspective,
    // which keeps the border in proportion when the corners are nudged.
    QTransform unitToPhoto;
    QTransform::quadToQuad(
        QPolygonF({QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)}), outerPixels, unitToPhoto);
    // Border widths are shares of the outer outline: a screen has a wider lower edge, a picture
    // the same share on all sides.
    const double side = kind == Framed::screen ? 0.04 : 0.09;
    const double top = kind == Framed::screen ? 0.05 : 0.09;
    const double bottom = kind == Framed::screen ? 0.09 : 0.09;
    std::array<QPointF, 4> inner {};
    const QPointF innerUnit[] = {{side, top}, {1 - side, top}, {1 - side, 1 - bottom}, {side, 1 - bottom}};
    for (size_t i = 0; i < 4; ++i) {
        const QPointF p = unitToPhoto.map(innerUnit[i]);
        inner[i] = QPointF(p.x() / size.width(), p.y() / size.height());
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(kind == Framed::screen ? QColor(22, 22, 26) : QColor::fromHsv(rng.bounded(20, 35), 170, 110));
    // The whole outline is filled; the content drawn later leaves only the border visible.
    painter.drawPolygon(outerPixels);
    // The content: a bright desktop with windows, or a landscape of coloured bands.
    const QSize contentSize(800, 600);
    QImage content(contentSize, QImage::Format_RGB32);
    {
        // This painter lives in its own block so that it is finished before the content is drawn
        // into the photo.
        QPainter inside(&content);
        QLinearGradient sky(0, 0, 0, contentSize.height());
        sky.setColorAt(0, QColor::fromHsv(rng.bounded(190, 230), 120, 230));
        sky.setColorAt(1, QColor::fromHsv(rng.bounded(90, 140), 140, 190));
        inside.fillRect(content.rect(), sky);
        for (int i = 0; i < 4; ++i) {
            inside.setBrush(QColor::fromHsv(rng.bounded(360), rng.bounded(30, 120), rng.bounded(200, 250)));
            inside.setPen(Qt::NoPen);
            inside.drawRect(
                QRectF(uniform(rng, 60, 400), uniform(rng, 60, 300), uniform(rng, 150, 300), uniform(rng, 100, 220)));
        }
    }
    QTransform contentToPhoto;
    QPolygonF innerPixels;
    for (const QPointF &c : inner)
        innerPixels << QPointF(c.x() * size.width(), c.y() * size.height());
    QTransform::quadToQuad(QPolygonF({QPointF(0, 0), QPointF(contentSize.width(), 0),
                               QPointF(contentSize.width(), contentSize.height()), QPointF(0, contentSize.height())}),
        innerPixels, contentToPhoto);
    painter.setTransform(contentToPhoto);
    painter.drawImage(0, 0, content);
    painter.end();

    Photo photo;
    photo.corners = outer;
    photo.innerCorners = inner;
    addNoise(image, rng, uniform(rng, 1.5, 4));
    photo.image = throughJpeg(blurred(image, uniform(rng, 0, 1.2)), rng.bounded(70, 91));
    return photo;
}

SyntheticPagePhoto::Book SyntheticPagePhoto::book(quint32 seed, const BookOptions &options)
{
    QRandomGenerator rng(seed);
    const QSize size = options.size;
    const double w = size.width(), h = size.height();

    // Outer corners, then the fold with its dips.
    const double pageAspect = 0.72;
    const double spreadWidth = options.fillsFrame ? uniform(rng, 0.95, 0.97) : uniform(rng, 0.62, 0.76);
    // Follows from the page width in pixels. On 1600 by 1200, a spread width of 0.7 gives pages
    // 560 pixels wide and about 778 high, or 0.65 of the height. The cap keeps a wide photo's book
    // from growing out of view.
    const double spreadHeight
        = options.fillsFrame ? uniform(rng, 0.93, 0.96) : std::min(spreadWidth * w / 2 / pageAspect / h, 0.8);
    const QPointF centre(0.5 + uniform(rng, -0.02, 0.02) * (options.fillsFrame ? 0.3 : 1),
        0.5 + uniform(rng, -0.02, 0.02) * (options.fillsFrame ? 0.3 : 1));
    const double jitter = options.fillsFrame ? 0.004 : 0.02;
    const auto corner = [&](double dx, double dy) {
        return centre + QPointF(dx * spreadWidth / 2, dy * spreadHeight / 2)
            + QPointF(uniform(rng, -jitter, jitter), uniform(rng, -jitter, jitter));
    };
    // The book turned by up to 0.04 radians about its centre (in pixels, so angles stay true).
    const double slant = uniform(rng, -0.04, 0.04);
    const auto turned = [&](const QPointF &p) {
        const QPointF d((p.x() - centre.x()) * w, (p.y() - centre.y()) * h);
        return QPointF(centre.x() + (d.x() * std::cos(slant) - d.y() * std::sin(slant)) / w,
            centre.y() + (d.x() * std::sin(slant) + d.y() * std::cos(slant)) / h);
    };
    Book result;
    // Each corner takes two draws; the braces fix their order from left to right.
    result.spread = {turned(corner(-1, -1)), turned(corner(1, -1)), turned(corner(1, 1)), turned(corner(-1, 1))};
    const auto &s = result.spread;
    const double topDip = uniform(rng, 0.02, 0.04);
    const double bottomDip = uniform(rng, 0.02, 0.04);
    const QPointF straightTop = (s[0] + s[1]) / 2;
    const QPointF straightBottom = (s[3] + s[2]) / 2;
    // The dips run along the book's own vertical, measured in fractions of the photo's height.
    const QPointF down(-std::sin(slant) * h / w, std::cos(slant));
    const QPointF topMiddle = straightTop + down * topDip;
    const QPointF bottomMiddle = straightBottom - down * bottomDip;
    // Both pages use the same two fold points, so they meet without a gap.
    result.leftPage = {s[0], topMiddle, bottomMiddle, s[3]};
    result.rightPage = {topMiddle, s[1], s[2], bottomMiddle};

    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawTable(painter, rng, size, Difficulty::clean);
    // The paper is flat up to a short way from the fold, where its edges dip into the gutter.
    const double notch = 0.045;
    // Gives the point at x on the line from a to b; the two must differ in x.
    const auto onEdge = [](const QPointF &a, const QPointF &b, double x) {
        return QPointF(x, a.y() + (x - a.x()) * (b.y() - a.y()) / (b.x() - a.x()));
    };
    QPolygonF paper;
    for (const QPointF &p : {s[0], onEdge(s[0], s[1], topMiddle.x() - notch), topMiddle,
             onEdge(s[0], s[1], topMiddle.x() + notch), s[1], s[2], onEdge(s[3], s[2], bottomMiddle.x() + notch),
             bottomMiddle, onEdge(s[3], s[2], bottomMiddle.x() - notch), s[3]})
        paper << QPointF(p.x() * w, p.y() * h);
    QPainterPath clip;
    clip.addPolygon(paper);
    // The leaves are drawn with straight edges, and this clip cuts the dips out of them so that
    // the table shows through.
    painter.setClipPath(clip);
    // These quads end at the undipped fold points, which keeps the text lines straight up to the
    // fold.
    const std::array<QPointF, 4> flatLeft {s[0], straightTop, straightBottom, s[3]};
    const std::array<QPointF, 4> flatRight {straightTop, s[1], s[2], straightBottom};
    for (const std::array<QPointF, 4> *quad : {&flatLeft, &flatRight}) {
        const QImage leaf = page(rng.generate(), QSize(720, 1000));
        QPolygonF target;
        for (const QPointF &c : *quad)
            target << QPointF(c.x() * w, c.y() * h);
        QTransform toPhoto;
        QTransform::quadToQuad(QPolygonF({QPointF(0, 0), QPointF(leaf.width(), 0), QPointF(leaf.width(), leaf.height()),
                                   QPointF(0, leaf.height())}),
            target, toPhoto);
        painter.save();
        painter.setTransform(toPhoto);
        painter.drawImage(0, 0, leaf);
        painter.restore();
    }
    // The shadow and the light must also reach pixels outside the paper.
    painter.setClipping(false);

    // The fold's shadow: darkest on the line, fading over about 1 % of the width.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    const QPointF top(topMiddle.x() * w, topMiddle.y() * h);
    const QPointF bottom(bottomMiddle.x() * w, bottomMiddle.y() * h);
    const double reach = 0.012 * w;
    const QPointF across(reach, 0);
    QLinearGradient shade(top - across, top + across);
    shade.setColorAt(0, Qt::white);
    shade.setColorAt(0.5, QColor(170, 170, 170));
    shade.setColorAt(1, Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    // The gradient follows the fold's tilt by shearing it along the line.
    QTransform alongFold;
    alongFold.translate(top.x(), top.y());
    // The transform's steps apply to points in reverse order: the fold's top moves to the origin,
    // the shear shifts x in proportion to y, and the top moves back. The top stays in place while
    // the lower end lands on the bottom point. The minimum of 1 prevents division by zero.
    alongFold.shear((bottom.x() - top.x()) / std::max(bottom.y() - top.y(), 1.0), 0);
    alongFold.translate(-top.x(), -top.y());
    painter.setTransform(alongFold);
    painter.drawRect(QRectF(top.x() - reach, top.y(), 2 * reach, bottom.y() - top.y()));
    // The light below covers the photo's own rectangle, so the shear must be gone; multiplying is
    // still on.
    painter.resetTransform();

    const double angle = uniform(rng, 0, 2 * M_PI);
    const QPointF middle(w / 2, h / 2);
    const QPointF light(std::cos(angle) * w / 2, std::sin(angle) * h / 2);
    QLinearGradient fall(middle - light, middle + light);
    fall.setColorAt(0, Qt::white);
    fall.setColorAt(1, QColor(215, 215, 215));
    painter.fillRect(image.rect(), fall);
    painter.end();

    addNoise(image, rng, uniform(rng, 1.5, 3));
    result.image = throughJpeg(blurred(image, uniform(rng, 0, 1)), rng.bounded(75, 91));
    return result;
}
