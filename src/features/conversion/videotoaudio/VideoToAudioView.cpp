#include "features/conversion/videotoaudio/VideoToAudioView.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "core/services/media/AudioExtractionService.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/files/ScratchSpace.h"
#include "platform/media/MediaProbe.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QString text(const char *key)
{
    return AppLocalization::string(QString::fromUtf8(key));
}

QColor accentBlue()
{
    return QColor::fromRgbF(0.30f, 0.46f, 0.88f);
}

QLabel *label(const QString &content, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *line = new QLabel(content, parent);
    line->setFont(font);
    line->setWordWrap(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, colour);
    line->setPalette(palette);
    return line;
}

// The copy of a library video in `folder`, "imported-<UUID>.<extension>"; nothing when it fails.
std::optional<QString> copyIntoFolder(const QString &source, const QString &folder)
{
    const QString target = QDir(folder).filePath(
        QStringLiteral("imported-") + ScratchSpace::newUUIDString() + QLatin1Char('.') + QFileInfo(source).suffix());
    if (!QFile::copy(source, target))
        return std::nullopt;
    return target;
}

} // namespace

VideoToAudioView::VideoToAudioView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
{
    setObjectName(QStringLiteral("video-to-audio-view"));
    setWindowTitle(text("file-tools.视频提取音频"));
    const auto [content, column] = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 16);
    column->addWidget(new ToolScreenHero(text("file-tools.视频提取音频"),
        text("file-tools.提取视频中的纯音频轨道，导出为高清 M4A 或无损 WAV 文件。"),
        QStringLiteral("waveform.badge.plus"), ToolCategory::conversion, std::nullopt, content));

    auto *inputRow = new QHBoxLayout;
    inputRow->setSpacing(10);
    m_libraryButton = new QPushButton(content);
    m_libraryButton->setObjectName(QStringLiteral("video-to-audio-library"));
    m_libraryButton->setFont(ComponentFont::headline());
    m_libraryButton->setIcon(
        QIcon(SystemSymbols::tinted(QStringLiteral("photo.on.rectangle"), 18, Qt::white, devicePixelRatioF())));
    m_libraryButton->setMinimumHeight(40);
    m_libraryButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_libraryButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border-radius: 10px; "
                                                  "padding: 8px 14px; } QPushButton:disabled { background: %2; }")
                                       .arg(accentBlue().name(), AppTheme::rgba(accentBlue(), 110)));
    connect(m_libraryButton, &QPushButton::clicked, this, &VideoToAudioView::chooseFromLibrary);
    inputRow->addWidget(m_libraryButton, 1);
    m_fileButton = new QToolButton(content);
    m_fileButton->setObjectName(QStringLiteral("video-to-audio-file"));
    m_fileButton->setIcon(
        QIcon(SystemSymbols::tinted(QStringLiteral("folder"), 18, accentBlue(), devicePixelRatioF())));
    m_fileButton->setAccessibleName(text("file-tools.从文件选择视频"));
    m_fileButton->setToolTip(m_fileButton->accessibleName());
    m_fileButton->setMinimumSize(48, 40);
    connect(m_fileButton, &QToolButton::clicked, this, &VideoToAudioView::chooseFile);
    inputRow->addWidget(m_fileButton, 0, Qt::AlignVCenter);
    column->addLayout(inputRow);

    m_videoSection = new QWidget(content);
    auto *section = ToolScreenCanvas::section(m_videoSection, 16);

    auto *videoCard = new ToolSurfaceCard(accentBlue(), m_videoSection);
    videoCard->setObjectName(QStringLiteral("video-to-audio-selected"));
    auto *captionRow = new QHBoxLayout;
    captionRow->setSpacing(6);
    auto *symbol = new QLabel(videoCard);
    symbol->setPixmap(SystemSymbols::tinted(QStringLiteral("video.fill"), 16, accentBlue(), devicePixelRatioF()));
    captionRow->addWidget(symbol);
    captionRow->addWidget(label(text("file-tools.已选视频"), ComponentFont::headline(), accentBlue(), videoCard), 1);
    videoCard->contentLayout()->addLayout(captionRow);
    m_videoName = label(QString(), ComponentFont::subheadline(), AppTheme::ink(), videoCard);
    m_videoName->setObjectName(QStringLiteral("video-to-audio-name"));
    QFont semibold = m_videoName->font();
    semibold.setWeight(QFont::DemiBold);
    m_videoName->setFont(semibold);
    videoCard->contentLayout()->addWidget(m_videoName);
    m_durationLabel = label(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), videoCard);
    m_durationLabel->setObjectName(QStringLiteral("video-to-audio-duration"));
    videoCard->contentLayout()->addWidget(m_durationLabel);
    section->addWidget(videoCard);

    auto *formatCard = new ToolSurfaceCard(accentBlue(), m_videoSection);
    formatCard->setObjectName(QStringLiteral("video-to-audio-format"));
    formatCard->contentLayout()->addWidget(
        label(text("file-tools.导出格式"), ComponentFont::headline(), AppTheme::ink(), formatCard));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_formats = new QButtonGroup(this);
    m_formats->setExclusive(true);
    for (const AudioExportFormat format : AudioExportFormats::allCases) {
        auto *segment = new QPushButton(AppLocalization::string(AudioExportFormats::rawValue(format)), formatCard);
        segment->setCheckable(true);
        segment->setChecked(format == m_format);
        segment->setObjectName(QStringLiteral("video-to-audio-format-") + AudioExportFormats::fileExtension(format));
        segment->setStyleSheet(
            QStringLiteral("QPushButton { padding: 6px 12px; border: 1px solid %1; background: %2; }"
                           "QPushButton:checked { background: %3; color: white; }")
                .arg(AppTheme::rgba(accentBlue(), 120), AppTheme::rgba(accentBlue(), 20), accentBlue().name()));
        m_formats->addButton(segment, int(format));
        segments->addWidget(segment, 1);
    }
    onSegmentChosen(m_formats, this, [this](int id) { setFormat(AudioExportFormat(id)); });
    formatCard->contentLayout()->addLayout(segments);
    formatCard->contentLayout()->addWidget(
        label(text("file-tools.M4A 格式兼容性极佳且体积小巧，适合传输与听录音；WAV 格式保留原始最高音频质量。"),
            ComponentFont::footnote(), AppTheme::mutedInk(), formatCard));
    section->addWidget(formatCard);

    m_runButton = new PrimaryToolActionButton(
        text("file-tools.提取并导出音频"), QStringLiteral("waveform"), AppTheme::teal(), [this] { extract(); },
        m_videoSection);
    m_runButton->setObjectName(QStringLiteral("video-to-audio-run"));
    section->addWidget(m_runButton);
    column->addWidget(m_videoSection);

    m_resultLayout = new QVBoxLayout;
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_resultLayout);
    column->addStretch(1);

    m_waitHost = ToolScreenCanvas::fillWaiting(this, ToolScreenCanvas::scrollArea(content));
    refresh();
}

