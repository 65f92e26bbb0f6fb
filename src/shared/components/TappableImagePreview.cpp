/*
 * Showing or resizing the preview asks ResultFileStore for a picture, and the callback stores the
 * answer and repaints. Having a picture is the gate for the rest: painting, hit testing and
 * opening the sheet stop early without one. The requested bound only grows, so a preview made
 * smaller goes on using the picture it has.
 */
#include "shared/components/TappableImagePreview.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/components/MacResultQuickLookSheet.h"
#include "shared/components/ResultFileStore.h"

namespace {

constexpr int imageBadgeGlyph = 11;
constexpr int badgePadding = 8;
constexpr int badgeInset = 8;

} // namespace

TappableImagePreview::TappableImagePreview(
    const QString &path, ResultImagePreview::ContentMode contentMode, QWidget *parent)
    : QAbstractButton(parent)
    , m_path(path)
    , m_mode(contentMode)
{
    setObjectName(QStringLiteral("tappable-image-preview"));
    setAccessibleName(AppLocalization::string(QStringLiteral("result.open-preview")));
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &TappableImagePreview::openSheet);
}

TappableImagePreview::~TappableImagePreview()
{
    // The sheet is a child of the window, not of this preview, so it would outlive the preview if
    // it were not closed here.
    if (m_sheet)
        m_sheet->close();
}

void TappableImagePreview::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

bool TappableImagePreview::usesTransparencyBackdrop() const
{
    // Only the suffix of the file name decides, in either letter case; the contents are not looked
    // at.
    return QFileInfo(m_path).suffix().toLower() == QLatin1String("png");
}

void TappableImagePreview::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    requestPicture();
}

void TappableImagePreview::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    if (isVisible())
        requestPicture();
}

void TappableImagePreview::requestPicture()
{
    if (size().isEmpty())
        return;
    // Filling shows only part of the picture: decode it larger so the part stays sharp.
    const qreal factor = m_mode == ResultImagePreview::ContentMode::fill ? 2.0 : 1.0;
    const QSize bound = ResultFileStore::pictureBound(QSizeF(size()) * factor, devicePixelRatioF());
    // A bound no wider than the largest one so far brings no new request: after a width of 400,
    // 300 is skipped and 500 goes out.
    if (m_requestedBound.isValid() && bound.width() <= m_requestedBound.width())
        return;
    m_requestedBound = bound;
    const QString path = m_path;
    ResultFileStore::shared().picture(path, bound, this, [this, path](const QImage &picture) {
        // Answers may come in any order: keep the largest picture of this file.
        if (path != m_path || picture.isNull())
            return;
        // Pixel counts are compared in 64 bits because width times height can exceed an int. A 400
        // by 300 answer that comes after an 800 by 600 one is dropped, and so is one of equal
        // count.
        if (hasPicture()
            && qint64(picture.width()) * picture.height() <= qint64(m_picture.width()) * m_picture.height())
            return;
        m_picture = picture;
        setCursor(Qt::PointingHandCursor);
        update();
    });
}

bool TappableImagePreview::hitButton(const QPoint &position) const
{
    return hasPicture() && QAbstractButton::hitButton(position);
}

void TappableImagePreview::openSheet()
{
    // A key press reaches `clicked` without going through hitButton, so the picture is checked
    // again here. A sheet that still exists keeps a second one from opening.
    if (!hasPicture() || m_sheet)
        return;
    m_previewingImage = ImagePreviewSheetItem {m_path};
    auto *sheet = new MacResultQuickLookSheet({m_path}, window());
    // Closing deletes the sheet, which turns the QPointer m_sheet null, so a later click can open
    // a new one.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this] { m_previewingImage.reset(); });
    m_sheet = sheet;
    sheet->open();
}

void TappableImagePreview::paintEvent(QPaintEvent *)
{
    if (!hasPicture())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    if (m_cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(area, m_cornerRadius, m_cornerRadius);
        painter.setClipPath(clip);
    }
    ResultImagePreview::paint(painter, area, m_picture, usesTransparencyBackdrop(), m_mode);

    // The badge is 11 + 2 * 8 = 27 across; in a 200 by 150 preview its corner is at (165, 115),
    // which leaves 8 free on the right and below.
    const int diameter = imageBadgeGlyph + 2 * badgePadding;
    const QRectF badge(width() - badgeInset - diameter, height() - badgeInset - diameter, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawEllipse(badge);
    painter.drawPixmap(QPointF(badge.left() + badgePadding, badge.top() + badgePadding),
        SystemSymbols::tinted(
            QStringLiteral("arrow.up.left.and.arrow.down.right"), imageBadgeGlyph, Qt::white, devicePixelRatioF()));
    if (hasFocus()) {
        // The rounded clip would trim the focus ring, so it is lifted first. The ring is 2 wide
        // and inset by 1, so its stroke ends at the widget's edge.
        painter.setClipping(false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), m_cornerRadius, m_cornerRadius);
    }
}

#include "moc_TappableImagePreview.cpp"
