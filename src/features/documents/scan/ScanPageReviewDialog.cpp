#include "features/documents/scan/ScanPageReviewDialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ResultImagePreview.h"

ScanPageReviewDialog::ScanPageReviewDialog(const ScannedDocumentPage &page, int pageIndex, QWidget *parent)
    : QDialog(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("scan-page-review"));
    setWindowTitle(AppLocalization::format(QStringLiteral("image-to-pdf.page-number.format"), {pageIndex + 1}));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 820);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);

    auto *toolbar = new QHBoxLayout;
    auto *crop = new QToolButton(this);
    crop->setObjectName(QStringLiteral("scan-page-review-crop"));
    // "&" is shown as itself, not as a shortcut mark.
    crop->setText(
        AppLocalization::string(QStringLiteral("微调边缘与矫正")).replace(QLatin1Char('&'), QStringLiteral("&&")));
    crop->setIcon(SystemSymbols::icon(QStringLiteral("crop")));
    crop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    crop->setFont(ComponentFont::subheadline(QFont::Medium));
    crop->setCursor(Qt::PointingHandCursor);
    connect(crop, &QAbstractButton::clicked, this, &ScanPageReviewDialog::cropPressed);
    toolbar->addWidget(crop);
    toolbar->addStretch(1);
    auto *done = new QPushButton(AppLocalization::string(QStringLiteral("完成")), this);
    done->setObjectName(QStringLiteral("scan-page-review-done"));
    done->setDefault(true);
    connect(done, &QAbstractButton::clicked, this, &QDialog::accept);
    toolbar->addWidget(done);
    column->addLayout(toolbar);

    auto *image = new ResultImagePreview(page.processedImage, false, ResultImagePreview::ContentMode::fit, this);
    image->setObjectName(QStringLiteral("scan-page-review-image"));
    column->addWidget(image, 1);

    QPalette ground = palette();
    ground.setColor(QPalette::Window, AppTheme::canvas());
    setPalette(ground);
    setAutoFillBackground(true);
}

void ScanPageReviewDialog::cropPressed()
{
    if (!m_page.hasMarkup) {
        Q_EMIT cropRequested();
        return;
    }
    const QPointer<ScanPageReviewDialog> sheet(this);
    MessageBoxes::confirmDestructive(
        this, AppLocalization::string(QStringLiteral("scan.markup.loss.title")),
        AppLocalization::string(QStringLiteral("scan.markup.loss.message")),
        AppLocalization::string(QStringLiteral("scan.markup.loss.confirm")),
        [sheet](QMessageBox::StandardButton answer) {
            if (sheet && answer == QMessageBox::Yes)
                Q_EMIT sheet->cropRequested();
        },
        AppLocalization::string(QStringLiteral("common.cancel")));
}

#include "moc_ScanPageReviewDialog.cpp"
