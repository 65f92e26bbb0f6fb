/*
 * Lays out a tool card and paints its background. The constructor builds the labels and the
 * artwork tile once from the tool definition; later changes of look come from hover, press and
 * focus. On hover, hoverChanged() recolours the open hint and tells the artwork tile, while
 * paintEvent reads the button's state for the card's own shadow and outline. Both the card and the
 * tile keep some of their own area free for a shadow, and the margins of the layout make up for
 * it.
 */
#include "features/home/MacToolCard.h"

#include <QChildEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "features/home/ToolIconTile.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DashboardWidgets.h"
#include "shared/components/SoftShadow.h"
#include "shared/components/ToolArtworkView.h"

namespace W = DashboardWidgets;

namespace {

// A widget can't paint outside its own area, so this many points stay free around the artwork
// square and below the card.
constexpr int shadowRoom = 8;

// The 114-point artwork tile: a tinted rounded square with the tool's artwork.
class ArtworkTile final : public QWidget
{
public:
    ArtworkTile(const ToolDefinition &tool, QWidget *parent)
        : QWidget(parent)
        , m_tint(AppTheme::accent(tool.category))
        , m_view(tool.artwork)
        , m_saturation(MacToolCard::artworkSaturation(tool.category))
    {
        // The square with its shadow room on both sides: 114 + 16 = 130.
        setFixedSize(114 + 2 * shadowRoom, 114 + 2 * shadowRoom);
    }

    void setHovered(bool hovered)
    {
        m_hovered = hovered;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(shadowRoom, shadowRoom, 114, 114);
        SoftShadow::paint(painter, tile, 15, QColor(0, 0, 0, m_hovered ? 31 : 10), m_hovered ? 3.5 : 1.5,
            QPointF(0, m_hovered ? 4 : 1.5));
        QColor fill = m_tint;
        fill.setAlphaF(0.08f);
        painter.setPen(Qt::NoPen);
        // The opaque card colour goes down first, so the 8% tint mixes with it and not with the
        // shadow underneath.
        painter.setBrush(AppTheme::card());
        painter.drawRoundedRect(tile, 15, 15);
        painter.setBrush(fill);
        painter.drawRoundedRect(tile, 15, 15);
        const qreal ratio = devicePixelRatioF();
        // The artwork is rendered on the first paint and again when the pixel ratio changes, for
        // example on a move to another screen. Hover repaints reuse it.
        if (m_cache.isNull() || !qFuzzyCompare(m_cache.devicePixelRatio(), ratio))
            m_cache = artwork(ratio);
        // The 104-point artwork is centred in the 114-point square: (114 - 104) / 2 = 5.
        painter.drawPixmap(QPointF(tile.x() + 5, tile.y() + 5), m_cache);
    }

private:
    QPixmap artwork(qreal ratio) const
    {
        ToolArtworkView view(m_view);
        view.setCornerRadius(12);
        // In this format each pixel is a QRgb whose colours are not multiplied by alpha, so the
        // loop below can change them and keep the alpha as it is.
        QImage image = view.renderCell(QSize(104, 104), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
        if (m_saturation < 1.0) {
            for (int y = 0; y < image.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb p = line[x];
                    // The brightness of the pixel as a grey, with the usual luma weights. Each
                    // channel then moves towards it. At a saturation of 0.88, pure red (255, 0, 0)
                    // has a grey of 76.2 and becomes (234, 9, 9).
                    const double gray = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
                    auto mix
                        = [&](int c) { return qBound(0, int(std::lround(gray + m_saturation * (c - gray))), 255); };
                    line[x] = qRgba(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p)), qAlpha(p));
                }
            }
        }
        QPixmap pixmap = QPixmap::fromImage(image);
        // Makes the pixmap draw at its logical size, and gives paintEvent the ratio it compares
        // with to see whether the cache still fits.
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }

    QColor m_tint;
    ToolArtwork m_view;
    qreal m_saturation;
    bool m_hovered = false;
    mutable QPixmap m_cache;
};

