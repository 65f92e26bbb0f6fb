#include "features/conversion/imagecompression/ImageComparisonSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <utility>

#include "core/localization/AppLocalization.h"
#include "features/conversion/imagecompression/CompressionScreenLabels.h"
#include "features/conversion/imagecompression/ImageComparisonArea.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/threading/BackgroundCall.h"
#include "shared/AppTheme.h"
#include "shared/components/ProcessingResultTexts.h"
#include "shared/components/TappableImagePreview.h"

namespace {

// The white, rounded card behind each file's details.
class DetailCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 166));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

using DecodedPair = std::pair<std::optional<QImage>, std::optional<QImage>>;

} // namespace

ImageComparisonSlider::ImageComparisonSlider(const QString &originalURL, const QString &compressedURL, QWidget *parent)
    : QWidget(parent)
    , m_area(new ImageComparisonArea(this))
{
    setObjectName(QStringLiteral("image-comparison-slider"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(CompressionScreenLabels::withSymbol(QStringLiteral("arrow.left.and.right.text.vertical"),
        CompressionScreenLabels::text(AppLocalization::string(QStringLiteral("压缩画质对比 (左右滑动对比细节)")), this,
            0.9, true, AppTheme::teal()),
        AppTheme::teal(), this));
    header->addStretch(1);
    QLabel *hint = CompressionScreenLabels::text(
        AppLocalization::string(QStringLiteral("左：原图 | 右：压缩图")), this, 0.8, false, AppTheme::mutedInk());
    hint->setWordWrap(false);
    header->addWidget(hint);
    layout->addLayout(header);

    m_area->setAccessibleName(AppLocalization::string(QStringLiteral("压缩画质对比 (左右滑动对比细节)")));
    layout->addWidget(m_area);

    m_detailLayout = new QHBoxLayout;
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_detailLayout);

    setPair(originalURL, compressedURL);
}

double ImageComparisonSlider::splitPosition() const
{
    return m_area->splitPosition();
}

void ImageComparisonSlider::setPair(const QString &originalURL, const QString &compressedURL)
{
    // The pair already shown (or loading) is not read again, even when it could not be read.
    const bool same = m_loadGeneration > 0 && originalURL == m_originalURL && compressedURL == m_compressedURL;
    m_originalURL = originalURL;
    m_compressedURL = compressedURL;
    if (same)
        return;
    rebuildDetails();
    loadImages();
}

void ImageComparisonSlider::loadImages()
{
    m_area->clearImages();
    const quint64 generation = ++m_loadGeneration;
    const QPointer<ImageComparisonSlider> self(this);
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [original = m_originalURL, compressed = m_compressedURL]() -> DecodedPair {
            return {SharedImageProcessingContext::downsampledImage(original, maxPixelDimension),
                SharedImageProcessingContext::downsampledImage(compressed, maxPixelDimension)};
        },
        [self, generation](const ProcessingOutcome<DecodedPair> &outcome) {
            if (!self || generation != self->m_loadGeneration)
                return;
            // A file that cannot be decoded leaves the spinner up.
            if (!outcome.hasValue() || !outcome.value().first || !outcome.value().second)
                return;
            const DecodedPair &decoded = outcome.value();
            self->m_area->setImages(*decoded.first, *decoded.second);
            Q_EMIT self->imagesLoaded();
        });
}

void ImageComparisonSlider::rebuildDetails()
{
    if (m_details) {
        m_details->hide();
        m_details->deleteLater();
        m_details = nullptr;
    }
    m_summary = CompressionResultSummary::make(m_originalURL, m_compressedURL);
    if (!m_summary)
        return;
    m_details = new QWidget(this);
    m_details->setObjectName(QStringLiteral("image-comparison-details"));
    auto *row = new QHBoxLayout(m_details);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(imageDetail(AppLocalization::string(QStringLiteral("原图细节")), m_originalURL,
                       m_summary->inputBytes, m_summary->inputPixelSize, QStringLiteral("image-comparison-original")),
        1);
    row->addWidget(
        imageDetail(AppLocalization::string(QStringLiteral("压缩图细节")), m_compressedURL, m_summary->resultBytes,
            m_summary->resultPixelSize, QStringLiteral("image-comparison-compressed")),
        1);
    m_detailLayout->addWidget(m_details);
    m_details->show();
}

QWidget *ImageComparisonSlider::imageDetail(
    const QString &title, const QString &url, qint64 byteCount, const QSizeF &pixelSize, const QString &objectName)
{
    auto *card = new DetailCard(m_details);
    card->setObjectName(objectName);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);

    auto *preview = new TappableImagePreview(url, ResultImagePreview::ContentMode::fill, card);
    preview->setFixedHeight(76);
    preview->setCornerRadius(9);
    layout->addWidget(preview);
    layout->addWidget(CompressionScreenLabels::withSymbol(QStringLiteral("magnifyingglass"),
        CompressionScreenLabels::text(title, card, 0.9, true), AppTheme::ink(), card));

    QLabel *bytes
        = CompressionScreenLabels::text(ProcessingResultTexts::fileSize(byteCount), card, 0.8, false, AppTheme::teal());
    bytes->setObjectName(QStringLiteral("image-comparison-bytes"));
    layout->addWidget(bytes);
    QLabel *pixels = CompressionScreenLabels::text(pixelSizeText(pixelSize), card, 0.8, false, AppTheme::mutedInk());
    pixels->setObjectName(QStringLiteral("image-comparison-pixels"));
    layout->addWidget(pixels);
    return card;
}

QString ImageComparisonSlider::pixelSizeText(const QSizeF &pixelSize)
{
    return AppLocalization::format(
        QStringLiteral("image-conversion.pixel-size.format"), {qint64(pixelSize.width()), qint64(pixelSize.height())});
}

#include "moc_ImageComparisonSlider.cpp"
