/*
 * Shows an application icon that is decoded in the background, or a gradient tile with the
 * fallback text while there is none. Setting a path clears the old image, starts a decode and
 * hands the result to applyDecoded, which compares its path with the current one. Paths are the
 * link between the two, so a late result for an earlier path is harmless.
 */
#include "features/organization/appuninstaller/AppIconThumbnailView.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include "core/services/processing/ProcessingOutcome.h"
#include "platform/threading/BackgroundCall.h"

AppIconThumbnailView::AppIconThumbnailView(
    const std::optional<QString> &iconURL, const QString &fallbackText, QWidget *parent)
    : QWidget(parent)
    , m_fallback(fallbackText)
{
    setFixedSize(side, side);
    setIconURL(iconURL);
}

void AppIconThumbnailView::setIconURL(const std::optional<QString> &iconURL)
{
    // The same path is skipped only if its image is present; setting it again after a failed
    // decode tries once more.
    if (iconURL == m_iconURL && (!m_image.isNull() || !iconURL))
        return;
    m_iconURL = iconURL;
    m_image = QImage();
    update();
    // Listeners hear of the cleared image first and, if the decode succeeds, a second time from
    // applyDecoded.
    emit imageChanged();
    if (!iconURL || iconURL->isEmpty())
        return;
    const QString path = *iconURL;
    // The work captures a copy of the path and calls a static method, so it touches no widget
    // state. A failed outcome becomes a null image, which applyDecoded ignores, leaving the tile
    // in place.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [path] { return decode(path); },
        [this, path](const ProcessingOutcome<QImage> &image) { applyDecoded(path, image.valueOr(QImage())); });
}

void AppIconThumbnailView::setFallbackText(const QString &fallbackText)
{
    if (fallbackText == m_fallback)
        return;
    m_fallback = fallbackText;
    update();
}

QString AppIconThumbnailView::tileLetter(const QString &name)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    // Gives -1 for an empty name, hence the check below. An "e" followed by a combining accent is
    // returned as both code points together.
    const qsizetype end = graphemes.toNextBoundary();
    return end <= 0 ? QString() : name.left(end);
}

void AppIconThumbnailView::applyDecoded(const QString &path, const QImage &image)
{
    if (m_iconURL != path || image.isNull())
        return;
    m_image = image;
    update();
    emit imageChanged();
}

QImage AppIconThumbnailView::decode(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid())
        size = QSize(decodeLimit, decodeLimit);
    // A 512 × 256 picture is read at 128 × 64, and a 64 × 64 one at its own size. An SVG is scaled
    // even when small, since it can be rendered larger without loss.
    if (size.width() > decodeLimit || size.height() > decodeLimit || reader.format() == "svg")
        reader.setScaledSize(size.scaled(decodeLimit, decodeLimit, Qt::KeepAspectRatio));
    return reader.read();
}

void AppIconThumbnailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.setClipPath(shape);
    if (!m_image.isNull()) {
        // Example: a 128 × 64 image is fitted to 44 × 22 and drawn 11 px from the top. Smaller
        // images are enlarged in the same way.
        const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.drawImage(target, m_image);
        // The tile is not painted under an icon, so transparent parts do not show the gradient.
        return;
    }
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
    QColor blue(QStringLiteral("#0a84ff"));
    QColor purple(QStringLiteral("#bf5af2"));
    blue.setAlphaF(0.8f);
    purple.setAlphaF(0.8f);
    gradient.setColorAt(0, blue);
    gradient.setColorAt(1, purple);
    painter.fillPath(shape, gradient);
    QFont font = painter.font();
    font.setPointSizeF(20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, m_fallback);
}

#include "moc_AppIconThumbnailView.cpp"
