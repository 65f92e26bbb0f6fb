/*
 * Works out where cards lie on an A4 sheet and paints watermark text over them, keeping no state
 * between calls. For each card cardRect gets a size from normalizedSize, takes the dragged centre
 * or a grid place, and holds that centre on the sheet. The rectangles are fractions of the sheet,
 * and exceedsPage and overlaps test lists of them. The kinds and outputs also have raw strings and
 * translated titles.
 */
#include "features/documents/scan/IDDocumentLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "core/localization/AppLocalization.h"

namespace IDLayoutDocumentKinds {

// fromRawValue searches by these strings, so each kind needs one of its own.
QString rawValue(IDLayoutDocumentKind kind)
{
    switch (kind) {
    case IDLayoutDocumentKind::estimate:
        return QStringLiteral("estimate");
    case IDLayoutDocumentKind::identityCard:
        return QStringLiteral("identityCard");
    case IDLayoutDocumentKind::passport:
        return QStringLiteral("passport");
    case IDLayoutDocumentKind::household:
        return QStringLiteral("household");
    case IDLayoutDocumentKind::custom:
        return QStringLiteral("custom");
    }
    return {};
}

std::optional<IDLayoutDocumentKind> fromRawValue(const QString &value)
{
    // The match is exact, including case: "identityCard" is found, "identitycard" gives nullopt. A
    // new kind has to be added to `all` as well, or it is never found here.
    for (const IDLayoutDocumentKind kind : all) {
        if (rawValue(kind) == value)
            return kind;
    }
    return std::nullopt;
}

QString title(IDLayoutDocumentKind kind)
{
    // "scan.id.kind." and the raw value, spelled out whole.
    switch (kind) {
    case IDLayoutDocumentKind::estimate:
        return AppLocalization::string(QStringLiteral("scan.id.kind.estimate"));
    case IDLayoutDocumentKind::identityCard:
        return AppLocalization::string(QStringLiteral("scan.id.kind.identityCard"));
    case IDLayoutDocumentKind::passport:
        return AppLocalization::string(QStringLiteral("scan.id.kind.passport"));
    case IDLayoutDocumentKind::household:
        return AppLocalization::string(QStringLiteral("scan.id.kind.household"));
    case IDLayoutDocumentKind::custom:
        return AppLocalization::string(QStringLiteral("scan.id.kind.custom"));
    }
    return {};
}

} // namespace IDLayoutDocumentKinds

namespace IDScanOutputs {

QString rawValue(IDScanOutput output)
{
    return output == IDScanOutput::image ? QStringLiteral("image") : QStringLiteral("onePagePDF");
}

QString title(IDScanOutput output)
{
    return AppLocalization::string(output == IDScanOutput::image ? QStringLiteral("scan.output.image")
                                                                 : QStringLiteral("scan.output.one-page-pdf"));
}

} // namespace IDScanOutputs

namespace IDLayoutPhysicalSize {

QSizeF normalizedSize(const QSizeF &imageSize, IDLayoutDocumentKind kind, double customLongSide, double scale)
{
    // Any side below 1 is raised to 1, which rules out division by zero. Pass sizes in pixels:
    // fractions such as 0.8 by 0.4 would come out as a square.
    const double r = std::max(imageSize.width(), 1.0) / std::max(imageSize.height(), 1.0);
    // The aspect as long side over short side, at least 1 either way up: 600 by 800 gives r = 0.75
    // and a = 1.33.
    const double a = std::max(r, 1 / r);
    double longSide = 0;
    double shortSide = 0;
    // The largest card of the image's aspect inside a box, long side along the box's long side.
    const auto fitBox = [&](double boxLong, double boxShort) {
        // Tries the full long side first and falls back to the full short side. In the 85.6 by 54
        // box, a = 2 gives a short side of 42.8, which fits, so the card is 85.6 by 42.8. With a =
        // 4/3 it would be 64.2, so the short side becomes 54 and the long one 72.
        shortSide = boxLong / a;
        if (shortSide < boxShort) {
            longSide = std::min(boxLong, a * shortSide);
        } else {
            shortSide = boxShort;
            longSide = std::min(boxShort * a, boxLong);
        }
    };
    // A free card: the long side given, the short one from the aspect.
    const auto freeLong = [&](double l) {
        shortSide = std::min(l / a, l);
        longSide = std::min(l, a * shortSide);
    };
    switch (kind) {
    case IDLayoutDocumentKind::identityCard:
        fitBox(85.6, 54);
        break;
    case IDLayoutDocumentKind::passport:
        fitBox(125, 88);
        break;
    case IDLayoutDocumentKind::household:
        // In a square box the long side comes out as 140 for every aspect.
        fitBox(140, 140);
        break;
    case IDLayoutDocumentKind::custom:
        // Used as passed; clampedLongSide is a separate step for the caller.
        freeLong(customLongSide);
        break;
    case IDLayoutDocumentKind::estimate:
        freeLong(defaultCustomLongSide);
        break;
    }
    // Turns the card back to the image's orientation; a square image counts as landscape.
    const double width = r >= 1 ? longSide : shortSide;
    const double height = r >= 1 ? shortSide : longSide;
    // Each axis is divided by its own sheet side, so the fractions do not keep the card's aspect:
    // 85.6 by 54 mm becomes about 0.408 by 0.182. The scale comes after the fit and can push a
    // card past its box or the sheet.
    return QSizeF(width * scale / sheetWidthMM, height * scale / sheetHeightMM);
}

double clampedLongSide(double millimetres)
{
    return std::clamp(millimetres, minimumLongSide, maximumLongSide);
}

} // namespace IDLayoutPhysicalSize

