#include "features/documents/imagestopdf/ImageToPDFView.h"

#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "core/services/files/DesktopImageImportService.h"
#include "features/documents/imagestopdf/ImageToPDFOptionsCard.h"
#include "features/documents/imagestopdf/ImageToPDFPageListCard.h"
#include "features/documents/imagestopdf/ImageToPDFRunner.h"
#include "features/documents/imagestopdf/ImageToPDFWidgets.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/MacImageImportCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolArtworkResolver.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolWaitHost.h"

ImageToPDFView::ImageToPDFView(ProcessingHistoryStore &history, QWidget *parent, MacFileImportInbox *inbox)
    : QWidget(parent)
    , m_runner(new ImageToPDFRunner(history, this))
{
    setObjectName(QStringLiteral("image-to-pdf"));
    const auto [content, column] = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 20);

    // The header's title is not the catalogue's, so the tool's picture is named here.
    column->addWidget(new ToolScreenHero(QStringLiteral("把图片变成一份文件"),
        QStringLiteral("所有图片仅在本机处理，不会上传。"), QStringLiteral("doc.fill"), ToolCategory::documents,
        ToolArtworkResolver::artworkOf(ImageToPDFRunner::toolID()), content));

    m_importCard = new MacImageImportCard(ImageToPDFRunner::toolID(), 0, content, inbox);
    // Any number of images of any size; picked files join the pages already listed.
    m_importCard->setUnlimited();
    m_importCard->setPicksAppend(true);
    m_importCard->setOnImport(
        [this](std::shared_ptr<DesktopImageImportSession> session, bool append) { importSession(session, append); });
    connect(m_importCard, &MacImageImportCard::importingChanged, this, &ImageToPDFView::refreshBusy);
    column->addWidget(m_importCard);

    m_emptyHint = plainTextLabel(
        AppLocalization::string(QStringLiteral("可一次选择多张照片或文件，将按选择顺序生成 PDF 页面。")),
        ComponentFont::subheadline(), AppTheme::mutedInk(), content);
    m_emptyHint->setObjectName(QStringLiteral("image-to-pdf-empty-hint"));
    column->addWidget(m_emptyHint);

    m_pageListCard = new ImageToPDFPageListCard(content);
    connect(m_pageListCard, &ImageToPDFPageListCard::sortByNameRequested, this, [this] {
        m_pages.sortByName();
        listChanged();
    });
    connect(m_pageListCard, &ImageToPDFPageListCard::reverseRequested, this, [this] {
        m_pages.reverse();
        listChanged();
    });
    connect(m_pageListCard, &ImageToPDFPageListCard::clearRequested, this, [this] {
        m_pages.clear();
        listChanged();
    });
    connect(m_pageListCard, &ImageToPDFPageListCard::moveUpRequested, this, [this](int index) {
        m_pages.moveUp(index);
        listChanged();
    });
    connect(m_pageListCard, &ImageToPDFPageListCard::moveDownRequested, this, [this](int index) {
        m_pages.moveDown(index);
        listChanged();
    });
    connect(m_pageListCard, &ImageToPDFPageListCard::removeRequested, this, [this](int index) {
        m_pages.remove(index);
        listChanged();
    });
    column->addWidget(m_pageListCard);

    m_optionsCard = new ImageToPDFOptionsCard(content);
    connect(m_optionsCard, &ImageToPDFOptionsCard::layoutChanged, this, [this] {
        m_resultPath.reset();
        refresh();
    });
    column->addWidget(m_optionsCard);

    m_generateButton = new PrimaryToolActionButton(
        QStringLiteral("image-to-pdf.generate"), QStringLiteral("doc.fill"), AppTheme::teal(),
        [this] { generatePDF(); }, content);
    m_generateButton->setObjectName(QStringLiteral("image-to-pdf-generate"));
    column->addWidget(m_generateButton);

    m_resultCard = new ProcessingResultCard(
        {}, QStringLiteral("image-to-pdf.result-title"), std::nullopt, [this] { generatePDF(); }, {}, content);
    column->addWidget(m_resultCard);
    column->addStretch(1);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);

    connect(m_runner, &ImageToPDFRunner::finished, this, &ImageToPDFView::finishRun);
    refresh();
}

ImageToPDFView::ImageToPDFView(
    ProcessingHistoryStore &history, const QStringList &initialImagePaths, QWidget *parent, MacFileImportInbox *inbox)
    : ImageToPDFView(history, parent, inbox)
{
    m_pages.replace(initialImagePaths);
    listChanged();
}

ImageToPDFView::~ImageToPDFView() = default;

QSize ImageToPDFView::sizeHint() const
{
    // As wide as the window allows: the cards and their rows read better wide.
    return QSize(widestContent, QWidget::sizeHint().height());
}

ImagePDFLayout ImageToPDFView::layout() const
{
    return m_optionsCard->layout();
}

bool ImageToPDFView::isProcessing() const
{
    return m_runner->isProcessing();
}

bool ImageToPDFView::isBusy() const
{
    return isProcessing() || m_importCard->isImporting();
}

void ImageToPDFView::importSession(const std::shared_ptr<DesktopImageImportSession> &session, bool append)
{
    clearError();
    if (append)
        m_pages.append(session);
    else
        m_pages.replace(session);
    listChanged();
}

void ImageToPDFView::listChanged()
{
    m_resultPath.reset();
    m_importCard->setExisting(int(m_pages.count()), m_pages.totalBytes());
    m_pageListCard->setPages(m_pages.pages());
    refresh();
}

void ImageToPDFView::refresh()
{
    const bool hasImages = !m_pages.isEmpty();
    m_emptyHint->setVisible(!hasImages);
    m_pageListCard->setVisible(hasImages);
    m_optionsCard->setVisible(hasImages);
    m_generateButton->setVisible(hasImages);
    m_generateButton->setTitle(
        isProcessing() ? QStringLiteral("image-to-pdf.generating") : QStringLiteral("image-to-pdf.generate"));
    m_generateButton->setLoading(isProcessing());
    if (m_resultPath)
        m_resultCard->setPaths({*m_resultPath});
    m_resultCard->setVisible(m_resultPath.has_value());
}

void ImageToPDFView::refreshBusy()
{
    m_importCard->setDisabledByScreen(isProcessing());
    m_waitHost->toolWaiting(isBusy());
    refresh();
}

void ImageToPDFView::generatePDF()
{
    if (isBusy() || m_pages.isEmpty())
        return;
    // The run reads the list and the layout once; the sessions keep the staged files until it ends.
    if (!m_runner->start(m_pages.paths(), layout(), m_pages.sessions()))
        return;
    refreshBusy();
}

void ImageToPDFView::finishRun(const ProcessingOutcome<QString> &outcome)
{
    if (outcome.hasValue())
        m_resultPath = outcome.value();
    else if (outcome.isError())
        showError(outcome.error());
    refreshBusy();
    if (outcome.hasValue()) {
        // Once the card has its size, bring it into view.
        QTimer::singleShot(0, this, [this] {
            if (m_resultCard->isVisible())
                m_scroll->ensureWidgetVisible(m_resultCard, 0, 20);
        });
    }
}

void ImageToPDFView::showError(const ProcessingError &error)
{
    m_error.show(error);
}

void ImageToPDFView::clearError()
{
    m_error.clear();
}

#include "moc_ImageToPDFView.cpp"
