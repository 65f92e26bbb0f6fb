#include "features/enhancement/privacyredaction/PrivacyRedactionView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolCategory.h"
#include "core/services/files/FileExportService.h"
#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionService.h"
#include "features/enhancement/privacyredaction/RedactionBoxEdits.h"
#include "features/enhancement/privacyredaction/RedactionCanvas.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

const QColor sectionAccent = QColor::fromRgbF(0.2f, 0.57f, 0.88f, 1.0f);

QString text(const char *key)
{
    return AppLocalization::string(QString::fromUtf8(key));
}

// Detection and export run here, one at a time each, apart from the global pool.
QThreadPool &workPool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(2);
        return made;
    }();
    return *pool;
}

// The upright image at `path`, reduced so its longer side is at most `side`; null when unreadable.
QImage uprightThumbnail(const QString &path, int side)
{
    try {
        QImage image = ImageFileRenderer::normalizedImage(path);
        if (std::max(image.width(), image.height()) > side)
            image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    } catch (const ProcessingError &) {
        return {};
    }
}

QSize uprightSize(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

struct LoadedInput
{
    QString path;
    QImage preview;
    QSize sourceSize;
};

// Copies the picked file into `folder` (mode 0600) after checking by content that it is an
// image, and decodes its preview; throws the ProcessingError to show.
LoadedInput copiedInput(const QString &picked, const QString &folder)
{
    QFile source(picked);
    if (!source.open(QIODevice::ReadOnly))
        throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    const QByteArray data = source.readAll();
    if (data.isEmpty() || QImage::fromData(data).isNull())
        throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    const QString path = QDir(folder).filePath(QStringLiteral("redaction-input-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg"));
    QSaveFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(data) != data.size() || !copy.commit()
        || !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QImage preview = uprightThumbnail(path, PrivacyRedactionView::thumbnailSide);
    if (preview.isNull())
        throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    return {path, preview, uprightSize(path)};
}

QPushButton *borderedButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

PrivacyRedactionView::PrivacyRedactionView(
    ProcessingHistoryStore &history, const std::optional<QString> &inputPath, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
    , m_inputPath(inputPath)
{
    setObjectName(toolID);
    setWindowTitle(text("截图隐私打码"));
    if (m_inputPath) {
        m_previewImage = uprightThumbnail(*m_inputPath, thumbnailSide);
        m_sourceSize = uprightSize(*m_inputPath);
    }

    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);

    auto *hero = new ToolScreenHero(text("截图隐私打码"),
        text("自动识别敏感文字、号码与人脸，支持马赛克、高斯模糊与黑色遮盖条。"), QStringLiteral("eye.slash"),
        ToolCategory::enhancement, std::nullopt, content);
    hero->leaveOutArtwork();
    column->addWidget(hero);

    m_pickerCard = new PhotoPickerCard(
        pickerTitle(), text("不会上传截图，也不会修改原图，全部在本地安全处理"), AppTheme::teal(), content);
    m_pickerCard->setObjectName(QStringLiteral("media-picker-action"));
    connect(m_pickerCard, &PhotoPickerCard::clicked, this, &PrivacyRedactionView::openPhotoPicker);
    column->addWidget(m_pickerCard);

    m_editor = new QWidget(content);
    auto *editor = ToolScreenCanvas::section(m_editor, 20);
    column->addWidget(m_editor);

    // The live canvas.
    m_canvasSection = new QWidget(m_editor);
    auto *canvasColumn = ToolScreenCanvas::section(m_canvasSection, 8);
    auto *canvasHeader = new QHBoxLayout;
    QLabel *canvasTitle = plainTextLabel(text("打码实时预览（拖动圆点调节大小，拖动方框调整位置）"),
        ComponentFont::sized(11, QFont::DemiBold), sectionAccent, m_canvasSection);
    canvasTitle->setWordWrap(false);
    canvasHeader->addWidget(canvasTitle);
    canvasHeader->addStretch(1);
    auto *jump = borderedButton(text("editor.jump-controls"), m_canvasSection);
    jump->setObjectName(QStringLiteral("redaction-jump-controls"));
    connect(jump, &QPushButton::clicked, this,
        [this] { m_scroll->verticalScrollBar()->setValue(m_styleCard->mapTo(m_scroll->widget(), QPoint(0, 0)).y()); });
    canvasHeader->addWidget(jump);
    canvasColumn->addLayout(canvasHeader);
    m_canvas = new RedactionCanvas(m_canvasSection);
    connect(m_canvas, &RedactionCanvas::moveRequested, this, &PrivacyRedactionView::moveBox);
    connect(m_canvas, &RedactionCanvas::resizeRequested, this, &PrivacyRedactionView::resizeBox);
    connect(m_canvas, &RedactionCanvas::canvasSizeChanged, this, [this] {
        m_canvasCopy = QImage();
        renderPreview();
    });
    canvasColumn->addWidget(m_canvas);
    canvasColumn->addWidget(
        plainTextLabel(text("editor.scroll-hint"), ComponentFont::footnote(), AppTheme::mutedInk(), m_canvasSection));
    editor->addWidget(m_canvasSection);

    // The style picker.
    m_styleCard = new ToolSurfaceCard(sectionAccent, m_editor);
    m_styleCard->setObjectName(QStringLiteral("redaction-controls"));
    m_styleCard->setContentPadding(14);
    m_styleCard->contentLayout()->setSpacing(8);
    m_styleCard->contentLayout()->addWidget(
        plainTextLabel(text("遮盖样式"), ComponentFont::headline(), AppTheme::ink(), m_styleCard));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_styleGroup = new QButtonGroup(this);
    for (const RedactionStyle style : allRedactionStyles()) {
        auto *segment = borderedButton(AppLocalization::string(rawValue(style)), m_styleCard);
        segment->setCheckable(true);
        segment->setObjectName(QStringLiteral("redaction-style-") + QString::number(int(style)));
        segment->setChecked(style == m_style);
        m_styleGroup->addButton(segment, int(style));
        segments->addWidget(segment);
    }
    segments->addStretch(1);
    m_styleCard->contentLayout()->addLayout(segments);
    connect(m_styleGroup, &QButtonGroup::idClicked, this, [this](int id) { setStyle(RedactionStyle(id)); });
    editor->addWidget(m_styleCard);

    // Detection in progress.
    m_detectingCard = new ToolSurfaceCard(sectionAccent, m_editor);
    m_detectingCard->setContentPadding(14);
    auto *detectingRow = new QHBoxLayout;
    detectingRow->setSpacing(10);
    detectingRow->addWidget(new ActivitySpinner(AppTheme::mutedInk(), 18, m_detectingCard));
    detectingRow->addWidget(plainTextLabel(text("正在智能识别敏感信息（手机号/身份证/卡号/人脸）…"),
                                ComponentFont::footnote(), AppTheme::mutedInk(), m_detectingCard),
        1);
    m_detectingCard->contentLayout()->addLayout(detectingRow);
    editor->addWidget(m_detectingCard);

    // The candidate list.
    m_listCard = new ToolSurfaceCard(sectionAccent, m_editor);
    m_listCard->setContentPadding(16);
    m_listCard->contentLayout()->setSpacing(10);
    auto *listHeader = new QHBoxLayout;
    m_listHeader = plainTextLabel(QString(), ComponentFont::headline(), AppTheme::ink(), m_listCard);
    m_listHeader->setWordWrap(true);
    m_listCount = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), m_listCard);
    m_listCount->setObjectName(QStringLiteral("redaction-selected-count"));
    listHeader->addWidget(m_listHeader, 1);
    listHeader->addWidget(m_listCount);
    m_listCard->contentLayout()->addLayout(listHeader);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    m_listCard->contentLayout()->addLayout(m_rows);
    editor->addWidget(m_listCard);

    // Manual boxes and selection.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *add = borderedButton(text("手动添加打码框"), m_editor);
    add->setObjectName(QStringLiteral("redaction-add-manual"));
    connect(add, &QPushButton::clicked, this, &PrivacyRedactionView::addManualArea);
    m_selectAllButton = borderedButton(text("全选"), m_editor);
    m_selectAllButton->setObjectName(QStringLiteral("redaction-select-all"));
    connect(m_selectAllButton, &QPushButton::clicked, this, [this] { selectAll(true); });
    m_clearButton = borderedButton(text("清空选择"), m_editor);
    m_clearButton->setObjectName(QStringLiteral("redaction-clear-selection"));
    connect(m_clearButton, &QPushButton::clicked, this, [this] { selectAll(false); });
    buttons->addWidget(add);
    buttons->addWidget(m_selectAllButton);
    buttons->addWidget(m_clearButton);
    buttons->addStretch(1);
    editor->addLayout(buttons);

    m_exportButton = new PrimaryToolActionButton(
        text("导出打码图片"), QStringLiteral("eye.slash"), AppTheme::teal(), [this] { exportImage(); }, m_editor);
    m_exportButton->setObjectName(QStringLiteral("redaction-export"));
    editor->addWidget(m_exportButton);
    m_exportHint = plainTextLabel(text("请至少勾选一个打码区域，或手动添加打码框后再导出。"), ComponentFont::footnote(),
        AppTheme::mutedInk(), m_editor);
    m_exportHint->setWordWrap(true);
    editor->addWidget(m_exportHint);

    column->addStretch(1);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);

    m_canvas->setImageSize(m_sourceSize.isEmpty() ? m_previewImage.size() : m_sourceSize);
    rebuildList();
    refresh();
}

