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
#include "features/documents/imagestopdf/ImageToPDFRegistration.h"
#include "features/documents/imagestopdf/ImageToPDFState.h"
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
    , m_state(new ImageToPDFState(history, this))
    , m_error(this, QStringLiteral("image-to-pdf-error"), m_state->errors())
{
    setObjectName(QString::fromLatin1(ImageToPDFRegistration::id));
    const auto [content, column] = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 20);

    // The header's title is not the catalogue's, so the tool's picture is named here.
    column->addWidget(new ToolScreenHero(QStringLiteral("把图片变成一份文件"),
        QStringLiteral("所有图片仅在本机处理，不会上传。"), QStringLiteral("doc.fill"), ToolCategory::documents,
        ToolArtworkResolver::artworkOf(ImageToPDFState::toolID()), content));

    m_importCard = new MacImageImportCard(ImageToPDFState::toolID(), 0, content, inbox);
    // Any number of images of any size; picked files join the pages already listed.
    m_importCard->setUnlimited();
    m_importCard->setPicksAppend(true);
    m_importCard->setOnImport([this](std::shared_ptr<DesktopImageImportSession> session, bool append) {
        m_state->errors().clear();
        m_state->importSession(session, append);
    });
    connect(m_importCard, &MacImageImportCard::importingChanged, this, &ImageToPDFView::refreshBusy);
    column->addWidget(m_importCard);

    m_emptyHint = plainTextLabel(
        AppLocalization::string(QStringLiteral("可一次选择多张照片或文件，将按选择顺序生成 PDF 页面。")),
        ComponentFont::subheadline(), AppTheme::mutedInk(), content);
    m_emptyHint->setObjectName(QStringLiteral("image-to-pdf-empty-hint"));
    column->addWidget(m_emptyHint);

    m_pageListCard = new ImageToPDFPageListCard(content);
    connect(m_pageListCard, &ImageToPDFPageListCard::sortByNameRequested, m_state, &ImageToPDFState::sortByName);
    connect(m_pageListCard, &ImageToPDFPageListCard::reverseRequested, m_state, &ImageToPDFState::reverse);
    connect(m_pageListCard, &ImageToPDFPageListCard::clearRequested, m_state, &ImageToPDFState::clear);
    connect(m_pageListCard, &ImageToPDFPageListCard::moveUpRequested, m_state, &ImageToPDFState::moveUp);
    connect(m_pageListCard, &ImageToPDFPageListCard::moveDownRequested, m_state, &ImageToPDFState::moveDown);
    connect(m_pageListCard, &ImageToPDFPageListCard::removeRequested, m_state, &ImageToPDFState::remove);
    column->addWidget(m_pageListCard);

    m_optionsCard = new ImageToPDFOptionsCard(content);
    m_state->setLayout(m_optionsCard->layout());
    connect(m_optionsCard, &ImageToPDFOptionsCard::layoutChanged, this,
        [this] { m_state->setLayout(m_optionsCard->layout()); });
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

    connect(m_state, &ImageToPDFState::pagesChanged, this, &ImageToPDFView::listChanged);
    connect(m_state, &ImageToPDFState::changed, this, &ImageToPDFView::refreshBusy);
    connect(m_state, &ImageToPDFState::resultReady, this, &ImageToPDFView::revealResult);
    refresh();
}

ImageToPDFView::ImageToPDFView(
    ProcessingHistoryStore &history, const QStringList &initialImagePaths, QWidget *parent, MacFileImportInbox *inbox)
    : ImageToPDFView(history, parent, inbox)
{
    m_state->replacePages(initialImagePaths);
}

ImageToPDFView::~ImageToPDFView() = default;

QSize ImageToPDFView::sizeHint() const
{
    // As wide as the window allows: the cards and their rows read better wide.
    return QSize(widestContent, QWidget::sizeHint().height());
}

bool ImageToPDFView::isBusy() const
{
    return m_state->isProcessing() || m_importCard->isImporting();
}

void ImageToPDFView::listChanged()
{
    const ImageToPDFPageList &pages = m_state->pageList();
    m_importCard->setExisting(int(pages.count()), pages.totalBytes());
    m_pageListCard->setPages(pages.pages());
    refresh();
}

void ImageToPDFView::refresh()
{
    const bool hasImages = !m_state->pageList().isEmpty();
    m_emptyHint->setVisible(!hasImages);
    m_pageListCard->setVisible(hasImages);
    m_optionsCard->setVisible(hasImages);
    m_generateButton->setVisible(hasImages);
    m_generateButton->setTitle(
        m_state->isProcessing() ? QStringLiteral("image-to-pdf.generating") : QStringLiteral("image-to-pdf.generate"));
    m_generateButton->setLoading(m_state->isProcessing());
    const std::optional<QString> &result = m_state->resultPath();
    if (result)
        m_resultCard->setPaths({*result});
    m_resultCard->setVisible(result.has_value());
}

void ImageToPDFView::refreshBusy()
{
    m_importCard->setDisabledByScreen(m_state->isProcessing());
    m_waitHost->toolWaiting(isBusy());
    refresh();
}

void ImageToPDFView::generatePDF()
{
    if (!m_importCard->isImporting())
        m_state->generatePDF();
}

void ImageToPDFView::revealResult()
{
    // Once the card has its size, bring it into view.
    QTimer::singleShot(0, this, [this] {
        if (m_resultCard->isVisible())
            m_scroll->ensureWidgetVisible(m_resultCard, 0, 20);
    });
}

#include "moc_ImageToPDFView.cpp"
