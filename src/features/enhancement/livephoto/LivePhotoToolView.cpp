#include "features/enhancement/livephoto/LivePhotoToolView.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "core/analytics/UsageAnalyticsService.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "core/services/media/VideoMediaExportService.h"
#include "features/enhancement/livephoto/LibraryLivePhotoItem.h"
#include "features/enhancement/livephoto/LivePhotoService.h"
#include "platform/files/FileOperations.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/media/VideoTranscoder.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/MediaImportFeedbackBanner.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ThinProgressBar.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QString localized(const char *key)
{
    return AppLocalization::string(QString::fromUtf8(key));
}

QString formatted(const char *key, const QVariantList &arguments)
{
    return AppLocalization::format(QString::fromUtf8(key), arguments);
}

QColor accentBlue()
{
    return QColor::fromRgbF(0.2f, 0.57f, 0.88f);
}

QString bytesText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

constexpr int largestPick = 20;

QLabel *hint(const QString &text, QWidget *parent)
{
    auto *row = new QLabel(parent);
    row->setTextFormat(Qt::PlainText);
    row->setWordWrap(true);
    row->setText(text);
    row->setFont(ComponentFont::footnote());
    QPalette palette = row->palette();
    palette.setColor(QPalette::WindowText, AppTheme::mutedInk());
    row->setPalette(palette);
    return row;
}

QWidget *hintRow(const QString &text, const QString &name, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *symbol = new QLabel(row);
    symbol->setPixmap(
        SystemSymbols::tinted(QStringLiteral("info.circle"), 13, AppTheme::mutedInk(), row->devicePixelRatioF()));
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addWidget(hint(text, row), 1);
    return row;
}

} // namespace

struct LivePhotoToolView::Loaded
{
    std::vector<LivePhotoComponents> components;
    QHash<QString, double> durations;
    QHash<QString, LivePhotoExportPreview> previews;
};

// What an export run needs after the screen has gone. Held only by the GUI thread.
struct LivePhotoToolView::ExportRun
{
    QStringList movies;
    QHash<QString, double> durations;
    LivePhotoOutput output = LivePhotoOutput::video;
    double frameTime = 0;
    QString folder;
    QStringList written;
    std::shared_ptr<ScratchSpace::LazyFolder> scratch;
    // Keeps the quit prompt waiting between items too.
    DesktopActivityRegistry::Registration activity {[] {}};
};

