#include "features/documents/pdfmergesplit/PDFMergeSplitView.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfmergesplit/PDFMergeSplitFileList.h"
#include "features/documents/pdfmergesplit/PDFMergeSplitRegistration.h"
#include "shared/pdf/PDFPageScreenImport.h"
#include "shared/pdf/PDFSplitPagePreviewModal.h"
#include "features/documents/pdfmergesplit/PDFSplitPageStrip.h"
#include "features/documents/pdfmergesplit/PDFSplitSelectionCard.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/DocumentImportActionButton.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolArtworkResolver.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolWaitHost.h"

using Mode = PDFMergeSplitModel::Mode;

namespace {

QString modeName(Mode mode)
{
    return AppLocalization::string(
        mode == Mode::merge ? QStringLiteral("pdf-merge.mode.merge") : QStringLiteral("pdf-merge.mode.split"));
}

QString selectKey(Mode mode)
{
    return mode == Mode::merge ? QStringLiteral("pdf-merge.select-multiple") : QStringLiteral("pdf-merge.select-one");
}

QString segmentStyle(bool first)
{
    const QColor blue = AppTheme::controlBlue();
    const QString radius = QStringLiteral("border-top-%1-radius: 8px; border-bottom-%1-radius: 8px;")
                               .arg(first ? QStringLiteral("left") : QStringLiteral("right"));
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; padding: 6px 18px; %4 }"
                          "QPushButton:checked { color: white; background: %5; border-color: %5; }")
        .arg(AppTheme::ink().name(), AppTheme::rgba(AppTheme::ink(), 10), AppTheme::rgba(AppTheme::ink(), 36), radius,
            blue.name());
}

} // namespace

PDFMergeSplitView::PDFMergeSplitView(ProcessingHistoryStore &history, QWidget *parent, MacFileImportInbox *inbox,
    const QString &outputFolder, PDFMergeSplitModel::Hooks hooks)
    : QWidget(parent)
    , m_model(new PDFMergeSplitModel(history, outputFolder, std::move(hooks), this))
    , m_error(this, QStringLiteral("pdf-merge-split-error"), [this] { m_model->dismissError(); })
    , m_preview(this)
{
    setObjectName(QString::fromLatin1(PDFMergeSplitRegistration::id));
    m_model->setDevicePixelRatio(devicePixelRatioF());
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);

    column->addWidget(new ToolScreenHero(QStringLiteral("pdf-merge.hero-title"),
        QStringLiteral("pdf-merge.hero-subtitle"), QStringLiteral("doc.on.doc.fill"), ToolCategory::documents,
        ToolArtworkResolver::artworkOf(toolID()), content));

    // The mode picker.
    auto *modeRow = new QHBoxLayout;
    modeRow->setSpacing(12);
    modeRow->addWidget(plainTextLabel(AppLocalization::string(QStringLiteral("pdf-merge.mode-label")),
        ComponentFont::subheadline(QFont::Medium), AppTheme::ink(), content));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_modes = new QButtonGroup(this);
    m_modes->setExclusive(true);
    for (const Mode mode : {Mode::merge, Mode::split}) {
        auto *segment = new QPushButton(modeName(mode), content);
        segment->setObjectName(
            mode == Mode::merge ? QStringLiteral("pdf-merge-mode-merge") : QStringLiteral("pdf-merge-mode-split"));
        segment->setCheckable(true);
        segment->setChecked(mode == m_model->mode());
        segment->setCursor(Qt::PointingHandCursor);
        segment->setStyleSheet(segmentStyle(mode == Mode::merge));
        m_modes->addButton(segment, int(mode));
        segments->addWidget(segment, 1);
    }
    onSegmentChosen(m_modes, this, [this](int id) { m_model->setMode(Mode(id)); });
    modeRow->addLayout(segments, 1);
    column->addLayout(modeRow);

    m_import = new PDFPageScreenImport(this, history, inbox,
        {.toolID = toolID(),
            .objectName = QStringLiteral("pdf-merge"),
            .titleKey = selectKey(Mode::merge),
            .dialogTitleKey = [this] { return selectKey(m_model->mode()); },
            .multiple = [this] { return m_model->mode() == Mode::merge; },
            .busy = [this] { return m_model->isBusy(); },
            .import = [this](const QStringList &paths) { m_model->importPDFs(paths); },
            .deliver = [this](const QStringList &paths) { m_model->deliverFiles(paths); },
            .cancelled = [this] { m_model->importerCancelled(); },
            .setDevicePixelRatio = [this](double ratio) { m_model->setDevicePixelRatio(ratio); }});
    m_import->addButtons(column, content);

    m_fileList = new PDFMergeSplitFileList(
        *m_model, [this] { m_import->pickFiles(); }, content);
    column->addWidget(m_fileList);
    m_pages = new PDFSplitSelectionCard(*m_model, content);
    column->addWidget(m_pages);

    m_runButton = new PrimaryToolActionButton(
        QStringLiteral("pdf-merge.merge"), QStringLiteral("arrow.triangle.merge"), DocumentImportActionButton::blue(),
        [this] { m_model->processAsync(); }, content);
    m_runButton->setObjectName(QStringLiteral("pdf-merge-run"));
    column->addWidget(m_runButton);

    buildResultSection(column, content);
    column->addStretch(1);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_scroll->setObjectName(QStringLiteral("pdf-merge-split-scroll"));
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);

    connect(m_model, &PDFMergeSplitModel::changed, this, &PDFMergeSplitView::refresh);
    connect(m_model, &PDFMergeSplitModel::previewRendered, this, [this](int index, const QImage &image) {
        if (m_preview.shows(index))
            m_preview.modal()->setPage(image);
    });
    // A failed run or archive shows its error anew, even when it is the same as before.
    for (const auto signal :
        {&PDFMergeSplitModel::processed, &PDFMergeSplitModel::zipFinished, &PDFMergeSplitModel::imported})
        connect(m_model, signal, this, [this] { m_error.follow(m_model->error(), true); });
    connect(m_model, &PDFMergeSplitModel::processed, this, [this] {
        if (m_model->resultPaths().isEmpty())
            return;
        QTimer::singleShot(0, this, [this] {
            if (m_resultSection->isVisible())
                m_scroll->ensureWidgetVisible(m_resultSection, 0, 20);
        });
    });
    refresh();
}

