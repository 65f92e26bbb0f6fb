/*
 * Builds the widgets of the screen once and from then on only shows, hides and fills them from the
 * state. A PDF can come from the file dialog, the recent files sheet, the hand-off or the import
 * inbox, and each of these ends in the state's importPDF. The controls call the state directly;
 * its changed signal brings control back to refresh, which redraws the whole screen. Showing and
 * hiding the view switches the inbox consumer on and off.
 */
#include "features/documents/pdftoimages/PDFToImagesView.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/documents/pdftoimages/PDFToImagesOptionsCard.h"
#include "features/documents/pdftoimages/PDFToImagesRegistration.h"
#include "features/documents/pdftoimages/PDFToImagesState.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DocumentImportActionButton.h"
#include "shared/components/ImportFromRecentButton.h"
#include "shared/components/LineLimitedLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/RecentFilesImportSheet.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

const QColor clearRed(255, 59, 48);

} // namespace

QString PDFToImagesView::toolID()
{
    return PDFToImagesState::toolID();
}

// Members are built in the order the class declares them. m_state has to stay declared ahead of
// m_error, whose constructor takes the error channel out of the state.
PDFToImagesView::PDFToImagesView(ProcessingHistoryStore &history, QWidget *parent, MacFileImportInbox *inbox)
    : QWidget(parent)
    , m_history(history)
    , m_state(new PDFToImagesState(history, this))
    , m_error(this, QStringLiteral("pdf-to-images-error"), m_state->errors())
{
    setObjectName(QString::fromLatin1(PDFToImagesRegistration::id));
    const auto [content, column]
        = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 20, QStringLiteral("pdf-to-images-content"));

    column->addWidget(new ToolScreenHero(QStringLiteral("pdf-to-images.hero-title"),
        QStringLiteral("pdf-to-images.hero-subtitle"), QStringLiteral("photo.on.rectangle.angled"),
        ToolCategory::documents, ToolArtwork {QStringLiteral("ToolArtPDFToImages"), 1, 1, 0}, content));
    column->addWidget(new DocumentImportActionButton(
        QStringLiteral("pdf-to-images.select"), QStringLiteral("doc.badge.plus"), [this] { pickPDF(); }, content));
    auto *recent = new ImportFromRecentButton(DocumentImportActionButton::blue(), content);
    connect(recent, &QPushButton::clicked, this, &PDFToImagesView::openRecentImport);
    column->addWidget(recent);

    // The selected file: name, clear button, page count.
    m_fileCard = new ToolSurfaceCard(DocumentImportActionButton::blue(), content);
    m_fileCard->setObjectName(QStringLiteral("pdf-to-images-file-card"));
    auto *fileRow = new QHBoxLayout;
    auto *fileIcon = new QLabel(m_fileCard);
    fileIcon->setPixmap(SystemSymbols::tinted(
        QStringLiteral("doc.richtext"), 18, DocumentImportActionButton::blue(), devicePixelRatioF()));
    fileRow->addWidget(fileIcon);
    // Starts empty; refresh fills in the name once the state holds a path.
    m_fileName = new LineLimitedLabel(QString(), 1, m_fileCard);
    m_fileName->setObjectName(QStringLiteral("pdf-to-images-file-name"));
    m_fileName->setFont(ComponentFont::headline());
    // The stretch of 1 gives the name the spare width, which pushes the clear button to the end of
    // the row.
    fileRow->addWidget(m_fileName, 1);
    const QString clearText = AppLocalization::string(QStringLiteral("common.clear"));
    auto *clearButton = new QPushButton(clearText, m_fileCard);
    clearButton->setObjectName(QStringLiteral("pdf-to-images-clear"));
    clearButton->setAccessibleName(clearText);
    clearButton->setFlat(true);
    clearButton->setCursor(Qt::PointingHandCursor);
    clearButton->setFont(ComponentFont::footnote(QFont::Medium));
    // name() yields the colour as #rrggbb, here #ff3b30 from 255, 59, 48, the form a style sheet
    // reads.
    clearButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 4px; }").arg(clearRed.name()));
    connect(clearButton, &QPushButton::clicked, m_state, &PDFToImagesState::clear);
    fileRow->addWidget(clearButton);
    m_fileCard->contentLayout()->addLayout(fileRow);
    m_pageCountLabel = new QLabel(m_fileCard);
    m_pageCountLabel->setObjectName(QStringLiteral("pdf-to-images-page-count"));
    // Keeps Qt from reading the translated text as rich text.
    m_pageCountLabel->setTextFormat(Qt::PlainText);
    m_pageCountLabel->setFont(ComponentFont::footnote());
    // palette() gives a copy to change, so it takes effect only once it is set back on the label.
    QPalette muted = m_pageCountLabel->palette();
    muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
    m_pageCountLabel->setPalette(muted);
    m_fileCard->contentLayout()->addWidget(m_pageCountLabel);
    column->addWidget(m_fileCard);

    m_options = new PDFToImagesOptionsCard(content);
    // Choices go to the state, and refresh writes the state's values back to the card. The state
    // is thus the one place that holds them for a run.
    connect(m_options, &PDFToImagesOptionsCard::formatChosen, m_state, &PDFToImagesState::setFormat);
    connect(m_options, &PDFToImagesOptionsCard::dpiChosen, m_state, &PDFToImagesState::setDPI);
    column->addWidget(m_options);

    m_startButton = new PrimaryToolActionButton(
        QStringLiteral("pdf-to-images.start"), QStringLiteral("photo.on.rectangle.angled"), AppTheme::teal(),
        [this] { m_state->start(); }, content);
    m_startButton->setObjectName(QStringLiteral("pdf-to-images-start"));
    column->addWidget(m_startButton);

    m_resultCard
        = new ProcessingResultCard({}, QStringLiteral("pdf-to-images.result-title"), std::nullopt, {}, {}, content);
    column->addWidget(m_resultCard);
    // Takes up the height left over, so the cards stay at the top of a tall window.
    column->addStretch(1);

    QScrollArea *scroll = ToolScreenCanvas::scrollArea(content);
    scroll->setObjectName(QStringLiteral("pdf-to-images-scroll"));

    // Must be set before the first refresh, which asks the host whether it is waiting.
    m_waitHost = ToolScreenCanvas::fillWaiting(this, scroll);

    // The screen holds one PDF, so the first path of a delivery is imported and the rest are
    // dropped. A null inbox argument selects the shared inbox.
    m_inbox = new MacFileImportInboxConsumer(
        toolID(),
        [this](const QStringList &paths) {
            if (!paths.isEmpty())
                m_state->importPDF(paths.first());
        },
        inbox ? *inbox : MacFileImportInbox::shared(), this);

    // The first refresh is called by hand because the state was built before this connection
    // existed. It touches the cards, labels, button and wait host, so it has to stay last.
    connect(m_state, &PDFToImagesState::changed, this, &PDFToImagesView::refresh);
    refresh();
}

