/*
 * Shows one panel whose content is thrown away and built anew whenever the files or the drag state
 * change. Without files it invites a drop and offers a pick button; with files it shows a summary
 * line, a clear button and a row of suggested tools. Drops and clicks leave as signals and do not
 * touch the files shown, so the loaded state appears only once setDroppedURLs is called with them.
 */
#include "features/home/UniversalDropZoneCard.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/home/CardButton.h"
#include "features/home/MacDashboardSurface.h"
#include "features/home/MacDropRoutePlanner.h"
#include "features/home/RoundedPanel.h"
#include "features/home/ToolCatalog.h"
#include "shared/AppTheme.h"
#include "shared/components/DashboardWidgets.h"

namespace W = DashboardWidgets;

UniversalDropZoneCard::UniversalDropZoneCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboard.drop-zone"));
    setAcceptDrops(true);
    setAccessibleName(AppLocalization::string(QStringLiteral("拖放任意文件到这里，一键直达工具")));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new RoundedPanel(this);
    m_panel->setCornerRadius(14);
    outer->addWidget(m_panel);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    // Must come last, because it adds the content to the panel's layout made just above.
    rebuild();
}

std::optional<QList<QUrl>> UniversalDropZoneCard::fileURLs(const QMimeData &data)
{
    // No URL at all gives none, while URLs that are all remote give an empty list; dropEvent
    // treats the two differently.
    if (!data.hasUrls())
        return std::nullopt;
    QList<QUrl> files;
    for (const QUrl &url : data.urls()) {
        // Whole URLs are compared, so two different spellings of one path both stay in the list.
        if (url.isLocalFile() && !files.contains(url))
            files.append(url);
    }
    return files;
}

QString UniversalDropZoneCard::loadedLine(const QList<QUrl> &urls)
{
    QStringList names;
    // The cap of two also covers shorter lists: one file gives one name, an empty list gives none.
    for (qsizetype i = 0; i < std::min<qsizetype>(urls.size(), 2); ++i)
        names << QFileInfo(urls[i].toLocalFile()).fileName();
    const QString joined = names.join(AppLocalization::string(QStringLiteral("home.drop.name-separator")));
    // Files a, b and c give the names a and b plus the suffix; with just a and b the suffix is
    // empty.
    const QString suffix
        = urls.size() >= 3 ? AppLocalization::string(QStringLiteral("home.drop.more-suffix")) : QString();
    // The number is passed once as the count for the plural and again as the first value of the
    // text, followed by the names and the suffix in the order of the placeholders.
    return AppLocalization::plural(
        QStringLiteral("已载入 %lld 个文件：%@%@"), urls.size(), {qlonglong(urls.size()), joined, suffix});
}

void UniversalDropZoneCard::setDroppedURLs(const QList<QUrl> &urls)
{
    // The constructor has already built the content, so an equal list returns here and the
    // existing buttons stay alive.
    if (urls == m_urls && m_content)
        return;
    m_urls = urls;
    rebuild();
}

void UniversalDropZoneCard::setTargeted(bool targeted)
{
    // Drag events can repeat a state; without this check each repeat would replace all the
    // widgets.
    if (targeted == m_targeted)
        return;
    m_targeted = targeted;
    rebuild();
}

void UniversalDropZoneCard::dragEnterEvent(QDragEnterEvent *event)
{
    // Leaving the event unaccepted refuses the drag and keeps the highlight off. Only the presence
    // of URLs is tested here; whether they are local files is settled at the drop.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setTargeted(true);
}

void UniversalDropZoneCard::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void UniversalDropZoneCard::dragLeaveEvent(QDragLeaveEvent *)
{
    setTargeted(false);
}

void UniversalDropZoneCard::dropEvent(QDropEvent *event)
{
    // Comes before the early return, because a drop ends the drag without a leave event and the
    // highlight would otherwise stay on.
    setTargeted(false);
    const std::optional<QList<QUrl>> files = fileURLs(*event->mimeData());
    if (!files)
        return;
    // An empty list, from a drop of remote URLs only, is accepted and passed on as well.
    event->acceptProposedAction();
    Q_EMIT filesDropped(*files);
}

