/*
 * Builds and paints a header row of symbol tile, texts and optional picture. The constructor lays
 * everything out once and asks `resolvedArtwork` whether a picture cell is needed; that method
 * works from the stored title, symbol and artwork. `leaveOutArtwork` later takes the cell out and
 * sets the flag that makes `resolvedArtwork` return nothing. The card surface comes from
 * `paintEvent`, while tile and cell paint themselves on top as child widgets.
 */
#include "shared/components/ToolScreenHero.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/LineLimitedLabel.h"
#include "shared/components/SoftShadow.h"
#include "shared/components/ToolArtworkResolver.h"
#include "shared/components/ToolArtworkView.h"
#include "shared/components/ToolSurfaceStyle.h"

namespace {

// The 44-point symbol tile with its small shadow; the widget keeps room around it for the shadow.
class HeroSymbolTile final : public QWidget
{
public:
    static constexpr int tile = 44;
    static constexpr int margin = 3;

    HeroSymbolTile(const QString &systemImage, ToolCategory category, QWidget *parent)
        : QWidget(parent)
        , m_systemImage(systemImage)
        , m_gradient(AppTheme::iconGradient(std::nullopt, category))
    {
        // 44 + 2 * 3 gives 50 wide, and 2 more give 52 high, because the shadow is shifted down by
        // 1.5 and needs more room below than above.
        setFixedSize(tile + 2 * margin, tile + 2 * margin + 2);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape(margin, margin, tile, tile);
        QColor shadow(Qt::black);
        shadow.setAlphaF(0.12f);
        // Painted before the tile with the same rectangle and corner radius, so that only the part
        // reaching past the tile stays visible.
        SoftShadow::paint(painter, shape, 11, shadow, 2.5, QPointF(0, 1.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_gradient);
        painter.drawRoundedRect(shape, 11, 11);
        constexpr int glyph = 22;
        // The tile's centre is 3 + 22 = 25 on both axes, so the 22-point glyph starts at 25 - 11 =
        // 14.
        painter.drawPixmap(QPointF(shape.center().x() - glyph / 2.0, shape.center().y() - glyph / 2.0),
            SystemSymbols::tinted(m_systemImage, glyph, Qt::white, devicePixelRatioF()));
    }

private:
    QString m_systemImage;
    QLinearGradient m_gradient;
};

// The 80-point cell with the tinted backing square and the 72-point picture on it.
class HeroArtworkCell final : public QWidget
{
public:
    HeroArtworkCell(const ToolArtwork &artwork, ToolCategory category, QWidget *parent)
        : QWidget(parent)
        , m_backing(AppTheme::accent(category))
    {
        m_backing.setAlphaF(0.08f);
        setFixedSize(80, 80);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *view = new ToolArtworkView(artwork, this);
        view->setObjectName(QStringLiteral("tool-screen-hero-artwork"));
        view->setCornerRadius(10);
        // 4 + 72 + 4 fills the 80-point cell, leaving an even tinted rim; the fixed size means no
        // layout is needed.
        view->setGeometry(4, 4, 72, 72);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_backing);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }

private:
    QColor m_backing;
};

} // namespace

ToolScreenHero::ToolScreenHero(const QString &title, const QString &subtitle, const QString &systemImage,
    ToolCategory category, const std::optional<ToolArtwork> &artwork, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_subtitle(subtitle)
    , m_systemImage(systemImage)
    , m_category(category)
    , m_artwork(artwork)
{
    setObjectName(QStringLiteral("tool-screen-hero"));
    // Maximum makes the height hint an upper limit, so spare room in a column does not stretch the
    // card.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *row = new QHBoxLayout(this);
    // The symbol tile keeps 3 points of shadow room on each side; the padding allows for it.
    row->setContentsMargins(18 - HeroSymbolTile::margin, 12 - HeroSymbolTile::margin, 18, 12 - HeroSymbolTile::margin);
    // The tile brings 3 points of its own room, so a spacing of 13 shows as a gap of 16 before the
    // texts.
    row->setSpacing(16 - HeroSymbolTile::margin);
    row->addWidget(new HeroSymbolTile(systemImage, category, this), 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_titleLabel = new QLabel(titleText(), this);
    m_titleLabel->setObjectName(QStringLiteral("tool-screen-hero-title"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setFont(ComponentFont::sized(16, QFont::Bold));
    QPalette ink = m_titleLabel->palette();
    ink.setColor(QPalette::WindowText, AppTheme::ink());
    m_titleLabel->setPalette(ink);
    m_subtitleLabel = new LineLimitedLabel(subtitleText(), 2, this);
    m_subtitleLabel->setObjectName(QStringLiteral("tool-screen-hero-subtitle"));
    m_subtitleLabel->setFont(ComponentFont::sized(12));
    QPalette muted = m_subtitleLabel->palette();
    muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
    m_subtitleLabel->setPalette(muted);
    // Layouts skip hidden widgets, so an empty subtitle leaves neither a blank line nor its
    // spacing.
    m_subtitleLabel->setVisible(!m_subtitle.isEmpty());
    texts->addWidget(m_titleLabel);
    texts->addWidget(m_subtitleLabel);
    row->addLayout(texts, 1);

    // One check decides for spacer and cell together, so both members are set or both are null;
    // `leaveOutArtwork` relies on it.
    if (const auto shown = resolvedArtwork()) {
        m_artworkSpacing = new QSpacerItem(16 - HeroSymbolTile::margin, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        row->addSpacerItem(m_artworkSpacing);
        m_artworkCell = new HeroArtworkCell(*shown, category, this);
        m_artworkCell->setObjectName(QStringLiteral("tool-screen-hero-artwork-cell"));
        row->addWidget(m_artworkCell, 0, Qt::AlignVCenter);
    }
}

std::optional<ToolArtwork> ToolScreenHero::resolvedArtwork() const
{
    if (m_artworkLeftOut)
        return std::nullopt;
    return ToolArtworkResolver::resolvedArtwork(m_title, m_systemImage, m_artwork);
}

void ToolScreenHero::leaveOutArtwork()
{
    // Set even when there is no cell; a second call finds null pointers and changes nothing.
    m_artworkLeftOut = true;
    if (m_artworkCell) {
        // `removeItem` only detaches the spacer and leaves it to the caller, hence the explicit
        // delete. The cell is a widget and drops out of the layout on its own when deleted.
        layout()->removeItem(m_artworkSpacing);
        delete m_artworkSpacing;
        m_artworkSpacing = nullptr;
        delete m_artworkCell;
        m_artworkCell = nullptr;
    }
}

QString ToolScreenHero::titleText() const
{
    return AppLocalization::string(m_title);
}

QString ToolScreenHero::subtitleText() const
{
    return AppLocalization::string(m_subtitle);
}

void ToolScreenHero::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ToolSurfaceStyle::paintFlat(painter, QRectF(rect()));
}

#include "moc_ToolScreenHero.cpp"
