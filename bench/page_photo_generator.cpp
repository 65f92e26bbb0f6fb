// Writes seeded photos of a printed page as a phone takes them, for
// bench/page_detection.sh --photos. Not run by ctest.
//
//   page_photo_generator --out DIR [--count N] [--seed S]
//
// Each photo: a page of text under a camera tilt of up to 30 degrees and a turn on the desk,
// on wood, cloth, a patterned cloth or mat, a dark desk, a light desk cluttered with many small
// saturated objects, or a photographed room; wood and cloth every other time turned and tilted
// by 20 to 30 degrees, one page in six across the photo, its long side nearly spanning it; a
// soft drop shadow under the sheet, a shadow of the phone or a hand, a light gradient, sensor
// noise, mild blur and JPEG quality 70 to 90, at 3024 x 4032 or 3000 x 4000 (a quarter of them
// landscape). DIR gets photo-NNNN.jpg and truth.tsv: file name, then the page's top-left, top-right,
// bottom-right and bottom-left corners as x and y fractions of the photo (origin top left),
// then the ground. Seeds from 1001 on are the held-out half: the detector is tuned on seeds
// below 1001 only, and measured on the held-out half (page_detection.sh --seed 1001).
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTransform>
#include <QtConcurrent>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// The numeric value does the work: photo() casts seed modulo the number of names to this type, and
// the truth table turns it back into a name. A new ground needs a value here, a name at the same
// position below and a case in ground().
enum class Ground { wood, cloth, pattern, dark, clutter, scene };
// Same order as Ground, because the value is used as an index. The length is also the divisor in
// photo(), so adding a name shifts which ground each seed gets: seed 1001 gives 1001 % 6 = 5, a
// scene.
const std::array<const char *, 6> groundNames {"wood", "cloth", "pattern", "dark", "clutter", "scene"};

const QString words[] = {QStringLiteral("quarterly"), QStringLiteral("report"), QStringLiteral("meeting"),
    QStringLiteral("the"), QStringLiteral("of"), QStringLiteral("invoice"), QStringLiteral("total"),
    QStringLiteral("amount"), QStringLiteral("delivery"), QStringLiteral("schedule"), QStringLiteral("and"),
    QStringLiteral("notes"), QStringLiteral("payment"), QStringLiteral("reference"), QStringLiteral("date"),
    QStringLiteral("customer"), QStringLiteral("in"), QStringLiteral("a"), QStringLiteral("contract"),
    QStringLiteral("summary"), QStringLiteral("to"), QStringLiteral("was"), QStringLiteral("results")};

// generateDouble() is at least 0 and below 1, so low can come up and high is left out, apart from
// rounding. Each call takes from the photo's generator, so adding or removing a call changes
// everything drawn after it for that seed.
double uniform(QRandomGenerator &rng, double low, double high)
{
    return low + rng.generateDouble() * (high - low);
}

// Words are picked independently, so a line can repeat one. The bound is exclusive, which keeps
// the index inside the table.
QString line(QRandomGenerator &rng, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << words[rng.bounded(static_cast<int>(std::size(words)))];
    return list.join(QLatin1Char(' '));
}