VideoToAudioView::~VideoToAudioView()
{
    clearScratch();
    if (m_loadingFolder)
        QDir(*m_loadingFolder).removeRecursively();
}

QString VideoToAudioView::libraryButtonText() const
{
    return m_videoPath ? text("file-tools.重新选视频") : text("file-tools.从相册选择视频");
}

ProcessingResultCard *VideoToAudioView::resultCard() const
{
    return m_resultCard;
}

ProcessingErrorView *VideoToAudioView::errorView() const
{
    return m_errorView;
}

void VideoToAudioView::chooseFromLibrary()
{
    if (isBusy())
        return;
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    request.includesVideos = true;
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) {
        if (!paths.isEmpty())
            importLibraryVideo(paths.constFirst());
    });
}

void VideoToAudioView::importLibraryVideo(const QString &source)
{
    ++m_pendingInputLoads;
    refresh();
    // The new copy gets a folder of its own; the current video stays until the copy is made.
    const std::optional<QString> folder = ScratchSpace::makeFolder(QStringLiteral("video-to-audio-"));
    m_loadingFolder = folder;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [source, folder]() -> std::optional<QString> {
            if (!folder)
                return std::nullopt;
            std::optional<QString> copy = copyIntoFolder(source, *folder);
            if (!copy)
                QDir(*folder).removeRecursively();
            return copy;
        },
        [this, folder](const ProcessingOutcome<std::optional<QString>> &outcome) {
            const std::optional<QString> copy = outcome.valueOr(std::nullopt);
            --m_pendingInputLoads;
            m_loadingFolder.reset();
            if (!copy) {
                setError(ProcessingError(ProcessingError::Kind::mediaNotAvailable));
                refresh();
                return;
            }
            clearScratch();
            m_scratchFolder = folder;
            useVideo(*copy);
        });
}

void VideoToAudioView::chooseFile()
{
    if (isBusy())
        return;
    FileDialogs::FilesRequest request;
    request.title = text("file-tools.从文件选择视频");
    request.nameFilter = QStringLiteral("Movies (*.mov *.MOV *.mp4 *.MP4 *.m4v *.M4V)");
    request.objectName = QStringLiteral("video-to-audio-importer");
    // A cancelled dialog clears the error and shows nothing.
    FileDialogs::chooseFile(
        this, request,
        [this](const QString &path) {
            const QFileInfo info(path);
            if (!info.isFile() || !info.isReadable()) {
                setError(ProcessingError::unreadableFile(QString()));
                return;
            }
            clearScratch();
            useVideo(info.absoluteFilePath());
        },
        [this] { setError(std::nullopt); });
}

