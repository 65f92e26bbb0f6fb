/*
 * Builds the storage summary once, in the card's constructor, from a file count and the byte sizes
 * per category. The card offers no way to change its figures, so new ones need a new card. The bar
 * differs from the labels: it keeps its own copy of the sizes and works out its segments from the
 * current width whenever it paints. Bar and legend take their colours from the same category
 * style, which ties an entry to its segment.
 */
#include "features/recent/RecentStorageCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/recent/RecentCategoryStyle.h"
#include "features/recent/RecentFileDescription.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ToolSurfaceCard.h"

namespace {

// Used for the summary and the legend alike, so both show sizes in the format of the selected
// locale.
QString byteText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

// A plain painted circle in front of a legend text. It declares no signals or slots and so does
// without Q_OBJECT, which in a source file would need its own moc include.
class LegendDot final : public QWidget
{
public:
    LegendDot(const QColor &color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(6, 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a pen the circle fills the 6 by 6 widget exactly, with no outline running past
        // its edge.
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};

} // namespace

RecentStorageCard::RecentStorageCard(int fileCount, const RecentStorageBreakdown::Sizes &sizes, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recent-storage-card"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const QColor accent = RecentFileDescription::screenAccent();
    auto *surface = new ToolSurfaceCard(accent, this);
    outer->addWidget(surface);
    QVBoxLayout *column = surface->contentLayout();
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *tile = new QLabel(surface);
    tile->setFixedSize(42, 42);
    tile->setAlignment(Qt::AlignCenter);
    // The pixel ratio is read once, here; the icon is not rendered again if the window moves to a
    // screen with another ratio.
    tile->setPixmap(SystemSymbols::tinted(QStringLiteral("externaldrive.fill"), 20, accent, devicePixelRatioF()));
    // The alpha runs to 255, so 31 is a tint of about 12 % of the accent colour.
    tile->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 31); border-radius: 14px;")
                            .arg(accent.red())
                            .arg(accent.green())
                            .arg(accent.blue()));
    header->addWidget(tile, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *title = new QLabel(AppLocalization::string(QStringLiteral("recent.storage-title")), surface);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.1);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::ink().name()));
    texts->addWidget(title);
    // The count is passed twice: once as the number for the plural, once as the first value for
    // the text, followed by the total size.
    auto *summary = new QLabel(AppLocalization::plural(QStringLiteral("recent.storage-summary.format"), fileCount,
                                   {qlonglong(fileCount), byteText(sizes.total())}),
        surface);
    summary->setObjectName(QStringLiteral("recent-storage-summary"));
    summary->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
    texts->addWidget(summary);
    header->addLayout(texts, 1);
    column->addLayout(header);

    column->addWidget(new RecentStorageBar(sizes, surface));

    auto *legend = new QHBoxLayout;
    legend->setSpacing(12);
    // A category too small for a segment is still listed here, since one byte is enough for the
    // legend.
    for (ProcessedFileCategory category : RecentStorageBreakdown::legendCategories(sizes)) {
        auto *item = new QHBoxLayout;
        item->setSpacing(4);
        item->addWidget(new LegendDot(RecentCategoryStyle::color(category), surface), 0, Qt::AlignVCenter);
        auto *text = new QLabel(
            ProcessedFileCategories::title(category) + QLatin1Char(' ') + byteText(sizes.of(category)), surface);
        text->setObjectName(QStringLiteral("recent-legend.") + ProcessedFileCategories::rawValue(category));
        QFont small = text->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        text->setFont(small);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
        item->addWidget(text);
        legend->addLayout(item);
    }
    // Takes up the spare width, so the entries stay together at the leading edge instead of
    // spreading out.
    legend->addStretch(1);
    column->addLayout(legend);
}

RecentStorageBar::RecentStorageBar(const RecentStorageBreakdown::Sizes &sizes, QWidget *parent)
    : QWidget(parent)
    , m_sizes(sizes)
{
    setObjectName(QStringLiteral("recent-storage-bar"));
    setFixedHeight(8);
    // The bar takes whatever width the card gives it, while its height stays fixed.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Nothing is cached, so a resize needs no update step: the next call uses the new width.
QList<RecentStorageBreakdown::Segment> RecentStorageBar::segments() const
{
    return RecentStorageBreakdown::segments(m_sizes, width());
}

void RecentStorageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    // The segments are filled as square rectangles; this clip, with a radius of half the height,
    // gives the bar its round ends.
    painter.setClipPath(capsule);
    const QList<RecentStorageBreakdown::Segment> parts = segments();
    if (parts.isEmpty()) {
        QColor grey = AppTheme::mutedInk();
        grey.setAlphaF(0.2f);
        painter.fillRect(rect(), grey);
        return;
    }
    // Laid out as a centred row with 2 points between segments.
    double total = 0;
    for (const auto &part : parts)
        total += part.width;
    // Each width already gave up 2 for a gap, but n segments have only n - 1 gaps. If none was
    // dropped or raised to the minimum, the row is 2 narrower than the bar.
    total += 2.0 * double(parts.size() - 1);
    // Widths of 178 and 116.8 in a bar of 300 make a row of 296.8, which starts at 1.6. Segments
    // raised to the minimum can make the row wider than the bar; x is then negative and the clip
    // cuts both ends equally.
    double x = (width() - total) / 2.0;
    for (const auto &part : parts) {
        painter.fillRect(QRectF(x, 0, part.width, height()), RecentCategoryStyle::color(part.category));
        x += part.width + 2.0;
    }
}

#include "moc_RecentStorageCard.cpp"