// A printed page: off-white paper, a heading, paragraphs, sometimes a table or a figure.
QImage page(QRandomGenerator &rng, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // Saturation of at most 17 and value of at least 236 keep the sheet close to white while its
    // tint varies.
    image.fill(QColor::fromHsv(rng.bounded(25, 60), rng.bounded(0, 18), rng.bounded(236, 253)));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double margin = size.width() * uniform(rng, 0.08, 0.14);
    // The size of body text in pixels, and the measure for all vertical steps below. At a width of
    // 1240 it lies between about 16.5 and 22.5, so the layout keeps its proportions when the page
    // size changes.
    const double unit = size.width() / uniform(rng, 55, 75);
    QFont font(rng.bounded(2) ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
    font.setPixelSize(static_cast<int>(unit * 1.9));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(25, 25, 30));
    // y is the baseline of the next text, not the top of its box; the two units leave room above
    // it for the larger heading.
    double y = margin + unit * 2;
    painter.drawText(QPointF(margin, y), line(rng, 3));
    font.setBold(false);
    font.setPixelSize(static_cast<int>(unit));
    painter.setFont(font);
    y += unit * 3;
    const double bottom = size.height() - margin;
    // Each branch moves y down, which is what ends the loop. A figure or table that no longer fits
    // falls through to the paragraph branch, which stops by itself at the bottom margin.
    while (y < bottom) {
        const int kind = rng.bounded(10);
        // The 14 units checked are the 12 of the box and 2 of space, the same amount y moves
        // afterwards.
        if (kind == 0 && y + unit * 14 < bottom) {
            // A figure: a grey box with a frame.
            const QRectF box(margin + unit * 4, y, size.width() - 2 * margin - unit * 8, unit * 12);
            painter.fillRect(box, QColor::fromHsv(rng.bounded(360), rng.bounded(20, 90), rng.bounded(120, 210)));
            y += unit * 14;
        } else if (kind == 1 && y + unit * 10 < bottom) {
            // A table: ruled rows.
            painter.setPen(QPen(QColor(60, 60, 60), unit / 10));
            // Six rows of 1.6 units put the closing rule 9.6 units below the first, inside the 10
            // units checked above.
            for (int row = 0; row < 6; ++row) {
                painter.drawLine(QPointF(margin, y), QPointF(size.width() - margin, y));
                // The baseline sits 1.2 units below the rule in a row of 1.6, so the text stands
                // between its two rules.
                painter.drawText(QPointF(margin + unit, y + unit * 1.2), line(rng, 2));
                painter.drawText(QPointF(size.width() / 2.0, y + unit * 1.2), QString::number(rng.bounded(10000)));
                y += unit * 1.6;
            }
            painter.drawLine(QPointF(margin, y), QPointF(size.width() - margin, y));
            // The table changed the pen for its rules; paragraphs draw with whatever pen is set,
            // so the text colour has to be put back.
            painter.setPen(QColor(25, 25, 30));
            y += unit * 1.5;
        } else {
            const int lines = rng.bounded(3, 9);
            for (int i = 0; i < lines && y < bottom; ++i) {
                const double width = size.width() - 2 * margin;
                const double used = i == lines - 1 ? uniform(rng, 0.3, 0.9) : 1.0;
                painter.drawText(QRectF(margin, y - unit, width * used, unit * 1.4),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, line(rng, 16));
                y += unit * 1.45;
            }
            y += unit * 1.2;
        }
    }
    return image;
}

