/*
 * Builds and refreshes the widgets that the photo review screens have in common. New widgets get a
 * parent that owns them and come back as plain pointers, so a caller may use them only while that
 * parent lives. The consent prompt and the callbacks into a controller hold their target in a
 * QPointer and do nothing once it is gone. The two openPreview functions form one path: the one
 * taking a controller wraps its setSelection() and passes on to the one that opens the sheet.
 */
#include "shared/photoreview/PhotoReviewScreenParts.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/PhotoLibraryScanControlHeader.h"
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "shared/photoreview/PhotoReviewScanController.h"
#include "platform/persistence/SqliteDatabase.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ToolRefreshButton.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolSurfaceCard.h"

namespace PhotoReviewScreenParts {

QColor accent()
{
    return AppTheme::accent(ToolCategory::organization);
}

// Neither the review body nor the list section is put into its outer layout here: the caller
// places both. PhotoReviewShell::endFrame adds the body at the end of the column.
ReviewColumn addReviewColumn(
    QWidget *content, QVBoxLayout *column, const QString &prefix, int listSpacing, std::function<void()> requestAccess)
{
    ReviewColumn parts;
    auto *bannerHost = new QWidget(content);
    bannerHost->setObjectName(prefix + QStringLiteral("-banner"));
    parts.bannerSlot = ToolScreenCanvas::section(bannerHost, 0);
    // A hidden widget takes no room in the column. PhotoReviewShell::refreshNotices fills the slot
    // and shows this host, which it reaches as the slot's parent widget.
    bannerHost->hide();
    column->addWidget(bannerHost);

    parts.access = new PrimaryToolActionButton(QStringLiteral("photo-library.access.title"),
        QStringLiteral("photo.on.rectangle"), accent(), std::move(requestAccess), content);
    parts.access->setObjectName(prefix + QStringLiteral("-access"));
    column->addWidget(parts.access);

    parts.review = new QWidget(content);
    parts.review->setObjectName(prefix + QStringLiteral("-body"));
    parts.reviewLayout = ToolScreenCanvas::section(parts.review, 20);
    // The header starts without values; refreshHeader() supplies them and the actions.
    parts.header = new PhotoLibraryScanControlHeader({}, parts.review);
    parts.reviewLayout->addWidget(parts.header);

    parts.listSection = new QWidget(parts.review);
    parts.listSection->setObjectName(prefix + QStringLiteral("-list-section"));
    parts.list = ToolScreenCanvas::section(parts.listSection, listSpacing);
    parts.countLabel = plainTextLabel({}, ComponentFont::headline(), AppTheme::ink(), parts.listSection);
    parts.countLabel->setObjectName(prefix + QStringLiteral("-count"));
    parts.list->addWidget(parts.countLabel);
    return parts;
}

PhotoReviewFolderLibrary::AskAccess consentPrompt(QWidget *screen)
{
    QPointer<QWidget> self(screen);
    return [self](std::function<void(bool)> answer) {
        // If the screen is gone before the question is put, no box opens and `answer` is not
        // called.
        if (!self)
            return;
        MessageBoxes::show(self, QMessageBox::Question,
            AppLocalization::string(QStringLiteral("photo-library.access.title")),
            AppLocalization::string(QStringLiteral("photo-library.consent.message")),
            QMessageBox::Yes | QMessageBox::No,
            [answer](QMessageBox::StandardButton button) { answer(button == QMessageBox::Yes); });
    };
}

void deleteChildren(QWidget *screen)
{
    // The list is a copy, so deleting a child does not disturb the loop. Only direct children are
    // taken: deeper ones die with their parents, and listing them too would delete them twice.
    const auto children = screen->findChildren<QObject *>(Qt::FindDirectChildrenOnly);
    for (QObject *child : children)
        delete child;
}

void placeFloatingBar(QWidget *screen, QWidget *bar, int sideMargin)
{
    // A screen can be resized before it has a bar, or have none at all.
    if (!bar)
        return;
    // With a margin of 20, a screen 820 wide gives min(780, 560) = 560 and x = 130; one 400 wide
    // gives 360 and x = 20.
    const int width = std::min(screen->width() - 2 * sideMargin, 560);
    const int height = bar->sizeHint().height();
    bar->setGeometry((screen->width() - width) / 2, screen->height() - height - 16, width, height);
    // The bar lies over the screen's other children without a layout, so it has to be on top of
    // them to be seen and clicked.
    bar->raise();
}

std::unique_ptr<PhotoLibraryIndex> openIndex(const QString &root, const QString &indexPath)
{
    try {
        return std::make_unique<PhotoLibraryIndex>(root, indexPath);
    } catch (const PersistenceError &) {
        return nullptr;
    }
}

QWidget *emptyResult(const QString &objectName, const QString &title, const QString &description, QWidget *parent)
{
    auto *empty = new QWidget(parent);
    empty->setObjectName(objectName);
    auto *column = new QVBoxLayout(empty);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(8);
    auto *symbol = new QLabel(empty);
    // The pixmap is drawn for the pixel ratio the widget has at this moment, so that it is sharp
    // on a dense screen.
    symbol->setPixmap(SystemSymbols::tinted(
        QStringLiteral("checkmark.circle"), 40, AppTheme::mutedInk(), empty->devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);
    QLabel *heading = plainTextLabel(title, ComponentFont::title3(QFont::DemiBold), AppTheme::ink(), empty);
    heading->setObjectName(QStringLiteral("title"));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    QLabel *text = plainTextLabel(description, ComponentFont::footnote(), AppTheme::mutedInk(), empty);
    text->setObjectName(QStringLiteral("description"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    return empty;
}

SummaryCard summaryCard(QWidget *parent, const QString &symbol,
    const std::function<void(QVBoxLayout *texts, QWidget *card)> &fillTexts, std::function<void()> refresh)
{
    SummaryCard parts;
    parts.card = new ToolSurfaceCard(accent(), parent);
    parts.card->setContentPadding(18);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *icon = new QLabel(parts.card);
    icon->setFixedSize(68, 68);
    icon->setAlignment(Qt::AlignCenter);
    const QColor tint = accent();
    // The alpha runs to 255, so 31 tints the tile with about 12% of the accent colour.
    icon->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 31); border-radius: 22px;")
                            .arg(tint.red())
                            .arg(tint.green())
                            .arg(tint.blue()));
    icon->setPixmap(SystemSymbols::tinted(symbol, 32, tint, parent->devicePixelRatioF()));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // `fillTexts` runs right here and is not kept, so it may refer to the caller's locals;
    // `refresh` is kept by the button and must not.
    fillTexts(texts, parts.card);
    // The stretch of 1 gives the texts all the spare width, which pushes the refresh button to the
    // far end.
    row->addLayout(texts, 1);
    parts.refresh = new ToolRefreshButton(tint, QStringLiteral("photo.rescan"), std::move(refresh), parts.card);
    row->addWidget(parts.refresh, 0, Qt::AlignTop);
    parts.card->contentLayout()->addLayout(row);
    return parts;
}

void refreshHeader(PhotoLibraryScanControlHeader &header, PhotoReviewScanController &controller,
    const QString &startTitle, const QString &startIcon, const QString &completedSummary)
{
    QPointer<PhotoReviewScanController> c(&controller);
    PhotoLibraryScanControlHeader::Values values;
    // The values are read at this moment, so a change in the controller needs another call to
    // reach the header.
    values.isScanning = controller.isScanning();
    values.scanProgress = controller.scanProgress();
    values.currentTotalCount = controller.currentTotalCount();
    values.startTitle = startTitle;
    values.startIcon = startIcon;
    values.completedSummary = completedSummary;
    values.onStartOrResume = [c] {
        if (c)
            c->startOrResume();
    };
    values.onPause = [c] {
        if (c)
            c->pause();
    };
    values.onRescan = [c] {
        if (c)
            c->rescan();
    };
    header.setValues(std::move(values));
}

PhotoLibraryAssetPreview *openPreview(QWidget *screen, PhotoLibraryIndex *index, PhotoLibraryPreviewItem item,
    PhotoReviewControllerBase &controller, std::optional<PhotoLibraryPreviewItem> &previewing)
{
    // The sheet may outlive the controller; edits made after that are dropped.
    QPointer<PhotoReviewControllerBase> c(&controller);
    return openPreview(
        screen, index, std::move(item), controller.selectedIDs(),
        [c](const QSet<QString> &selection) {
            if (c)
                c->setSelection(selection);
        },
        previewing);
}

PhotoLibraryAssetPreview *openPreview(QWidget *screen, PhotoLibraryIndex *index, PhotoLibraryPreviewItem item,
    const QSet<QString> &selection, std::function<void(const QSet<QString> &)> apply,
    std::optional<PhotoLibraryPreviewItem> &previewing)
{
    previewing = std::move(item);
    if (!index)
        return nullptr;
    // The preview edits a copy of the selection; each edit goes back to the caller.
    auto edited = std::make_shared<QSet<QString>>(selection);
    // The sheet gets a bare pointer to the set, so something must keep the set alive. Both
    // connections below hold a share of it, and the one on destroyed lasts until the sheet's own
    // destructor has run, which is why it captures `edited` without using it.
    auto *preview = new PhotoLibraryAssetPreview(*index, *previewing, edited.get(), screen);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(preview, &PhotoLibraryAssetPreview::selectionEdited, screen, [apply, edited] { apply(*edited); });
    // `previewing` is captured by reference and must still exist when the sheet is destroyed. In
    // PhotoReviewShell it is a member, and the destructor deletes the children while the members
    // are still there.
    QObject::connect(preview, &QObject::destroyed, screen, [&previewing, edited] { previewing.reset(); });
    preview->open();
    return preview;
}

// The bar must already stand at its final place, since its current position is taken as the end of
// the move.
void slideIn(QWidget *bar)
{
    // From the bottom edge, fading in.
    auto *fade = new QGraphicsOpacityEffect(bar);
    bar->setGraphicsEffect(fade);
    auto *group = new QParallelAnimationGroup(bar);
    auto *move = new QPropertyAnimation(bar, "pos", group);
    move->setDuration(220);
    // In a parent 900 high, a bar resting at y = 814 starts at y = 900, just out of sight. Without
    // a parent, start and end are the same and the bar only fades in.
    move->setStartValue(QPoint(bar->x(), bar->parentWidget() ? bar->parentWidget()->height() : bar->y()));
    move->setEndValue(bar->pos());
    move->setEasingCurve(QEasingCurve::OutCubic);
    auto *opacity = new QPropertyAnimation(fade, "opacity", group);
    opacity->setDuration(220);
    opacity->setStartValue(0.0);
    opacity->setEndValue(1.0);
    QPointer<QWidget> shown(bar);
    QObject::connect(group, &QAbstractAnimation::finished, bar, [shown] {
        if (shown)
            shown->setGraphicsEffect(nullptr);
    });
    // The group deletes itself when it stops, and the two animations go with it as its children.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace PhotoReviewScreenParts