namespace IDSheetLayout {

namespace {

constexpr double gridMargin = 0.04;
constexpr double gridSpan = 0.92;

// The centre along one axis for a card of `extent`: on the sheet when it fits, else the middle.
double heldOnSheet(double centre, double extent)
{
    // For an extent above 1 the two limits below would cross. For 0.4 they are 0.2 and 0.8, so a
    // centre of 0.95 is moved to 0.8.
    if (extent > 1)
        return 0.5;
    return std::min(std::max(centre, extent / 2), 1 - extent / 2);
}

} // namespace

QPointF defaultCentre(int index, int count)
{
    const int columns = count >= 4 ? 2 : 1;
    // Rounds up, so five cards in two columns take three rows. Card 3 of those five is in column
    // 1, row 1, and its centre is (0.73, 0.5).
    const int rows = (count + columns - 1) / columns;
    const double cellWidth = gridSpan / columns;
    const double cellHeight = gridSpan / std::max(rows, 1);
    const int column = index % columns;
    const int row = index / columns;
    return QPointF(gridMargin + (column + 0.5) * cellWidth, gridMargin + (row + 0.5) * cellHeight);
}

QRectF cardRect(const QList<IDLayoutCard> &cards, int index)
{
    const IDLayoutCard &card = cards.at(index);
    const QSizeF size
        = IDLayoutPhysicalSize::normalizedSize(card.imageSize, card.kind, card.customLongSide, card.scale);
    // A card that was not dragged depends on the number of cards: adding a fourth switches the
    // grid to two columns and moves it. A dragged centre is held to the sheet anew on each call,
    // and the stored position is not changed.
    const QPointF centre = card.position.value_or(defaultCentre(index, int(cards.size())));
    const double x = heldOnSheet(centre.x(), size.width());
    const double y = heldOnSheet(centre.y(), size.height());
    return QRectF(x - size.width() / 2, y - size.height() / 2, size.width(), size.height());
}

QList<QRectF> cardRects(const QList<IDLayoutCard> &cards)
{
    QList<QRectF> rects;
    rects.reserve(cards.size());
    for (int index = 0; index < cards.size(); ++index)
        rects.append(cardRect(cards, index));
    return rects;
}

bool exceedsPage(const QList<QRectF> &rects)
{
    // A side of exactly 1 still fits, the same limit heldOnSheet uses.
    return std::any_of(rects.begin(), rects.end(), [](const QRectF &r) { return r.width() > 1 || r.height() > 1; });
}

bool overlaps(const QList<QRectF> &rects)
{
    for (int i = 0; i < rects.size(); ++i) {
        for (int j = i + 1; j < rects.size(); ++j) {
            // Cards that merely share an edge do not count as overlapping.
            if (rects.at(i).intersects(rects.at(j)))
                return true;
        }
    }
    return false;
}

} // namespace IDSheetLayout

namespace IDWatermark {

QString trimmed(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

QColor colour(double opacity)
{
    QColor red = QColor::fromRgbF(1.0f, 0.23f, 0.19f);
    // setAlphaF takes values from 0 to 1, so others are held to that range first.
    red.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return red;
}

void draw(QPainter &painter, const QRectF &card, const QString &text, const IDWatermarkSettings &settings)
{
    const QString shown = text.trimmed();
    if (shown.isEmpty() || card.isEmpty())
        return;
    painter.save();
    // Set before the painter is moved and turned, so the clip is the upright card. Intersecting
    // keeps any clip the caller has set.
    painter.setClipRect(card, Qt::IntersectClip);
    painter.translate(
        card.x() + card.width() * settings.position.x(), card.y() + card.height() * settings.position.y());
    // Turns around the point just moved to. Positive angles run clockwise, so -30 makes the text
    // rise to the right.
    painter.rotate(settings.angleDegrees);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setBold(true);
    // The size follows the shorter side, so it is the same for a card on its side: 500 by 300 at
    // 0.11 gives 33. Qt needs a pixel size above 0, hence the minimum of 1 for tiny cards.
    font.setPixelSize(std::max(1, int(std::lround(std::min(card.width(), card.height()) * settings.fontScale))));
    painter.setFont(font);
    painter.setPen(colour(settings.opacity));
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(shown);
    const double height = metrics.height();
    // The box is centred on the origin, which puts the middle of the text at the chosen position.
    painter.drawText(QRectF(-width / 2, -height / 2, width, height), Qt::AlignCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

} // namespace IDWatermark