PrivacyRedactionView::~PrivacyRedactionView() = default;

QSize PrivacyRedactionView::sizeHint() const
{
    return QSize(1000, QWidget::sizeHint().height());
}

bool PrivacyRedactionView::isBusy() const
{
    return m_pendingInputLoads > 0 || m_isDetecting || m_isExporting;
}

QString PrivacyRedactionView::pickerTitle() const
{
    return text(m_inputPath ? "更换截图" : "选择截图");
}

QString PrivacyRedactionView::copiesFolder() const
{
    return m_copies ? m_copies->path() : QString();
}

QString PrivacyRedactionView::title(RedactionKind kind)
{
    switch (kind) {
    case RedactionKind::face:
        return AppLocalization::string(QStringLiteral("privacy-redaction.kind.face"));
    case RedactionKind::text:
        return AppLocalization::string(QStringLiteral("privacy-redaction.kind.text"));
    case RedactionKind::qrCode:
        return AppLocalization::string(QStringLiteral("privacy-redaction.kind.qrCode"));
    case RedactionKind::manual:
        break;
    }
    return AppLocalization::string(QStringLiteral("privacy-redaction.kind.manual"));
}

void PrivacyRedactionView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_wasShown) {
        m_wasShown = true;
        detectPreloadedInputIfNeeded();
    }
}