void PDFMergeSplitView::buildResultSection(QVBoxLayout *column, QWidget *content)
{
    m_resultSection = new QWidget(content);
    m_resultSection->setObjectName(QStringLiteral("pdf-merge-results"));
    auto *section = new QVBoxLayout(m_resultSection);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(10);
    m_resultCard = new ProcessingResultCard(
        {}, QStringLiteral("pdf-merge.result-title"), std::nullopt, [this] { m_model->processAsync(); }, {},
        m_resultSection);
    m_resultCard->setObjectName(QStringLiteral("pdf-merge-result-card"));
    section->addWidget(m_resultCard);
    m_rangeLines = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), m_resultSection);
    m_rangeLines->setObjectName(QStringLiteral("pdf-merge-result-ranges"));
    section->addWidget(m_rangeLines);

    m_zipButton = new QPushButton(m_resultSection);
    m_zipButton->setObjectName(QStringLiteral("pdf-merge-zip"));
    m_zipButton->setCursor(Qt::PointingHandCursor);
    m_zipButton->setFont(ComponentFont::subheadline(QFont::DemiBold));
    m_zipButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                                              " border-radius: 10px; padding: 10px; }"
                                              "QPushButton:disabled { background: %2; }")
                                   .arg(AppTheme::teal().name(), AppTheme::rgba(AppTheme::teal(), 150)));
    connect(m_zipButton, &QPushButton::clicked, this, [this] { m_model->createZipArchive(); });
    section->addWidget(m_zipButton);
    m_zipCard
        = new ProcessingResultCard({}, QStringLiteral("pdf-merge.zip-title"), std::nullopt, {}, {}, m_resultSection);
    m_zipCard->setObjectName(QStringLiteral("pdf-merge-zip-card"));
    section->addWidget(m_zipCard);
    column->addWidget(m_resultSection);
}

void PDFMergeSplitView::refresh()
{
    const bool merge = m_model->mode() == Mode::merge;
    const bool hasFiles = !m_model->files().isEmpty();
    if (QAbstractButton *segment = m_modes->button(int(m_model->mode())); !segment->isChecked())
        segment->setChecked(true);
    m_import->button()->setTitle(selectKey(m_model->mode()));

    m_fileList->setVisible(hasFiles);
    m_fileList->refresh();
    const bool showPages = !merge && hasFiles && m_model->splitPageCount() > 0;
    m_pages->setVisible(showPages);
    if (showPages)
        m_pages->refresh();

    m_runButton->setVisible(hasFiles);
    m_runButton->setTitle(m_model->isProcessing() ? QStringLiteral("pdf-merge.processing")
            : merge                               ? QStringLiteral("pdf-merge.merge")
                                                  : QStringLiteral("pdf-merge.split"));
    m_runButton->setSystemImage(merge ? QStringLiteral("arrow.triangle.merge") : QStringLiteral("rectangle.split.3x1"));
    m_runButton->setLoading(m_model->isProcessing());
    m_runButton->setActionDisabled(!merge && !m_model->hasValidSplitRanges());

    const QStringList &results = m_model->resultPaths();
    m_resultSection->setVisible(!results.isEmpty());
    m_resultCard->setPaths(results);
    m_resultCard->setNotice(m_model->resultNotice());
    QStringList lines;
    if (!merge) {
        const QList<PDFPageRange> &ranges = m_model->processedRanges();
        for (qsizetype index = 0; index < std::min(results.size(), ranges.size()); ++index)
            lines += AppLocalization::format(QStringLiteral("pdf-merge.result-range.format"),
                {QFileInfo(results.at(index)).fileName(), qlonglong(ranges.at(index).first),
                    qlonglong(ranges.at(index).last)});
    }
    m_rangeLines->setText(lines.join(QLatin1Char('\n')));
    m_rangeLines->setVisible(!lines.isEmpty());
    const bool zipping = m_model->isCreatingZip();
    m_zipButton->setVisible(!merge && results.size() >= 2);
    m_zipButton->setEnabled(!zipping);
    m_zipButton->setText(
        AppLocalization::string(zipping ? QStringLiteral("pdf-merge.zipping") : QStringLiteral("pdf-merge.zip")));
    m_zipButton->setIcon(
        QIcon(SystemSymbols::tinted(zipping ? QStringLiteral("hourglass") : QStringLiteral("archivebox.fill"), 16,
            Qt::white, devicePixelRatioF())));
    const bool hasZip = !merge && results.size() >= 2 && !m_model->zipArchivePath().isEmpty();
    m_zipCard->setVisible(hasZip);
    m_zipCard->setPaths(hasZip ? QStringList {m_model->zipArchivePath()} : QStringList());

    m_waitHost->toolWaiting(m_model->isBusy());
    m_error.follow(m_model->error());
    refreshPreview();
}

void PDFMergeSplitView::refreshPreview()
{
    if (const std::optional<int> index = m_model->previewPageIndex())
        m_preview.open(
            *index, *index, [this] { m_model->setPreviewPageIndex(std::nullopt); },
            [this, page = *index] { m_model->renderPreview(page); });
    else
        m_preview.close();
}

#include "moc_PDFMergeSplitView.cpp"
