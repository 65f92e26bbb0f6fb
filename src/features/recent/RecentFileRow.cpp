/*
 * Builds and paints one history row: thumbnail, three lines of text and a trailing area that holds
 * either a selection mark or the action buttons. Clicks and menu entries mostly end in the
 * callbacks of Actions, while revealing a file and copying its name are done here directly. The
 * row does not change its own selection on a click; it calls toggleSelection and shows the new
 * state once setSelectionState() is called. That call replaces the trailing widgets and repaints
 * the card's outline.
 */
#include "features/recent/RecentFileRow.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/system/MacFinderHelper.h"
#include "features/recent/FileThumbnailView.h"
#include "features/recent/RecentFileDescription.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"

namespace {

// Writes a colour for a style sheet, with alpha as an integer from 0 to 255. The `alpha` argument
// replaces whatever alpha the colour carries, so a translucent colour passed without it comes out
// opaque.
QString colorCss(QColor color, float alpha = 1.0f)
{
    color.setAlphaF(alpha);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QLabel *line(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    // File names are shown literally: one such as "<b>a</b>.pdf" must not be read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setMinimumWidth(40);
    // The text's own width is ignored in the layout, so a long title cannot widen the row or push
    // the buttons out; the label may shrink to 40 pixels.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

RecentFileRow::RecentFileRow(const ProcessedItem &item, qint64 fileSize, bool isSelecting, bool isSelected,
    Actions actions, FileThumbnailCache *thumbnails, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
    , m_isSelecting(isSelecting)
    , m_isSelected(isSelected)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("recent-file-row"));
    setProperty("filePath", item.filePath);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(item.fileName);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);

    row->addWidget(new FileThumbnailView(
        item, RecentFileDescription::iconSystemName(item), RecentFileDescription::iconTint(item), thumbnails, this));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    QLabel *title = line(RecentFileDescription::operationTitle(item), QStringLiteral("recent-row-title"), this);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::ink().name()));
    texts->addWidget(title);

    // Starts empty because the name is elided with the metrics of the reduced font, which has to
    // be set first. The limit is a fixed 360 pixels, and the tooltip keeps the full name.
    QLabel *name = line(QString(), QStringLiteral("recent-row-file-name"), this);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
    QFont small = name->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    name->setFont(small);
    // Truncated in the middle once laid out.
    name->setText(name->fontMetrics().elidedText(item.fileName, Qt::ElideMiddle, 360));
    name->setToolTip(item.fileName);
    texts->addWidget(name);

    QLabel *meta = line(
        RecentFileDescription::metadataLine(fileSize, item.createdAt), QStringLiteral("recent-row-metadata"), this);
    QFont smaller = meta->font();
    smaller.setPointSizeF(smaller.pointSizeF() * 0.82);
    meta->setFont(smaller);
    meta->setStyleSheet(QStringLiteral("color: %1;").arg(colorCss(AppTheme::mutedInk(), 0.85f)));
    texts->addWidget(meta);
    // The stretch gives the texts all spare width, which keeps the trailing area at the right
    // edge.
    row->addLayout(texts, 1);
    row->addSpacing(4);

    // Must be set before buildTrailing(), which adds its widget to this layout and takes over its
    // spacing.
    m_layout = row;
    buildTrailing();
}

// Returns early when nothing changed, so repeated calls with the same state do not rebuild the
// buttons.
void RecentFileRow::setSelectionState(bool isSelecting, bool isSelected)
{
    if (isSelecting == m_isSelecting && isSelected == m_isSelected)
        return;
    m_isSelecting = isSelecting;
    m_isSelected = isSelected;
    buildTrailing();
    update();
}