void PrivacyRedactionView::openPhotoPicker()
{
    if (isBusy())
        return;
    const PhotoPickerDialog::Texts texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.add"), QStringLiteral("common.cancel"));
    PhotoPickerDialog *dialog = PhotoPickerDialog::open(PhotoLibrary::folder(), 1, texts, this);
    connect(dialog, &PhotoPickerDialog::picked, this, &PrivacyRedactionView::loadPicked);
}

void PrivacyRedactionView::loadPicked(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    clearError();
    if (!m_copies) {
        // Per user, mode 0700, removed with the screen.
        m_copies = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("orvanta-redaction-XXXXXX")));
        if (!m_copies->isValid()) {
            m_copies.reset();
            showError(ProcessingError(ProcessingError::Kind::unableToWrite));
            return;
        }
    }
    const quint64 load = ++m_latestLoad;
    ++m_pendingInputLoads;
    refresh();
    BackgroundCall::Options options;
    options.pool = &workPool();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [picked = paths.first(), folder = m_copies->path()] { return copiedInput(picked, folder); },
        [this, load](const ProcessingOutcome<LoadedInput> &outcome) {
            --m_pendingInputLoads;
            if (load != m_latestLoad) {
                if (outcome.hasValue())
                    QFile::remove(outcome.value().path);
                refresh();
                return;
            }
            if (!outcome.hasValue()) {
                showError(
                    outcome.isError() ? outcome.error() : ProcessingError(ProcessingError::Kind::mediaNotAvailable));
                refresh();
                return;
            }
            const LoadedInput &loaded = outcome.value();
            if (m_inputPath && m_copies && QFileInfo(*m_inputPath).absolutePath() == m_copies->path())
                QFile::remove(*m_inputPath);
            m_inputPath = loaded.path;
            m_previewImage = loaded.preview;
            m_sourceSize = loaded.sourceSize;
            m_canvasCopy = QImage();
            m_canvas->setImageSize(m_sourceSize);
            m_resultPath.reset();
            // The old image's boxes never stay over the new one.
            m_candidates.clear();
            rebuildList();
            detect();
        },
        std::move(options));
}

