/*
 * Builds a page with a fixed title above a scroll area and fills that area from one stored item.
 * showContent picks one of three contents by looking at the disk: a row for a folder, a result
 * card for a file, or a notice when the item is gone. The constructor runs it once and then starts
 * a watcher if something was there to watch. The watcher's signals lead to fileMayHaveGone, which
 * runs showContent again once the item has gone. m_showsCard records the outcome and moves from
 * true to false at most once.
 */
#include "features/recent/StoredResultDetailView.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/system/MacFinderHelper.h"
#include "core/models/ToolDefinition.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ShareSheet.h"

QString StoredResultDetailView::navigationTitle(const ProcessedItem &item)
{
    if (const auto tool = ToolDefinition::lookup(item.toolID))
        return AppLocalization::string(tool->titleKey);
    return item.fileName;
}

QString StoredResultDetailView::detailTitle(const ProcessedItem &item)
{
    if (const auto tool = ToolDefinition::lookup(item.toolID))
        return AppLocalization::format(
            QStringLiteral("recent.result-suffix.format"), {AppLocalization::string(tool->titleKey)});
    return AppLocalization::string(QStringLiteral("recent.local-result"));
}

StoredResultDetailView::StoredResultDetailView(const ProcessedItem &item, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
{
    setObjectName(QStringLiteral("stored-result-detail"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(navigationTitle(item), this);
    title->setObjectName(QStringLiteral("stored-result-title"));
    // The title may be a file name, so plain text keeps characters such as "<b>" visible instead
    // of reading them as markup.
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignHCenter);
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::ink().name()));
    outer->addWidget(title);

    // Has to exist before showContent runs, because that method ends by handing its content to
    // this scroll area.
    m_scroll = new QScrollArea(this);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    outer->addWidget(m_scroll, 1);
    // Sets m_showsCard, which the next condition reads, so the watcher can't be set up earlier. A
    // page that starts as the notice gets no watcher and stays the notice.
    showContent();

    // A file removed while the page is open turns the page into the notice.
    if (m_showsCard) {
        auto *watcher = new QFileSystemWatcher(this);
        watcher->addPath(item.filePath);
        const QString folder = QFileInfo(item.filePath).absolutePath();
        // Qt stops watching a file once it is renamed or removed, while the parent folder goes on
        // reporting changes. Both signals lead to the same slot, since a stored folder reports
        // through directoryChanged and a stored file through fileChanged.
        watcher->addPath(folder);
        connect(watcher, &QFileSystemWatcher::fileChanged, this, &StoredResultDetailView::fileMayHaveGone);
        connect(watcher, &QFileSystemWatcher::directoryChanged, this, &StoredResultDetailView::fileMayHaveGone);
    }
}

void StoredResultDetailView::fileMayHaveGone()
{
    // The signals also come when the file is merely rewritten or a neighbour in its folder
    // changes, so the disk is asked again. One deletion can raise both signals; the second finds
    // m_showsCard false and does nothing.
    if (m_showsCard && !m_item.isFileAvailable())
        showContent();
}

void StoredResultDetailView::showContent()
{
    // Created without a parent because setWidget at the end takes ownership. That call also
    // deletes the previous content, so no pointer to a widget inside it may be kept in a member.
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette canvas = content->palette();
    canvas.setColor(QPalette::Window, AppTheme::canvas());
    content->setPalette(canvas);
    auto *column = new QVBoxLayout(content);
    // Asked afresh on each run, so the branch below and showsCard() follow the disk and not the
    // state at construction.
    m_showsCard = m_item.isFileAvailable();
    if (m_showsCard && QFileInfo(m_item.filePath).isDir()) {
        // A recorded folder (an icon package): shown as a folder, to reveal or share, no preview.
        column->setContentsMargins(20, 20, 20, 20);
        auto *folder = new QWidget(content);
        folder->setObjectName(QStringLiteral("stored-result-folder"));
        auto *row = new QHBoxLayout(folder);
        row->setSpacing(12);
        row->addWidget(tintedSymbolLabel(QStringLiteral("folder"), 28, AppTheme::teal(), folder));
        row->addWidget(plainTextLabel(m_item.fileName, font(), AppTheme::ink(), folder), 1);
        auto *reveal = new QPushButton(SystemSymbols::icon(QStringLiteral("folder")),
            AppLocalization::string(QStringLiteral("result.reveal-finder")), folder);
        reveal->setObjectName(QStringLiteral("stored-result-reveal"));
        // The path is copied into the handler, which therefore doesn't read m_item when the click
        // comes.
        connect(
            reveal, &QPushButton::clicked, this, [path = m_item.filePath] { MacFinderHelper::revealInFinder(path); });
        row->addWidget(reveal);
        auto *share = new QPushButton(SystemSymbols::icon(QStringLiteral("square.and.arrow.up")),
            AppLocalization::string(QStringLiteral("result.share")), folder);
        share->setObjectName(QStringLiteral("stored-result-share"));
        // Capturing the button itself is sound here: it is the sender, so the handler can't run
        // after it is gone.
        connect(share, &QPushButton::clicked, this,
            [this, share, path = m_item.filePath] { ShareSheet::popUnder({path}, share, this); });
        row->addWidget(share);
        column->addWidget(folder);
    } else if (m_showsCard) {
        column->setContentsMargins(20, 20, 20, 20);
        // No input, no retry, no export as images: only the stored file again.
        auto *card = new ProcessingResultCard({m_item.filePath}, detailTitle(m_item), std::nullopt, {}, {}, content);
        card->setObjectName(QStringLiteral("stored-result-card"));
        column->addWidget(card);
    } else {
        column->setContentsMargins(20, 80, 20, 20);
        column->setSpacing(10);
        auto *symbol = new QLabel(content);
        symbol->setObjectName(QStringLiteral("stored-result-unavailable"));
        symbol->setPixmap(SystemSymbols::tinted(
            QStringLiteral("exclamationmark.triangle"), 40, AppTheme::mutedInk(), devicePixelRatioF()));
        column->addWidget(symbol, 0, Qt::AlignHCenter);
        auto *heading = new QLabel(AppLocalization::string(QStringLiteral("recent.file-unavailable")), content);
        QFont bold = heading->font();
        bold.setBold(true);
        // Scales the default size, so a 10 point font gives a 12 point heading.
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
        heading->setFont(bold);
        column->addWidget(heading, 0, Qt::AlignHCenter);
        auto *description = new QLabel(AppLocalization::string(QStringLiteral("recent.file-cleaned")), content);
        description->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
        description->setWordWrap(true);
        description->setAlignment(Qt::AlignHCenter);
        column->addWidget(description);
    }
    // The content is stretched to the height of the viewport; this takes up the spare room and
    // keeps the widgets at the top.
    column->addStretch(1);
    // The page the scroll area held goes with it.
    m_scroll->setWidget(content);
}

#include "moc_StoredResultDetailView.cpp"
