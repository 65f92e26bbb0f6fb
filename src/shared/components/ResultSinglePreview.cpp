/*
 * Shows one file in the form that suits its kind. The constructor fixes the kind from the path,
 * creates the column layout and runs a single build method, which sets the member pointers it
 * needs and leaves the others null. For images and PDFs it then requests the file's facts, and
 * applyFacts replaces the provisional height and reveals the summary. The public readers go by
 * which pointers are set, not by the kind.
 */
#include "shared/components/ResultSinglePreview.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "platform/files/FileOperations.h"
#include "platform/ui/MediaPlayers.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/AudioResultPreview.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PDFPreview.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/ProcessingResultLayout.h"
#include "shared/components/ProcessingResultTexts.h"
#include "shared/components/ResultFileStore.h"
#include "shared/components/RoundedPreviewFrame.h"
#include "shared/components/TappableImagePreview.h"
#include "shared/components/ToolButtonStyle.h"

namespace {

constexpr qreal frameRadius = 14;

// Plain text, because the labels can hold file names, which must not be read as markup.
QLabel *mutedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ComponentFont::footnote());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppTheme::mutedInk());
    label->setPalette(palette);
    return label;
}

QLabel *symbolLabel(const QString &symbol, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(SystemSymbols::tinted(symbol, 14, AppTheme::mutedInk(), parent->devicePixelRatioF()));
    return label;
}

int roundedHeight(double points)
{
    // Widget heights are whole numbers: 480.76 becomes 481.
    return int(std::lround(points));
}

} // namespace