void UniversalDropZoneCard::rebuild()
{
    const QColor teal = AppTheme::teal();
    m_panel->setFill(m_targeted ? W::withAlpha(teal, 0.08) : QColor(MacDashboardSurface::card()));
    m_panel->setOutline(m_targeted ? teal : W::withAlpha(teal, 0.28), m_targeted ? 2 : 1.2, true);

    // The old content leaves the layout and the screen at once but is deleted only when control is
    // back in the event loop. A click on one of its own buttons, such as clear, can lead to this
    // rebuild, and an immediate delete would destroy the button while its signal is still being
    // delivered.
    if (m_content) {
        m_panel->layout()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    // Parent of all that is built below, so the next rebuild disposes of everything by deleting
    // this one widget.
    m_content = new QWidget(m_panel);
    m_panel->layout()->addWidget(m_content);

    if (m_urls.isEmpty()) {
        auto *row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(14);
        auto *badge = new RoundedPanel(m_content);
        badge->setFixedSize(44, 44);
        badge->setCornerRadius(12);
        badge->setFill(W::withAlpha(teal, m_targeted ? 0.25 : 0.12));
        auto *badgeLayout = new QVBoxLayout(badge);
        badgeLayout->setContentsMargins(0, 0, 0, 0);
        badgeLayout->addWidget(
            W::symbol(m_targeted ? QStringLiteral("arrow.down.doc.fill") : QStringLiteral("tray.and.arrow.down.fill"),
                22, teal, badge),
            0, Qt::AlignCenter);
        row->addWidget(badge);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        QLabel *title
            = W::text(m_targeted ? AppLocalization::string(QStringLiteral("松开鼠标，立即智能匹配处理工具"))
                                 : AppLocalization::string(QStringLiteral("拖放任意文件到这里，一键直达工具")),
                14, QFont::Bold, W::primary(), m_content);
        title->setObjectName(QStringLiteral("drop-zone.title"));
        texts->addWidget(title);
        QLabel *subtitle = W::text(
            AppLocalization::string(QStringLiteral("支持图片、PDF、视频或任意文件，自动识别类型并推荐最佳处理方案")),
            11, QFont::Normal, W::secondary(), m_content);
        subtitle->setWordWrap(true);
        texts->addWidget(subtitle);
        // The texts take all the spare width, which holds the pick button at the far edge.
        row->addLayout(texts, 1);

        auto *pick = new CardButton(8, m_content);
        pick->setObjectName(QStringLiteral("drop-zone.pick"));
        const QString pickText = AppLocalization::string(QStringLiteral("选择文件"));
        pick->setAccessibleName(pickText);
        CardButton::Look look;
        look.fill = teal;
        pick->setLook(look);
        auto *pickRow = new QHBoxLayout(pick);
        pickRow->setContentsMargins(12, 7, 12, 7);
        pickRow->setSpacing(5);
        pickRow->addWidget(W::symbol(QStringLiteral("plus.circle.fill"), 14, Qt::white, pick));
        pickRow->addWidget(W::text(pickText, 12, QFont::DemiBold, Qt::white, pick));
        // Signal joined to signal: the card only forwards the click and opens no file dialog
        // itself.
        connect(pick, &QPushButton::clicked, this, &UniversalDropZoneCard::pickRequested);
        row->addWidget(pick, 0, Qt::AlignVCenter);
        return;
    }

    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(W::symbol(QStringLiteral("checkmark.circle.fill"), 16, teal, m_content));
    QLabel *line = W::text(loadedLine(m_urls), 13, QFont::DemiBold, W::primary(), m_content);
    line->setObjectName(QStringLiteral("drop-zone.loaded"));
    // With no minimum width and an ignored size hint, a long line of names is cut short instead of
    // forcing the card wider.
    line->setMinimumWidth(0);
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(line, 1);
    auto *clear = new CardButton(6, m_content);
    clear->setObjectName(QStringLiteral("drop-zone.clear"));
    const QString clearText = AppLocalization::string(QStringLiteral("清空"));
    clear->setAccessibleName(clearText);
    CardButton::Look clearLook;
    clearLook.fill = Qt::transparent;
    clear->setLook(clearLook);
    auto *clearRow = new QHBoxLayout(clear);
    clearRow->setContentsMargins(6, 2, 6, 2);
    clearRow->addWidget(W::text(clearText, 11, QFont::Medium, W::secondary(), clear));
    connect(clear, &QPushButton::clicked, this, &UniversalDropZoneCard::clearRequested);
    top->addWidget(clear);
    column->addLayout(top);

    // Holds the chips so that a long row scrolls inside the card instead of widening it. The area
    // takes no focus itself, which keeps it out of the tab order.
    auto *scroll = new QScrollArea(m_content);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *chips = new QWidget(scroll);
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    for (const QString &id : MacDropRoutePlanner::suggestedToolIDs(m_urls)) {
        const std::optional<ToolDefinition> tool = ToolCatalog::availableTool(id);
        // A suggestion whose tool is not available gets no chip, so the row can be shorter than
        // the planner's list, or empty.
        if (!tool)
            continue;
        auto *chip = new CardButton(-1, chips);
        chip->setObjectName(QStringLiteral("drop-suggestion.") + tool->id);
        const QString title = AppLocalization::string(tool->titleKey);
        chip->setAccessibleName(title);
        CardButton::Look look;
        look.fill = AppTheme::iconGradient(tool->id, tool->category);
        chip->setLook(look);
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(12, 7, 12, 7);
        row->setSpacing(6);
        row->addWidget(W::symbol(tool->systemImage, 14, Qt::white, chip));
        row->addWidget(W::text(title, 12, QFont::DemiBold, Qt::white, chip));
        // The identifier is copied into the lambda because `tool` ends with this pass of the loop,
        // long before a click.
        connect(chip, &QPushButton::clicked, this, [this, id = tool->id] { Q_EMIT toolChosen(id); });
        chipRow->addWidget(chip);
    }
    // Takes up the spare width so that the chips stay packed at the start of the row.
    chipRow->addStretch(1);
    scroll->setWidget(chips);
    chips->setAutoFillBackground(false); // setWidget turns it on
    // Measured after the last chip is in, so the area is just as tall as the row and claims no
    // further height in the card.
    scroll->setFixedHeight(chips->sizeHint().height());
    column->addWidget(scroll);
}

#include "moc_UniversalDropZoneCard.cpp"