// A capsule label on one line: as wide as its text where there is room, else shortened with an
// ellipsis (the whole text stays its accessible name and tooltip).
class CapsuleLabel final : public QLabel
{
public:
    CapsuleLabel(const QString &text, QWidget *parent)
        : QLabel(parent)
        , m_fullText(text)
    {
        setTextFormat(Qt::PlainText);
        setAccessibleName(text);
        setContentsMargins(6, 2, 6, 2);
        // The size hint is the upper limit, and the layout may shrink the label down to
        // minimumSizeHint().
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        setText(text);
    }

    QSize sizeHint() const override
    {
        // Measured from the whole text, not the shown one. Otherwise a shortened label would ask
        // for its shortened width and never grow back. A text 40 wide asks for 40 + 6 + 6 + 1 =
        // 53.
        const QMargins margins = contentsMargins();
        return {fontMetrics().horizontalAdvance(m_fullText) + margins.left() + margins.right() + 1,
            fontMetrics().height() + margins.top() + margins.bottom()};
    }
    QSize minimumSizeHint() const override
    {
        // Room for the ellipsis alone, the least the label can be shortened to.
        const QMargins margins = contentsMargins();
        return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right() + 1,
            sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width());
        // Skips the new layout request that setting the same text would bring. The size hints
        // don't depend on the shown text, so the change can't set off a chain of resizes.
        if (shown != text())
            setText(shown);
        // An empty tooltip clears the earlier one when the whole text fits again.
        setToolTip(shown == m_fullText ? QString() : m_fullText);
    }
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        // Both hints come from the font's metrics, and badge() sets the font after the label is
        // built.
        if (event->type() == QEvent::FontChange)
            updateGeometry();
    }

private:
    QString m_fullText;
};

// A capsule label: the "new" badge or the category name.
QLabel *badge(const QString &text, const QColor &ink, const QColor &fill, QFont::Weight weight, QWidget *parent)
{
    auto *label = new CapsuleLabel(text, parent);
    label->setFont(ComponentFont::sized(10, weight));
    W::setTextColor(label, ink);
    label->setObjectName(QStringLiteral("tool-card.badge"));
    label->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1, %2, %3, %4); border-radius: 8px; }")
                             .arg(fill.red())
                             .arg(fill.green())
                             .arg(fill.blue())
                             .arg(fill.alpha()));
    return label;
}

} // namespace

qreal MacToolCard::artworkSaturation(ToolCategory category)
{
    // A value of 1.0 lets ArtworkTile skip its pass over the pixels, so just the document tools
    // pay for it.
    return category == ToolCategory::documents ? 0.88 : 1.0;
}

