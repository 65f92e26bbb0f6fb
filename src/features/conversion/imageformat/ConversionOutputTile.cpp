#include "features/conversion/imageformat/ConversionOutputTile.h"

#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

#include "features/conversion/imageformat/ImageConversionResultSummary.h"
#include "features/conversion/imageformat/MutedInk.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PDFPreview.h"
#include "shared/components/RoundedPreviewFrame.h"
#include "shared/components/TappableImagePreview.h"

namespace {

constexpr int cornerRadius = 12;
constexpr int badgeInset = 6;

// The light rounded backdrop behind a picture.
const QString backdropStyle = QStringLiteral("background: rgba(255, 255, 255, 178); border-radius: 12px;");

QFont caption2(QFont::Weight weight = QFont::Normal)
{
    return ComponentFont::sized(11, weight);
}

} // namespace

ConversionOutputTile::PreviewKind ConversionOutputTile::previewKind(const QString &path)
{
    if (ImageConversionResultSummary {path}.formatBadge() == QLatin1String("PDF"))
        return PreviewKind::pdf;
    QImageReader reader(path);
    return reader.canRead() ? PreviewKind::image : PreviewKind::symbol;
}

ConversionOutputTile::ConversionOutputTile(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
    , m_kind(previewKind(path))
{
    setObjectName(QStringLiteral("image-format.output-tile"));
    const ImageConversionResultSummary summary {path};

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_preview = makePreview();
    column->addWidget(m_preview);

    m_size = new QLabel(summary.fileSizeText(), this);
    m_size->setObjectName(QStringLiteral("image-format.output-size"));
    m_size->setTextFormat(Qt::PlainText);
    m_size->setFont(caption2());
    setMutedInk(m_size);
    column->addWidget(m_size);

    m_badge = new QLabel(summary.formatBadge(), this);
    m_badge->setObjectName(QStringLiteral("image-format.output-badge"));
    m_badge->setTextFormat(Qt::PlainText);
    m_badge->setFont(caption2(QFont::Bold));
    m_badge->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: %1; padding: 4px 6px; border-radius: %2px; }")
            .arg(AppTheme::teal().name())
            .arg((m_badge->fontMetrics().height() + 8) / 2));
    m_badge->adjustSize();
    m_badge->raise();
}

QWidget *ConversionOutputTile::makePreview()
{
    switch (m_kind) {
    case PreviewKind::pdf: {
        auto *frame
            = new RoundedPreviewFrame(new PDFPreview(m_path, PDFDisplayMode::singlePageContinuous), cornerRadius, this);
        frame->setFixedHeight(previewHeight);
        return frame;
    }
    case PreviewKind::image: {
        auto *backdrop = new QWidget(this);
        backdrop->setAttribute(Qt::WA_StyledBackground);
        backdrop->setStyleSheet(backdropStyle);
        backdrop->setFixedHeight(previewHeight);
        auto *fill = new QVBoxLayout(backdrop);
        fill->setContentsMargins(0, 0, 0, 0);
        auto *image = new TappableImagePreview(m_path, ResultImagePreview::ContentMode::fill, backdrop);
        image->setCornerRadius(cornerRadius);
        // A button keeps its hinted height in a layout, which for the picture is none.
        image->setFixedHeight(previewHeight);
        fill->addWidget(image);
        return backdrop;
    }
    case PreviewKind::symbol:
        break;
    }
    auto *placeholder = new QLabel(this);
    placeholder->setAttribute(Qt::WA_StyledBackground);
    placeholder->setStyleSheet(QStringLiteral("QLabel { %1 }").arg(backdropStyle));
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setPixmap(
        SystemSymbols::tinted(QStringLiteral("photo"), 28, AppTheme::mutedInk(), devicePixelRatioF()));
    placeholder->setMinimumHeight(previewHeight);
    return placeholder;
}

QString ConversionOutputTile::badgeText() const
{
    return m_badge->text();
}

QString ConversionOutputTile::sizeText() const
{
    return m_size->text();
}

void ConversionOutputTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void ConversionOutputTile::placeBadge()
{
    const QRect picture = m_preview->geometry();
    m_badge->move(picture.right() + 1 - badgeInset - m_badge->width(), picture.top() + badgeInset);
    m_badge->raise();
}

#include "moc_ConversionOutputTile.cpp"
