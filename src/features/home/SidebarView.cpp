/*
 * Builds the whole sidebar once in the constructor and afterwards changes only row marks, the task
 * count and the error line. Rows go through addRow, which files each button in m_rows under its
 * destination's raw string; row(), setSelectedDestination and setActiveBatchCount all find buttons
 * by that key. Input leaves as signals: a click emits destinationChosen and typing emits
 * searchTextChanged, and the owner is expected to answer with setSelectedDestination. The update
 * banner gets the service passed in and looks after itself.
 */
#include "features/home/SidebarView.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "features/home/MacSidebarItemButton.h"
#include "features/home/SidebarUpdateBanner.h"
#include "features/home/ToolCatalog.h"
#include "features/home/ToolIconTile.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"

namespace {

// The inset is kept as the label's own margin, so the gap above a group can differ while the row
// spacing stays at 2. The left margin of 10 adds to the list's 8, which sets the title 18 pixels
// in.
QLabel *groupTitle(const QString &text, int topInset, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(10, topInset, 10, 4);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    QPalette muted = label->palette();
    muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
    label->setPalette(muted);
    return label;
}

// A plain frame one pixel high, coloured by its style sheet. A whole-number alpha there runs to
// 255, so 15 is about 6% black.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 15);"));
    return line;
}

} // namespace

