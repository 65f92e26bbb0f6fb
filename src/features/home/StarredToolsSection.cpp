/*
 * Shows the user's pinned tools as a grid of tiles, with a strip of recently used ones above. The
 * constructor makes the fixed frame with both areas empty; setLists then fills them and rebuilds
 * only the part whose list changed. Ids are looked up in the catalogue at that moment, and those
 * it does not offer are passed over. Clicks on chips and tiles both leave as toolChosen with the
 * tool's id, while the two header buttons have signals of their own.
 */
#include "features/home/StarredToolsSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/components/AdaptiveGridLayout.h"
#include "features/home/CardButton.h"
#include "features/home/MacDashboardSurface.h"
#include "shared/components/DashboardWidgets.h"
#include "features/home/ToolCatalog.h"
#include "features/home/ToolIconTile.h"
#include "shared/AppTheme.h"

namespace W = DashboardWidgets;

StarredToolsSection::StarredToolsSection(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboard.starred"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->addWidget(
        W::text(AppLocalization::string(QStringLiteral("我的常用工具")), 15, QFont::Bold, W::primary(), this));
    auto *customize = new CardButton(-1, this);
    customize->setObjectName(QStringLiteral("starred.customize"));
    const QString customizeText = AppLocalization::string(QStringLiteral("自定义"));
    // The caption is a child label and not the button's own text, so the button needs its name set
    // for a screen reader.
    customize->setAccessibleName(customizeText);
    CardButton::Look look;
    look.fill = W::withAlpha(AppTheme::teal(), 0.10);
    customize->setLook(look);
    auto *customizeRow = new QHBoxLayout(customize);
    customizeRow->setContentsMargins(8, 3, 8, 3);
    customizeRow->setSpacing(3);
    customizeRow->addWidget(W::symbol(QStringLiteral("slider.horizontal.3"), 12, AppTheme::teal(), customize));
    customizeRow->addWidget(W::text(customizeText, 11, QFont::DemiBold, AppTheme::teal(), customize));
    connect(customize, &QPushButton::clicked, this, &StarredToolsSection::customizeRequested);
    header->addWidget(customize);
    // Keeps the customize button next to the heading and pushes the all-tools button to the far
    // edge.
    header->addStretch(1);

    auto *allTools = new CardButton(6, this);
    allTools->setObjectName(QStringLiteral("starred.all-tools"));
    // One string serves as both caption and accessible name. Its count is taken once, at
    // construction.
    const QString allText
        = AppLocalization::plural(QStringLiteral("mac.home.all-tools.format"), ToolCatalog::availableTools().size());
    allTools->setAccessibleName(allText);
    CardButton::Look plain;
    plain.fill = Qt::transparent;
    allTools->setLook(plain);
    auto *allRow = new QHBoxLayout(allTools);
    allRow->setContentsMargins(4, 2, 4, 2);
    allRow->setSpacing(4);
    allRow->addWidget(W::text(allText, 12, QFont::Medium, AppTheme::teal(), allTools));
    allRow->addWidget(W::symbol(QStringLiteral("chevron.right"), 12, AppTheme::teal(), allTools));
    connect(allTools, &QPushButton::clicked, this, &StarredToolsSection::allToolsRequested);
    header->addWidget(allTools);
    column->addLayout(header);

    m_recentRow = new QScrollArea(this);
    m_recentRow->setFocusPolicy(Qt::NoFocus);
    m_recentRow->setObjectName(QStringLiteral("starred.recent"));
    m_recentRow->setFrameShape(QFrame::NoFrame);
    // Both bars are off because rebuildRecent fixes the height to that of the chips, where a bar
    // would cover them.
    m_recentRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_recentRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_recentRow->setWidgetResizable(true);
    m_recentRow->viewport()->setAutoFillBackground(false);
    m_recentRow->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    column->addWidget(m_recentRow);
    // Stays hidden until a list with recent tools arrives.
    m_recentRow->hide();

    m_grid = new QWidget(this);
    m_grid->setObjectName(QStringLiteral("starred.pinned"));
    m_gridLayout = new AdaptiveGridLayout(260, 380, 12, m_grid);
    column->addWidget(m_grid);
}

void StarredToolsSection::setLists(const QStringList &pinnedToolIDs, const QStringList &recentToolIDs)
{
    // m_built lets the first call through even when both lists are empty and so equal the stored
    // ones. Later calls with equal lists keep the existing widgets, along with their focus and
    // scroll position.
    if (m_built && pinnedToolIDs == m_pinned && recentToolIDs == m_recent)
        return;
    m_built = true;
    // The second test builds the strip on the first call, when the lists may match but there are
    // no chips yet. A change to the pins alone leaves the strip as it is.
    if (recentToolIDs != m_recent || !m_recentChips)
        rebuildRecent(recentToolIDs);
    // An empty grid is tried again whenever this point is reached. If no pinned id was available
    // last time, a change in the recent list is enough to look them up once more.
    if (pinnedToolIDs != m_pinned || m_gridLayout->count() == 0)
        rebuildPinned(pinnedToolIDs);
    // Stored as given, unavailable ids included, so that the comparison above is with what the
    // caller passed.
    m_pinned = pinnedToolIDs;
    m_recent = recentToolIDs;
}