LivePhotoToolView::LivePhotoToolView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
    , m_libraryFolder(PhotoLibrary::folder())
    , m_authorization(PhotoLibraryAuthorization::status(m_libraryFolder))
{
    setObjectName(QStringLiteral("live-photo-view"));
    setWindowTitle(localized("live-photo.title"));
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    column->addWidget(new ToolScreenHero(localized("live-photo.title"), localized("live-photo.subtitle"),
        QStringLiteral("livephoto"), ToolCategory::enhancement, std::nullopt, content));

    m_picker = new PhotoPickerCard(
        localized("live-photo.picker.choose"), localized("live-photo.picker.subtitle"), AppTheme::teal(), content);
    m_picker->setObjectName(QStringLiteral("live-photo-picker"));
    connect(m_picker, &PhotoPickerCard::clicked, this, &LivePhotoToolView::chooseLivePhotos);
    column->addWidget(m_picker);
    m_banner = new MediaImportFeedbackBanner(std::nullopt, content);
    m_banner->setObjectName(QStringLiteral("live-photo-feedback"));
    column->addWidget(m_banner);
    m_authorizationHint
        = hintRow(localized("live-photo.authorization-hint"), QStringLiteral("live-photo-authorization-hint"), content);
    column->addWidget(m_authorizationHint);

    m_preparing = new QWidget(content);
    m_preparing->setObjectName(QStringLiteral("live-photo-preparing"));
    QVBoxLayout *preparing = ToolScreenCanvas::section(m_preparing, 6);
    QProgressBar *busy = thinProgressBar(m_preparing);
    busy->setRange(0, 0);
    preparing->addWidget(busy);
    preparing->addWidget(hint(localized("live-photo.preparing"), m_preparing));
    column->addWidget(m_preparing);

    auto *sourceCard = new ToolSurfaceCard(accentBlue(), content);
    sourceCard->setObjectName(QStringLiteral("live-photo-source"));
    sourceCard->contentLayout()->setSpacing(6);
    m_sourceCard = sourceCard;
    m_sourceLayout = sourceCard->contentLayout();
    column->addWidget(m_sourceCard);

    m_outputSection = new QWidget(content);
    m_outputSection->setObjectName(QStringLiteral("live-photo-output"));
    QVBoxLayout *output = ToolScreenCanvas::section(m_outputSection, 12);
    output->addWidget(plainTextLabel(
        localized("live-photo.output.heading"), ComponentFont::headline(), AppTheme::ink(), m_outputSection));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_outputs = new QButtonGroup(this);
    m_outputs->setExclusive(true);
    for (const LivePhotoOutput kind : LivePhotoOutputs::allCases()) {
        auto *segment = new QPushButton(LivePhotoOutputs::title(kind), m_outputSection);
        segment->setCheckable(true);
        segment->setChecked(kind == m_output);
        segment->setObjectName(QStringLiteral("live-photo-output-%1").arg(int(kind)));
        segment->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 12px; border: 1px solid %1; background: %2; }"
                                              "QPushButton:checked { background: %3; color: white; }")
                                   .arg(AppTheme::rgba(AppTheme::teal(), 120), AppTheme::rgba(AppTheme::teal(), 20),
                                       AppTheme::teal().name()));
        m_outputs->addButton(segment, int(kind));
        segments->addWidget(segment, 1);
    }
    onSegmentChosen(m_outputs, this, [this](int id) { setOutput(LivePhotoOutput(id)); });
    output->addLayout(segments);
    m_frameSection = new QWidget(m_outputSection);
    QVBoxLayout *frame = ToolScreenCanvas::section(m_frameSection, 4);
    m_frameSlider = new QSlider(Qt::Horizontal, m_frameSection);
    m_frameSlider->setObjectName(QStringLiteral("live-photo-frame-time"));
    m_frameSlider->setStyleSheet(
        QStringLiteral("QSlider::sub-page:horizontal { background: %1; }").arg(accentBlue().name()));
    connect(m_frameSlider, &QSlider::valueChanged, this, [this](int tenths) { setFrameTime(tenths / 10.0); });
    frame->addWidget(m_frameSlider);
    m_frameLabel = hint(QString(), m_frameSection);
    m_frameLabel->setObjectName(QStringLiteral("live-photo-frame-time-label"));
    frame->addWidget(m_frameLabel);
    output->addWidget(m_frameSection);
    m_exportButton = new PrimaryToolActionButton(
        QString(), QStringLiteral("square.and.arrow.down"), AppTheme::teal(), [this] { exportAll(); }, m_outputSection);
    m_exportButton->setObjectName(QStringLiteral("live-photo-export"));
    output->addWidget(m_exportButton);
    column->addWidget(m_outputSection);

    m_resultLayout = new QVBoxLayout;
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_resultLayout);

    auto *support = new ToolSurfaceCard(accentBlue(), content);
    support->setObjectName(QStringLiteral("live-photo-support"));
    support->contentLayout()->addWidget(hintRow(localized("live-photo.format-support-hint"), QString(), support));
    column->addWidget(support);
    column->addStretch(1);

    m_waitHost = ToolScreenCanvas::fillWaiting(this, ToolScreenCanvas::scrollArea(content));
    refresh();
}

LivePhotoToolView::~LivePhotoToolView() = default;

