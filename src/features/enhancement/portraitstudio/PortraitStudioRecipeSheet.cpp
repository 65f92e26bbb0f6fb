/*
 * Shows the controller's recipes as a column of buttons and passes presses back to it. The
 * controller owns both the list and the flag that says whether the sheet is open; buttons here
 * only change the controller, and the sheet itself catches up when follow() is called. That call
 * rebuilds the rows if the list differs, then sets the hint, the enabled state and the visibility.
 * The layout keeps the hint first and a stretch last, with the recipes between them, and the index
 * arithmetic depends on this.
 */
#include "features/enhancement/portraitstudio/PortraitStudioRecipeSheet.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>

#include "features/enhancement/portraitstudio/PortraitStudioController.h"
#include "features/enhancement/portraitstudio/PortraitStudioText.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"

using PortraitStudioText::text;

PortraitStudioRecipeSheet::PortraitStudioRecipeSheet(PortraitStudioController &controller, QWidget *parent)
    : QDialog(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("portrait-studio-recipe-sheet"));
    setWindowTitle(text("portrait.studio.recipes"));
    setWindowModality(Qt::WindowModal);
    resize(380, 420);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->addWidget(oneLineLabel(text("portrait.studio.recipes"), ComponentFont::headline(), AppTheme::ink(), this));
    header->addStretch(1);
    auto *done = new QPushButton(text("portrait.studio.recipes.done"), this);
    done->setObjectName(QStringLiteral("portrait-studio-recipes-done"));
    done->setDefault(true);
    // Only clears the controller's flag; follow() then does the hiding.
    connect(done, &QPushButton::clicked, this, [this] { m_controller.setShowingRecipes(false); });
    header->addWidget(done);
    column->addLayout(header);

    auto *list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    m_hint = plainTextLabel(text("portrait.studio.recipes.hint"), ComponentFont::sized(11), AppTheme::mutedInk(), list);
    m_hint->setObjectName(QStringLiteral("portrait-studio-recipes-hint"));
    m_rows->addWidget(m_hint);
    // The stretch takes the spare height, so few rows stay at the top instead of spreading out.
    m_rows->addStretch(1);
    auto *scroll = new QScrollArea(this);
    // The scroll area takes no focus itself, which leaves the keyboard to the rows and their
    // delete shortcuts.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setObjectName(QStringLiteral("portrait-studio-recipe-list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area becomes the owner of `list`, which was made without a parent. Its layout is
    // already in place, as Qt requires before this call.
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    // Escape or the window's close button ends the dialog without passing through Done, so the
    // controller's flag must be cleared here too.
    connect(this, &QDialog::rejected, this, [this] {
        if (m_controller.showingRecipes())
            m_controller.setShowingRecipes(false);
    });
}

void PortraitStudioRecipeSheet::rebuildRows()
{
    const QList<PortraitRecipe> &recipes = m_controller.recipes();
    QStringList keys;
    // The key joins identifier and name, so a rename, an addition, a removal or a new order each
    // cause a rebuild. An unchanged list keeps its buttons, and with them the keyboard focus.
    for (const PortraitRecipe &recipe : recipes)
        keys.append(recipe.id.toString() + recipe.name);
    if (keys == m_shownKeys)
        return;
    m_shownKeys = keys;
    // Rows go later: a row's own action may be what removed it.
    while (m_rows->count() > 2) {
        // Index 0 is the hint, so the first row is always at 1; with three recipes the count falls
        // from 5 to 2. The layout item is not a QObject and is deleted by hand.
        QLayoutItem *item = m_rows->takeAt(1);
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    int position = 1;
    for (const PortraitRecipe &recipe : recipes) {
        auto *row = new QToolButton(m_rows->parentWidget());
        // A name is shown as it was typed: "&" is no mnemonic.
        row->setText(QString(recipe.name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Takes the plain name, without the doubled "&" that the visible text needs.
        row->setAccessibleName(recipe.name);
        row->setIcon(SystemSymbols::icon(QStringLiteral("bookmark")));
        row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setAutoRaise(true);
        row->setObjectName(
            QStringLiteral("portrait-studio-recipe-") + recipe.id.toString(QUuid::WithoutBraces).toUpper());
        row->setStyleSheet(QStringLiteral("QToolButton { text-align: left; padding: 8px 6px; color: %1; }")
                               .arg(AppTheme::ink().name()));
        connect(row, &QToolButton::clicked, this, [this, recipe] { m_controller.applyRecipe(recipe); });
        // Delete from the row's menu, or with Delete or Backspace while the row has focus.
        auto *remove = new QAction(text("portrait.studio.recipes.delete"), row);
        remove->setObjectName(QStringLiteral("portrait-studio-recipe-delete"));
        for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
            // The widget context limits the key to the row that has focus; a wider one would make
            // the same key ambiguous between rows.
            auto *shortcut = new QShortcut(QKeySequence(key), row, nullptr, nullptr, Qt::WidgetShortcut);
            connect(shortcut, &QShortcut::activated, remove, &QAction::trigger);
        }
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, remove, [row, remove](const QPoint &at) {
            QMenu menu(row);
            menu.addAction(remove);
            menu.exec(row->mapToGlobal(at));
        });
        const QUuid id = recipe.id;
        // The row remembers the identifier and looks up the index when it is used, since positions
        // may have moved by then. A recipe already gone is ignored.
        connect(remove, &QAction::triggered, this, [this, id] {
            const QList<PortraitRecipe> &current = m_controller.recipes();
            for (int index = 0; index < current.size(); ++index)
                if (current.at(index).id == id) {
                    // Leaves at once, because the deletion may change the list that `current`
                    // refers to.
                    m_controller.deleteRecipes({index});
                    return;
                }
        });
        m_rows->insertWidget(position++, row);
    }
}

void PortraitStudioRecipeSheet::follow()
{
    rebuildRows();
    m_hint->setVisible(m_controller.recipes().isEmpty());
    const bool enabled = m_controller.canEdit();
    // Skips the hint at 0 and the stretch at the end.
    for (int i = 1; i < m_rows->count() - 1; ++i)
        if (QWidget *row = m_rows->itemAt(i)->widget())
            row->setEnabled(enabled);
    if (m_controller.showingRecipes() == isVisible())
        return;
    // open() returns immediately, unlike exec(), so the caller is not held while the sheet is
    // shown.
    if (m_controller.showingRecipes())
        open();
    else
        hide();
}

#include "moc_PortraitStudioRecipeSheet.cpp"