// Texture drawn small and enlarged: wood grain, woven cloth, a printed pattern, a dark desk.
QImage ground(QRandomGenerator &rng, Ground kind, const QSize &size)
{
    // Lengths in the cases below are in these small pixels and come out four times as large in the
    // photo: a plank of 120 becomes 480 wide. Enlarging also softens the edges, and a sixteenth of
    // the pixels has to be computed.
    const QSize small(size.width() / 4, size.height() / 4);
    QImage image(small, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case Ground::wood: {
        const QColor base = QColor::fromHsv(rng.bounded(18, 36), rng.bounded(90, 200), rng.bounded(70, 190));
        image.fill(base);
        // The grain runs roughly across or roughly down the photo, within 20 degrees either way.
        const double angle = uniform(rng, -20, 20) + (rng.bounded(2) ? 90 : 0);
        const double frequency = uniform(rng, 0.03, 0.09);
        const double phase = uniform(rng, 0, 6.28);
        const double c = std::cos(angle * std::numbers::pi / 180), s = std::sin(angle * std::numbers::pi / 180);
        for (int y = 0; y < small.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < small.width(); ++x) {
                // Coordinates turned with the grain: u runs along it and v across it.
                const double u = x * c + y * s, v = -x * s + y * c;
                // The main wave runs across the grain, and slow sines of u shift its phase, so the
                // lines wander instead of running straight. The second wave is seven times as fine
                // and weaker. Together they stay within plus or minus 1.4, so the factor below
                // stays between about 0.83 and 1.17.
                const double grain = std::sin(frequency * v + 3 * std::sin(u * 0.004 + phase) + std::sin(u * 0.02))
                    + 0.4 * std::sin(frequency * 7 * v + phase);
                const double f = 1 + 0.12 * grain;
                row[x] = qRgb(std::clamp(int(base.red() * f), 0, 255), std::clamp(int(base.green() * f), 0, 255),
                    std::clamp(int(base.blue() * f), 0, 255));
            }
        }
        // Plank joints.
        painter.setPen(QPen(base.darker(160), 1.5));
        const double plank = uniform(rng, 120, 260);
        // Turning the painter by the same angle about the centre makes lines of constant v run
        // along the grain, so the joints follow it.
        painter.translate(small.width() / 2.0, small.height() / 2.0);
        painter.rotate(angle);
        // The lines reach two full widths and heights from the centre, far beyond the corners, so
        // no angle leaves a part without joints.
        for (double v = -small.height() * 2.0; v < small.height() * 2.0; v += plank)
            painter.drawLine(QPointF(-small.width() * 2.0, v), QPointF(small.width() * 2.0, v));
        break;
    }
    case Ground::cloth: {
        const QColor base = QColor::fromHsv(rng.bounded(360), rng.bounded(30, 200), rng.bounded(60, 210));
        image.fill(base);
        // 2 or 3 small pixels, so a thread is 8 or 12 pixels wide in the photo.
        const int period = rng.bounded(2, 4);
        for (int y = 0; y < small.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < small.width(); ++x) {
                // A checkerboard of threads going over and under. Cells where the two indices add
                // up to an even number are lighter, the others darker; the slow sine below varies
                // both by 5 % so that the cloth is not uniform.
                const bool over = ((x / period) + (y / period)) % 2 == 0;
                const double f = (over ? 1.08 : 0.92) * (1 + 0.05 * std::sin(x * 0.05 + y * 0.013));
                row[x] = qRgb(std::clamp(int(base.red() * f), 0, 255), std::clamp(int(base.green() * f), 0, 255),
                    std::clamp(int(base.blue() * f), 0, 255));
            }
        }
        // Folds: soft lighter and darker bands.
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            QColor fold = i % 2 ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 40);
            painter.setBrush(fold);
            // Saving and restoring around each fold keeps its move and turn from adding to those
            // of the next.
            painter.save();
            painter.translate(uniform(rng, 0, small.width()), uniform(rng, 0, small.height()));
            painter.rotate(uniform(rng, 0, 180));
            painter.drawEllipse(QPointF(0, 0), uniform(rng, 100, 400), uniform(rng, 8, 30));
            painter.restore();
        }
        break;
    }
    case Ground::pattern: {
        const QColor a = QColor::fromHsv(rng.bounded(360), rng.bounded(40, 220), rng.bounded(60, 230));
        const QColor b = QColor::fromHsv(rng.bounded(360), rng.bounded(0, 120), rng.bounded(40, 250));
        image.fill(a);
        painter.setPen(Qt::NoPen);
        painter.setBrush(b);
        const double cell = uniform(rng, 12, 60);
        const int style = rng.bounded(4);
        painter.translate(small.width() / 2.0, small.height() / 2.0);
        painter.rotate(uniform(rng, -30, 30));
        // The full diagonal, counted from the centre in both directions, covers the image at any
        // turn; half of it would only just reach the corners.
        const double reach = std::hypot(small.width(), small.height());
        for (double y = -reach; y < reach; y += cell) {
            for (double x = -reach; x < reach; x += cell) {
                // Cell numbers are negative left of and above the centre. Rounding down keeps
                // neighbours apart there: -0.3 and 0.7 give -1 and 0, while a plain cast would
                // give 0 twice and break the alternation.
                const int i = int(std::floor(x / cell)), j = int(std::floor(y / cell));
                if (style == 0 && (i + j) % 2 == 0)
                    painter.drawRect(QRectF(x, y, cell, cell));
                else if (style == 1)
                    painter.drawEllipse(QPointF(x, y), cell * 0.2, cell * 0.2);
                else if (style == 2 && i % 2 == 0)
                    painter.drawRect(QRectF(x, y, cell * 0.5, cell));
                else if (style == 3) {
                    // A thin bar along the top and left of each cell; neighbouring cells join them
                    // into a continuous grid.
                    painter.drawRect(QRectF(x, y, cell, cell * 0.12));
                    painter.drawRect(QRectF(x, y, cell * 0.12, cell));
                }
            }
        }
        break;
    }
    case Ground::clutter: {
        // A light desk crowded with small saturated things: notes, pens, cups, phones, toys.
        image.fill(QColor::fromHsv(rng.bounded(20, 50), rng.bounded(10, 60), rng.bounded(150, 230)));
        const int count = rng.bounded(40, 90);
        // Object sizes are shares of the shorter side, so portrait and landscape photos get
        // objects of the same size.
        const double unit = std::min(small.width(), small.height());
        for (int i = 0; i < count; ++i) {
            const QColor colour = QColor::fromHsv(rng.bounded(360), rng.bounded(150, 256), rng.bounded(110, 256));
            const QPointF at(uniform(rng, 0, small.width()), uniform(rng, 0, small.height()));
            const double angle = uniform(rng, 0, 180);
            const int shape = rng.bounded(4);
            // Shape 1 is long and thin, up to 35 times as long as it is thick; the others are
            // compact, 3 to 12 % of the shorter side each way.
            const QSizeF extent = shape == 1 ? QSizeF(unit * uniform(rng, 0.15, 0.35), unit * uniform(rng, 0.01, 0.025))
                                             : QSizeF(unit * uniform(rng, 0.03, 0.12), unit * uniform(rng, 0.03, 0.12));
            // The shadow pass comes first so that the object covers it except along the edges away
            // from the light.
            for (const bool shadow : {true, false}) {
                painter.save();
                // The shift is applied before the turn, so shadows fall the same way in the photo
                // however each object lies. If the turn came first, the shift would turn with the
                // object.
                painter.translate(at + (shadow ? QPointF(1.5, 2) : QPointF()));
                painter.rotate(angle);
                painter.setPen(Qt::NoPen);
                painter.setBrush(shadow ? QColor(0, 0, 0, 70) : colour);
                const QRectF box(-extent.width() / 2, -extent.height() / 2, extent.width(), extent.height());
                if (shape == 2)
                    painter.drawEllipse(box);
                else if (shape == 3)
                    painter.drawRoundedRect(box, extent.width() / 5, extent.width() / 5);
                else
                    painter.drawRect(box);
                // A rounded shape gets a darker panel inside it, with a wider border at the bottom
                // than on the other sides.
                if (!shadow && shape == 3) {
                    painter.setBrush(colour.darker(180));
                    painter.drawRect(box.adjusted(
                        extent.width() * 0.1, extent.height() * 0.1, -extent.width() * 0.1, -extent.height() * 0.25));
                }
                painter.restore();
            }
        }
        break;
    }
    case Ground::scene: {
        // A photographed room: large soft areas of natural colours, hard furniture edges, a
        // bright window, and fine texture.
        QLinearGradient base(QPointF(0, 0), QPointF(uniform(rng, -0.3, 0.3) * small.width(), small.height()));
        base.setColorAt(0, QColor::fromHsv(rng.bounded(360), rng.bounded(10, 120), rng.bounded(90, 230)));
        base.setColorAt(1, QColor::fromHsv(rng.bounded(360), rng.bounded(10, 150), rng.bounded(30, 160)));
        painter.fillRect(image.rect(), base);
        painter.setPen(Qt::NoPen);
        const int areas = rng.bounded(6, 14);
        for (int i = 0; i < areas; ++i) {
            QPolygonF shape;
            // Centres may lie up to a tenth outside the image, so some areas are cut off by its
            // border.
            const QPointF centre(uniform(rng, -0.1, 1.1) * small.width(), uniform(rng, -0.1, 1.1) * small.height());
            const double radius = uniform(rng, 0.1, 0.45) * std::max(small.width(), small.height());
            const int sides = rng.bounded(3, 7);
            const double start = uniform(rng, 0, 6.28);
            for (int k = 0; k < sides; ++k) {
                // Corners go round the centre in even steps, each moved by up to 0.3 radians. With
                // six sides a step is 1.05, so two neighbours are still at least 0.45 apart and
                // keep their order; the outline cannot cross itself.
                const double a = start + k * 6.283 / sides + uniform(rng, -0.3, 0.3);
                shape << centre + QPointF(std::cos(a), std::sin(a)) * radius * uniform(rng, 0.6, 1.0);
            }
            QLinearGradient fill(centre - QPointF(radius, 0), centre + QPointF(0, radius));
            const QColor c = QColor::fromHsv(rng.bounded(360), rng.bounded(0, 170), rng.bounded(20, 235));
            fill.setColorAt(0, c);
            fill.setColorAt(1, c.darker(rng.bounded(110, 200)));
            painter.setBrush(fill);
            painter.drawPolygon(shape);
        }
        if (rng.bounded(2)) {
            const QRectF window(uniform(rng, 0, 0.8) * small.width(), uniform(rng, 0, 0.8) * small.height(),
                uniform(rng, 0.1, 0.3) * small.width(), uniform(rng, 0.1, 0.3) * small.height());
            painter.setBrush(QColor::fromHsv(rng.bounded(180, 230), rng.bounded(5, 40), rng.bounded(200, 250)));
            painter.drawRect(window);
        }
        // Faint blots, 40 of 255 opaque, that break up the smooth areas. Their radii of 1 to 6
        // become 4 to 24 pixels in the photo.
        for (int i = 0; i < 400; ++i) {
            painter.setBrush(QColor::fromHsv(rng.bounded(360), rng.bounded(0, 120), rng.bounded(0, 256), 40));
            painter.drawEllipse(QPointF(uniform(rng, 0, small.width()), uniform(rng, 0, small.height())),
                uniform(rng, 1, 6), uniform(rng, 1, 6));
        }
        break;
    }
    case Ground::dark: {
        const int level = rng.bounded(18, 60);
        const QColor base = QColor::fromHsv(rng.bounded(200, 240), rng.bounded(0, 40), level);
        image.fill(base);
        // A sheen across the surface, and a few specks.
        QLinearGradient sheen(
            QPointF(uniform(rng, 0, small.width()), 0), QPointF(uniform(rng, 0, small.width()), small.height()));
        // Clear at both ends and brightest somewhere between, so the sheen fades out and leaves no
        // edge on the desk.
        sheen.setColorAt(0, QColor(255, 255, 255, 0));
        sheen.setColorAt(uniform(rng, 0.3, 0.7), QColor(255, 255, 255, rng.bounded(10, 40)));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(image.rect(), sheen);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 80; ++i) {
            painter.setBrush(QColor(255, 255, 255, rng.bounded(10, 50)));
            painter.drawEllipse(QPointF(uniform(rng, 0, small.width()), uniform(rng, 0, small.height())),
                uniform(rng, 0.5, 2.5), uniform(rng, 0.5, 2.5));
        }
        break;
    }
    }
    painter.end();
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The page's corners after a camera tilt of up to 30 degrees, a turn on the desk and a
// pinhole projection, fitted into the photo with the page covering 30 to 70 % of it.
std::array<QPointF, 4> projectedCorners(
    QRandomGenerator &rng, const QSizeF &pageSize, const QSize &photo, bool steep, bool wide)
{
    const double w = pageSize.width(), h = pageSize.height();
    // Centred on the origin, so turn and tilt go about the middle of the page. The order is the
    // page's own top-left, top-right, bottom-right, bottom-left and is kept to the end: turned by
    // 90 degrees, the first corner appears at the top right of the photo.
    const std::array<std::array<double, 3>, 4> flat {
        {{-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0}}};
    // A wide page lies across the photo, its long side along the photo's short one.
    const double turn
        = (steep ? uniform(rng, 20, 30) * (rng.bounded(2) ? 1 : -1) : uniform(rng, -15, 15) + (wide ? 90 : 0))
        * std::numbers::pi / 180;
    // The caller never sets steep and wide together. Steep pages tilt by 20 to 30 degrees, wide
    // ones by less than 15, the rest by less than 30.
    const double tilt = uniform(rng, steep ? 20 : 0, wide ? 15 : 30) * std::numbers::pi / 180;
    const double axis = uniform(rng, 0, 2 * std::numbers::pi);
    const double ax = std::cos(axis), ay = std::sin(axis);
    std::array<QPointF, 4> projected;
    // Distance of the camera in page units; a smaller one gives stronger perspective. At 1.3 times
    // the longer side it is well above the depth a tilted corner can reach, so the divisor
    // distance + z below stays positive.
    const double distance = std::max(w, h) * uniform(rng, 1.3, 1.8);
    for (size_t i = 0; i < 4; ++i) {
        // Turn in the page's plane, then tilt about the axis (ax, ay, 0) by Rodrigues' formula.
        const double x0 = flat[i][0] * std::cos(turn) - flat[i][1] * std::sin(turn);
        const double y0 = flat[i][0] * std::sin(turn) + flat[i][1] * std::cos(turn);
        // The page starts flat, so its own z is 0 and those terms of the formula drop out. The
        // cross product with the axis has only a z part, which is why the sine appears in z alone.
        const double dot = ax * x0 + ay * y0;
        const double c = std::cos(tilt), s = std::sin(tilt);
        const double x = x0 * c + ax * dot * (1 - c);
        const double y = y0 * c + ay * dot * (1 - c);
        const double z = (ax * y0 - ay * x0) * s;
        // A corner tilted away has a positive z and shrinks towards the centre; one tilted nearer
        // moves outwards.
        projected[i] = QPointF(x * distance / (distance + z), y * distance / (distance + z));
    }
    const QRectF box = QPolygonF({projected[0], projected[1], projected[2], projected[3]}).boundingRect();
    // The shoelace formula; its sign depends on the direction round the corners, hence the
    // absolute value before halving.
    double quadArea = 0;
    for (size_t i = 0; i < 4; ++i)
        quadArea += projected[i].x() * projected[(i + 1) % 4].y() - projected[(i + 1) % 4].x() * projected[i].y();
    quadArea = std::abs(quadArea) / 2;
    // Area grows with the square of the scale, so the root turns an area ratio into a length
    // ratio. An untilted page of 1240 x 1754 meant to cover half of a 3000 x 4000 photo gets
    // sqrt(6000000 / 2174960), about 1.66.
    double scale = std::sqrt(uniform(rng, 0.3, 0.7) * photo.width() * photo.height() / quadArea);
    const double margin = (wide ? uniform(rng, 0.008, 0.025) : 0.04) * std::min(photo.width(), photo.height());
    // A value too large to matter, so the border limits in the next step alone decide and the page
    // fills the photo up to its margin.
    if (wide)
        scale = 1e9;
    // The smallest limit wins, so the page always fits inside the margins. When a border limit is
    // the smallest, the page covers less than the share drawn above.
    scale = std::min({scale, (photo.width() - 2 * margin) / box.width(), (photo.height() - 2 * margin) / box.height()});
    // What is left over in each direction, not negative thanks to the limits above. The page is
    // placed between 20 and 80 % of it, so it is seldom exactly centred but never crosses the
    // margin.
    const double freeX = photo.width() - 2 * margin - box.width() * scale;
    const double freeY = photo.height() - 2 * margin - box.height() * scale;
    const double offsetX = margin + uniform(rng, 0.2, 0.8) * freeX - box.left() * scale;
    const double offsetY = margin + uniform(rng, 0.2, 0.8) * freeY - box.top() * scale;
    for (QPointF &p : projected)
        p = QPointF(p.x() * scale + offsetX, p.y() * scale + offsetY);
    return projected;
}