void PrivacyRedactionView::detectPreloadedInputIfNeeded()
{
    if (!m_inputPath || !m_candidates.empty() || m_previewImage.isNull())
        return;
    detect();
}

void PrivacyRedactionView::detect()
{
    const QString path = *m_inputPath;
    m_isDetecting = true;
    renderPreview();
    refresh();
    BackgroundCall::Options options;
    options.pool = &workPool();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path] {
            try {
                return PrivacyRedactionService(FileExportService::live()).detectCandidates(path);
            } catch (const ProcessingError &) {
                throw;
            } catch (...) {
                throw ProcessingError::unreadableFile(path);
            }
        },
        [this, path](const ProcessingOutcome<std::vector<RedactionCandidate>> &detection) {
            // A result counts only while its image is still the input.
            if (m_inputPath != path)
                return;
            m_isDetecting = false;
            if (!detection.hasValue())
                showError(*processingFailure(detection));
            else
                m_candidates = detection.value();
            candidatesChanged();
        },
        std::move(options));
}

void PrivacyRedactionView::addManualArea()
{
    m_candidates.push_back({QUuid::createUuid(), QRectF(0.25, 0.25, 0.5, 0.16), RedactionKind::manual, true});
    candidatesChanged();
}

void PrivacyRedactionView::selectAll(bool confirmed)
{
    for (RedactionCandidate &candidate : m_candidates)
        candidate.isConfirmed = confirmed;
    candidatesChanged();
}

void PrivacyRedactionView::setConfirmed(const QUuid &id, bool confirmed)
{
    for (RedactionCandidate &candidate : m_candidates) {
        if (candidate.id == id && candidate.isConfirmed != confirmed) {
            candidate.isConfirmed = confirmed;
            candidatesChanged();
            return;
        }
    }
}

void PrivacyRedactionView::setStyle(RedactionStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    if (QAbstractButton *segment = m_styleGroup->button(int(style)))
        segment->setChecked(true);
    m_resultPath.reset();
    renderPreview();
    refresh();
}

void PrivacyRedactionView::moveBox(const QUuid &id, QPointF pointer, QSizeF canvas)
{
    for (RedactionCandidate &candidate : m_candidates) {
        if (candidate.id == id) {
            candidate.rect = RedactionBoxEdits::moved(candidate.rect, pointer, canvas);
            candidatesChanged();
            return;
        }
    }
}

void PrivacyRedactionView::resizeBox(const QUuid &id, QPointF pointer, QSizeF canvas)
{
    for (RedactionCandidate &candidate : m_candidates) {
        if (candidate.id == id) {
            candidate.rect = RedactionBoxEdits::resized(candidate.rect, pointer, canvas);
            candidatesChanged();
            return;
        }
    }
}

void PrivacyRedactionView::exportImage()
{
    if (!m_inputPath || m_isExporting)
        return;
    m_isExporting = true;
    refresh();
    BackgroundCall::Options options;
    options.pool = &workPool();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path = *m_inputPath, candidates = m_candidates, style = m_style] {
            return PrivacyRedactionService(FileExportService::live()).exportRedacted(path, candidates, style);
        },
        [this](const ProcessingOutcome<QString> &outcome) {
            m_isExporting = false;
            if (!outcome.hasValue() || outcome.value().isEmpty()) {
                showError(processingFailure(outcome).value_or(ProcessingError::from(nullptr)));
                refresh();
                return;
            }
            const QString &output = outcome.value();
            try {
                m_history.record({output}, toolID);
            } catch (...) {
                // Unrecorded, the file could not be reached from the history.
                QFile::remove(output);
                showError(ProcessingError(ProcessingError::Kind::unableToWrite));
                refresh();
                return;
            }
            m_resultPath = output;
            delete m_resultCard;
            m_resultCard = new ProcessingResultCard(
                {*m_resultPath}, text("打码图片已生成"), m_inputPath, [this] { exportImage(); }, {}, m_editor);
            m_resultCard->setObjectName(QStringLiteral("redaction-result"));
            m_editor->layout()->addWidget(m_resultCard);
            refresh();
        },
        std::move(options));
}

