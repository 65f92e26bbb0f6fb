/*
 * Shows a fixed header with a view-all link above one replaceable content widget, which is either
 * a row of cards or an empty-state panel. reload() runs at the end of construction and again
 * whenever the store emits itemsChanged; it drops the current content widget and builds a new one
 * from the store's items. Cards hold their own copy of the file path, so clicks and menu actions
 * work without going back to the store. The link does no navigation itself and just emits
 * viewAllRequested.
 */
#include "features/home/DashboardRecentItemsSection.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/system/MacFinderHelper.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/home/CardButton.h"
#include "features/home/MacDashboardSurface.h"
#include "features/home/RoundedPanel.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/DashboardWidgets.h"
#include "shared/components/ShareSheet.h"

namespace W = DashboardWidgets;

DashboardRecentItemsSection::DashboardRecentItemsSection(ProcessingHistoryStore *history, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
{
    setObjectName(QStringLiteral("dashboard.recent-items"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->addWidget(
        W::text(AppLocalization::string(QStringLiteral("recent.title")), 15, QFont::Bold, W::primary(), this));
    header->addStretch(1);
    auto *viewAll = new CardButton(6, this);
    viewAll->setObjectName(QStringLiteral("recent-items.view-all"));
    const QString viewAllText = AppLocalization::string(QStringLiteral("common.view-all"));
    // The visible text sits in a child label, not in the button's own text, so the button needs
    // the name set explicitly for screen readers.
    viewAll->setAccessibleName(viewAllText);
    CardButton::Look plain;
    plain.fill = Qt::transparent;
    viewAll->setLook(plain);
    auto *linkRow = new QHBoxLayout(viewAll);
    linkRow->setContentsMargins(4, 2, 4, 2);
    linkRow->setSpacing(4);
    linkRow->addWidget(W::text(viewAllText, 12, QFont::Medium, AppTheme::teal(), viewAll));
    linkRow->addWidget(W::symbol(QStringLiteral("chevron.right"), 12, AppTheme::teal(), viewAll));
    connect(viewAll, &QPushButton::clicked, this, &DashboardRecentItemsSection::viewAllRequested);
    header->addWidget(viewAll);
    column->addLayout(header);

    // A null store skips the connection but still gets content from the reload() below. If the
    // store is destroyed later, Qt drops the connection and m_history turns null, so a later
    // reload() falls back to the empty state.
    if (history)
        connect(history, &ProcessingHistoryStore::itemsChanged, this, &DashboardRecentItemsSection::reload);
    // Has to come last: reload() appends to layout(), so the column must be installed and the
    // header already in it for the content to land underneath.
    reload();
}

// The match is a case-sensitive substring anywhere in the identifier: "pdf-compress" gives the
// document symbol, "image-compress" the photo.
QString DashboardRecentItemsSection::iconSymbol(const ProcessedItem &item)
{
    return item.toolID.contains(QLatin1String("pdf")) ? QStringLiteral("doc.richtext") : QStringLiteral("photo");
}

void DashboardRecentItemsSection::reload()
{
    // m_content is null on the first call. Later, deleteLater() keeps the old widget alive until
    // control returns to the event loop, which protects a card whose handler may still be running;
    // hide() keeps it from showing beside its replacement until then.
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    QList<ProcessedItem> items;
    // mid() copes with a shorter list by returning what there is. The store's own order decides
    // which items count as the first three.
    if (m_history)
        items = m_history->items().mid(0, shownItems);

    if (items.isEmpty()) {
        m_content = emptyState(this);
    } else {
        m_content = new QWidget(this);
        m_content->setObjectName(QStringLiteral("recent-items.cards"));
        auto *row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        // m_history needs no check here, because items can be non-empty only if the store was
        // present above. Cards and the spacers after them share stretch 1, so a single card gets
        // about a third of the row, next to two empty thirds.
        for (const ProcessedItem &item : std::as_const(items))
            row->addWidget(card(item, m_history->fileSize(item), m_content), 1);
        // Fewer than three cards keep the width of three.
        for (qsizetype i = items.size(); i < shownItems; ++i)
            row->addStretch(1);
    }
    layout()->addWidget(m_content);
}

QWidget *DashboardRecentItemsSection::card(const ProcessedItem &item, qint64 size, QWidget *parent)
{
    auto *button = new CardButton(10, parent);
    button->setObjectName(QStringLiteral("recent-item-card"));
    button->setAccessibleName(item.fileName);
    const QString revealText = AppLocalization::string(QStringLiteral("result.reveal-finder"));
    button->setToolTip(revealText);
    // The Ignored policy makes the row disregard the width the card would like, and the small
    // minimum lets it shrink. Without them a long file name could widen its card at the expense of
    // its neighbours.
    button->setMinimumWidth(10);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    CardButton::Look look;
    look.fill = MacDashboardSurface::card();
    look.outline = QColor(0, 0, 0, 13);
    button->setLook(look);
    // Starts as a copy of the normal look, so hovering changes the outline and leaves the fill as
    // it is.
    CardButton::Look hover = look;
    hover.outline = W::withAlpha(AppTheme::teal(), 0.4);
    button->setHoverLook(hover);

    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    auto *tile = new RoundedPanel(button);
    tile->setFixedSize(28, 28);
    tile->setCornerRadius(6);
    tile->setFill(W::withAlpha(AppTheme::teal(), 0.12));
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(W::symbol(iconSymbol(item), 16, AppTheme::teal(), tile), 0, Qt::AlignCenter);
    row->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *name = W::limitedText(item.fileName, 1, 12, QFont::Medium, W::primary(), button);
    name->setObjectName(QStringLiteral("recent-item.name"));
    texts->addWidget(name);
    QLabel *sizeLabel = W::text(
        ByteCountFormatter::string(size, AppLocalization::selectedLocale()), 10, QFont::Normal, W::secondary(), button);
    sizeLabel->setObjectName(QStringLiteral("recent-item.size"));
    texts->addWidget(sizeLabel);
    row->addLayout(texts, 1);
    row->addWidget(W::symbol(QStringLiteral("arrow.up.forward.square"), 13, W::secondary(), button));

    // The handlers below run long after reload() has returned and its local item list is gone, so
    // they capture a copy of the path rather than the item reference.
    const QString path = item.filePath;
    connect(button, &QPushButton::clicked, button, [path] { MacFinderHelper::revealInFinder(path); });

    // Qt emits customContextMenuRequested only under this policy.
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, button, [button, path, revealText](const QPoint &at) {
        auto *menu = new QMenu(button);
        // popup() returns at once, so the menu must outlive this handler and delete itself on
        // closing. Without the attribute, each right click would leave another menu behind until
        // the card is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName(QStringLiteral("recent-item.menu"));
        QAction *reveal = menu->addAction(SystemSymbols::icon(QStringLiteral("folder")), revealText);
        reveal->setObjectName(QStringLiteral("recent-item.reveal"));
        QObject::connect(reveal, &QAction::triggered, menu, [path] { MacFinderHelper::revealInFinder(path); });
        QAction *copy = menu->addAction(SystemSymbols::icon(QStringLiteral("doc.on.doc")),
            AppLocalization::string(QStringLiteral("recent.copy-path")));
        copy->setObjectName(QStringLiteral("recent-item.copy-path"));
        QObject::connect(copy, &QAction::triggered, menu, [path] { QGuiApplication::clipboard()->setText(path); });
        auto *share = new ShareSheet({path}, menu);
        share->setTitle(AppLocalization::string(QStringLiteral("recent.share")));
        share->setIcon(SystemSymbols::icon(QStringLiteral("square.and.arrow.up")));
        share->menuAction()->setObjectName(QStringLiteral("recent-item.share"));
        menu->addMenu(share);
        // The signal reports the position in the button's coordinates, while popup() expects
        // screen coordinates.
        menu->popup(button->mapToGlobal(at));
    });
    return button;
}

// Returns a panel that is parented but not yet in a layout; reload() inserts it and later discards
// it just like a row of cards.
QWidget *DashboardRecentItemsSection::emptyState(QWidget *parent)
{
    auto *panel = new RoundedPanel(parent);
    panel->setObjectName(QStringLiteral("recent-items.empty"));
    panel->setCornerRadius(12);
    panel->setFill(MacDashboardSurface::card());
    panel->setOutline(QColor(0, 0, 0, 10), 1);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(W::symbol(QStringLiteral("clock.arrow.circlepath"), 22, W::secondary(), panel));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(W::text(
        AppLocalization::string(QStringLiteral("recent.empty-title")), 12, QFont::DemiBold, W::primary(), panel));
    texts->addWidget(W::text(
        AppLocalization::string(QStringLiteral("recent.empty-desc")), 11, QFont::Normal, W::secondary(), panel));
    row->addLayout(texts, 1);
    return panel;
}

#include "moc_DashboardRecentItemsSection.cpp"