// A layer drawn at an eighth of the size, softened by shrinking and enlarging.
QImage softLayer(QRandomGenerator &rng, const QSize &size, const std::function<void(QPainter &, const QSize &)> &draw)
{
    // The drawing function gets this size and has to convert photo coordinates itself.
    const QSize small(size.width() / 8, size.height() / 8);
    QImage layer(small, QImage::Format_RGB32);
    // Both callers' layers are multiplied onto the photo, where white changes nothing, so whatever
    // is left undrawn has no effect.
    layer.fill(Qt::white);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    draw(painter, small);
    painter.end();
    const double softness = uniform(rng, 3, 8);
    // Shrinking by another 3 to 8 averages neighbouring pixels and enlarging blends between them,
    // so an edge spreads over roughly 24 to 64 photo pixels. The lower limit of 1 keeps a tiny
    // layer from shrinking to nothing.
    return layer
        .scaled(std::max(1, int(small.width() / softness)), std::max(1, int(small.height() / softness)),
            Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The sheet lifts a little off the desk: a soft shadow around it, laid under the page.
QImage dropShadow(QRandomGenerator &rng, const QSize &size, const std::array<QPointF, 4> &corners)
{
    // In pixels of the small layer, so eight times as much in the photo: up to 12 pixels sideways
    // and 4 to 20 downwards.
    const QPointF drop(uniform(rng, -1.5, 1.5), uniform(rng, 0.5, 2.5));
    const int alpha = rng.bounded(40, 110);
    return softLayer(rng, size, [&](QPainter &painter, const QSize &) {
        QPolygonF sheet;
        // The corners are in photo pixels and the layer is an eighth of that size.
        for (const QPointF &p : corners)
            sheet << p / 8 + drop;
        painter.setBrush(QColor(0, 0, 0, alpha));
        painter.drawPolygon(sheet);
    });
}

// Light and shade over everything: a gradient across the photo and, in two of three photos,
// the shadow of the phone or a hand reaching in from a border.
QImage lighting(QRandomGenerator &rng, const QSize &size)
{
    // The ranges do not overlap, so the first end of the gradient is always the brighter one.
    // Multiplied, 120 leaves 120 / 255, about 47 % of the brightness. All random values are drawn
    // here before the layer is painted, even those that the chosen kind of light does not use.
    const int top = rng.bounded(215, 256), low = rng.bounded(120, 215);
    const bool linear = rng.bounded(2);
    // Two points as shares of the layer: both ends of a linear gradient, or only the first as the
    // centre of a radial one.
    const std::array<double, 4> place {uniform(rng, 0, 1), uniform(rng, 0, 1), uniform(rng, 0, 1), uniform(rng, 0, 1)};
    const double reach = uniform(rng, 0.6, 1.2);
    const bool shadow = rng.bounded(3) > 0;
    const int alpha = rng.bounded(30, 90);
    const bool fromBottom = rng.bounded(2);
    // Start along the border, x and y of the tip, and half the width as a share of the length.
    const std::array<double, 4> path {
        uniform(rng, 0, 1), uniform(rng, 0.3, 0.7), uniform(rng, 0.3, 0.8), uniform(rng, 0.08, 0.18)};
    return softLayer(rng, size, [&](QPainter &painter, const QSize &small) {
        const double w = small.width(), h = small.height();
        if (linear) {
            QLinearGradient gradient(QPointF(place[0] * w, place[1] * h), QPointF(place[2] * w, place[3] * h));
            gradient.setColorAt(0, QColor(top, top, top));
            gradient.setColorAt(1, QColor(low, low, low));
            painter.fillRect(QRectF(0, 0, w, h), gradient);
        } else {
            QRadialGradient gradient(QPointF(place[0] * w, place[1] * h), std::max(w, h) * reach);
            gradient.setColorAt(0, QColor(top, top, top));
            gradient.setColorAt(1, QColor(low, low, low));
            painter.fillRect(QRectF(0, 0, w, h), gradient);
        }
        if (!shadow)
            return;
        painter.setBrush(QColor(0, 0, 0, alpha));
        // The start lies 5 % outside the border, so the shadow enters the photo without showing
        // its blunt end.
        const QPointF from = fromBottom ? QPointF(path[0] * w, h * 1.05) : QPointF(w * 1.05, path[0] * h);
        const QPointF to(path[1] * w, path[2] * h);
        const QPointF d = to - from;
        // At right angles to d and just as long, so path[3] scales the width with the length. A
        // shadow 100 long with a share of 0.1 reaches 10 to either side at the start and 8 at the
        // tip.
        const QPointF n(-d.y(), d.x());
        QPainterPath blob;
        blob.moveTo(from + n * path[3]);
        blob.lineTo(to + n * path[3] * 0.8);
        // The control point beyond the tip rounds the end off.
        blob.quadTo(to + d * 0.15, to - n * path[3] * 0.8);
        blob.lineTo(from - n * path[3]);
        blob.closeSubpath();
        painter.drawPath(blob);
    });
}

// A box blur of `radius` pixels along rows, in place.
void blurRows(QImage &image, int radius)
{
    std::vector<int> sums;
    const int width = image.width();
    std::vector<QRgb> copy(static_cast<size_t>(width));
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        // The row is overwritten while the window still needs original values to its left, so they
        // are read from a copy.
        std::copy(row, row + width, copy.begin());
        int r = 0, g = 0, b = 0;
        // Positions outside the row repeat its edge pixel, so borders do not darken and the
        // divisor stays the same everywhere.
        const auto at = [&](int x) { return copy[static_cast<size_t>(std::clamp(x, 0, width - 1))]; };
        // Fills the window for the first pixel; after that each step adds one pixel and drops one,
        // so the cost does not grow with the radius. With radius 1 and values 10, 20, 60 the sums
        // are 40, 90 and 140, giving 13, 30 and 46.
        for (int x = -radius; x <= radius; ++x) {
            r += qRed(at(x));
            g += qGreen(at(x));
            b += qBlue(at(x));
        }
        const int n = 2 * radius + 1;
        for (int x = 0; x < width; ++x) {
            row[x] = qRgb(r / n, g / n, b / n);
            const QRgb out = at(x - radius), in = at(x + radius + 1);
            r += qRed(in) - qRed(out);
            g += qGreen(in) - qGreen(out);
            b += qBlue(in) - qBlue(out);
        }
    }
}

// Columns are blurred by turning the image a quarter, blurring rows and turning it back. Two
// passes turn the flat box into a smoother, tent-shaped blur. A radius below 1 leaves the image as
// it is.
void blur(QImage &image, int radius)
{
    if (radius < 1)
        return;
    for (int pass = 0; pass < 2; ++pass) {
        blurRows(image, radius);
        image = image.transformed(QTransform().rotate(90));
        blurRows(image, radius);
        image = image.transformed(QTransform().rotate(-90));
    }
}

// One row of the truth table. The corners are fractions of the photo, in the order
// projectedCorners() returns them.
struct Written
{
    QString name;
    std::array<QPointF, 4> corners;
    Ground ground;
};

// Runs on several threads at once. It writes no shared data: the generator is its own, seeded with
// the photo's seed, and the file name contains that seed. Drawing goes from the back to the front,
// ground, shadow, page, light, and then come the steps of the camera.
Written photo(quint32 seed, const QString &folder)
{
    QRandomGenerator rng(seed);
    const std::array<QSize, 2> portrait {QSize(3024, 4032), QSize(3000, 4000)};
    QSize size = portrait[static_cast<size_t>(rng.bounded(2))];
    if (rng.bounded(4) == 0)
        size.transpose();
    // Taken from the seed and not from the generator, so consecutive seeds go through all grounds
    // in turn and any run of six has each once.
    const auto kind = static_cast<Ground>(seed % groundNames.size());
    // Wood and cloth every other time at a strong turn and tilt; one page in six across the
    // photo, its long side nearly spanning it.
    const bool steep = (kind == Ground::wood || kind == Ground::cloth) && (seed / groundNames.size()) % 2 == 1;
    const bool wide = !steep && rng.bounded(6) == 0;

    const bool letter = rng.bounded(3) == 0;
    // The page is always drawn upright at this size and only then mapped into the photo. The
    // ratios of height to width are about 1.41 and 1.29.
    const QSize pageSize(1240, letter ? 1604 : 1754);
    QImage scene = ground(rng, kind, size);
    const std::array<QPointF, 4> corners = projectedCorners(rng, QSizeF(pageSize), size, steep, wide);
    QPainter painter(&scene);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Multiplying darkens the ground by the shadow and leaves it alone where the layer is white.
    // The mode goes back to normal before the page, which has to cover the shadow under it.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawImage(QPointF(0, 0), dropShadow(rng, size, corners));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QTransform toPhoto;
    // Corner by corner in the same order as corners; a different order would mirror or twist the
    // page.
    const QPolygonF flat({QPointF(0, 0), QPointF(pageSize.width(), 0), QPointF(pageSize.width(), pageSize.height()),
        QPointF(0, pageSize.height())});
    // Fails when no perspective maps one shape to the other. qFatal then ends the whole program,
    // not just this photo.
    if (!QTransform::quadToQuad(flat, QPolygonF({corners[0], corners[1], corners[2], corners[3]}), toPhoto))
        qFatal("no perspective for seed %u", seed);
    painter.setTransform(toPhoto);
    painter.drawImage(QPointF(0, 0), page(rng, pageSize));
    // The light belongs to the photo and not to the page, so it is drawn in photo pixels again,
    // over page and ground alike.
    painter.resetTransform();
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawImage(QPointF(0, 0), lighting(rng, size));
    // The painter has to let go of the image here, because blur() replaces it with new ones.
    painter.end();

    // A radius of 1 to 3. It comes before the noise, which would otherwise be smoothed away with
    // the picture.
    blur(scene, rng.bounded(1, 4));
    // Sensor noise: grey and a little colour.
    const int sigma = rng.bounded(3, 10);
    // A xorshift generator of its own for the noise, called twice per pixel over some 12 million
    // pixels. Such a generator never leaves zero; the added 1 gives seed 0 a usable start.
    quint32 state = seed * 2654435761U + 1;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int y = 0; y < scene.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(scene.scanLine(y));
        for (int x = 0; x < scene.width(); ++x) {
            const quint32 r = next();
            // Sum of four bytes: roughly normal, mean 510, deviation about 148.
            const int grey = (int((r & 255) + ((r >> 8) & 255) + ((r >> 16) & 255) + (r >> 24)) - 510) * sigma / 148;
            // Evenly spread over about half of sigma either way, from -4 to 3 for sigma 8. It is
            // added to red and taken from blue, which shifts the colour between warm and cool.
            const int tint = (int(next() & 63) - 32) * sigma / 64;
            // qRgb keeps only the low eight bits, so without the limits 260 would wrap round to 4
            // and bright paper would get dark dots.
            row[x] = qRgb(std::clamp(qRed(row[x]) + grey + tint, 0, 255), std::clamp(qGreen(row[x]) + grey, 0, 255),
                std::clamp(qBlue(row[x]) + grey - tint, 0, 255));
        }
    }
    // Padded to at least four digits: seed 7 gives photo-0007.jpg, and larger seeds simply get
    // longer names.
    const QString name = QStringLiteral("photo-%1.jpg").arg(seed, 4, 10, QLatin1Char('0'));
    scene.save(QDir(folder).filePath(name), "JPEG", rng.bounded(70, 91));
    std::array<QPointF, 4> normalized;
    for (size_t i = 0; i < 4; ++i)
        normalized[i] = QPointF(corners[i].x() / size.width(), corners[i].y() / size.height());
    return {name, normalized, kind};
}

} // namespace

