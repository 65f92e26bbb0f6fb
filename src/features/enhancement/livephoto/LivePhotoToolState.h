#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "core/services/files/MediaImportFeedback.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/livephoto/LivePhotoComponents.h"
#include "features/enhancement/livephoto/LivePhotoExportPreview.h"
#include "features/enhancement/livephoto/LivePhotoOutput.h"
#include "features/enhancement/livephoto/LivePhotoToolRegistration.h"
#include "platform/files/ScratchSpace.h"
#include "platform/photos/PhotoLibraryAuthorization.h"

class ProcessingHistoryStore;

// What the Live Photo screen holds, without widgets: up to 20 Live pairs of the photo library
// taken apart into a private folder, their movies' figures and size estimates, the output kind
// and frame time, and the batch export of their movies as copies, GIFs or one frame each into
// "Processed Files", each output recorded as it is written. An export run belongs to the
// history: it goes on to its end when the state has gone. GUI thread only.
class LivePhotoToolState final : public QObject
{
    Q_OBJECT

public:
    static constexpr auto toolID = LivePhotoToolRegistration::id;
    static constexpr int largestPick = 20;

    // The loaded items taken together.
    struct Summary
    {
        qint64 sourceBytes = 0;
        double totalDuration = 0;
        double widest = 0;
        double tallest = 0;
    };

    explicit LivePhotoToolState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~LivePhotoToolState() override;

    // Takes the picked stills apart and measures their movies, off the GUI thread; nothing picked
    // empties the screen. Without a stored permission, `consentRequested` comes first and the
    // loading waits for `answerConsent`.
    void load(const QStringList &stillPaths);
    // Stores the answer and goes on loading, whatever it is.
    void answerConsent(bool granted);
    void setOutput(LivePhotoOutput output);
    void setFrameTime(double seconds);
    // Exports every loaded item; does nothing without any or while an export runs.
    void exportAll();
    void dismissError();

    // "%d:%02d" of the whole seconds, minutes not folded into hours.
    static QString format(double seconds);

    // The photo library's folder now: the picker may make another folder the library.
    static QString libraryFolder();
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
    Summary summary() const;
    // One line per loaded item: its position, length, size and estimate.
    QStringList itemRows() const;

Q_SIGNALS:
    void changed();
    // A load or an export failed, or a load started and took the error away.
    void errorChanged();
    // The results were replaced or emptied.
    void resultsChanged();
    // Loading waits for the answer to the photo library question.
    void consentRequested();

private:
    struct Loaded;
    struct ExportRun;
    void startLoad(const QStringList &stillPaths);
    void finishLoad(const Loaded &loaded, int requested);
    // One item of `run`; the run goes on to its end when the state has gone.
    static void exportItem(const QPointer<LivePhotoToolState> &self, ProcessingHistoryStore *history,
        const std::shared_ptr<ExportRun> &run, int index);
    static void endExport(
        const QPointer<LivePhotoToolState> &self, const ExportRun &run, const std::optional<ProcessingError> &error);
    void finishExport(const QStringList &written, const std::optional<ProcessingError> &error);
    void setError(const std::optional<ProcessingError> &error);
    void setResults(const QStringList &paths);

    ProcessingHistoryStore &m_history;
    // Shared with a running export, which keeps the paired movies until it ends.
    std::shared_ptr<ScratchSpace::LazyFolder> m_scratch
        = std::make_shared<ScratchSpace::LazyFolder>(QStringLiteral("live-photo-"));

    int m_pendingInputLoads = 0;
    PhotoLibraryAuthorization::Status m_authorization;
    QStringList m_awaitingConsent;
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
};