MacToolCard::MacToolCard(const ToolDefinition &tool, bool isNew, QWidget *parent)
    : ContentButton(parent)
    , m_tool(tool)
{
    setObjectName(QStringLiteral("tool-card.") + tool.id);
    const QString title = AppLocalization::string(tool.titleKey);
    setAccessibleName(title);
    setAccessibleDescription(AppLocalization::string(tool.subtitleKey));
    // Keyboard focus only, so a click leaves no focus mark behind.
    setFocusPolicy(Qt::TabFocus);
    // As tall as its row: a neighbour with a two-line title makes the row taller.
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Minimum);
    setSizePolicy(policy);

    auto *row = new QHBoxLayout(this);
    // The artwork tile keeps `shadowRoom` around its square for its shadow.
    row->setContentsMargins(14, 14 - shadowRoom, 14 - shadowRoom, 14 - shadowRoom + shadowRoom);
    // The tile brings 8 points of its own room, so a spacing of 6 shows as 14. The margins above
    // work alike: 6 at the top and right show as 14 beside the tile. The bottom keeps 14 because
    // the painted card ends 8 above the widget's edge.
    row->setSpacing(14 - shadowRoom);

    auto *left = new QVBoxLayout;
    // Gives the text column the same 8 points that the tile has, so both start 14 below the card's
    // top edge.
    left->setContentsMargins(0, shadowRoom, 0, shadowRoom);
    left->setSpacing(8);
    auto *iconRow = new QHBoxLayout;
    iconRow->setSpacing(8);
    iconRow->addWidget(new ToolIconTile(tool.systemImage, AppTheme::iconGradient(tool.id, tool.category), 34, this));
    if (isNew)
        iconRow->addWidget(badge(AppLocalization::string(QStringLiteral("mac.tag.new")), W::orange(),
            W::withAlpha(W::orange(), 0.12), QFont::Bold, this));
    else
        iconRow->addWidget(badge(ToolCategories::title(tool.category), W::secondary(), W::withAlpha(W::primary(), 0.05),
            QFont::Medium, this));
    iconRow->addStretch(1);
    left->addLayout(iconRow);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // Two lines: the titles of several languages are long.
    QLabel *titleLabel = W::limitedText(title, 2, 15, QFont::Bold, W::primary(), this);
    titleLabel->setObjectName(QStringLiteral("tool-card.title"));
    texts->addWidget(titleLabel);
    QLabel *subtitle
        = W::limitedText(AppLocalization::string(tool.subtitleKey), 2, 12, QFont::Normal, W::secondary(), this);
    subtitle->setObjectName(QStringLiteral("tool-card.subtitle"));
    texts->addWidget(subtitle);
    left->addLayout(texts);
    left->addSpacing(4);
    // Takes up the extra height of a taller row, which keeps the open hint at the bottom of the
    // card.
    left->addStretch(1);

    auto *open = new QHBoxLayout;
    open->setSpacing(4);
    m_openText
        = W::text(AppLocalization::string(QStringLiteral("mac.open-tool")), 11.5, QFont::Medium, W::secondary(), this);
    m_openSymbol = W::symbol(QStringLiteral("arrow.up.right"), 12, W::withAlpha(W::secondary(), 0.6), this);
    open->addWidget(m_openText);
    open->addWidget(m_openSymbol);
    open->addStretch(1);
    left->addLayout(open);
    row->addLayout(left, 1);

    auto *art = new ArtworkTile(tool, this);
    // Kept as a plain QWidget because ArtworkTile is local to this file. hoverChanged() casts it
    // back, so nothing but an ArtworkTile may be stored here.
    m_artwork = art;
    row->addWidget(art, 0, Qt::AlignVCenter);
}

void MacToolCard::hoverChanged(bool hovered)
{
    const QColor teal = AppTheme::teal();
    W::setTextColor(m_openText, hovered ? teal : W::secondary());
    W::setSymbol(m_openSymbol, hovered ? QStringLiteral("arrow.right.circle.fill") : QStringLiteral("arrow.up.right"),
        12, hovered ? teal : W::withAlpha(W::secondary(), 0.6));
    static_cast<ArtworkTile *>(m_artwork)->setHovered(hovered);
}

void MacToolCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Ends the card 8 points above the widget's bottom edge, which leaves room for the shadow that
    // falls below it.
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -shadowRoom);
    SoftShadow::paint(
        painter, card, 14, QColor(0, 0, 0, isHovered() ? 20 : 5), isHovered() ? 5 : 2, QPointF(0, isHovered() ? 5 : 2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::card());
    painter.drawRoundedRect(card, 14, 14);
    if (isDown()) {
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawRoundedRect(card, 14, 14);
    }
    const qreal line = isHovered() ? 1.5 : 1.0;
    QColor outline = isHovered() ? W::withAlpha(AppTheme::teal(), 0.4) : W::withAlpha(W::primary(), 0.06);
    // Focus overrides the hover colour, but the line width still follows hover.
    if (hasFocus())
        outline = W::withAlpha(AppTheme::teal(), 0.8);
    painter.setPen(QPen(outline, line));
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so the path moves in by half the line to end flush with the
    // card's edge. A line of 1.5 gives an inset of 0.75 and a radius of 13.25.
    painter.drawRoundedRect(card.adjusted(line / 2, line / 2, -line / 2, -line / 2), 14 - line / 2, 14 - line / 2);
}

#include "moc_MacToolCard.cpp"
