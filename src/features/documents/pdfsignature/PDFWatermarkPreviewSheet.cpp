/*
 * Paints the page picture as a sheet of paper with the watermark and signature over it, and lets
 * the signature be dragged. Page data comes from the `m_page` function and all settings from
 * `m_state`, both read afresh at each use, so a repaint is enough to show a change.
 * `signaturePicture` is the common base of painting, hit testing and dragging, which keeps the
 * area that reacts to the mouse on the picture seen. A drag writes the placement into the state,
 * from where the next paint reads it.
 */
#include "features/documents/pdfsignature/PDFWatermarkPreviewSheet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfsignature/PDFSignatureWatermarkState.h"
#include "features/documents/pdfsignature/PDFWatermarkPreviewGeometry.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

using namespace PDFWatermarkPreviewGeometry;

namespace {

constexpr double captionHeight = 12;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QFont boldFont(double size)
{
    QFont font = ComponentFont::sized(size, QFont::Bold);
    // Sets the size once more, so the font has exactly `size` points, fractions included, whatever
    // `ComponentFont::sized` makes of it.
    font.setPointSizeF(size);
    return font;
}

} // namespace

PDFWatermarkPreviewSheet::PDFWatermarkPreviewSheet(
    PDFSignatureWatermarkState &state, std::function<Page()> page, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_page(std::move(page))
{
    setObjectName(QStringLiteral("pdf-stamp-preview-sheet"));
    setFixedHeight(440);
    // Without tracking, move events arrive just while a button is held.
    setMouseTracking(false);
}

QRectF PDFWatermarkPreviewSheet::sheetRect() const
{
    const QSizeF sheet = sheetSize(size(), m_page().aspect);
    return QRectF(QPointF((width() - sheet.width()) / 2, (height() - sheet.height()) / 2), sheet);
}

// An empty rectangle means that no signature is shown on this page; painting and hit testing both
// test for it.
QRectF PDFWatermarkPreviewSheet::signaturePicture() const
{
    const Page page = m_page();
    const QImage &signature = m_state.signature();
    if (page.picture.isNull()
        || !showsSignature(!signature.isNull(), m_state.signatureOnLastPageOnly(), page.index, page.count))
        return {};
    const QRectF sheet = sheetRect();
    // Pixels divided by the device pixel ratio give the picture's logical size.
    const QSizeF picture = signatureSize(sheet.size(), QSizeF(signature.size()) / signature.devicePixelRatio());
    const QPointF centre = sheet.topLeft() + signatureCentre(sheet.size(), m_state.signaturePlacement());
    // The block is the picture over its caption, centred as a whole.
    const double blockHeight = picture.height() + 2 + captionHeight;
    // The placement marks the centre of the whole block, so the picture lies 7 points higher. With
    // a picture 40 high and a centre at y = 200, the block runs from 173 to 227 and the picture
    // from 173 to 213.
    return QRectF(centre.x() - picture.width() / 2, centre.y() - blockHeight / 2, picture.width(), picture.height());
}

PDFWatermarkLayout PDFWatermarkPreviewSheet::watermarkLayout() const
{
    const Page page = m_page();
    if (page.picture.isNull() || !showsWatermark(m_state.watermark(), m_state.repeatsOnEveryPage(), page.index))
        return {};
    // The size is unknown until the page has been drawn; a portrait page stands in for it.
    const QSizeF points = page.pageSize.isEmpty() ? QSizeF(595, 842) : page.pageSize;
    const PDFStampOptions options = m_state.stampOptions();
    return PDFWatermarkLayout::make(options.watermark, options.relativeFontSize, options.position, points);
}

QRectF PDFWatermarkPreviewSheet::signatureBlock() const
{
    const QRectF picture = signaturePicture();
    if (picture.isEmpty())
        return {};
    // Adds the caption below and widens narrow pictures to 60 points, so that they can still be
    // grabbed: one 40 wide gains 10 on each side.
    return picture.adjusted(
        std::min(0.0, picture.width() / 2 - 30), 0, std::max(0.0, 30 - picture.width() / 2), 2 + captionHeight);
}

// Paints from back to front: panel, shadow, page, border, watermark, signature. Without a page
// picture it ends after the placeholder, so nothing is laid over a missing page.
void PDFWatermarkPreviewSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withAlpha(AppTheme::controlBlue(), 0.15), 1));
    painter.setBrush(withAlpha(AppTheme::mutedInk(), 0.08));
    // Half a point inwards, the outline of width 1 lies wholly inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    const Page page = m_page();
    if (page.picture.isNull()) {
        painter.setPen(AppTheme::mutedInk());
        painter.setFont(ComponentFont::subheadline(page.loading ? QFont::Normal : QFont::DemiBold));
        // Loading takes precedence over the two failures, as neither is known before the drawing
        // ends.
        const QString text = AppLocalization::string(page.loading ? QStringLiteral("wait.preview")
                : page.tooLarge                                   ? QStringLiteral("pdf-stamp.preview.too-large")
                                                                  : QStringLiteral("pdf-stamp.preview.unavailable"));
        if (!page.loading) {
            painter.drawPixmap(QRect(width() / 2 - 20, height() / 2 - 56, 40, 40),
                SystemSymbols::tinted(
                    QStringLiteral("doc.badge.exclamationmark"), 40, AppTheme::mutedInk(), devicePixelRatioF()));
        }
        painter.drawText(rect(), Qt::AlignCenter, text);
        return;
    }

    const QRectF sheet = sheetRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 30));
    painter.drawRoundedRect(sheet.translated(0, 3).adjusted(-2, -2, 2, 2), 8, 8);
    QPainterPath clip;
    clip.addRoundedRect(sheet, 6, 6);
    // The rounded clip is for the page picture alone; restoring removes it before the border, half
    // of which lies outside the sheet's edge.
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(sheet, Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(sheet, page.picture);
    painter.restore();
    painter.setPen(QPen(QColor(0, 0, 0, 20), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(sheet, 6, 6);

    // The watermark.
    if (showsWatermark(m_state.watermark(), m_state.repeatsOnEveryPage(), page.index)) {
        const QString text = m_state.watermark().trimmed();
        QColor color = PDFWatermarkColors::color(m_state.watermarkColor());
        // Opacity is limited because setAlphaF accepts values from 0 to 1.
        color.setAlphaF(float(std::clamp(m_state.watermarkOpacity(), 0.0, 1.0)));
        painter.save();
        painter.setClipRect(sheet);
        painter.setPen(color);
        switch (m_state.watermarkPosition()) {
        case PDFWatermarkPosition::center:
        case PDFWatermarkPosition::topLeft:
        case PDFWatermarkPosition::bottomRight: {
            // The exported page's layout, scaled from the page's points to the sheet.
            const QSizeF points = page.pageSize.isEmpty() ? QSizeF(595, 842) : page.pageSize;
            painter.translate(sheet.topLeft());
            // From here on the painter counts in page points: a sheet 294 wide for a page of 595
            // scales by about 0.494. Lines break as they do at full page size, and the minimum of
            // 8 points in `fontSize` plays no part.
            painter.scale(sheet.width() / points.width(), sheet.height() / points.height());
            watermarkLayout().draw(painter);
            break;
        }
        case PDFWatermarkPosition::tile: {
            painter.setFont(boldFont(tileFontSize(m_state.watermarkSize(), sheet.size())));
            // On a sheet of 300 × 420 the gaps are 45 across and 50.4 down. Copies of 80 × 16 then
            // have their centres at -125, 0 and 125 across and at ±33.2 and ±99.6 down, measured
            // from the sheet's centre.
            const double rowStep = std::max(16.0, 0.12 * sheet.height());
            const double columnStep = std::max(20.0, 0.15 * sheet.width());
            const QSizeF copy = painter.fontMetrics().size(Qt::TextSingleLine, text);
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < 3; ++column) {
                    const QPointF centre = sheet.center()
                        + QPointF((column - 1) * (copy.width() + columnStep), (row - 1.5) * (copy.height() + rowStep));
                    // Each copy needs its own save and restore, or the shifts and turns would add
                    // up from one to the next.
                    painter.save();
                    painter.translate(centre);
                    painter.rotate(-30);
                    painter.drawText(
                        QRectF(QPointF(-copy.width() / 2, -copy.height() / 2), copy), Qt::AlignCenter, text);
                    painter.restore();
                }
            }
            break;
        }
        }
        painter.restore();
    }

    // The signature with its dashed frame and caption.
    const QRectF picture = signaturePicture();
    if (!picture.isEmpty()) {
        painter.drawImage(picture, m_state.signature());
        QPen dash(withAlpha(AppTheme::teal(), 0.8), 1.5, Qt::CustomDashLine);
        // Dash lengths count in pen widths, so dividing by 1.5 gives dashes of 4 points and gaps
        // of 3.
        dash.setDashPattern({4 / 1.5, 3 / 1.5});
        painter.setPen(dash);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(picture.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        const QString caption = AppLocalization::string(QStringLiteral("pdf-stamp.preview.draggable"));
        QFont font = ComponentFont::sized(8, QFont::Medium);
        painter.setFont(font);
        // The 18 extra points hold the icon and the margins: the text begins 13 from the left,
        // after a margin of 4, the icon of 7 and a gap of 2, and ends 4 before the right edge.
        const double captionWidth = painter.fontMetrics().horizontalAdvance(caption) + 8 + 10;
        const QRectF pill(picture.center().x() - captionWidth / 2, picture.bottom() + 2, captionWidth, captionHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(AppTheme::teal(), 0.85));
        painter.drawRoundedRect(pill, captionHeight / 2, captionHeight / 2);
        painter.drawPixmap(QRectF(pill.left() + 4, pill.top() + 2.5, 7, 7).toRect(),
            SystemSymbols::tinted(
                QStringLiteral("arrow.up.and.down.and.arrow.left.and.right"), 7, Qt::white, devicePixelRatioF()));
        painter.setPen(Qt::white);
        painter.drawText(pill.adjusted(13, 0, -4, 0), Qt::AlignCenter, caption);
    }
}

void PDFWatermarkPreviewSheet::mousePressEvent(QMouseEvent *event)
{
    // `m_pressedAt` is set for a left press on the block alone; moves that began elsewhere are
    // ignored because it is empty.
    if (event->button() == Qt::LeftButton && signatureBlock().contains(event->position()))
        m_pressedAt = event->position();
}

void PDFWatermarkPreviewSheet::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressedAt)
        return;
    // A drag starts after 10 points; a click without movement changes nothing.
    if (!m_dragging && QLineF(*m_pressedAt, event->position()).length() < 10)
        return;
    // Once set, the distance is no longer tested, so a drag can also end close to where it began.
    m_dragging = true;
    const QRectF sheet = sheetRect();
    const QRectF picture = signaturePicture();
    // The pointer is made relative to the sheet and becomes the new centre; the offset at which
    // the picture was grabbed is not kept. `dragged` holds the picture within the sheet's edges.
    m_state.setSignaturePlacement(dragged(event->position() - sheet.topLeft(), sheet.size(), picture.size()));
    update();
}

void PDFWatermarkPreviewSheet::mouseReleaseEvent(QMouseEvent *)
{
    // Nothing is left to store here, since each move has already written its placement. Both
    // values are cleared together so that the next press has to cover the 10 points again.
    m_pressedAt.reset();
    m_dragging = false;
}