void StarredToolsSection::rebuildRecent(const QStringList &ids)
{
    if (m_recentChips)
        m_recentChips->deleteLater();
    // Made without a parent, because setWidget below takes ownership of it.
    m_recentChips = new QWidget;
    auto *row = new QHBoxLayout(m_recentChips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(W::text(
        AppLocalization::string(QStringLiteral("最近使用")), 11, QFont::DemiBold, W::secondary(), m_recentChips));
    for (const QString &id : ids) {
        // An id can outlast its tool, since the lists come from outside, so each is checked. The
        // rest keep their order.
        const std::optional<ToolDefinition> tool = ToolCatalog::availableTool(id);
        if (!tool)
            continue;
        auto *chip = new CardButton(-1, m_recentChips);
        chip->setObjectName(QStringLiteral("recent-tool.") + tool->id);
        const QString title = AppLocalization::string(tool->titleKey);
        chip->setAccessibleName(title);
        CardButton::Look look;
        look.fill = MacDashboardSurface::card();
        look.outline = W::withAlpha(W::primary(), 0.06);
        chip->setLook(look);
        auto *chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(10, 5, 10, 5);
        chipRow->setSpacing(5);
        chipRow->addWidget(W::symbol(tool->systemImage, 12, AppTheme::accent(tool->category), chip));
        chipRow->addWidget(W::text(title, 11, QFont::Medium, W::primary(), chip));
        // The id is copied into the handler, as the tool is local to this turn of the loop.
        connect(chip, &QPushButton::clicked, this, [this, id = tool->id] { Q_EMIT toolChosen(id); });
        row->addWidget(chip);
    }
    // Keeps the chips at their natural width on the left when they do not fill the strip.
    row->addStretch(1);
    m_recentRow->setWidget(m_recentChips);
    m_recentChips->setAutoFillBackground(false); // setWidget turns it on
    // Must come after the chips are in place, because the size hint is taken from them.
    m_recentRow->setFixedHeight(m_recentChips->sizeHint().height());
    m_recentRow->setVisible(!ids.isEmpty());
}

// Empties the grid and fills it in the order of the ids. A repeated id would give a second tile.
void StarredToolsSection::rebuildPinned(const QStringList &ids)
{
    // takeAt gives back null once the layout is empty, which ends the loop. It is always index 0,
    // since the remaining items move up.
    while (QLayoutItem *item = m_gridLayout->takeAt(0)) {
        if (QWidget *tile = item->widget()) {
            // deleteLater waits for the event loop, so without hide() the old tiles would stay on
            // screen beside the new ones until then. The delay also lets a tile whose click led
            // here finish its signal.
            tile->hide();
            tile->deleteLater();
        }
        // The item now belongs to this code. Deleting it does not delete the widget, which is why
        // that is handled separately.
        delete item;
    }
    for (const QString &id : ids) {
        const std::optional<ToolDefinition> tool = ToolCatalog::availableTool(id);
        if (!tool)
            continue;
        auto *tile = new CardButton(12, m_grid);
        tile->setObjectName(QStringLiteral("starred-tile.") + tool->id);
        const QString title = AppLocalization::string(tool->titleKey);
        tile->setAccessibleName(title);
        CardButton::Look look;
        look.fill = MacDashboardSurface::card();
        look.outline = QColor(0, 0, 0, 13);
        tile->setLook(look);
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        row->addWidget(new ToolIconTile(tool->systemImage, AppTheme::iconGradient(tool->id, tool->category), 38, tile));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        // Title and subtitle are each limited to one line, which keeps the tiles alike in height.
        QLabel *titleLabel = W::limitedText(title, 1, 13, QFont::Bold, W::primary(), tile);
        QLabel *subtitle
            = W::limitedText(AppLocalization::string(tool->subtitleKey), 1, 11, QFont::Normal, W::secondary(), tile);
        texts->addWidget(titleLabel);
        texts->addWidget(subtitle);
        // The stretch gives the texts the spare width and moves the chevron to the right edge.
        row->addLayout(texts, 1);
        row->addWidget(W::symbol(QStringLiteral("chevron.right"), 12, W::withAlpha(W::secondary(), 0.7), tile));
        connect(tile, &QPushButton::clicked, this, [this, id = tool->id] { Q_EMIT toolChosen(id); });
        m_gridLayout->addWidget(tile);
    }
}

#include "moc_StarredToolsSection.cpp"