QString LivePhotoToolView::format(double seconds)
{
    if (!std::isfinite(seconds) || seconds >= 9223372036854775808.0 || seconds < -9223372036854775808.0)
        return QStringLiteral("0:00");
    const qint64 whole = qint64(std::trunc(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

double LivePhotoToolView::firstDuration() const
{
    if (m_components.empty())
        return 0;
    return m_durations.value(m_components.front().pairedVideoPath, 0);
}

void LivePhotoToolView::chooseLivePhotos()
{
    if (isBusy())
        return;
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    request.allowsMultiple = true;
    request.limit = largestPick;
    request.livePhotosOnly = true;
    request.folder = m_libraryFolder;
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) {
        if (!paths.isEmpty())
            load(paths);
    });
}

void LivePhotoToolView::load(const QStringList &stillPaths)
{
    ++m_pendingInputLoads;
    if (stillPaths.isEmpty()) {
        m_components.clear();
        m_durations.clear();
        m_previews.clear();
        m_feedback.reset();
        --m_pendingInputLoads;
        refresh();
        return;
    }
    setError(std::nullopt);
    m_isPreparing = true;
    refresh();
    if (PhotoLibraryAuthorization::allowsReading(m_authorization)) {
        startLoad(stillPaths);
        return;
    }
    // The answer is stored, but loading goes on whatever it is.
    const QPointer<LivePhotoToolView> self(this);
    MessageBoxes::show(this, QMessageBox::Question, localized("允许访问相册"),
        localized("photo-library.consent.message"), QMessageBox::Yes | QMessageBox::No,
        [self, stillPaths](QMessageBox::StandardButton button) {
            if (!self)
                return;
            PhotoLibraryAuthorization::storeAnswer(button == QMessageBox::Yes);
            self->m_authorization = PhotoLibraryAuthorization::status(self->m_libraryFolder);
            self->startLoad(stillPaths);
        });
}

void LivePhotoToolView::startLoad(const QStringList &stillPaths)
{
    // Parts are taken apart into the screen's own folder: only exports reach "Processed Files".
    const QString folder = m_scratch->ensure();
    const QString library = m_libraryFolder;
    const int requested = int(stillPaths.size());
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [stillPaths, folder, library]() -> Loaded {
            Loaded loaded;
            if (folder.isEmpty())
                return loaded;
            const FileExportService exporter(folder);
            try {
                PhotoLibraryIndex(library, PhotoLibraryIndex::standardIndexPath()).refresh();
            } catch (const std::exception &) { }
            LivePhotoService service(library);
            for (const QString &still : stillPaths) {
                try {
                    LibraryLivePhotoItem item(library, still);
                    const LivePhotoComponents components = service.exportComponents(item, exporter);
                    const std::optional<VideoTranscoder::Facts> facts
                        = VideoTranscoder::facts(components.pairedVideoPath);
                    if (!facts || !facts->durationSeconds)
                        continue;
                    const double seconds = *facts->durationSeconds;
                    loaded.durations.insert(components.pairedVideoPath, seconds);
                    loaded.previews.insert(components.pairedVideoPath,
                        {seconds, QSizeF(facts->width, facts->height), components.stillBytes, components.videoBytes});
                    loaded.components.push_back(components);
                } catch (const std::exception &) {
                    // An item that cannot be taken apart or measured is left out.
                }
            }
            return loaded;
        },
        [this, requested](
            const ProcessingOutcome<Loaded> &loaded) { finishLoad(loaded.valueOr(Loaded {}), requested); });
}

void LivePhotoToolView::finishLoad(const Loaded &loaded, int requested)
{
    m_components = loaded.components;
    m_durations = loaded.durations;
    m_previews = loaded.previews;
    m_frameTime = 0;
    setResults({});
    m_feedback = MediaImportFeedback {requested, int(loaded.components.size())};
    if (loaded.components.empty())
        setError(ProcessingError(ProcessingError::Kind::mediaNotAvailable));
    m_isPreparing = false;
    --m_pendingInputLoads;
    refresh();
}

void LivePhotoToolView::setOutput(LivePhotoOutput output)
{
    if (QAbstractButton *segment = m_outputs->button(int(output)); segment && !segment->isChecked())
        segment->setChecked(true);
    if (output == m_output)
        return;
    m_output = output;
    setResults({});
    refresh();
}

void LivePhotoToolView::setFrameTime(double seconds)
{
    if (seconds == m_frameTime)
        return;
    m_frameTime = seconds;
    setResults({});
    refresh();
}

qint64 LivePhotoToolView::estimatedBytes() const
{
    qint64 total = 0;
    for (const LivePhotoComponents &item : m_components) {
        const auto preview = m_previews.constFind(item.pairedVideoPath);
        if (preview != m_previews.cend())
            total += preview->estimatedBytes(LivePhotoOutputs::exportFormat(m_output));
    }
    return total;
}