int main(int argc, char **argv)
{
    // Needed for the fonts, since text is drawn even though no window is opened.
    QGuiApplication app(argc, argv);
    QString folder;
    int count = 200;
    quint32 first = 1;
    const QStringList arguments = app.arguments();
    // Options are read in pairs of name and value. A last option without a value and unknown names
    // are passed over, and when an option is repeated the last one counts.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--out"))
            folder = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--count"))
            count = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--seed"))
            first = arguments[i + 1].toUInt();
    }
    // The folder is created only once the other checks have passed. A count that is not a number
    // reads as 0 and ends here too.
    if (folder.isEmpty() || count < 1 || !QDir().mkpath(folder)) {
        std::fprintf(stderr, "usage: page_photo_generator --out DIR [--count N] [--seed S]\n");
        return 2;
    }
    std::vector<quint32> seeds;
    for (int i = 0; i < count; ++i)
        seeds.push_back(first + static_cast<quint32>(i));
    // Waits for all photos and returns the results in the order of the seeds, whichever thread
    // finishes first. The wait is also what makes it valid to capture folder by reference.
    const std::vector<Written> written = QtConcurrent::blockingMapped<std::vector<Written>>(
        seeds, [&folder](quint32 seed) { return photo(seed, folder); });
    QFile truth(QDir(folder).filePath(QStringLiteral("truth.tsv")));
    if (!truth.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(truth.fileName()));
        return 1;
    }
    QTextStream out(&truth);
    // The columns must match the order of the corners in Written: top-left, top-right,
    // bottom-right, bottom-left.
    out << "# file\ttlx\ttly\ttrx\ttry\tbrx\tbry\tblx\tbly\tground\n";
    for (const Written &w : written) {
        out << w.name;
        // Five decimals resolve about 0.04 of a pixel on a side of 4032.
        for (const QPointF &p : w.corners)
            out << '\t' << QString::number(p.x(), 'f', 5) << '\t' << QString::number(p.y(), 'f', 5);
        out << '\t' << groundNames[static_cast<size_t>(w.ground)] << '\n';
    }
    std::printf("%d photos in %s\n", count, qPrintable(folder));
    return 0;
}