void PrivacyRedactionView::candidatesChanged()
{
    m_resultPath.reset();
    rebuildList();
    renderPreview();
    refresh();
}

void PrivacyRedactionView::renderPreview()
{
    std::vector<RedactionCandidate> confirmed;
    for (const RedactionCandidate &candidate : m_candidates) {
        if (candidate.isConfirmed)
            confirmed.push_back(candidate);
    }
    m_canvas->setCandidates(m_candidates);
    const QSizeF canvas = m_canvas->canvasRect().size();
    if (m_previewImage.isNull() || canvas.isEmpty()) {
        m_canvas->setPreview(m_previewImage);
        return;
    }
    // A copy at the canvas's size, covered with blocks and blur scaled to it: the export in miniature.
    const QSize copySize = (canvas * m_canvas->devicePixelRatioF()).toSize();
    if (m_canvasCopy.size() != copySize)
        m_canvasCopy = m_previewImage.scaled(copySize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double scale = double(m_canvasCopy.width()) / std::max(1, m_sourceSize.width());
    m_canvas->setPreview(
        confirmed.empty() ? m_canvasCopy : PrivacyRedactionService::render(m_canvasCopy, confirmed, m_style, scale));
}

void PrivacyRedactionView::rebuildList()
{
    const bool sameRows = std::equal(m_candidates.cbegin(), m_candidates.cend(), m_rowBoxes.cbegin(), m_rowBoxes.cend(),
        [](const auto &candidate, const auto &row) { return candidate.id == row.first; });
    if (!sameRows) {
        for (const auto &row : std::as_const(m_rowBoxes))
            delete row.second;
        m_rowBoxes.clear();
        for (const RedactionCandidate &candidate : m_candidates) {
            auto *box = new QCheckBox(title(candidate.kind), m_listCard);
            box->setObjectName(QStringLiteral("redaction-row-") + QString::number(m_rowBoxes.size()));
            const QUuid id = candidate.id;
            connect(box, &QCheckBox::toggled, this, [this, id](bool checked) { setConfirmed(id, checked); });
            m_rows->addWidget(box);
            m_rowBoxes.append({id, box});
        }
    }
    for (qsizetype i = 0; i < m_rowBoxes.size(); ++i) {
        QSignalBlocker blocker(m_rowBoxes[i].second);
        m_rowBoxes[i].second->setChecked(m_candidates[size_t(i)].isConfirmed);
    }
}

void PrivacyRedactionView::refresh()
{
    const qint64 confirmed = std::count_if(m_candidates.cbegin(), m_candidates.cend(),
        [](const RedactionCandidate &candidate) { return candidate.isConfirmed; });
    m_pickerCard->setTitle(pickerTitle());
    m_editor->setVisible(m_inputPath.has_value());
    m_canvasSection->setVisible(!m_previewImage.isNull());
    m_detectingCard->setVisible(m_isDetecting);
    m_listHeader->setText(
        m_candidates.empty() ? text("未自动识别到候选信息，可点击下方手动添加。") : text("识别到的敏感区域"));
    m_listCount->setText(AppLocalization::plural(QStringLiteral("已选 %lld 项"), confirmed));
    m_selectAllButton->setVisible(!m_candidates.empty());
    m_clearButton->setVisible(!m_candidates.empty());
    m_exportButton->setVisible(confirmed > 0);
    m_exportButton->setTitle(text(m_isExporting ? "正在导出…" : "导出打码图片"));
    m_exportButton->setActionDisabled(m_isExporting);
    m_exportHint->setVisible(confirmed == 0);
    if (m_resultCard)
        m_resultCard->setVisible(m_resultPath.has_value());
    m_waitHost->toolWaiting(isBusy());
}

void PrivacyRedactionView::showError(const ProcessingError &error)
{
    m_error.show(error);
}

void PrivacyRedactionView::clearError()
{
    m_error.clear();
}

#include "moc_PrivacyRedactionView.cpp"
