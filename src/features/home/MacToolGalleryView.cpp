/*
 * Builds a catalogue page in one go: the tools are filtered while the members are initialised, and
 * the constructor then lays out the header and either a grid of cards or a notice. No method
 * changes the list later, so a new search text needs a new view. A click on a card goes straight
 * to the callback given by the caller, with the tool's id.
 */
#include "features/home/MacToolGalleryView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/components/AdaptiveGridLayout.h"
#include "shared/components/DashboardWidgets.h"
#include "features/home/MacToolCard.h"
#include "features/home/ToolSearch.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/SoftShadow.h"

namespace W = DashboardWidgets;

namespace {

// The 48-point page icon with its soft shadow.
class PageIcon final : public QWidget
{
public:
    PageIcon(const QString &symbol, const QLinearGradient &gradient, QWidget *parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_gradient(gradient)
    {
        // The tile sits at (4, 2) in a widget 56 wide and high, which leaves 4 points at each
        // side, 2 above and 6 below. The larger room below takes the shadow, which is shifted down
        // by 2.
        setFixedSize(48 + 8, 48 + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(4, 2, 48, 48);
        SoftShadow::paint(painter, tile, 14, QColor(0, 0, 0, 31), 2, QPointF(0, 2));
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_gradient);
        painter.drawRoundedRect(tile, 14, 14);
        const int glyph = 24;
        painter.drawPixmap(QPointF(tile.center().x() - glyph / 2.0, tile.center().y() - glyph / 2.0),
            SystemSymbols::tinted(m_symbol, glyph, Qt::white, devicePixelRatioF()));
    }

private:
    QString m_symbol;
    QLinearGradient m_gradient;
};

} // namespace

QList<ToolDefinition> MacToolGalleryView::filtered(const QList<ToolDefinition> &tools, const QString &searchText)
{
    // Keeps the matching rule in ToolSearch, so the page has none of its own.
    return ToolSearch::filtered(tools, searchText);
}

MacToolGalleryView::MacToolGalleryView(const QString &title, const QString &subtitle, const QString &systemImage,
    const QLinearGradient &gradient, QList<ToolDefinition> tools, const QString &searchText,
    std::function<void(const QString &)> onSelectTool, QSet<QString> newToolIDs, QWidget *parent)
    : QWidget(parent)
    , m_filtered(filtered(tools, searchText))
{
    setObjectName(QStringLiteral("tool-gallery"));
    setWindowTitle(title);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // Keeps the scroll area out of the tab order, so Tab moves on to the cards.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The page takes the width of the viewport. With the horizontal bar switched off, wider
    // content could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *page = new QWidget(scroll);
    // A plain child widget doesn't fill its background unless told to; with this it paints the
    // canvas colour from the palette set below.
    page->setAutoFillBackground(true);
    QPalette background = page->palette();
    background.setColor(QPalette::Window, AppTheme::canvas());
    page->setPalette(background);
    scroll->setWidget(page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 20, 24, 40);
    layout->setSpacing(18);

    // Header.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 4);
    // The page icon already has 4 empty points at its right, so a spacing of 10 shows as 14.
    header->setSpacing(14 - 4);
    header->addWidget(new PageIcon(systemImage, gradient, page));
    auto *names = new QVBoxLayout;
    names->setSpacing(3);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    QLabel *titleLabel = W::text(title, 20, QFont::Bold, W::primary(), page);
    titleLabel->setObjectName(QStringLiteral("screen-title"));
    titleRow->addWidget(titleLabel);
    // The count shows while anything is typed, blanks included.
    if (!searchText.isEmpty()) {
        // The %lld in the format needs a 64-bit value, hence the cast. Three matches show as
        // "(3)".
        QLabel *count = W::text(AppLocalization::format(QStringLiteral("(%lld)"), {qlonglong(m_filtered.size())}), 14,
            QFont::Medium, W::secondary(), page);
        count->setObjectName(QStringLiteral("tool-gallery.count"));
        titleRow->addWidget(count);
    }
    titleRow->addStretch(1);
    names->addLayout(titleRow);
    QLabel *subtitleLabel = W::text(subtitle, 12, QFont::Normal, W::secondary(), page);
    subtitleLabel->setObjectName(QStringLiteral("screen-subtitle"));
    subtitleLabel->setWordWrap(true);
    names->addWidget(subtitleLabel);
    header->addLayout(names, 1);
    layout->addLayout(header);

    // With no match the constructor ends here and m_grid stays null, which columnCount() reports
    // as 0.
    if (m_filtered.isEmpty()) {
        auto *empty = new QWidget(page);
        empty->setObjectName(QStringLiteral("tool-gallery.empty"));
        empty->setMinimumHeight(200);
        auto *column = new QVBoxLayout(empty);
        column->setAlignment(Qt::AlignCenter);
        column->setSpacing(12);
        column->addWidget(W::symbol(QStringLiteral("magnifyingglass"), 32, W::secondary(), empty), 0, Qt::AlignHCenter);
        QLabel *text = W::text(
            AppLocalization::string(QStringLiteral("mac.search-empty")), 14, QFont::Medium, W::secondary(), empty);
        text->setObjectName(QStringLiteral("notice-text"));
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text, 0, Qt::AlignHCenter);
        layout->addWidget(empty);
        layout->addStretch(1);
        return;
    }

    auto *gridHost = new QWidget(page);
    gridHost->setObjectName(QStringLiteral("tool-gallery.grid"));
    m_grid = new AdaptiveGridLayout(minimumColumnWidth, maximumColumnWidth, spacing, gridHost);
    for (const ToolDefinition &tool : std::as_const(m_filtered)) {
        auto *card = new MacToolCard(tool, newToolIDs.contains(tool.id), gridHost);
        // The callback and the id are captured by value, because the parameter and the loop's
        // reference are gone by the time of a click. With this view as context, the connection
        // ends when the view does.
        connect(card, &QPushButton::clicked, this, [onSelectTool, id = tool.id] {
            // Calling an empty std::function would throw, so a page without a callback ignores
            // clicks.
            if (onSelectTool)
                onSelectTool(id);
        });
        m_grid->addWidget(card);
    }
    layout->addWidget(gridHost);
    // Takes the spare height, so a short grid stays below the header and isn't stretched over the
    // page.
    layout->addStretch(1);
}

int MacToolGalleryView::columnCount() const
{
    // The grid works the number out when it lays itself out, so it can change with the width of
    // the window.
    return m_grid ? m_grid->columnsInUse() : 0;
}

#include "moc_MacToolGalleryView.cpp"
