#include "features/organization/photoreview/HighResolutionPhotoRow.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/PhotoLibraryThumbnail.h"
#include "shared/photoreview/PhotoReviewScreenParts.h"
#include "features/organization/photoreview/PhotoRowButtons.h"
#include "shared/photoreview/QualitySelectableRow.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/DateFormatter.h"
#include "platform/format/DecimalFormatter.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

namespace {

const QColor red(255, 59, 48);
constexpr int highResolutionRowCornerRadius = 14;
constexpr int spacing = 12;

} // namespace

HighResolutionPhotoRow::HighResolutionPhotoRow(PhotoLibraryIndex *index, Values values, QWidget *parent)
    : QWidget(parent)
    , m_values(std::move(values))
{
    setObjectName(QStringLiteral("high-resolution-row"));
    setFixedHeight(height);
    const PhotoRowButtons buttons
        = PhotoRowButtons::make(this, index, m_values.photo.id, m_values.preview, m_values.action);
    m_preview = buttons.preview;
    m_select = buttons.select;
    m_thumbnail = buttons.thumbnail;
    m_badge = buttons.badge;
    m_badge->installEventFilter(this);
    QStringList spoken;
    if (m_values.isSelected)
        spoken.append(AppLocalization::string(QStringLiteral("photo-review.status.delete")));
    if (!buttons.fileName.isEmpty())
        spoken.append(buttons.fileName);
    spoken.append(dimensionText(m_values.photo, DateFormatter::systemTimeLocaleName()));
    for (const QString &part : {sizeText(m_values.photo), dateText(m_values.photo)})
        if (!part.isEmpty())
            spoken.append(part);
    buttons.describe(spoken, m_values.isSelected, dateText(m_values.photo));
}

QString HighResolutionPhotoRow::dimensionText(const HighResolutionPhoto &photo, const QString &localeName)
{
    const QString megapixels
        = DecimalFormatter::fixedFraction(double(photo.width * photo.height) / 1'000'000.0, 1, localeName);
    return AppLocalization::format(
        QStringLiteral("high-resolution.dimension.format"), {photo.width, photo.height, megapixels});
}

QString HighResolutionPhotoRow::sizeText(const HighResolutionPhoto &photo)
{
    return photo.byteCount > 0 ? ByteCountFormatter::string(photo.byteCount, AppLocalization::selectedLocale())
                               : QString();
}

QString HighResolutionPhotoRow::dateText(const HighResolutionPhoto &photo)
{
    return photo.creationDate
        ? DateFormatter::mediumDate(photo.creationDate->toLocalTime().date(), DateFormatter::systemTimeLocaleName())
        : QString();
}

void HighResolutionPhotoRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PhotoRowButtons {m_preview, m_select, m_thumbnail, m_badge, {}}.place(
        rect(), thumbnailSide, spacing, highResolutionRowCornerRadius);
}

bool HighResolutionPhotoRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_badge && event->type() == QEvent::Paint) {
        QPainter painter(m_badge);
        if (!m_thumbnail)
            QualitySelectableRow::paintThumbnail(painter, m_badge->rect(), QImage(), devicePixelRatioF());
        else
            QualitySelectableRow::paintMagnifier(painter, m_badge->rect(), devicePixelRatioF());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HighResolutionPhotoRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ratio = devicePixelRatioF();
    const QRect area = m_select->geometry();
    const bool selected = m_values.isSelected;
    const int markSide = 22;
    const QRect mark(area.right() - markSide + 1, area.center().y() - markSide / 2, markSide, markSide);
    painter.drawPixmap(mark,
        SystemSymbols::tinted(selected ? QStringLiteral("trash.circle.fill") : QStringLiteral("circle"), markSide,
            selected ? red : AppTheme::mutedInk(), ratio));

    const QFont caption2 = ComponentFont::sized(11, QFont::DemiBold);
    const QFont subheadline = ComponentFont::subheadline(QFont::DemiBold);
    const QFont footnote = ComponentFont::footnote();
    const int lineOne = std::max(QFontMetrics(subheadline).height(), QFontMetrics(caption2).height() + 4);
    const int lineTwo = QFontMetrics(footnote).height();
    const int top = area.center().y() - (lineOne + 3 + lineTwo) / 2;
    const int right = mark.left() - spacing;
    int x = area.left();
    if (selected) {
        const QString badge = AppLocalization::string(QStringLiteral("photo-review.status.delete"));
        const QFontMetrics metrics(caption2);
        const QRect box(x, top + lineOne / 2 - metrics.height() / 2 - 2, metrics.horizontalAdvance(badge) + 12,
            metrics.height() + 4);
        QColor fill = red;
        fill.setAlphaF(0.12f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
        painter.setFont(caption2);
        painter.setPen(red);
        painter.drawText(box, Qt::AlignCenter, badge);
        x = box.right() + 1 + 6;
    }
    painter.setFont(subheadline);
    painter.setPen(AppTheme::ink());
    painter.drawText(QRect(x, top, std::max(0, right - x), lineOne), Qt::AlignLeft | Qt::AlignVCenter,
        dimensionText(m_values.photo, DateFormatter::systemTimeLocaleName()));
    x = area.left();
    const int second = top + lineOne + 3;
    if (const QString size = sizeText(m_values.photo); !size.isEmpty()) {
        const QFont medium = ComponentFont::footnote(QFont::Medium);
        painter.setFont(medium);
        painter.setPen(PhotoReviewScreenParts::accent());
        const int width = QFontMetrics(medium).horizontalAdvance(size);
        painter.drawText(QRect(x, second, width, lineTwo), Qt::AlignLeft | Qt::AlignVCenter, size);
        x += width + 8;
    }
    if (const QString date = dateText(m_values.photo); !date.isEmpty()) {
        painter.setFont(footnote);
        painter.setPen(AppTheme::mutedInk());
        painter.drawText(QRect(x, second, std::max(0, right - x), lineTwo), Qt::AlignLeft | Qt::AlignVCenter, date);
    }
}

#include "moc_HighResolutionPhotoRow.cpp"