void VideoToAudioView::useVideo(const QString &path)
{
    m_videoPath = path;
    // The earlier video's duration does not stay while this one's is read.
    m_videoDuration.reset();
    setResult(std::nullopt);
    refresh();
    loadVideoInfo(path);
}

void VideoToAudioView::loadVideoInfo(const QString &path)
{
    ++m_pendingInputLoads;
    refresh();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [path] { return MediaProbe::durationSeconds(path); },
        [this, path](const ProcessingOutcome<std::optional<double>> &outcome) {
            const std::optional<double> seconds = outcome.valueOr(std::nullopt);
            --m_pendingInputLoads;
            if (seconds && m_videoPath == path) {
                if (const std::optional<QString> shown = durationText(*seconds))
                    m_videoDuration = shown;
            }
            refresh();
        });
}

std::optional<QString> VideoToAudioView::durationText(double seconds)
{
    // 2^63 is exact as a double; anything at or past it does not fit.
    if (!std::isfinite(seconds) || seconds >= 9223372036854775808.0 || seconds < -9223372036854775808.0)
        return std::nullopt;
    const qint64 whole = qint64(std::trunc(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

void VideoToAudioView::setFormat(AudioExportFormat format)
{
    if (QAbstractButton *segment = m_formats->button(int(format)); segment && !segment->isChecked())
        segment->setChecked(true);
    if (format == m_format)
        return;
    m_format = format;
    setResult(std::nullopt);
    refresh();
}

void VideoToAudioView::extract()
{
    if (!m_videoPath || m_isProcessing)
        return;
    m_isProcessing = true;
    refresh();
    const QString path = *m_videoPath;
    const AudioExportFormat format = m_format;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path, format] {
            const AudioExtractionService service(FileExportService::live());
            return service.extractAudio(path, format);
        },
        [this](const ProcessingOutcome<QString> &outcome) {
            finishExtraction(
                outcome.hasValue() ? std::optional(outcome.value()) : std::nullopt, processingFailure(outcome));
        });
}

void VideoToAudioView::finishExtraction(
    const std::optional<QString> &output, const std::optional<ProcessingError> &error)
{
    if (output) {
        try {
            m_history.record({*output}, QString::fromLatin1(toolID), QDateTime::currentDateTimeUtc(), true);
        } catch (...) {
            // The file is written: the card stays, and the failed record is said.
            setError(ProcessingError::from(std::current_exception()));
        }
        setResult(output);
    } else {
        setError(error.value_or(ProcessingError(ProcessingError::Kind::unableToWrite)));
    }
    m_isProcessing = false;
    refresh();
}

void VideoToAudioView::setResult(const std::optional<QString> &path)
{
    m_resultPath = path;
    if (m_resultCard) {
        m_resultCard->hide();
        m_resultCard->deleteLater();
        m_resultCard = nullptr;
    }
    if (!path)
        return;
    m_resultCard = new ProcessingResultCard(
        {*path}, text("file-tools.音频提取成功"), std::nullopt, [this] { extract(); }, {},
        m_videoSection->parentWidget());
    m_resultCard->setObjectName(QStringLiteral("video-to-audio-result"));
    m_resultLayout->addWidget(m_resultCard);
}

void VideoToAudioView::setError(const std::optional<ProcessingError> &error)
{
    m_error = error;
    delete m_errorView;
    if (m_error) {
        m_errorView = new ProcessingErrorView(
            *m_error,
            [this] {
                m_error.reset();
                ProcessingErrorView::remove(m_errorView);
                Q_EMIT stateChanged();
            },
            ProcessingErrorView::defaultRecorder(), this);
        m_errorView->show();
    }
    Q_EMIT stateChanged();
}

void VideoToAudioView::clearScratch()
{
    if (m_scratchFolder) {
        if (m_videoPath && m_videoPath->startsWith(*m_scratchFolder + QLatin1Char('/')))
            m_videoPath.reset();
        QDir(*m_scratchFolder).removeRecursively();
    }
    m_scratchFolder.reset();
}

void VideoToAudioView::refresh()
{
    m_libraryButton->setText(libraryButtonText());
    m_videoSection->setVisible(m_videoPath.has_value());
    if (m_videoPath)
        m_videoName->setText(QFileInfo(*m_videoPath).fileName());
    m_durationLabel->setVisible(m_videoDuration.has_value());
    if (m_videoDuration)
        m_durationLabel->setText(
            AppLocalization::format(QStringLiteral("file-tools.audio.duration"), {*m_videoDuration}));
    m_runButton->setTitle(m_isProcessing ? text("file-tools.正在提取音频…") : text("file-tools.提取并导出音频"));
    m_runButton->setActionDisabled(m_isProcessing);
    m_waitHost->toolWaiting(isBusy());
    Q_EMIT stateChanged();
}

#include "moc_VideoToAudioView.cpp"
