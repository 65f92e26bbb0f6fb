#include "features/home/MacToolGalleryView.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/home/ScreenHeader.h"
#include "features/home/ToolIconTile.h"
#include "shared/AppTheme.h"

namespace {

// One tool: tile, title, subtitle and an optional "new" tag. Clicking opens it.
class ToolCard final : public QPushButton
{
public:
    ToolCard(const ToolDefinition &tool, bool isNew, QWidget *parent)
        : QPushButton(parent)
    {
        setObjectName(QStringLiteral("tool-card.") + tool.id);
        setAccessibleName(tool.title());
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(84);
        setStyleSheet(QStringLiteral("ToolCard, QPushButton { background: white; border: 1px solid #e5e5ea; "
                                     "border-radius: 12px; text-align: left; }"
                                     "QPushButton:hover { border-color: %1; }")
                          .arg(AppTheme::teal().name()));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 12, 14, 12);
        layout->setSpacing(12);
        layout->addWidget(new ToolIconTile(tool.systemImage, AppTheme::iconGradient(tool.id, tool.category), 40, this),
                          0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto *titleRow = new QHBoxLayout;
        auto *title = new QLabel(tool.title(), this);
        title->setTextFormat(Qt::PlainText);
        QFont bold = title->font();
        bold.setWeight(QFont::DemiBold);
        title->setFont(bold);
        titleRow->addWidget(title);
        if (isNew) {
            auto *tag = new QLabel(AppLocalization::string(QStringLiteral("mac.tag.new")), this);
            tag->setObjectName(QStringLiteral("new-tag"));
            tag->setTextFormat(Qt::PlainText);
            tag->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 6px; padding: 1px 6px;")
                                   .arg(AppTheme::teal().name()));
            titleRow->addWidget(tag);
        }
        titleRow->addStretch(1);
        auto *subtitle = new QLabel(tool.subtitle(), this);
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setWordWrap(true);
        QPalette muted = subtitle->palette();
        muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
        subtitle->setPalette(muted);
        texts->addLayout(titleRow);
        texts->addWidget(subtitle);
        layout->addLayout(texts, 1);
        for (QLabel *label : {title, subtitle})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};

} // namespace

QList<ToolDefinition> MacToolGalleryView::filtered(const QList<ToolDefinition> &tools, const QString &searchText)
{
    const QString needle = searchText.trimmed();
    if (needle.isEmpty())
        return tools;
    QList<ToolDefinition> kept;
    for (const ToolDefinition &tool : tools) {
        if (tool.title().contains(needle, Qt::CaseInsensitive) || tool.subtitle().contains(needle, Qt::CaseInsensitive)
            || ToolCategories::title(tool.category).contains(needle, Qt::CaseInsensitive))
            kept.append(tool);
    }
    return kept;
}

MacToolGalleryView::MacToolGalleryView(const QString &title, const QString &subtitle, const QString &systemImage,
                                       const QLinearGradient &gradient, QList<ToolDefinition> tools,
                                       const QString &searchText, std::function<void(const QString &)> onSelectTool,
                                       QSet<QString> newToolIDs, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tool-gallery"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *page = new QWidget(scroll);
    page->setAutoFillBackground(false);
    scroll->setWidget(page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(28, 20, 28, 28);
    layout->setSpacing(20);
    layout->addWidget(new ScreenHeader(title, subtitle, systemImage, gradient, page));

    const QList<ToolDefinition> shown = filtered(tools, searchText);
    if (shown.isEmpty()) {
        layout->addWidget(new NoticeView(QStringLiteral("magnifyingglass"),
                                         AppLocalization::string(QStringLiteral("mac.search.empty")), page),
                          1);
        return;
    }
    m_gridHost = new QWidget(page);
    m_grid = new QGridLayout(m_gridHost);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(spacing);
    for (const ToolDefinition &tool : shown) {
        auto *card = new ToolCard(tool, newToolIDs.contains(tool.id), m_gridHost);
        connect(card, &QPushButton::clicked, this, [onSelectTool, id = tool.id] {
            if (onSelectTool)
                onSelectTool(id);
        });
        m_cards.append(card);
    }
    layout->addWidget(m_gridHost);
    layout->addStretch(1);
    layoutCards();
}

void MacToolGalleryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCards();
}

void MacToolGalleryView::layoutCards()
{
    if (!m_grid)
        return;
    const int available = std::max(minimumColumnWidth, width() - 56);
    const int columns = std::max(1, (available + spacing) / (minimumColumnWidth + spacing));
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (QWidget *card : std::as_const(m_cards))
        m_grid->removeWidget(card);
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], i / columns, i % columns);
    for (int c = 0; c < columns; ++c)
        m_grid->setColumnStretch(c, 1);
    m_gridHost->setMaximumWidth(columns * maximumColumnWidth + (columns - 1) * spacing);
}
