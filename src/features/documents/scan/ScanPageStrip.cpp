#include "features/documents/scan/ScanPageStrip.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ToolSurfaceCard.h"

namespace {

constexpr QSize pageFrame(108, 144);

// The page's image filling its frame, with the page number in a capsule at the bottom left.
class PageThumbnail final : public QAbstractButton
{
public:
    PageThumbnail(const QImage &image, QString badge, QWidget *parent)
        : QAbstractButton(parent)
        , m_image(image)
        , m_badge(std::move(badge))
    {
        setFixedSize(pageFrame);
        setCursor(Qt::PointingHandCursor);
    }

    QString badgeText() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(rect(), 12, 12);
        painter.setClipPath(clip);
        painter.fillRect(rect(), QColor(0, 0, 0, 20));
        if (!m_image.isNull()) {
            // Filled, not distorted: the image is cropped to the frame's proportions.
            const QSizeF scaled = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
            const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
            painter.drawImage(target, m_image);
        }
        painter.setClipping(false);
        QFont font = ComponentFont::sized(11, QFont::Medium);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        const QSize capsule(metrics.horizontalAdvance(m_badge) + 16, metrics.height() + 10);
        const QRect badgeRect(8, height() - 8 - capsule.height(), capsule.width(), capsule.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 140));
        painter.drawRoundedRect(badgeRect, capsule.height() / 2.0, capsule.height() / 2.0);
        painter.setPen(Qt::white);
        painter.drawText(badgeRect, Qt::AlignCenter, m_badge);
    }

private:
    QImage m_image;
    QString m_badge;
};

QPushButton *actionButton(const QString &symbol, const QColor &tint, const QString &label, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setAccessibleName(label);
    button->setToolTip(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(24, 22);
    button->setIcon(QIcon(SystemSymbols::tinted(symbol, 11, tint, parent->devicePixelRatioF())));
    button->setIconSize(QSize(11, 11));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 6px; }")
                              .arg(AppTheme::rgba(tint, 36)));
    return button;
}

} // namespace

ScanPageStrip::ScanPageStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scan-page-strip"));
    auto *surface = new ToolSurfaceCard(AppTheme::teal(), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);
    QVBoxLayout *column = surface->contentLayout();
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->addWidget(plainTextLabel(
        AppLocalization::string(QStringLiteral("扫描页面")), ComponentFont::headline(), AppTheme::ink(), surface));
    header->addStretch(1);
    m_count = plainTextLabel(QString(), ComponentFont::footnote(QFont::Medium), AppTheme::mutedInk(), surface);
    m_count->setObjectName(QStringLiteral("scan-page-count"));
    header->addWidget(m_count);
    column->addLayout(header);

    auto *rowHost = new QWidget;
    rowHost->setAutoFillBackground(false);
    m_row = new QHBoxLayout(rowHost);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(12);
    auto *scroll = new QScrollArea(surface);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(rowHost);
    scroll->setFixedHeight(pageFrame.height() + 22 + 6 + 24);
    column->addWidget(scroll);
}

void ScanPageStrip::setPages(const QList<ScannedDocumentPage> &pages)
{
    m_count->setText(AppLocalization::format(QStringLiteral("result.page-count.format"), {int(pages.size())}));
    while (QLayoutItem *item = m_row->takeAt(0)) {
        // Out of the strip at once; deleted later, since a click inside it may be running.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    for (qsizetype i = 0; i < pages.size(); ++i)
        m_row->addWidget(pageCard(pages[i], int(i), int(pages.size())));
    m_row->addStretch(1);
}

QWidget *ScanPageStrip::pageCard(const ScannedDocumentPage &page, int index, int count)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("scan-page-card-%1").arg(index));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *thumbnail = new PageThumbnail(page.processedImage,
        AppLocalization::format(QStringLiteral("image-to-pdf.page-number.format"), {qint64(index + 1)}), card);
    thumbnail->setObjectName(QStringLiteral("scan-page-%1").arg(index));
    thumbnail->setAccessibleName(thumbnail->badgeText());
    connect(thumbnail, &QAbstractButton::clicked, this, [this, index] { Q_EMIT pageTapped(index); });
    column->addWidget(thumbnail);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    if (index >= 1) {
        QPushButton *left = actionButton(QStringLiteral("arrow.left"), AppTheme::teal(),
            AppLocalization::string(QStringLiteral("scan.page.move-left")), card);
        left->setObjectName(QStringLiteral("scan-page-move-left-%1").arg(index));
        connect(left, &QPushButton::clicked, this, [this, index] { Q_EMIT moveRequested(index, -1); });
        buttons->addWidget(left);
    }
    QPushButton *rotate = actionButton(
        QStringLiteral("rotate.right"), AppTheme::teal(), AppLocalization::string(QStringLiteral("旋转此页")), card);
    rotate->setObjectName(QStringLiteral("scan-page-rotate-%1").arg(index));
    connect(rotate, &QPushButton::clicked, this, [this, index] { Q_EMIT rotateRequested(index); });
    buttons->addWidget(rotate);
    if (index + 1 < count) {
        QPushButton *right = actionButton(QStringLiteral("arrow.right"), AppTheme::teal(),
            AppLocalization::string(QStringLiteral("scan.page.move-right")), card);
        right->setObjectName(QStringLiteral("scan-page-move-right-%1").arg(index));
        connect(right, &QPushButton::clicked, this, [this, index] { Q_EMIT moveRequested(index, 1); });
        buttons->addWidget(right);
    }
    QPushButton *remove = actionButton(
        QStringLiteral("trash"), QColor(0xE5, 0x48, 0x4D), AppLocalization::string(QStringLiteral("删除此页")), card);
    remove->setObjectName(QStringLiteral("scan-page-delete-%1").arg(index));
    connect(remove, &QPushButton::clicked, this, [this, index] { Q_EMIT deleteRequested(index); });
    buttons->addWidget(remove);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return card;
}

#include "moc_ScanPageStrip.cpp"