// m_error goes as a member before the QObject base deletes the child objects, so the state owning
// the error channel outlives it.
PDFToImagesView::~PDFToImagesView() = default;

void PDFToImagesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The hand-off is read before the inbox is switched on. A path the inbox then delivers is the
    // later import, which is the one the state keeps.
    if (const auto handed = ToolInputHandoff::shared().consumeInput(toolID()); handed && !handed->isEmpty())
        m_state->importPDF(handed->first());
    m_inbox->setActive(true);
}

// Switches the inbox alone; a render that is running goes on while the view is hidden.
void PDFToImagesView::hideEvent(QHideEvent *event)
{
    m_inbox->setActive(false);
    QWidget::hideEvent(event);
}

void PDFToImagesView::clearError()
{
    m_state->errors().clear();
}

void PDFToImagesView::pickPDF()
{
    FileDialogs::FilesRequest request;
    request.title = AppLocalization::string(QStringLiteral("pdf-to-images.select"));
    request.nameFilter = FileDialogs::pdfNameFilter;
    request.objectName = QStringLiteral("pdf-to-images-file-dialog");
    // Cancelling the picker shows nothing and clears an earlier error.
    FileDialogs::chooseFile(
        this, request, [this](const QString &path) { m_state->importPDF(path); }, [this] { clearError(); });
}

void PDFToImagesView::openRecentImport()
{
    // The sheet is allocated because open() returns at once and the choice arrives later through
    // the callback.
    auto *sheet = new RecentFilesImportSheet(
        m_history, {QStringLiteral("pdf")}, false,
        [this](const QList<ProcessedItem> &items) {
            if (!items.isEmpty())
                m_state->importPDF(items.first().filePath);
        },
        this);
    sheet->setObjectName(QStringLiteral("pdf-to-images-recent-sheet"));
    // Without this each opening would leave one more closed sheet among the view's children until
    // the view itself goes.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// Reads everything afresh from the state and keeps nothing between calls, so it can run after any
// change and in any number.
void PDFToImagesView::refresh()
{
    const std::optional<QString> &path = m_state->selectedPath();
    const int pageCount = m_state->pageCount();
    m_fileCard->setVisible(path.has_value());
    m_options->setVisible(path.has_value());
    m_options->setFormat(m_state->format());
    m_options->setDPI(m_state->dpi());
    m_startButton->setVisible(path.has_value());
    // Without a path the old name stays in the label, unseen because the card around it is hidden.
    if (path)
        m_fileName->setFullText(QFileInfo(*path).fileName());
    m_pageCountLabel->setVisible(pageCount > 0);
    m_pageCountLabel->setText(
        AppLocalization::format(QStringLiteral("result.page-count.format"), {qlonglong(pageCount)}));
    const std::optional<QString> &result = m_state->resultPath();
    m_resultCard->setVisible(result.has_value());
    // An empty list replaces the paths of an earlier result, so the hidden card does not keep
    // them.
    m_resultCard->setPaths(result ? QStringList {*result} : QStringList());

    const bool processing = m_state->isProcessing();
    m_startButton->setLoading(processing);
    // The host is called during a run and once more after it. While rendering, processing is true
    // and the request carries progress and cancel. On the first refresh afterwards processing is
    // false but isWaiting() still true, so the wait is ended with an empty request. With both
    // false the host is left alone.
    if (processing || m_waitHost->isWaiting()) {
        ToolWaitRequest request;
        if (processing) {
            request.progress = m_state->progress();
            request.cancelTitle = QStringLiteral("common.cancel");
            request.cancel = [this] { m_state->cancelRun(); };
        }
        m_waitHost->toolWaiting(processing, request);
    }
}

#include "moc_PDFToImagesView.cpp"
