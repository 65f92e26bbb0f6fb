#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "core/services/files/MediaImportFeedback.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/livephoto/LivePhotoComponents.h"
#include "features/enhancement/livephoto/LivePhotoExportPreview.h"
#include "features/enhancement/livephoto/LivePhotoOutput.h"
#include "platform/files/ScratchSpace.h"
#include "platform/photos/PhotoLibraryAuthorization.h"

class MediaImportFeedbackBanner;
class PhotoPickerCard;
class PrimaryToolActionButton;
class ProcessingErrorView;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QButtonGroup;
class QLabel;
class QSlider;
class QVBoxLayout;
class ToolWaitHost;

// The Live Photo screen: up to 20 Live pairs of the photo library taken apart into a private
// folder of the screen, their summary and size estimates, and the batch export of their movies
// as copies, GIFs or one frame each into "Processed Files", each output recorded as it is written.
class LivePhotoToolView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto toolID = "live-photo";

    explicit LivePhotoToolView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~LivePhotoToolView() override;

    // The library picker over Live pairs only.
    void chooseLivePhotos();
    // Takes the picked stills apart and measures their movies, off the GUI thread.
    void load(const QStringList &stillPaths);
    void setOutput(LivePhotoOutput output);
    void setFrameTime(double seconds);
    // Exports every loaded item; does nothing without any.
    void exportAll();

    // "%d:%02d" of the whole seconds, minutes not folded into hours.
    static QString format(double seconds);

    const std::vector<LivePhotoComponents> &components() const { return m_components; }
    const QHash<QString, double> &durations() const { return m_durations; }
    const QHash<QString, LivePhotoExportPreview> &previews() const { return m_previews; }
    LivePhotoOutput output() const { return m_output; }
    double frameTime() const { return m_frameTime; }
    double firstDuration() const;
    const QStringList &resultPaths() const { return m_resultPaths; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    const std::optional<MediaImportFeedback> &feedback() const { return m_feedback; }
    PhotoLibraryAuthorization::Status authorization() const { return m_authorization; }
    bool isPreparing() const { return m_isPreparing; }
    bool isExporting() const { return m_isExporting; }
    bool isBusy() const { return m_pendingInputLoads > 0 || m_isPreparing || m_isExporting; }
    // The folder loads write into; empty until the first load.
    QString scratchFolder() const { return m_scratch->path(); }
    // The estimate of all loaded items for the chosen output.
    qint64 estimatedBytes() const;
    // The item rows of the source card, as shown.
    QStringList itemRows() const;

Q_SIGNALS:
    void stateChanged();

private:
    struct Loaded;
    struct ExportRun;
    void startLoad(const QStringList &stillPaths);
    void finishLoad(const Loaded &loaded, int requested);
    // One item of `run`; the run goes on to its end when the screen has closed.
    static void exportItem(const QPointer<LivePhotoToolView> &self, ProcessingHistoryStore *history,
        const std::shared_ptr<ExportRun> &run, int index);
    static void endExport(
        const QPointer<LivePhotoToolView> &self, const ExportRun &run, const std::optional<ProcessingError> &error);
    void finishExport(const QStringList &written, const std::optional<ProcessingError> &error);
    void setError(const std::optional<ProcessingError> &error);
    void setResults(const QStringList &paths);
    void refresh();
    void rebuildSourceCard();

    ProcessingHistoryStore &m_history;
    // Shared with a running export, which keeps the paired movies until it ends.
    std::shared_ptr<ScratchSpace::LazyFolder> m_scratch
        = std::make_shared<ScratchSpace::LazyFolder>(QStringLiteral("live-photo-"));
    QString m_libraryFolder;

    int m_pendingInputLoads = 0;
    PhotoLibraryAuthorization::Status m_authorization;
    std::vector<LivePhotoComponents> m_components;
    QHash<QString, double> m_durations;
    QHash<QString, LivePhotoExportPreview> m_previews;
    LivePhotoOutput m_output = LivePhotoOutput::video;
    double m_frameTime = 0;
    QStringList m_resultPaths;
    bool m_isPreparing = false;
    bool m_isExporting = false;
    std::optional<ProcessingError> m_error;
    std::optional<MediaImportFeedback> m_feedback;

    ToolWaitHost *m_waitHost = nullptr;
    PhotoPickerCard *m_picker = nullptr;
    MediaImportFeedbackBanner *m_banner = nullptr;
    QWidget *m_authorizationHint = nullptr;
    QWidget *m_preparing = nullptr;
    QWidget *m_sourceCard = nullptr;
    QVBoxLayout *m_sourceLayout = nullptr;
    QWidget *m_outputSection = nullptr;
    QButtonGroup *m_outputs = nullptr;
    QWidget *m_frameSection = nullptr;
    QSlider *m_frameSlider = nullptr;
    QLabel *m_frameLabel = nullptr;
    PrimaryToolActionButton *m_exportButton = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QPointer<ProcessingResultCard> m_resultCard;
    QPointer<ProcessingErrorView> m_errorView;
};