// Replaces the trailing area to suit the current mode. Called at the end of the constructor, when
// there is no old area yet, and after each change of selection state.
void RecentFileRow::buildTrailing()
{
    if (m_trailing) {
        // Later: the change may come from one of its buttons.
        m_layout->removeWidget(m_trailing);
        // The old area remains a child of the row until the event loop deletes it, so it is hidden
        // to keep it from showing beside the new one.
        m_trailing->hide();
        m_trailing->deleteLater();
    }
    m_trailing = new QWidget(this);
    auto *row = new QHBoxLayout(m_trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m_layout->spacing());
    m_layout->addWidget(m_trailing);

    const QColor accent = RecentFileDescription::screenAccent();
    const QColor blue = RecentFileDescription::fallbackBlue();
    if (m_isSelecting) {
        QToolButton *check = roundButton(m_trailing, QStringLiteral("recent-row-check"),
            m_isSelected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
            m_isSelected ? accent : AppTheme::mutedInk(), Qt::transparent,
            AppLocalization::string(
                m_isSelected ? QStringLiteral("recent.deselect") : QStringLiteral("recent.select-file")));
        check->setIconSize(QSize(24, 24));
        connect(check, &QToolButton::clicked, this, [this] {
            // Callbacks may be left empty, and calling an empty std::function throws, so each one
            // is tested before use.
            if (m_actions.toggleSelection)
                m_actions.toggleSelection();
        });
        row->addWidget(check);
    } else {
        QColor accentFill = accent;
        accentFill.setAlphaF(0.08f);
        QColor blueFill = blue;
        blueFill.setAlphaF(0.08f);
        QColor greyFill = AppTheme::ink();
        greyFill.setAlphaF(0.05f);
        QToolButton *reveal = roundButton(m_trailing, QStringLiteral("recent-row-reveal"), QStringLiteral("folder"),
            accent, accentFill, AppLocalization::string(QStringLiteral("result.reveal-finder")));
        connect(reveal, &QToolButton::clicked, this, [this] { MacFinderHelper::revealInFinder(m_item.filePath); });
        QToolButton *share
            = roundButton(m_trailing, QStringLiteral("recent-row-share"), QStringLiteral("square.and.arrow.up"), blue,
                blueFill, AppLocalization::string(QStringLiteral("result.share")));
        connect(share, &QToolButton::clicked, this, [this, share] {
            // Passes a list with this one path, and the button as the widget the request came
            // from; the menu's share entry passes the row instead.
            if (m_actions.onShare)
                m_actions.onShare({m_item.filePath}, share);
        });
        QToolButton *more = roundButton(m_trailing, QStringLiteral("recent-row-more"), QStringLiteral("ellipsis"),
            AppTheme::mutedInk(), greyFill, AppLocalization::string(QStringLiteral("recent.more-actions")));
        connect(more, &QToolButton::clicked, this, [this, more] {
            QMenu *menu = buildMenu(this);
            // popup() returns at once, so the menu has to outlive this slot; it deletes itself on
            // closing, and a new one is built for the next click.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(more->mapToGlobal(QPoint(0, more->height())));
        });
        row->addWidget(reveal);
        row->addWidget(share);
        row->addWidget(more);
    }
}

// Makes a 34-pixel button whose radius of 17 turns it into a circle. The accessible name doubles
// as the tooltip, since the button shows only a symbol.
QToolButton *RecentFileRow::roundButton(QWidget *parent, const QString &objectName, const QString &symbol,
    const QColor &color, const QColor &fill, const QString &accessibleName)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setFixedSize(34, 34);
    button->setIcon(QIcon(SystemSymbols::tinted(symbol, 16, color, devicePixelRatioF())));
    button->setIconSize(QSize(16, 16));
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setCursor(Qt::PointingHandCursor);
    // The fill's own alpha is passed on because colorCss() would otherwise make it opaque; this
    // keeps the transparent fill of the selection mark invisible. On hover the symbol's colour is
    // used at 16 percent.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 17px; background: %1; }"
                                         "QToolButton:hover { background: %2; }")
                              .arg(colorCss(fill, fill.alphaF()), colorCss(color, 0.16f)));
    return button;
}