ResultSinglePreview::ResultSinglePreview(
    const QString &path, std::function<void(const QString &path)> onOpenPDF, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
    , m_kind(ProcessingResultKinds::of(path))
    , m_onOpenPDF(std::move(onOpenPDF))
{
    setObjectName(QStringLiteral("result-single-preview"));
    // Must exist before the switch, since the build methods add their widgets through layout().
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    switch (m_kind) {
    case ProcessingResultKind::image:
        buildImage();
        break;
    case ProcessingResultKind::pdf:
        buildPDF();
        break;
    case ProcessingResultKind::video:
        buildVideo();
        break;
    case ProcessingResultKind::audio:
        buildAudio();
        break;
    case ProcessingResultKind::other:
        buildOther();
        break;
    }
    // Requested after the build, because applyFacts uses the frame and the summary widgets without
    // testing them for null. Only these two kinds are asked for, the same two that applyFacts
    // handles.
    if (m_kind == ProcessingResultKind::image || m_kind == ProcessingResultKind::pdf)
        ResultFileStore::shared().facts(m_path, this, [this](const ResultFileFacts &facts) { applyFacts(facts); });
}

int ResultSinglePreview::previewHeight() const
{
    // Audio and other files are built without a frame, which gives the 0.
    return m_frame ? m_frame->height() : 0;
}

QString ResultSinglePreview::summaryText() const
{
    // isHidden reports whether the row itself was hidden, so the text is also returned while the
    // whole preview is not yet on screen; isVisible would be false then. Images and other files
    // set m_summary, PDFs set m_pageCount instead.
    if (m_summary && m_summaryRow && !m_summaryRow->isHidden())
        return m_summary->text();
    if (m_pageCount && m_summaryRow && !m_summaryRow->isHidden())
        return m_pageCount->text() + QStringLiteral(" · ") + m_pdfSize->text();
    return {};
}

void ResultSinglePreview::buildImage()
{
    // Created without a parent because the frame takes the content over as its child.
    auto *image = new TappableImagePreview(m_path, ResultImagePreview::ContentMode::fit);
    m_frame = new RoundedPreviewFrame(image, frameRadius, this);
    m_frame->setObjectName(QStringLiteral("result-preview-frame"));
    m_frame->setFixedHeight(roundedHeight(ProcessingResultLayout::defaultImageHeight));
    layout()->addWidget(m_frame);
    // An image has no separate row: both pointers name the same label, so the hidden test in
    // summaryText works for it as for the other kinds.
    m_summaryRow = m_summary = mutedLabel(QString(), this);
    m_summary->setObjectName(QStringLiteral("result-image-summary"));
    m_summary->hide();
    layout()->addWidget(m_summary);
}

void ResultSinglePreview::buildPDF()
{
    auto *pages = new PDFPreview(m_path, PDFDisplayMode::singlePageContinuous);
    m_frame = new RoundedPreviewFrame(pages, frameRadius, this);
    m_frame->setObjectName(QStringLiteral("result-preview-frame"));
    m_frame->setFixedHeight(roundedHeight(ProcessingResultLayout::defaultPDFHeight));
    layout()->addWidget(m_frame);

    m_summaryRow = new QWidget(this);
    m_summaryRow->setObjectName(QStringLiteral("result-pdf-summary"));
    auto *row = new QHBoxLayout(m_summaryRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(symbolLabel(QStringLiteral("doc.richtext"), m_summaryRow));
    m_pageCount = mutedLabel(QString(), m_summaryRow);
    m_pageCount->setObjectName(QStringLiteral("result-pdf-page-count"));
    row->addWidget(m_pageCount);
    // Keeps the page count at the left and pushes the size and the button to the right edge.
    row->addStretch(1);
    m_pdfSize = mutedLabel(QString(), m_summaryRow);
    m_pdfSize->setObjectName(QStringLiteral("result-pdf-size"));
    row->addWidget(m_pdfSize);
    auto *open = new QPushButton(AppLocalization::string(QStringLiteral("result.open-preview")), m_summaryRow);
    open->setObjectName(QStringLiteral("result-open-preview"));
    open->setFont(ComponentFont::footnote());
    ToolButtonStyle::applyBordered(open, AppTheme::teal());
    connect(open, &QPushButton::clicked, this, [this] {
        if (m_onOpenPDF)
            m_onOpenPDF(m_path);
    });
    row->addWidget(open);
    // The whole row, button included, stays hidden until the facts arrive, as both labels are
    // still empty.
    m_summaryRow->hide();
    layout()->addWidget(m_summaryRow);
}

void ResultSinglePreview::buildVideo()
{
    QWidget *player = MediaPlayers::create(m_path, true, PlatformTexts::media());
    m_frame = new RoundedPreviewFrame(player, frameRadius, this);
    m_frame->setObjectName(QStringLiteral("result-preview-frame"));
    // This height is final, since no facts are requested for a video.
    m_frame->setFixedHeight(roundedHeight(ProcessingResultLayout::videoHeight));
    layout()->addWidget(m_frame);
}

void ResultSinglePreview::buildAudio()
{
    layout()->addWidget(new AudioResultPreview(m_path, this));
}

void ResultSinglePreview::buildOther()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("result-file-summary"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(symbolLabel(QStringLiteral("doc"), row));
    m_summaryRow = row;
    // The size is read right here during construction, not through the file store, and one that
    // cannot be had is shown as 0. The row is therefore complete and visible from the start.
    m_summary
        = mutedLabel(ProcessingResultTexts::fileSummary(m_path, FileOperations::fileSize(m_path).value_or(0)), row);
    m_summary->setObjectName(QStringLiteral("result-file-summary-text"));
    layout->addWidget(m_summary, 1);
    // The local variable named layout hides the method of that name, hence the explicit this.
    this->layout()->addWidget(row);
}

// Runs when the store delivers the facts. Each kind reads its own optional part; when that is
// empty, the height is still set from the empty value and the summary is hidden, so the preview
// stays without a line below it.
void ResultSinglePreview::applyFacts(const ResultFileFacts &facts)
{
    if (m_kind == ProcessingResultKind::image) {
        m_frame->setFixedHeight(roundedHeight(ProcessingResultLayout::imagePreviewHeight(facts.image)));
        if (facts.image)
            m_summary->setText(ProcessingResultTexts::imageSummary(*facts.image));
        m_summary->setVisible(facts.image.has_value());
    } else if (m_kind == ProcessingResultKind::pdf) {
        m_frame->setFixedHeight(roundedHeight(ProcessingResultLayout::pdfPreviewHeight(facts.pdf)));
        if (facts.pdf) {
            // Shown by summaryText as one string, the page count and the size joined by a middle
            // dot.
            m_pageCount->setText(ProcessingResultTexts::pageCount(facts.pdf->pageCount));
            m_pdfSize->setText(ProcessingResultTexts::fileSize(facts.pdf->byteCount));
        }
        m_summaryRow->setVisible(facts.pdf.has_value());
    }
}

#include "moc_ResultSinglePreview.cpp"
