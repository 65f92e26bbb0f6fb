#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

// What an ID card is, by its printed size.
enum class IDLayoutDocumentKind { estimate, identityCard, passport, household, custom };

namespace IDLayoutDocumentKinds {
inline constexpr IDLayoutDocumentKind all[] = {IDLayoutDocumentKind::estimate, IDLayoutDocumentKind::identityCard,
    IDLayoutDocumentKind::passport, IDLayoutDocumentKind::household, IDLayoutDocumentKind::custom};
QString rawValue(IDLayoutDocumentKind kind);
std::optional<IDLayoutDocumentKind> fromRawValue(const QString &rawValue);
// "scan.id.kind.<raw value>", looked up on every call.
QString title(IDLayoutDocumentKind kind);
} // namespace IDLayoutDocumentKinds

// The file an ID sheet is exported as.
enum class IDScanOutput { image, onePagePDF };

namespace IDScanOutputs {
inline constexpr IDScanOutput all[] = {IDScanOutput::image, IDScanOutput::onePagePDF};
QString rawValue(IDScanOutput output);
QString title(IDScanOutput output);
} // namespace IDScanOutputs

// Where the watermark text sits on every card; position in fractions of the card.
struct IDWatermarkSettings
{
    QPointF position {0.5, 0.5};
    double fontScale = 0.11;
    double angleDegrees = -30;
    double opacity = 0.35;

    bool operator==(const IDWatermarkSettings &) const = default;
};

// Card sizes and places on the A4 portrait sheet, in fractions of the sheet
// (x: 1 = 210 mm, y: 1 = 297 mm, y down).
namespace IDLayoutPhysicalSize {

inline constexpr double sheetWidthMM = 210;
inline constexpr double sheetHeightMM = 297;
inline constexpr double defaultCustomLongSide = 125;
inline constexpr double minimumLongSide = 10;
inline constexpr double maximumLongSide = 1000;

// The printed size of a card showing an image of `imageSize` (only its aspect counts; a zero
// side counts as 1), times `scale`. `customLongSide` (mm) is read for `custom` only.
QSizeF normalizedSize(const QSizeF &imageSize, IDLayoutDocumentKind kind, double customLongSide, double scale);

// The long side a user entered, held to 10 ... 1000 mm.
double clampedLongSide(double millimetres);

} // namespace IDLayoutPhysicalSize

// One card of the sheet as the layout knows it.
struct IDLayoutCard
{
    QSizeF imageSize;
    IDLayoutDocumentKind kind = IDLayoutDocumentKind::estimate;
    double customLongSide = IDLayoutPhysicalSize::defaultCustomLongSide;
    double scale = 1.0;
    // The centre the user dragged the card to, unclamped; none means its grid place.
    std::optional<QPointF> position;
};

namespace IDSheetLayout {

// The grid centre of card `index` among `count`.
QPointF defaultCentre(int index, int count);
// The rectangle card `index` of `cards` is drawn and exported in: its printed size around its
// centre, held on the sheet along each axis it fits, centred along an axis it does not.
QRectF cardRect(const QList<IDLayoutCard> &cards, int index);
QList<QRectF> cardRects(const QList<IDLayoutCard> &cards);
// Some card is wider or taller than the sheet.
bool exceedsPage(const QList<QRectF> &rects);
// Some two cards intersect.
bool overlaps(const QList<QRectF> &rects);

} // namespace IDSheetLayout

namespace IDWatermark {

// `text` without leading and trailing white space; empty means no watermark.
QString trimmed(const std::optional<QString> &text);
// Draws the watermark over the card in `card` (painter units), clipped to the card. Nothing
// for blank text. The sheet preview, the watermark preview and the export all draw through it.
void draw(QPainter &painter, const QRectF &card, const QString &text, const IDWatermarkSettings &settings);
// The red of the text at the settings' opacity.
QColor colour(double opacity);

} // namespace IDWatermark