// The order of the addWidget and addLayout calls on column is the order from top to bottom. The
// service is held by reference in the banner, so it must outlive this view.
SidebarView::SidebarView(MacUpdateCheckService &updates, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mac.sidebar"));
    // A child widget paints its palette's Window colour only with auto-fill on.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.96f, 0.975f, 0.98f));
    setPalette(palette);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Brand header.
    auto *brand = new QHBoxLayout;
    // The outer layout has no margins, so that dividers and the footer reach both edges; each
    // block brings its own.
    brand->setContentsMargins(14, 12, 14, 12);
    brand->setSpacing(10);
    QColor tealTint = AppTheme::teal();
    tealTint.setAlphaF(0.25f);
    brand->addWidget(new ToolIconTile(QStringLiteral("shippingbox.fill"),
        AppTheme::gradient(AppTheme::teal(), AppTheme::teal().darker(125)), 32, this));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *product = new QLabel(AppLocalization::string(QStringLiteral("Tandrel")), this);
    product->setObjectName(QStringLiteral("mac.sidebar.brand"));
    product->setTextFormat(Qt::PlainText);
    QFont productFont = product->font();
    productFont.setWeight(QFont::Bold);
    productFont.setPointSizeF(productFont.pointSizeF() * 1.1);
    product->setFont(productFont);
    auto *tagline = new QLabel(AppLocalization::string(QStringLiteral("mac.subtitle")), this);
    tagline->setObjectName(QStringLiteral("mac.sidebar.subtitle"));
    tagline->setTextFormat(Qt::PlainText);
    // Longer translations go on to a second line rather than losing their end.
    tagline->setWordWrap(true);
    QPalette muted = tagline->palette();
    muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
    tagline->setPalette(muted);
    QFont small = tagline->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    tagline->setFont(small);
    names->addWidget(product);
    names->addWidget(tagline);
    // The stretch gives the names all the width beside the tile, which the wrapping tagline needs.
    brand->addLayout(names, 1);
    column->addLayout(brand);

    // Search.
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("mac.sidebar.search"));
    // The number of tools is read once here and does not follow later changes to the catalogue.
    // The accessible name and the icon's text below copy this placeholder, so it has to be set
    // first.
    m_search->setPlaceholderText(
        AppLocalization::plural(QStringLiteral("mac.search-tools.format"), ToolCatalog::availableTools().size()));
    m_search->setAccessibleName(m_search->placeholderText());
    // The clear button shows only over text, so it is made with the first text: its icon is
    // looked up in the icon theme, which is otherwise first read when the window paints.
    connect(m_search, &QLineEdit::textChanged, m_search, [search = m_search](const QString &text) {
        if (text.isEmpty() || search->isClearButtonEnabled())
            return;
        // The clear action exists only after this call, so the lookup must follow it. It goes by
        // an object name internal to Qt; if that is not found, the button works but keeps its
        // default name.
        search->setClearButtonEnabled(true);
        // The field's buttons are named for a screen reader by their actions.
        if (auto *clear = search->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
            clear->setText(AppLocalization::string(QStringLiteral("common.clear")));
    });
    m_search->addAction(SystemSymbols::icon(QStringLiteral("magnifyingglass")), QLineEdit::LeadingPosition)
        ->setText(m_search->placeholderText());
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(118, 118, 128, 30); border: none; "
                                           "border-radius: 7px; padding: 5px 6px; }"));
    auto *searchBox = new QHBoxLayout;
    searchBox->setContentsMargins(12, 0, 12, 8);
    searchBox->addWidget(m_search);
    column->addLayout(searchBox);
    // Passes on every change, typed or made by code, including the empty text after a clear.
    connect(m_search, &QLineEdit::textChanged, this, &SidebarView::searchTextChanged);
    column->addWidget(divider(this));

    // Destinations.
    auto *scroll = new QScrollArea(this);
    // Keeps the scroll area itself out of the tab order.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Lets the list take the viewport's width. With the horizontal bar off, rows wider than that
    // would be cut.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(scroll);
    list->setAutoFillBackground(false);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(8, 8, 8, 12);
    rows->setSpacing(2);

    // One pass gathers both totals. With three tools, two of them in one category, allCount is 3
    // and that category has 2. A missing key starts at 0 when it is first incremented.
    int allCount = 0;
    QHash<ToolCategory, int> perCategory;
    for (const ToolDefinition &tool : ToolCatalog::availableTools()) {
        ++allCount;
        ++perCategory[tool.category];
    }
    using Kind = MacSidebarDestination::Kind;
    // Kind converts to a MacSidebarDestination for the call. nullopt means the row carries no
    // count, which is not the same as a count of 0.
    addRow(rows, Kind::homeDashboard, AppLocalization::string(QStringLiteral("mac.home-dashboard.title")),
        QStringLiteral("house.fill"), AppTheme::gradient(QColor(0x30, 0xb0, 0xc7), QColor(0x00, 0x7a, 0xff)),
        std::nullopt);
    addRow(rows, Kind::systemMonitor, AppLocalization::string(QStringLiteral("mac.system-monitor.title")),
        QStringLiteral("gauge.with.dots.needle.bottom.50percent"),
        AppTheme::gradient(QColor(0xff, 0x95, 0x00), QColor(0xff, 0x3b, 0x30)), std::nullopt);
    rows->addSpacing(6);
    rows->addWidget(groupTitle(AppLocalization::string(QStringLiteral("mac.categories")), 8, list));
    // This count covers all available tools, even those in a category that listedCategories()
    // leaves out, so it can exceed the sum of the rows below.
    addRow(rows, Kind::allTools, AppLocalization::string(QStringLiteral("mac.all-tools")),
        QStringLiteral("square.grid.2x2.fill"), AppTheme::iconGradient(QStringLiteral("all-tools"), std::nullopt),
        allCount);
    // value() returns 0 for a category without tools, so such a row still gets a count.
    for (ToolCategory category : ToolCatalog::listedCategories())
        addRow(rows, MacSidebarDestination::category(category), ToolCategories::title(category),
            ToolCatalog::categorySymbol(category), AppTheme::iconGradient(std::nullopt, category),
            perCategory.value(category));
    rows->addWidget(groupTitle(AppLocalization::string(QStringLiteral("mac.system-preferences")), 12, list));
    // Uses the same gradient key as the recent row, so the two look related. Its count starts
    // empty and is filled by setActiveBatchCount.
    addRow(rows, Kind::tasks, AppLocalization::string(QStringLiteral("mac-tasks.title")),
        QStringLiteral("list.bullet.rectangle.portrait"),
        AppTheme::iconGradient(QStringLiteral("recent"), std::nullopt), std::nullopt);
    addRow(rows, Kind::recent, AppLocalization::string(QStringLiteral("recent.title")),
        QStringLiteral("clock.arrow.circlepath"), AppTheme::iconGradient(QStringLiteral("recent"), std::nullopt),
        std::nullopt);
    addRow(rows, Kind::settings, AppLocalization::string(QStringLiteral("settings.title")),
        QStringLiteral("gearshape.fill"), AppTheme::iconGradient(QStringLiteral("settings"), std::nullopt),
        std::nullopt);
    // Takes up spare height so the rows stay together at the top when the list is shorter than the
    // view.
    rows->addStretch(1);
    // Only the list stretches. When the error line or the banner appears, the height comes from
    // here, and the footer stays at the bottom.
    column->addWidget(scroll, 1);
    column->addWidget(divider(this));

    // Plug-in load failure.
    m_loadError = new QLabel(this);
    m_loadError->setObjectName(QStringLiteral("mac.sidebar.load-error"));
    m_loadError->setTextFormat(Qt::PlainText);
    m_loadError->setWordWrap(true);
    m_loadError->setContentsMargins(12, 12, 12, 12);
    m_loadError->setStyleSheet(QStringLiteral("color: #c93400;"));
    // A layout gives a hidden widget no space, so there is no gap until setLoadError shows it.
    m_loadError->hide();
    column->addWidget(m_loadError);

    // Parented to this view and never touched again; it shows and hides itself as the service's
    // state changes.
    column->addWidget(new SidebarUpdateBanner(updates, this));

    // Footer with the tip button.
    auto *footer = new QWidget(this);
    footer->setAutoFillBackground(true);
    QPalette footerPalette = footer->palette();
    // White at 217 of 255, about 85%, so a little of the sidebar's colour comes through.
    footerPalette.setColor(QPalette::Window, QColor(255, 255, 255, 217));
    footer->setPalette(footerPalette);
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(14, 8, 14, 8);
    footerLayout->addStretch(1);
    auto *tip
        = new QPushButton(SystemSymbols::tinted(QStringLiteral("cup.and.saucer.fill"), 12, QColor(0xff, 0x95, 0x00)),
            AppLocalization::string(QStringLiteral("赞助支持")), footer);
    tip->setObjectName(QStringLiteral("mac.sidebar.tip"));
    tip->setCursor(Qt::PointingHandCursor);
    tip->setStyleSheet(
        QStringLiteral("QPushButton { color: #ff9500; font-weight: 600; background: rgba(255, 149, 0, 31); "
                       "border: none; border-radius: 11px; padding: 5px 9px; }"));
    connect(tip, &QPushButton::clicked, this, &SidebarView::tipRequested);
    footerLayout->addWidget(tip);
    column->addWidget(footer);
}