// Builds the menu for both the "more" button and the context menu. It does not show it or arrange
// its deletion: callers set WA_DeleteOnClose and call popup().
QMenu *RecentFileRow::buildMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("recent-row-menu"));
    // The menu is the context object of the connections, so they end together with it.
    auto add = [menu](const QString &key, const QString &symbol, const QString &objectName, auto slot) {
        QAction *action = menu->addAction(SystemSymbols::icon(symbol), AppLocalization::string(key));
        action->setObjectName(objectName);
        QObject::connect(action, &QAction::triggered, menu, slot);
        return action;
    };
    // The entries work on copies of the item and the callbacks rather than on the row's members.
    // Only sharing refers to the row, through a pointer that turns null if the row is destroyed.
    QPointer<RecentFileRow> self(this);
    const ProcessedItem item = m_item;
    const Actions actions = m_actions;

    add(QStringLiteral("result.reveal-finder"), QStringLiteral("folder"), QStringLiteral("recent-menu-reveal"),
        [item] { MacFinderHelper::revealInFinder(item.filePath); });
    // The submenu appears only for a PDF with at least one available tool, as toolsForFile()
    // returns no value otherwise.
    if (const auto tools = RecentFileDescription::toolsForFile(item)) {
        QMenu *submenu = menu->addMenu(SystemSymbols::icon(QStringLiteral("arrowshape.turn.up.right")),
            AppLocalization::string(QStringLiteral("recent.open-in-tool")));
        submenu->setObjectName(QStringLiteral("recent-menu-open-in-tool"));
        for (const ToolDefinition &tool : *tools) {
            QAction *action = submenu->addAction(SystemSymbols::icon(QStringLiteral("arrowshape.turn.up.right")),
                AppLocalization::string(tool.titleKey));
            action->setObjectName(QStringLiteral("recent-open-in.") + tool.id);
            // Copied by value because the list of tools is gone by the time an entry is chosen.
            const QString id = tool.id;
            QObject::connect(action, &QAction::triggered, menu, [actions, id] {
                if (actions.onOpenInTool)
                    actions.onOpenInTool(id);
            });
        }
    }
    if (item.isMediaFile()) {
        add(QStringLiteral("recent.save-to-photos"), QStringLiteral("photo.badge.arrow.down"),
            QStringLiteral("recent-menu-save-to-photos"), [actions] {
                if (actions.onSaveToPhotos)
                    actions.onSaveToPhotos();
            });
    }
    add(QStringLiteral("result.share"), QStringLiteral("square.and.arrow.up"), QStringLiteral("recent-menu-share"),
        [self, actions, item] {
            if (actions.onShare)
                actions.onShare({item.filePath}, self);
        });
    add(QStringLiteral("recent.rename"), QStringLiteral("pencil"), QStringLiteral("recent-menu-rename"), [actions] {
        if (actions.onRename)
            actions.onRename();
    });
    add(QStringLiteral("recent.copy-filename"), QStringLiteral("doc.on.doc"), QStringLiteral("recent-menu-copy-name"),
        [actions, item] {
            // Copies only the file name, without its folder, and reports it afterwards so that the
            // owner can react.
            QApplication::clipboard()->setText(item.fileName);
            if (actions.onCopied)
                actions.onCopied();
        });
    menu->addSeparator();
    // The entry removes nothing itself; what happens to the file and the row is up to the
    // callback.
    add(QStringLiteral("recent.delete-file"), QStringLiteral("trash"), QStringLiteral("recent-menu-delete"), [actions] {
        if (actions.remove)
            actions.remove();
    });
    return menu;
}

// While selecting, a click anywhere on the row does the same as its check button; otherwise it
// opens the detail view.
void RecentFileRow::activate()
{
    if (m_isSelecting) {
        if (m_actions.toggleSelection)
            m_actions.toggleSelection();
    } else if (m_actions.onOpenDetail) {
        m_actions.onOpenDetail();
    }
}

void RecentFileRow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Acts on release, so dragging off the row before letting go cancels the click. Clicks on the
    // buttons are consumed by them and do not activate the row as well, whereas the plain text
    // labels let theirs through.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void RecentFileRow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = buildMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Opens at the event's global position, unlike the "more" button, which places the same menu
    // under itself.
    menu->popup(event->globalPos());
}

void RecentFileRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset keeps the 1-pixel outline inside the widget, where it would otherwise
    // be cut at the edges.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    painter.fillPath(card, Qt::white);
    QColor outline = AppTheme::ink();
    outline.setAlphaF(m_isSelecting && m_isSelected ? 0.0f : 0.05f);
    // Both flags are needed: a row still marked as selected gets the plain outline once selection
    // mode is off.
    if (m_isSelecting && m_isSelected) {
        painter.setPen(QPen(RecentFileDescription::screenAccent(), 1.5));
    } else {
        painter.setPen(QPen(outline, 1));
    }
    painter.drawPath(card);
}

#include "moc_RecentFileRow.cpp"
