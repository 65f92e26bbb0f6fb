/*
 * Builds a heading and, below it, one row of cards, one for each category that ToolCatalog lists.
 * Everything is created in the constructor, and the cards are not updated afterwards. A click on a
 * card emits categoryChosen() with that card's category and leaves navigation to the receiver.
 */
#include "features/home/CategoryNavigationSection.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/home/CardButton.h"
#include "features/home/MacDashboardSurface.h"
#include "features/home/ToolCatalog.h"
#include "features/home/ToolIconTile.h"
#include "shared/AppTheme.h"
#include "shared/components/DashboardWidgets.h"

namespace W = DashboardWidgets;

CategoryNavigationSection::CategoryNavigationSection(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboard.categories"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        W::text(AppLocalization::string(QStringLiteral("核心功能分类")), 15, QFont::Bold, W::primary(), this));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    const QList<ToolCategory> &categories = ToolCatalog::listedCategories();
    for (int index = 0; index < categories.size(); ++index) {
        const ToolCategory category = categories[index];
        auto *card = new CardButton(12, this);
        card->setObjectName(QStringLiteral("category-card.") + ToolCategories::id(category));
        const QString title = ToolCategories::title(category);
        card->setAccessibleName(title);
        card->setMinimumWidth(10);
        // The Ignored policy and the small minimum keep long titles from setting a card's width;
        // the equal column stretch below then shares out the row evenly.
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        CardButton::Look look;
        look.fill = MacDashboardSurface::card();
        look.outline = QColor(0, 0, 0, 13);
        card->setLook(look);
        // The hover look is a copy that differs only in its outline colour, so hovering changes
        // neither the shape nor the room it takes.
        CardButton::Look hover = look;
        hover.outline = W::withAlpha(AppTheme::teal(), 0.4);
        card->setHoverLook(hover);

        auto *content = new QVBoxLayout(card);
        content->setContentsMargins(12, 12, 12, 12);
        content->setSpacing(10);
        auto *top = new QHBoxLayout;
        top->addWidget(new ToolIconTile(
            ToolCatalog::categorySymbol(category), AppTheme::iconGradient(std::nullopt, category), 30, card));
        top->addStretch(1);
        // The count is read once, while the card is built; the cast to qlonglong below matches the
        // %lld in the format.
        const int count = int(ToolCatalog::availableTools(category).size());
        QLabel *badge = W::text(
            AppLocalization::format(QStringLiteral("%lld"), {qlonglong(count)}), 11, QFont::Bold, W::secondary(), card);
        badge->setObjectName(QStringLiteral("category-count"));
        // Style sheets take the colour as text, so it is split into its channels, with alpha as a
        // whole number from 0 to 255.
        const QColor fill = W::withAlpha(W::primary(), 0.06);
        badge->setStyleSheet(
            QStringLiteral("QLabel { background: rgba(%1, %2, %3, %4); border-radius: 8px; padding: 2px 6px; }")
                .arg(fill.red())
                .arg(fill.green())
                .arg(fill.blue())
                .arg(fill.alpha()));
        top->addWidget(badge);
        content->addLayout(top);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *titleLabel = W::text(title, 13, QFont::Bold, W::primary(), card);
        // The title may wrap because the card can become narrower than its text.
        titleLabel->setWordWrap(true);
        texts->addWidget(titleLabel);
        texts->addWidget(
            W::limitedText(ToolCategories::subtitle(category), 1, 10, QFont::Normal, W::secondary(), card));
        content->addLayout(texts);
        // The category is captured by value, as the loop variable is gone by the time of a click.
        connect(card, &QPushButton::clicked, this, [this, category] { Q_EMIT categoryChosen(category); });
        // The index is used as the column, so the cards stand in the order of the catalog's list.
        grid->addWidget(card, 0, index);
        grid->setColumnStretch(index, 1);
    }
    column->addLayout(grid);
}

#include "moc_CategoryNavigationSection.cpp"
