/*
 * Paints a fixed-height rounded frame with the background of the current style and the cut-out on
 * top. The setters store a value and ask for a repaint, so the painting works from the three
 * stored members alone. paintEvent lays down shadow, background, cut-out and outline in that
 * order; placed works out where a picture goes, covering the frame for the photo and fitting
 * inside it for the cut-out.
 */
#include "features/enhancement/backgroundreplacement/BackgroundLivePreview.h"

#include <algorithm>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "core/localization/AppLocalization.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/SoftShadow.h"
#include "shared/components/TransparencyCheckerboard.h"

namespace {

constexpr qreal previewCornerRadius = 16;
// Room below the frame for its shadow (radius 8, 4 down).
constexpr int shadowRoom = 12;

// `size` scaled to fit in (`cover` false) or to cover `area`, centred on it.
QRectF placed(const QSizeF &size, const QRectF &area, bool cover)
{
    // An empty size would divide by zero below.
    if (size.isEmpty())
        return {};
    const qreal across = area.width() / size.width();
    const qreal down = area.height() / size.height();
    // In a 400 x 260 area an 800 x 600 picture gives 0.5 across and 0.433 down: covering takes 0.5
    // and draws 400 x 300, fitting takes 0.433 and draws about 347 x 260. A covering picture can
    // overhang the area, so the caller has to clip.
    const qreal scale = cover ? std::max(across, down) : std::min(across, down);
    const QSizeF drawn = size * scale;
    return {area.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn};
}

} // namespace

BackgroundLivePreview::BackgroundLivePreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("background-replacement-live-preview"));
    setAccessibleName(AppLocalization::string(QStringLiteral("background-replacement.live-preview")));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(previewHeight + shadowRoom);
}

void BackgroundLivePreview::setStyle(BackgroundStyle style)
{
    m_style = style;
    // Only schedules a paint; Qt merges several updates, so setting style and pictures in a row
    // paints once.
    update();
}

void BackgroundLivePreview::setCutout(const QImage &cutout)
{
    m_cutout = cutout;
    update();
}

void BackgroundLivePreview::setPhoto(const QImage &photo)
{
    m_photo = photo;
    update();
}

QRectF BackgroundLivePreview::frameRect() const
{
    return {0, 0, qreal(width()), qreal(previewHeight)};
}

QSize BackgroundLivePreview::sizeHint() const
{
    return {400, previewHeight + shadowRoom};
}

void BackgroundLivePreview::paintBackground(QPainter &painter, const QRectF &area) const
{
    const BackgroundReplacement model = BackgroundStyles::replacementModel(m_style);
    switch (m_style) {
    case BackgroundStyle::transparent:
        TransparencyCheckerboard::paint(painter, area);
        return;
    case BackgroundStyle::white:
    case BackgroundStyle::blue:
    case BackgroundStyle::red:
        painter.fillRect(area, model.color);
        return;
    case BackgroundStyle::gradient: {
        // On screen the gradient runs from top to bottom.
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        gradient.setColorAt(0, model.color);
        gradient.setColorAt(1, model.endColor);
        painter.fillRect(area, gradient);
        return;
    }
    case BackgroundStyle::photo:
        break;
    }
    // Reached by the photo style alone, since the other cases return.
    if (!m_photo.isNull()) {
        painter.drawImage(placed(m_photo.size(), area, true), m_photo);
        return;
    }
    QColor grey = Qt::gray;
    grey.setAlphaF(0.2f);
    painter.fillRect(area, grey);
    painter.setPen(AppTheme::mutedInk());
    painter.setFont(ComponentFont::sized(12));
    painter.drawText(
        area, Qt::AlignCenter, AppLocalization::string(QStringLiteral("background-replacement.photo-placeholder")));
}

void BackgroundLivePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = frameRect();
    // Drawn before the clip is set, as the shadow falls outside the frame.
    SoftShadow::paint(painter, frame, previewCornerRadius, QColor(0, 0, 0, 15), 8, QPointF(0, 4));
    QPainterPath shape;
    shape.addRoundedRect(frame, previewCornerRadius, previewCornerRadius);
    painter.save();
    painter.setClipPath(shape);
    paintBackground(painter, frame);
    if (!m_cutout.isNull())
        painter.drawImage(placed(m_cutout.size(), frame, false), m_cutout);
    // Lifts the clip, which would cut off the outer half of the 1 wide outline.
    painter.restore();
    QColor outline = AppTheme::ink();
    outline.setAlphaF(0.1f);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

#include "moc_BackgroundLivePreview.cpp"
