/*
 * Builds a modal dialog with a title bar above a stack of three views, and switches the stack as
 * the page's picture arrives. It opens on the blank waiting view. One call to setPage then moves
 * it to the picture or to the failure message, and that stack index is the only record of the
 * state.
 */
#include "shared/pdf/PDFSplitPagePreviewModal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"

namespace {

// The values are stack indexes, so their order has to match the order of the addWidget calls in
// the constructor.
enum Page { waiting, drawn, unavailable };

} // namespace

PDFSplitPagePreviewModal::PDFSplitPagePreviewModal(int pageIndex, QWidget *parent)
    : QDialog(parent)
    , m_pageIndex(pageIndex)
{
    setObjectName(QStringLiteral("pdf-merge-page-preview"));
    // The index counts from 0 and the title from 1: index 4 is titled as page 5.
    setWindowTitle(AppLocalization::format(QStringLiteral("pdf-merge.page-detail.format"), {qlonglong(pageIndex + 1)}));
    setModal(true);
    resize(680, 860);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 10, 12, 10);
    bar->addStretch(1);
    m_title = plainTextLabel(windowTitle(), ComponentFont::headline(), AppTheme::ink(), this);
    m_title->setObjectName(QStringLiteral("pdf-merge-page-preview-title"));
    m_title->setWordWrap(false);
    bar->addWidget(m_title);
    bar->addStretch(1);
    const QString doneText = AppLocalization::string(QStringLiteral("common.done"));
    auto *done = new QPushButton(doneText, this);
    done->setObjectName(QStringLiteral("pdf-merge-page-preview-done"));
    done->setAccessibleName(doneText);
    done->setFlat(true);
    done->setCursor(Qt::PointingHandCursor);
    done->setFont(ComponentFont::headline());
    done->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 8px; }")
                            .arg(AppTheme::controlBlue().name()));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    bar->addWidget(done);
    layout->addLayout(bar);

    m_stack = new QStackedWidget(this);
    // The first widget added becomes the current one, so the dialog shows this blank view until
    // setPage is called.
    m_stack->addWidget(new QWidget(m_stack));

    auto *scroll = new QScrollArea(m_stack);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setObjectName(QStringLiteral("pdf-merge-page-preview-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignCenter);
    // Made without a parent because the scroll area takes ownership in setWidget.
    m_page = new QLabel;
    m_page->setObjectName(QStringLiteral("pdf-merge-page-preview-image"));
    m_page->setContentsMargins(16, 16, 16, 16);
    m_page->setAlignment(Qt::AlignCenter);
    scroll->setWidget(m_page);
    m_stack->addWidget(scroll);

    auto *missing = new QWidget(m_stack);
    missing->setObjectName(QStringLiteral("pdf-merge-page-preview-unavailable"));
    auto *missingColumn = new QVBoxLayout(missing);
    missingColumn->addStretch(1);
    auto *symbol = new QLabel(missing);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(SystemSymbols::tinted(
        QStringLiteral("doc.badge.exclamationmark"), 44, AppTheme::mutedInk(), devicePixelRatioF()));
    missingColumn->addWidget(symbol);
    auto *missingText = plainTextLabel(AppLocalization::string(QStringLiteral("pdf-merge.page-unavailable")),
        ComponentFont::title3(QFont::DemiBold), AppTheme::ink(), missing);
    missingText->setAlignment(Qt::AlignCenter);
    missingColumn->addWidget(missingText);
    missingColumn->addStretch(1);
    m_stack->addWidget(missing);
    // The stretch gives the stack all the height the bar leaves.
    layout->addWidget(m_stack, 1);
}

QString PDFSplitPagePreviewModal::titleText() const
{
    return m_title->text();
}

// May be called again: each call picks the view afresh, so a picture can replace the failure
// message and the other way round.
void PDFSplitPagePreviewModal::setPage(const QImage &image)
{
    if (image.isNull()) {
        m_stack->setCurrentIndex(unavailable);
        return;
    }
    m_page->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget by default, so the label has to take the new
    // picture's size itself or it would keep its old one.
    m_page->adjustSize();
    m_stack->setCurrentIndex(drawn);
}

// False while the dialog is still waiting, not just once a page is drawn.
bool PDFSplitPagePreviewModal::isUnavailable() const
{
    return m_stack->currentIndex() == unavailable;
}

#include "moc_PDFSplitPagePreviewModal.cpp"
