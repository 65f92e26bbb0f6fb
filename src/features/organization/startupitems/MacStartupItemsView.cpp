#include "features/organization/startupitems/MacStartupItemsView.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QAction>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/organization/startupitems/MacStartupItemsService.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/SystemColors.h"
#include "shared/components/ToggleSwitch.h"
#include "shared/components/ToolAutoRefreshModifier.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"

namespace {

const QColor organizationAccent = AppTheme::accent(ToolCategory::organization);
const QColor teal = SystemColors::teal();
const QColor blue = SystemColors::blue();
const QColor orange = SystemColors::orange();
const QColor red = SystemColors::red();
const QColor green = SystemColors::green();

QLabel *text(const QString &value, qreal points, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    return lineLabel(value, points, weight, color, parent);
}

QLabel *symbol(const QString &name, int size, const QColor &color, QWidget *parent)
{
    return tintedSymbolLabel(name, size, color, parent);
}

QLabel *capsule(const QString &value, const QColor &ink, const QColor &fill, QWidget *parent)
{
    QLabel *label = text(value, 10, QFont::Medium, ink, parent);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 1px 7px; }")
                             .arg(AppTheme::rgba(ink, ink.alpha()), AppTheme::rgba(fill, fill.alpha())));
    return label;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The 48-point disc of the stats card: a diagonal gradient under the white power symbol.
class CountDisc final : public QWidget
{
public:
    explicit CountDisc(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(48, 48);
    }

    void setColors(const QColor &start, const QColor &end)
    {
        setProperty("gradientStart", start);
        setProperty("gradientEnd", end);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
        gradient.setColorAt(0, property("gradientStart").value<QColor>());
        gradient.setColorAt(1, property("gradientEnd").value<QColor>());
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(rect());
        const QPixmap glyph
            = SystemSymbols::tinted(QStringLiteral("power.circle.fill"), 24, Qt::white, devicePixelRatioF());
        painter.drawPixmap(QRect(12, 12, 24, 24), glyph);
    }
};

QString cardStyle(const QString &name, int radius, bool outlined)
{
    return QStringLiteral("QFrame#%1 { background: %2; border-radius: %3px; %4 }")
        .arg(name, AppTheme::rgba(AppTheme::card(), 255), QString::number(radius),
            outlined ? QStringLiteral("border: 1px solid rgba(0,0,0,15);") : QString());
}

} // namespace

MacStartupItemsView::MacStartupItemsView(QWidget *parent)
    : MacStartupItemsView(StartupItemsState::Backend::forService(MacStartupItemsService::shared()), parent)
{ }

MacStartupItemsView::MacStartupItemsView(StartupItemsState::Backend backend, QWidget *parent)
    : QWidget(parent)
    , m_state(new StartupItemsState(std::move(backend), this))
{
    build();
    connect(m_state, &StartupItemsState::changed, this, &MacStartupItemsView::refresh);
}

