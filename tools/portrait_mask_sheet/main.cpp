// Draws a portrait with each mask of its analysis tinted over it, in a grid, into a PNG.
// Usage: portrait_mask_sheet PHOTO OUTPUT.png

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "features/enhancement/portraitretouch/PortraitRetouchService.h"

namespace {

// Analyses one photo and lays the result out as a contact sheet: the plain photo first, then one
// captioned cell for each mask. The photo is scaled to the extent of the analysis and the masks
// are rendered over that same rectangle, because tinted() walks both images pixel by pixel. Cells
// are collected before anything is drawn, since their number decides the height of the sheet.
constexpr int cell = 320;
// Height of the text strip below each square, which makes a row 320 + 28 = 348 pixels high.
constexpr int caption = 28;
constexpr int columns = 4;

// The photo dimmed, the mask's weight painted in `tint` over it.
QImage tinted(const QImage &photo, const QImage &mask, const QColor &tint)
{
    // This format stores each pixel as one QRgb, which the cast of the scan lines below relies on.
    QImage out = photo.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        // Read as one byte per pixel, so the mask must be an 8-bit image at least as large as the
        // photo.
        const uchar *weights = mask.constScanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            // A full weight of 255 becomes 0.9, so a tenth of the dimmed photo still shows through
            // the tint.
            const double w = weights[x] / 255.0 * 0.9;
            const QRgb p = line[x];
            // For a base of 200 and a tint of 255, weight 0 gives 110 and full weight gives 11 +
            // 229.5, cut to 240. The two shares never add up to more than 1, so the result stays
            // within 255 without clamping.
            const auto mix = [w](int base, int colour) { return int(base * 0.55 * (1 - w) + colour * w); };
            line[x] = qRgb(mix(qRed(p), tint.red()), mix(qGreen(p), tint.green()), mix(qBlue(p), tint.blue()));
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: portrait_mask_sheet PHOTO OUTPUT.png\n");
        return 2;
    }
    const QImage photo(QString::fromLocal8Bit(argv[1]));
    if (photo.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    PortraitMasks masks;
    try {
        masks = PortraitRetouchService::analyze(photo, std::nullopt, std::nullopt, true, true);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "analysis failed: %s\n", error.what());
        return 1;
    }
    const QRect all(0, 0, int(masks.extent.width()), int(masks.extent.height()));
    // scaled() ignores the aspect ratio by default, so the copy has exactly the size of the
    // rectangle.
    const QImage analysed = photo.scaled(all.size());
    std::vector<std::pair<QString, QImage>> cells {
        {QStringLiteral("photo"), analysed.convertToFormat(QImage::Format_RGB32)}};
    // Holds pointers into masks, which must therefore outlive this list.
    const std::vector<std::tuple<const char *, const ImageRecipe *, QColor>> shown {
        {"skin", &masks.skin, QColor(255, 120, 60)},
        {"facialSkin", &masks.facialSkin, QColor(255, 160, 40)},
        {"midfaceFoldZone", &masks.midfaceFoldZone, QColor(200, 80, 255)},
        {"underEye", &masks.underEye, QColor(60, 160, 255)},
        {"eyesDetail", &masks.eyesDetail, QColor(40, 230, 255)},
        {"lips", &masks.lips, QColor(255, 40, 120)},
        {"teeth", &masks.teeth, QColor(0, 255, 170)},
        {"cheeksBlush", &masks.cheeksBlush, QColor(255, 90, 160)},
        {"highlightZone", &masks.highlightZone, QColor(255, 250, 120)},
        {"shadowZone", &masks.shadowZone, QColor(110, 170, 255)},
    };
    for (const auto &[name, recipe, tint] : shown)
        cells.emplace_back(QString::fromLatin1(name), tinted(analysed, recipe->renderMask(all), tint));
    // This mask is optional and brings the sheet from 11 cells to 12 when present.
    if (masks.personForeground)
        cells.emplace_back(QStringLiteral("personForeground"),
            tinted(analysed, masks.personForeground->renderMask(all), QColor(80, 255, 120)));

    // Rounds up, so that a partly filled last row still gets its space: 11 cells give (11 + 3) / 4
    // = 3 rows, and a sheet of 1280 by 1044 pixels.
    const int rows = int((cells.size() + columns - 1) / columns);
    QImage sheet(columns * cell, rows * (cell + caption), QImage::Format_RGB32);
    sheet.fill(QColor(28, 28, 30));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(QColor(235, 235, 235));
    for (size_t i = 0; i < cells.size(); ++i) {
        // Cells fill each row from the left: index 5 is column 1 of row 1, at x 320 and y 348.
        const int x = int(i % columns) * cell;
        const int y = int(i / columns) * (cell + caption);
        painter.drawImage(QRect(x + 4, y + 4, cell - 8, cell - 8), cells[i].second);
        // Starts at y + 316, exactly where the picture ends, and leaves 4 pixels before the next
        // row.
        painter.drawText(QRect(x, y + cell - 4, cell, caption), Qt::AlignCenter, cells[i].first);
    }
    painter.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf(
        "faces %d, skin coverage %.3f, face width %.1f\n", masks.faceCount, masks.skinCoverage, masks.faceWidth);
    return 0;
}