QStringList LivePhotoToolView::itemRows() const
{
    QStringList rows;
    qint64 position = 0;
    for (const LivePhotoComponents &item : m_components) {
        ++position;
        const auto preview = m_previews.constFind(item.pairedVideoPath);
        if (preview == m_previews.cend())
            continue;
        rows << formatted("live-photo.item-summary.format",
            {position, format(preview->duration), qint64(preview->dimensions.width()),
                qint64(preview->dimensions.height()),
                bytesText(preview->estimatedBytes(LivePhotoOutputs::exportFormat(m_output)))});
    }
    return rows;
}

void LivePhotoToolView::exportAll()
{
    if (m_components.empty() || m_isExporting)
        return;
    m_isExporting = true;
    refresh();
    auto run = std::make_shared<ExportRun>();
    for (const LivePhotoComponents &item : m_components)
        run->movies << item.pairedVideoPath;
    run->durations = m_durations;
    run->scratch = m_scratch;
    try {
        run->folder = FileExportService::live().directoryPath();
    } catch (...) {
        endExport(this, *run, ProcessingError::from(std::current_exception()));
        return;
    }
    exportItem(this, &m_history, run, 0);
}

void LivePhotoToolView::exportItem(const QPointer<LivePhotoToolView> &self, ProcessingHistoryStore *history,
    const std::shared_ptr<ExportRun> &run, int index)
{
    if (index >= run->movies.size()) {
        endExport(self, *run, std::nullopt);
        return;
    }
    // The kind and the frame time are read as each item is reached, while the screen is there.
    if (self) {
        run->output = self->m_output;
        run->frameTime = self->m_frameTime;
    }
    const QString movie = run->movies.at(index);
    // The run, not the screen, owns its items: they are made and recorded on the history store.
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::waits;
    BackgroundCall::start<ProcessingError>(
        history, CancellationToken(),
        [movie, duration = run->durations.value(movie, 0.1), output = run->output, frameTime = run->frameTime,
            folder = run->folder, scratch = run->scratch] {
            const FileExportService exporter(folder);
            if (output == LivePhotoOutput::video) {
                const QString suffix = QFileInfo(movie).suffix();
                const QString target
                    = QDir(folder).filePath(QStringLiteral("live-photo-export-") + ScratchSpace::newUUIDString()
                        + QLatin1Char('.') + (suffix.isEmpty() ? QStringLiteral("mov") : suffix));
                FileOperations::copyFile(movie, target);
                return target;
            }
            VideoMediaExportService encoder(exporter);
            if (output == LivePhotoOutput::gif)
                return encoder.exportGIF(movie, {0, duration, 8, 640, 0}, [](double) {});
            return encoder.exportFrame(movie, {std::min(duration, frameTime)}, [](double) {});
        },
        [self, history, run, index](const ProcessingOutcome<QString> &outcome) {
            if (!outcome.hasValue()) {
                endExport(self, *run, outcome.isError() ? outcome.error() : ProcessingError::from(nullptr));
                return;
            }
            try {
                history->record({outcome.value()}, QString::fromLatin1(toolID), QDateTime::currentDateTimeUtc(), false);
            } catch (...) {
                // An output the history does not name would be left behind unseen.
                QFile::remove(outcome.value());
                endExport(self, *run, ProcessingError::from(std::current_exception()));
                return;
            }
            run->written << outcome.value();
            exportItem(self, history, run, index + 1);
        },
        options);
}

void LivePhotoToolView::endExport(
    const QPointer<LivePhotoToolView> &self, const ExportRun &run, const std::optional<ProcessingError> &error)
{
    if (!run.written.isEmpty())
        UsageAnalyticsService::shared().record(UsageAnalyticsKind::toolSuccess, QString::fromLatin1(toolID));
    if (self)
        self->finishExport(run.written, error);
}

void LivePhotoToolView::finishExport(const QStringList &written, const std::optional<ProcessingError> &error)
{
    if (error)
        setError(error);
    else
        setResults(written);
    m_isExporting = false;
    refresh();
}

void LivePhotoToolView::setError(const std::optional<ProcessingError> &error)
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