void MacStartupItemsView::build()
{
    setObjectName(QStringLiteral("startupItemsScreen"));
    setWindowTitle(AppLocalization::string("startup-items.title"));
    const ToolScreenCanvas::Content canvas = ToolScreenCanvas::content(this, QMargins(20, 20, 20, 80), 20);
    QWidget *content = canvas.widget;
    QVBoxLayout *column = canvas.column;
    ToolScreenCanvas::fill(this, ToolScreenCanvas::scrollArea(content, this));
    column->addWidget(
        new ToolScreenHero(QStringLiteral("startup-items.title"), QStringLiteral("startup-items.subtitle"),
            QStringLiteral("bolt.horizontal.circle.fill"), ToolCategory::organization, std::nullopt, content));

    m_loading = new QFrame(content);
    m_loading->setObjectName(QStringLiteral("startupLoading"));
    m_loading->setStyleSheet(cardStyle(m_loading->objectName(), 14, false));
    auto *loading = new QVBoxLayout(m_loading);
    loading->setContentsMargins(20, 40, 20, 40);
    loading->setSpacing(12);
    loading->addWidget(new ActivitySpinner(organizationAccent, 24, m_loading), 0, Qt::AlignHCenter);
    loading->addWidget(
        text(AppLocalization::string("startup-items.scanning"), 13, QFont::Normal, AppTheme::mutedInk(), m_loading), 0,
        Qt::AlignHCenter);
    column->addWidget(m_loading);

    m_stats = new QFrame(content);
    m_stats->setObjectName(QStringLiteral("startupStats"));
    m_stats->setStyleSheet(cardStyle(m_stats->objectName(), 14, true));
    auto *stats = new QHBoxLayout(m_stats);
    stats->setContentsMargins(16, 16, 16, 16);
    stats->setSpacing(14);
    auto *disc = new CountDisc(m_stats);
    disc->setObjectName(QStringLiteral("startupStatsCircle"));
    m_statsCircle = disc;
    stats->addWidget(disc);
    auto *counts = new QVBoxLayout;
    counts->setSpacing(3);
    m_countLabel = text(QString(), 16, QFont::Bold, AppTheme::ink(), m_stats);
    m_countLabel->setObjectName(QStringLiteral("startupEnabledCount"));
    m_tipLabel = text(QString(), 12, QFont::Normal, AppTheme::mutedInk(), m_stats);
    m_tipLabel->setObjectName(QStringLiteral("startupTip"));
    counts->addWidget(m_countLabel);
    counts->addWidget(m_tipLabel);
    stats->addLayout(counts, 1);
    auto *rescan = new QPushButton(SystemSymbols::icon(QStringLiteral("arrow.clockwise")),
        AppLocalization::string("startup-items.rescan"), m_stats);
    rescan->setObjectName(QStringLiteral("startupRescan"));
    rescan->setCursor(Qt::PointingHandCursor);
    rescan->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 12px; border-radius: 8px; border: none; "
                                         "background: rgba(118,118,128,31); color: %1; }")
                              .arg(AppTheme::rgba(AppTheme::ink(), 255)));
    connect(rescan, &QPushButton::clicked, m_state, [this] { m_state->loadItems(); });
    stats->addWidget(rescan);
    column->addWidget(m_stats);

    m_banner = new QFrame(content);
    m_banner->setObjectName(QStringLiteral("startupFeedbackBanner"));
    m_banner->setStyleSheet(QStringLiteral("QFrame#startupFeedbackBanner { background: %1; border-radius: 10px; }")
                                .arg(AppTheme::rgba(green, 31)));
    auto *banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(12, 10, 12, 10);
    banner->setSpacing(8);
    banner->addWidget(symbol(QStringLiteral("checkmark.circle.fill"), 16, green, m_banner));
    m_bannerText = text(QString(), 12, QFont::Normal, AppTheme::ink(), m_banner);
    m_bannerText->setObjectName(QStringLiteral("startupFeedbackText"));
    m_bannerText->setWordWrap(true);
    banner->addWidget(m_bannerText, 1);
    column->addWidget(m_banner);

    m_bar = new QWidget(content);
    auto *bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    auto *segments = new QWidget(m_bar);
    segments->setObjectName(QStringLiteral("startupFilter"));
    segments->setAccessibleName(AppLocalization::string("startup-items.category-filter"));
    segments->setMaximumWidth(280);
    segments->setStyleSheet(QStringLiteral(
        "QWidget#startupFilter { background: rgba(118,118,128,31); border-radius: 8px; }"
        "QPushButton { border: none; border-radius: 6px; padding: 5px 12px; color: %1; background: transparent; }"
        "QPushButton:checked { background: white; font-weight: 600; }")
                                .arg(AppTheme::rgba(AppTheme::ink(), 255)));
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(2, 2, 2, 2);
    segmentRow->setSpacing(2);
    m_filters = new QButtonGroup(this);
    m_filters->setExclusive(true);
    using StartupItemFilter = StartupItemsState::StartupItemFilter;
    for (StartupItemFilter filter : StartupItemsState::allFilters()) {
        auto *segment = new QPushButton(AppLocalization::string(StartupItemsState::filterTitleKey(filter)), segments);
        segment->setObjectName(QStringLiteral("startupFilter-") + StartupItemsState::filterRawValue(filter));
        segment->setCheckable(true);
        AccessibleClick::route(segment);
        segment->setChecked(filter == m_state->selectedFilter());
        m_filters->addButton(segment, int(filter));
        segmentRow->addWidget(segment);
    }
    connect(
        m_filters, &QButtonGroup::idClicked, m_state, [this](int id) { m_state->setFilter(StartupItemFilter(id)); });
    bar->addWidget(segments);
    bar->addStretch();
    m_search = new QLineEdit(m_bar);
    m_search->setObjectName(QStringLiteral("startupSearch"));
    m_search->setPlaceholderText(AppLocalization::string("startup-items.search-placeholder"));
    m_search->setAccessibleName(AppLocalization::string("startup-items.search-placeholder"));
    // The field shows the action as a button of its own, which a screen reader meets.
    m_search->addAction(SystemSymbols::icon(QStringLiteral("magnifyingglass")), QLineEdit::LeadingPosition)
        ->setText(m_search->placeholderText());
    m_search->setFixedWidth(160);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { border: none; border-radius: 8px; padding: 4px 6px; "
                                           "background: rgba(118,118,128,31); }"));
    connect(m_search, &QLineEdit::textChanged, m_state, &StartupItemsState::setSearchText);
    bar->addWidget(m_search);
    column->addWidget(m_bar);

    m_empty = new QWidget(content);
    m_empty->setObjectName(QStringLiteral("startupEmpty"));
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 40, 0, 40);
    empty->setSpacing(10);
    empty->addWidget(
        symbol(QStringLiteral("checkmark.shield"), 40, AppTheme::mutedInk(), m_empty), 0, Qt::AlignHCenter);
    empty->addWidget(
        text(AppLocalization::string("startup-items.empty-title"), 14, QFont::Normal, AppTheme::mutedInk(), m_empty), 0,
        Qt::AlignHCenter);
    column->addWidget(m_empty);

    m_list = new QWidget(content);
    m_list->setObjectName(QStringLiteral("startupList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(10);
    column->addWidget(m_list);
    column->addStretch();

    ToolAutoRefreshModifier::apply(
        content, true, true, [this](std::function<void()> finished) { m_state->loadItems(std::move(finished)); });
    refresh();
}

void MacStartupItemsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_state->appear();
}

