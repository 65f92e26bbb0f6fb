#include "features/documents/imagestopdf/ImageToPDFPageListCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "core/localization/AppLocalization.h"
#include "features/documents/imagestopdf/ImageToPDFWidgets.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/threading/BackgroundCall.h"
#include "shared/AppTheme.h"
#include "shared/components/RowActionName.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ToolSurfaceCard.h"

ImageToPDFPageListCard::ImageToPDFPageListCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("image-to-pdf-pages"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *surface = new ToolSurfaceCard(AppTheme::accent(ToolCategory::documents), this);
    outer->addWidget(surface);
    QVBoxLayout *content = surface->contentLayout();
    content->setSpacing(12);

    auto *heading = new QHBoxLayout;
    m_countLabel = plainTextLabel(QString(), ComponentFont::headline(), AppTheme::ink(), surface);
    m_countLabel->setObjectName(QStringLiteral("image-to-pdf-page-count"));
    m_countLabel->setWordWrap(false);
    heading->addWidget(m_countLabel);
    heading->addStretch(1);
    QLabel *orderHint = plainTextLabel(AppLocalization::string(QStringLiteral("按列表顺序生成页面")),
        ComponentFont::footnote(), AppTheme::mutedInk(), surface);
    orderHint->setWordWrap(false);
    heading->addWidget(orderHint);
    content->addLayout(heading);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    QPushButton *sort = ImageToPDFWidgets::borderedButton(QStringLiteral("image-to-pdf-sort-name"),
        AppLocalization::string(QStringLiteral("按名称A-Z")), AppTheme::teal(), surface);
    QPushButton *reverse = ImageToPDFWidgets::borderedButton(QStringLiteral("image-to-pdf-reverse"),
        AppLocalization::string(QStringLiteral("反转顺序")), AppTheme::teal(), surface);
    QPushButton *clear = ImageToPDFWidgets::borderedButton(QStringLiteral("image-to-pdf-clear"),
        AppLocalization::string(QStringLiteral("清空全部")), QColor(0xd7, 0x3a, 0x2f), surface);
    actions->addWidget(sort);
    actions->addWidget(reverse);
    actions->addStretch(1);
    actions->addWidget(clear);
    content->addLayout(actions);
    connect(sort, &QPushButton::clicked, this, &ImageToPDFPageListCard::sortByNameRequested);
    connect(reverse, &QPushButton::clicked, this, &ImageToPDFPageListCard::reverseRequested);
    connect(clear, &QPushButton::clicked, this, &ImageToPDFPageListCard::clearRequested);

    m_rows = new QVBoxLayout;
    m_rows->setSpacing(8);
    content->addLayout(m_rows);
}

void ImageToPDFPageListCard::setPages(const QList<ImageToPDFPageList::Page> &pages)
{
    m_countLabel->setText(AppLocalization::plural(QStringLiteral("image-to-pdf.page-count.format"), pages.size()));
    // Later: the request may come from a button inside the old row.
    for (QWidget *widget : std::as_const(m_rowWidgets)) {
        widget->hide();
        m_rows->removeWidget(widget);
        widget->deleteLater();
    }
    m_rowWidgets.clear();
    m_thumbnailLabels.clear();

    QStringList missing;
    for (int i = 0; i < pages.size(); ++i) {
        QWidget *widget = row(i, int(pages.size()), pages[i]);
        m_rows->addWidget(widget);
        m_rowWidgets.append(widget);
        if (!m_thumbnails.contains(pages[i].path) && !m_loading.contains(pages[i].path))
            missing.append(pages[i].path);
    }
    // Thumbnails of pages no longer listed are let go.
    for (auto it = m_thumbnails.begin(); it != m_thumbnails.end();) {
        it = m_thumbnailLabels.contains(it.key()) ? std::next(it) : m_thumbnails.erase(it);
    }
    showThumbnails();
    loadThumbnails(missing);
}