void LivePhotoToolView::setResults(const QStringList &paths)
{
    m_resultPaths = paths;
    if (m_resultCard) {
        m_resultCard->setObjectName(QString());
        m_resultCard->hide();
        m_resultCard->deleteLater();
        m_resultCard = nullptr;
    }
    if (paths.isEmpty())
        return;
    m_resultCard = new ProcessingResultCard(
        paths, formatted("live-photo.result-count.format", {qint64(paths.size())}), std::nullopt,
        [this] { exportAll(); }, {}, m_outputSection->parentWidget());
    m_resultCard->setObjectName(QStringLiteral("live-photo-result"));
    m_resultLayout->addWidget(m_resultCard);
    m_resultCard->show();
}

void LivePhotoToolView::rebuildSourceCard()
{
    ToolScreenCanvas::discardSections(m_sourceLayout);
    if (m_components.empty())
        return;
    qint64 sourceBytes = 0;
    for (const LivePhotoComponents &item : m_components)
        sourceBytes += item.stillBytes + item.videoBytes;
    double totalDuration = 0;
    double widest = 0;
    double tallest = 0;
    for (const LivePhotoComponents &item : m_components) {
        const auto preview = m_previews.constFind(item.pairedVideoPath);
        if (preview == m_previews.cend())
            continue;
        if (std::isfinite(preview->duration))
            totalDuration += preview->duration;
        widest = std::max(widest, preview->dimensions.width());
        tallest = std::max(tallest, preview->dimensions.height());
    }
    auto *heading = new QWidget(m_sourceCard);
    auto *headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(6);
    auto *symbol = new QLabel(heading);
    symbol->setPixmap(SystemSymbols::tinted(QStringLiteral("livephoto"), 16, accentBlue(), devicePixelRatioF()));
    headingRow->addWidget(symbol);
    QLabel *count = plainTextLabel(formatted("live-photo.loaded-count.format", {qint64(m_components.size())}),
        ComponentFont::headline(), accentBlue(), heading);
    count->setObjectName(QStringLiteral("live-photo-loaded-count"));
    headingRow->addWidget(count, 1);
    m_sourceLayout->addWidget(heading);
    QLabel *size = hint(formatted("live-photo.source-size.format", {bytesText(sourceBytes)}), m_sourceCard);
    size->setObjectName(QStringLiteral("live-photo-source-size"));
    m_sourceLayout->addWidget(size);
    QLabel *summary = hint(formatted("live-photo.summary.format",
                               {format(totalDuration), qint64(widest), qint64(tallest), bytesText(estimatedBytes())}),
        m_sourceCard);
    summary->setObjectName(QStringLiteral("live-photo-summary"));
    m_sourceLayout->addWidget(summary);
    const QStringList rows = itemRows();
    for (int index = 0; index < rows.size(); ++index) {
        QLabel *row = hint(rows[index], m_sourceCard);
        row->setFont(ComponentFont::sized(11));
        row->setObjectName(QStringLiteral("live-photo-item-%1").arg(index));
        m_sourceLayout->addWidget(row);
    }
}

void LivePhotoToolView::refresh()
{
    const bool loaded = !m_components.empty();
    m_picker->setTitle(loaded ? localized("live-photo.picker.change") : localized("live-photo.picker.choose"));
    m_banner->setFeedback(m_feedback);
    m_authorizationHint->setVisible(!PhotoLibraryAuthorization::allowsReading(m_authorization));
    m_preparing->setVisible(m_isPreparing);
    m_sourceCard->setVisible(loaded);
    rebuildSourceCard();
    m_outputSection->setVisible(loaded);
    m_frameSection->setVisible(m_output == LivePhotoOutput::frame);
    {
        const QSignalBlocker block(m_frameSlider);
        m_frameSlider->setRange(0, int(std::lround(std::max(0.1, firstDuration()) * 10)));
        m_frameSlider->setValue(int(std::lround(m_frameTime * 10)));
    }
    m_frameLabel->setText(formatted("live-photo.frame-time.format", {format(m_frameTime)}));
    m_exportButton->setTitle(m_isExporting
            ? localized("live-photo.exporting")
            : formatted("live-photo.batch-export.format", {LivePhotoOutputs::title(m_output)}));
    m_exportButton->setActionDisabled(m_isExporting);
    m_waitHost->toolWaiting(isBusy());
    Q_EMIT stateChanged();
}

#include "moc_LivePhotoToolView.cpp"