void MacStartupItemsView::hideEvent(QHideEvent *event)
{
    // A minimized window is not a screen that was left.
    if (!event->spontaneous())
        m_state->leave();
    QWidget::hideEvent(event);
}

void MacStartupItemsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void MacStartupItemsView::refresh()
{
    const bool loading = m_state->isLoading();
    const std::optional<QString> feedback = m_state->toggleFeedback();
    m_loading->setVisible(loading);
    m_stats->setVisible(!loading);
    m_bar->setVisible(!loading);
    m_banner->setVisible(!loading && feedback.has_value());
    m_bannerText->setText(feedback.value_or(QString()));

    const int count = m_state->enabledCount();
    const bool high = m_state->isHighCount();
    m_countLabel->setText(AppLocalization::plural(QStringLiteral("startup-items.enabled-count"), count));
    m_tipLabel->setText(AppLocalization::string(high ? "startup-items.tip-high" : "startup-items.tip-good"));
    static_cast<CountDisc *>(m_statsCircle)->setColors(high ? orange : teal, high ? red : blue);

    // A switch may be in its own click when an answer comes back at once.
    ToolScreenCanvas::discardSections(m_listLayout);
    const QList<StartupItem> shown = loading ? QList<StartupItem>() : m_state->filteredItems();
    for (const StartupItem &item : shown)
        m_listLayout->addWidget(itemCardRow(item, m_list));
    m_list->setVisible(!shown.isEmpty());
    m_empty->setVisible(!loading && shown.isEmpty());
}

QWidget *MacStartupItemsView::itemCardRow(const StartupItem &item, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("startupItemCard"));
    card->setProperty("itemID", item.id);
    card->setStyleSheet(cardStyle(card->objectName(), 12, true));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);

    const QColor tint = item.isEnabled ? blue : AppTheme::mutedInk();
    auto *tile = new QLabel(card);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(SystemSymbols::tinted(StartupItemTypes::systemImage(item.type), 20, tint, devicePixelRatioF()));
    tile->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 9px; }")
                            .arg(AppTheme::rgba(withAlpha(tint, 0.12), 31)));
    row->addWidget(tile, 0, Qt::AlignVCenter);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(3);
    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    QLabel *name = text(item.displayName, 14, QFont::Bold, AppTheme::ink(), card);
    name->setObjectName(QStringLiteral("startupItemName"));
    title->addWidget(name);
    title->addWidget(
        capsule(StartupItemTypes::localizedTitle(item.type), AppTheme::mutedInk(), QColor(0, 0, 0, 13), card));
    if (item.isAppleProtected) {
        QLabel *badge
            = capsule(AppLocalization::string("startup-items.apple-protected"), orange, withAlpha(orange, 0.1), card);
        badge->setObjectName(QStringLiteral("startupProtectedBadge"));
        title->addWidget(badge);
    }
    title->addStretch();
    lines->addLayout(title);
    QLabel *label = text(item.label, 10, QFont::Normal, AppTheme::mutedInk(), card);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(10);
    label->setFont(mono);
    label->setObjectName(QStringLiteral("startupItemLabel"));
    lines->addWidget(label);
    if (item.programPath) {
        QLabel *path = text(
            QString(), 9, QFont::Normal, withAlpha(AppTheme::mutedInk(), 0.7 * AppTheme::mutedInk().alphaF()), card);
        path->setObjectName(QStringLiteral("startupItemProgram"));
        path->setText(path->fontMetrics().elidedText(*item.programPath, Qt::ElideMiddle, 420));
        path->setToolTip(*item.programPath);
        lines->addWidget(path);
    }
    row->addLayout(lines, 1);

    auto *toggle = new ToggleSwitch(green, card);
    toggle->setObjectName(QStringLiteral("startupItemSwitch"));
    toggle->setAccessibleName(item.displayName);
    toggle->setChecked(item.isEnabled);
    toggle->setEnabled(!item.isAppleProtected);
    connect(toggle, &QAbstractButton::clicked, this, [this, toggle, item](bool requested) {
        // The switch shows the stored state until the service answers.
        toggle->setChecked(item.isEnabled);
        m_state->toggleItem(item, requested);
    });
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    return card;
}

#include "moc_MacStartupItemsView.cpp"
