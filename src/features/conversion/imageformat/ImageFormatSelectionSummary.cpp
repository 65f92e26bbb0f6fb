#include "features/conversion/imageformat/ImageFormatSelectionSummary.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/components/AdaptiveTileGrid.h"
#include "features/conversion/imageformat/ImageFormatConversionView.h"
#include "features/conversion/imageformat/MutedInk.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/LineLimitedLabel.h"
#include "shared/components/TappableImagePreview.h"
#include "shared/components/ToolSurfaceCard.h"

ImageFormatSelectionSummary::ImageFormatSelectionSummary(
    const QStringList &paths, std::function<void()> onMergeIntoPDF, QWidget *parent)
    : QWidget(parent)
    , m_countText(AppLocalization::plural(QStringLiteral("image-format.count.format"), paths.size()))
{
    setObjectName(QStringLiteral("image-format.selection"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new ToolSurfaceCard(ImageFormatConversionView::cardTint(), this);
    outer->addWidget(card);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(AppLocalization::string(QStringLiteral("待转换图片")), card);
    title->setFont(ComponentFont::headline());
    auto *count = new QLabel(m_countText, card);
    count->setObjectName(QStringLiteral("image-format.count"));
    count->setFont(ComponentFont::sized(12, QFont::Medium));
    setMutedInk(count);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(count);
    column->addLayout(header);

    m_grid = new AdaptiveTileGrid(thumbnailHeight, 10, card);
    m_grid->setObjectName(QStringLiteral("image-format.thumbnails"));
    for (const QString &path : paths)
        m_grid->addTile(makeThumbnail(path));
    column->addWidget(m_grid);

    if (paths.size() < 2)
        return;
    const QString linkText = AppLocalization::string(QStringLiteral("合并成一份 PDF"));
    m_mergeLink = new QPushButton(linkText, card);
    m_mergeLink->setObjectName(QStringLiteral("image-format.merge-pdf"));
    m_mergeLink->setAccessibleName(linkText);
    m_mergeLink->setCursor(Qt::PointingHandCursor);
    m_mergeLink->setIcon(
        QIcon(SystemSymbols::tinted(QStringLiteral("doc.on.doc"), 14, AppTheme::teal(), devicePixelRatioF())));
    m_mergeLink->setFont(ComponentFont::subheadline(QFont::DemiBold));
    m_mergeLink->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: rgba(%2, %3, %4, 24);"
                                              " border: 1px solid rgba(%2, %3, %4, 60); border-radius: 7px;"
                                              " padding: 5px 12px; }"
                                              "QPushButton:hover { background: rgba(%2, %3, %4, 40); }")
                                   .arg(AppTheme::teal().name())
                                   .arg(AppTheme::teal().red())
                                   .arg(AppTheme::teal().green())
                                   .arg(AppTheme::teal().blue()));
    connect(m_mergeLink, &QPushButton::clicked, this, [onMergeIntoPDF = std::move(onMergeIntoPDF)] {
        if (onMergeIntoPDF)
            onMergeIntoPDF();
    });
    column->addWidget(m_mergeLink, 0, Qt::AlignLeft);

    auto *note = new QLabel(
        AppLocalization::string(QStringLiteral("当前“PDF”格式会为每张图片生成独立文件；需要合并时可使用此入口。")),
        card);
    note->setObjectName(QStringLiteral("image-format.merge-note"));
    note->setWordWrap(true);
    note->setFont(ComponentFont::footnote());
    setMutedInk(note);
    column->addWidget(note);
}

QString ImageFormatSelectionSummary::countText() const
{
    return m_countText;
}

QWidget *ImageFormatSelectionSummary::makeThumbnail(const QString &path)
{
    auto *cell = new QWidget;
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto *preview = new TappableImagePreview(path, ResultImagePreview::ContentMode::fill, cell);
    preview->setCornerRadius(10);
    preview->setFixedHeight(thumbnailHeight);
    preview->setAccessibleName(QFileInfo(path).fileName());
    column->addWidget(preview);
    auto *name = new LineLimitedLabel(QFileInfo(path).fileName(), 1, cell);
    name->setFont(ComponentFont::sized(11));
    column->addWidget(name);
    return cell;
}

#include "moc_ImageFormatSelectionSummary.cpp"
