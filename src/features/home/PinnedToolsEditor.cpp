/*
 * Shows the available tools by category, each as a row that can be checked. The rows are built
 * once, in the constructor, and kept by tool id. The dialog doesn't change the choice of pinned
 * tools itself: a click on a row or on the restore button is sent out as a signal, and setPinned()
 * brings the resulting list back and updates the rows. Call setPinned() once before showing the
 * dialog too, since the rows start unchecked.
 */
#include "features/home/PinnedToolsEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/home/CardButton.h"
#include "features/home/MacDashboardSurface.h"
#include "features/home/ToolCatalog.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/DashboardWidgets.h"

namespace W = DashboardWidgets;

PinnedToolsEditor::PinnedToolsEditor(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("pinned-tools-editor"));
    const QString title = AppLocalization::string(QStringLiteral("自定义首页常用工具"));
    setWindowTitle(title);
    setAccessibleName(title);
    setMinimumSize(460, 540);
    setAutoFillBackground(true);
    QPalette background = palette();
    // Together with the automatic fill above, this paints the dialog in the dashboard's canvas
    // colour.
    background.setColor(QPalette::Window, MacDashboardSurface::canvas());
    setPalette(background);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Toolbar: restore on the cancelling side, done on the confirming side.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(14, 10, 14, 10);
    auto *restore = new QPushButton(AppLocalization::string(QStringLiteral("恢复默认")), this);
    restore->setObjectName(QStringLiteral("pinned-editor.restore"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Return would then press
    // this one while it has the focus. Switched off, Return goes to the done button.
    restore->setAutoDefault(false);
    // Passes the wish on and leaves the dialog open; the rows change with the next setPinned().
    connect(restore, &QPushButton::clicked, this, &PinnedToolsEditor::restoreDefaultsRequested);
    auto *done = new QPushButton(AppLocalization::string(QStringLiteral("完成")), this);
    done->setObjectName(QStringLiteral("pinned-editor.done"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    bar->addWidget(restore);
    // Equal stretches on both sides of the title share the free width between them.
    bar->addStretch(1);
    bar->addWidget(W::text(title, 13, QFont::Bold, W::primary(), this));
    bar->addStretch(1);
    bar->addWidget(done);
    column->addLayout(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(scroll);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(16, 4, 16, 16);
    rows->setSpacing(2);
    for (ToolCategory category : ToolCatalog::listedCategories()) {
        QLabel *header = W::text(ToolCategories::title(category), 11, QFont::DemiBold, W::secondary(), list);
        header->setContentsMargins(4, 12, 0, 4);
        rows->addWidget(header);
        for (const ToolDefinition &tool : ToolCatalog::availableTools(category)) {
            auto *button = new CardButton(8, list);
            button->setObjectName(QStringLiteral("pin-row.") + tool.id);
            // A click flips the checked state at once, but the mark icon changes in setPinned().
            // The receiver of pinToggled has to answer with setPinned() to keep the two in step.
            button->setCheckable(true);
            AccessibleClick::route(button);
            const QString toolTitle = AppLocalization::string(tool.titleKey);
            button->setAccessibleName(toolTitle);
            CardButton::Look look;
            look.fill = MacDashboardSurface::card();
            button->setLook(look);
            // Starts as a copy of the normal look, so the outline is the one thing that differs on
            // hover.
            CardButton::Look hover = look;
            hover.outline = W::withAlpha(AppTheme::teal(), 0.35);
            button->setHoverLook(hover);
            auto *row = new QHBoxLayout(button);
            row->setContentsMargins(10, 7, 10, 7);
            row->setSpacing(10);
            QLabel *icon = W::symbol(tool.systemImage, 16, AppTheme::accent(tool.category), button);
            // A fixed width lines the titles up, however wide each symbol is.
            icon->setFixedWidth(22);
            row->addWidget(icon);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(W::text(toolTitle, 11.5, QFont::Medium, W::primary(), button));
            texts->addWidget(W::limitedText(
                AppLocalization::string(tool.subtitleKey), 1, 10.5, QFont::Normal, W::secondary(), button));
            row->addLayout(texts, 1);
            QLabel *mark = W::symbol(QStringLiteral("circle"), 18, W::secondary(), button);
            mark->setObjectName(QStringLiteral("pin-mark"));
            row->addWidget(mark);
            // The id is copied into the lambda, because the loop's tool is gone by the time of a
            // click.
            connect(button, &QPushButton::clicked, this, [this, id = tool.id] { Q_EMIT pinToggled(id); });
            rows->addWidget(button);
            // Keyed by id, so if a tool were listed twice, its last row would be the one that
            // setPinned() and isMarked() reach.
            m_rows.insert(tool.id, {button, mark});
        }
    }
    // Keeps the rows together at the top when the dialog is taller than the list.
    rows->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}

bool PinnedToolsEditor::isMarked(const QString &toolID) const
{
    // An id without a row counts as not marked.
    const auto found = m_rows.constFind(toolID);
    return found != m_rows.constEnd() && found->button->isChecked();
}

void PinnedToolsEditor::setPinned(const QStringList &pinnedToolIDs)
{
    m_pinned = pinnedToolIDs;
    // Goes through the rows, not the given ids, so rows that are no longer pinned are cleared as
    // well. An id without a row stays in m_pinned but marks nothing.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        const bool pinned = pinnedToolIDs.contains(it.key());
        // setChecked() emits toggled but not clicked, so updating the rows can't send pinToggled
        // out again.
        it->button->setChecked(pinned);
        if (pinned)
            W::setSymbol(it->mark, QStringLiteral("checkmark.circle.fill"), 18, AppTheme::teal());
        else
            W::setSymbol(it->mark, QStringLiteral("circle"), 18, W::withAlpha(W::secondary(), 0.5));
    }
}

#include "moc_PinnedToolsEditor.cpp"