QWidget *ImageToPDFPageListCard::row(int index, int count, const ImageToPDFPageList::Page &page)
{
    auto *widget = new QWidget(m_countLabel->parentWidget());
    widget->setObjectName(QStringLiteral("image-to-pdf-page-%1").arg(index));
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *thumbnail = new QLabel(widget);
    thumbnail->setFixedSize(thumbnailSize);
    layout->addWidget(thumbnail);
    m_thumbnailLabels.insert(page.path, thumbnail);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainTextLabel(
        AppLocalization::format(QStringLiteral("image-to-pdf.page-number.format"), {qlonglong(index + 1)}),
        ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), widget));
    QLabel *name = plainTextLabel(page.displayName, ComponentFont::footnote(), AppTheme::mutedInk(), widget);
    name->setObjectName(QStringLiteral("image-to-pdf-page-name"));
    name->setWordWrap(false);
    name->setToolTip(page.displayName);
    texts->addWidget(name);
    layout->addLayout(texts, 1);

    if (index > 0) {
        QPushButton *up = ToolButtonStyle::symbolOnly(QStringLiteral("image-to-pdf-move-up-%1").arg(index),
            QStringLiteral("arrow.up"),
            rowActionName(AppLocalization::string(QStringLiteral("image-to-pdf.move-up")), page.displayName),
            AppTheme::teal(), widget);
        connect(up, &QPushButton::clicked, this, [this, index] { Q_EMIT moveUpRequested(index); });
        layout->addWidget(up);
    }
    if (index + 1 < count) {
        QPushButton *down = ToolButtonStyle::symbolOnly(QStringLiteral("image-to-pdf-move-down-%1").arg(index),
            QStringLiteral("arrow.down"),
            rowActionName(AppLocalization::string(QStringLiteral("image-to-pdf.move-down")), page.displayName),
            AppTheme::teal(), widget);
        connect(down, &QPushButton::clicked, this, [this, index] { Q_EMIT moveDownRequested(index); });
        layout->addWidget(down);
    }
    QPushButton *remove
        = ToolButtonStyle::symbolOnly(QStringLiteral("image-to-pdf-remove-%1").arg(index), QStringLiteral("trash"),
            rowActionName(AppLocalization::string(QStringLiteral("image-to-pdf.remove-page")), page.displayName),
            AppTheme::mutedInk(), widget);
    connect(remove, &QPushButton::clicked, this, [this, index] { Q_EMIT removeRequested(index); });
    layout->addWidget(remove);
    return widget;
}

QImage ImageToPDFPageListCard::thumbnail(const QString &path, qreal devicePixelRatio)
{
    const QSize pixels = (QSizeF(thumbnailSize) * devicePixelRatio).toSize();
    const std::optional<QImage> image
        = SharedImageProcessingContext::downsampledImage(path, std::max(pixels.width(), pixels.height()) * 2);
    if (!image || image->isNull())
        return {};
    const QImage filled = image->scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage rounded(pixels, QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixels)), 8 * devicePixelRatio, 8 * devicePixelRatio);
    painter.setClipPath(clip);
    painter.drawImage(
        QPointF((pixels.width() - filled.width()) / 2.0, (pixels.height() - filled.height()) / 2.0), filled);
    painter.end();
    rounded.setDevicePixelRatio(devicePixelRatio);
    return rounded;
}

void ImageToPDFPageListCard::loadThumbnails(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    for (const QString &path : paths)
        m_loading.insert(path);
    const qreal ratio = devicePixelRatioF();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [paths, ratio] {
            QList<std::pair<QString, QImage>> images;
            for (const QString &path : paths)
                images.append({path, thumbnail(path, ratio)});
            return images;
        },
        [this, paths](const ProcessingOutcome<QList<std::pair<QString, QImage>>> &outcome) {
            for (const QString &path : paths)
                m_loading.remove(path);
            for (const auto &[path, image] : outcome.valueOr({})) {
                if (m_thumbnailLabels.contains(path))
                    m_thumbnails.insert(path, image);
            }
            showThumbnails();
        });
}

void ImageToPDFPageListCard::showThumbnails()
{
    for (auto it = m_thumbnailLabels.cbegin(); it != m_thumbnailLabels.cend(); ++it) {
        const QImage image = m_thumbnails.value(it.key());
        // A file that is no image shows no thumbnail; its row stays.
        if (!image.isNull())
            it.value()->setPixmap(QPixmap::fromImage(image));
    }
}

#include "moc_ImageToPDFPageListCard.cpp"
