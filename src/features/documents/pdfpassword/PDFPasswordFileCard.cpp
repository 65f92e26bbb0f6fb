#include "features/documents/pdfpassword/PDFPasswordFileCard.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PDFPreview.h"
#include "shared/components/RoundedPreviewFrame.h"

namespace {

constexpr double columnWidth = 340;

} // namespace

double PDFPasswordFileCard::previewHeight(const std::optional<PDFResultSummary> &summary)
{
    if (!summary)
        return columnWidth * 1.414;
    const double ratio = summary->aspectRatio;
    const double height = ratio * columnWidth;
    return ratio >= 1 ? std::clamp(height, 460.0, 520.0) : std::max(height, 240.0);
}

PDFPasswordFileCard::PDFPasswordFileCard(
    const QString &path, const std::optional<PDFResultSummary> &summary, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
{
    setObjectName(QStringLiteral("pdf-password-file"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *row = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(SystemSymbols::tinted(QStringLiteral("doc.fill"), 16, AppTheme::ink(), devicePixelRatioF()));
    row->addWidget(icon);
    auto *name = new QLabel(this);
    name->setObjectName(QStringLiteral("pdf-password-file-name"));
    name->setTextFormat(Qt::PlainText);
    name->setFont(ComponentFont::subheadline(QFont::Medium));
    const QString fileName = QFileInfo(path).fileName();
    name->setText(name->fontMetrics().elidedText(fileName, Qt::ElideMiddle, 520));
    name->setToolTip(fileName);
    name->setAccessibleName(fileName);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::ink().name()));
    row->addWidget(name, 1);
    if (summary) {
        auto *pages = new QLabel(
            AppLocalization::format(QStringLiteral("result.page-count.format"), {summary->pageCount}), this);
        pages->setObjectName(QStringLiteral("pdf-password-page-count"));
        pages->setTextFormat(Qt::PlainText);
        pages->setFont(ComponentFont::sized(11, QFont::Medium));
        pages->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
        row->addWidget(pages);
    }
    layout->addLayout(row);

    m_preview = new PDFPreview(path, PDFDisplayMode::singlePageContinuous);
    m_preview->setObjectName(QStringLiteral("pdf-password-preview"));
    auto *frame = new RoundedPreviewFrame(m_preview, 14, this);
    // The heights above are for this width; the page then fits the frame.
    frame->setFixedSize(int(columnWidth), int(std::lround(previewHeight(summary))));
    layout->addWidget(frame, 0, Qt::AlignHCenter);
}

#include "moc_PDFPasswordFileCard.cpp"