// Raw strings must differ between destinations: a second row with the same one would replace the
// first in m_rows, leaving a visible button that can no longer be selected or counted.
MacSidebarItemButton *SidebarView::addRow(QLayout *layout, const MacSidebarDestination &destination,
    const QString &title, const QString &symbol, const QLinearGradient &gradient, std::optional<int> count)
{
    auto *button = new MacSidebarItemButton(title, symbol, gradient, this);
    button->setObjectName(QStringLiteral("mac.sidebar.") + destination.rawString());
    button->setCount(count);
    // The destination is captured by value, since the reference may be to a temporary that ends
    // with the addRow call. The click only reports; this class sets the mark in
    // setSelectedDestination.
    connect(button, &QAbstractButton::clicked, this, [this, destination] { Q_EMIT destinationChosen(destination); });
    layout->addWidget(button);
    m_rows.insert(destination.rawString(), button);
    return button;
}

// Returns null for a destination that has no row, so callers must check.
MacSidebarItemButton *SidebarView::row(const MacSidebarDestination &destination) const
{
    return m_rows.value(destination.rawString());
}

// Visits every row, so the former mark is cleared without being remembered. A destination without
// a row leaves nothing marked.
void SidebarView::setSelectedDestination(const MacSidebarDestination &destination)
{
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setSelected(it.key() == destination.rawString());
}

void SidebarView::setActiveBatchCount(int count)
{
    // Zero and negative counts become nullopt, which removes the count instead of passing on a 0:
    // 3 gives 3, 0 gives none.
    if (MacSidebarItemButton *tasks = row(MacSidebarDestination::Kind::tasks))
        tasks->setCount(count >= 1 ? std::optional<int>(count) : std::nullopt);
}

void SidebarView::setLoadError(const std::optional<ProcessingError> &error)
{
    // Without an error the text is emptied as well as hidden, so an old message cannot linger in
    // the label.
    m_loadError->setText(error ? error->errorDescription() : QString());
    m_loadError->setVisible(error.has_value());
}

// Selecting the old text lets the next key typed replace it.
void SidebarView::focusSearch()
{
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->selectAll();
}

#include "moc_SidebarView.cpp"
